#include "foundation/Clock.h"

#include <cerrno>
#include <ctime>

std::uint32_t monotonicMillis(std::int64_t seconds, std::int64_t nanoseconds)
{
    // Unsigned all the way: the product may pass 2^63 on a long-running clock.
    const std::uint64_t ms = static_cast<std::uint64_t>(seconds) * 1000u +
                             static_cast<std::uint64_t>(nanoseconds / 1000000);
    return static_cast<std::uint32_t>(ms);
}

std::uint32_t currentMillis()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return monotonicMillis(now.tv_sec, now.tv_nsec);
}

void sleepMillis(std::int32_t ms)
{
    if (ms <= 0)
        return;
    timespec left{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    timespec rest{};
    while (nanosleep(&left, &rest) == -1 && errno == EINTR)
        left = rest;
}
