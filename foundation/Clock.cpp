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

void sleepUntilMillis(std::uint32_t deadline)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Unsigned difference read as signed: the millisecond count wraps.
    const std::int32_t ahead = static_cast<std::int32_t>(deadline - monotonicMillis(now.tv_sec, now.tv_nsec));
    if (ahead <= 0)
        return;
    // The start of the current millisecond plus the whole ones ahead: an
    // absolute wake-up, so the time spent getting here is not slept again.
    const std::int64_t ns = (now.tv_nsec / 1000000 + std::int64_t(ahead)) * 1000000;
    timespec until{static_cast<time_t>(now.tv_sec + ns / 1000000000), static_cast<long>(ns % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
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
