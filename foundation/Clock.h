#pragma once

#include <cstdint>

// Milliseconds of the monotonic clock, wrapping after 2^32; compare two
// readings by unsigned subtraction.
std::uint32_t currentMillis();
// The millisecond count of a monotonic reading, truncated to 32 bits.
std::uint32_t monotonicMillis(std::int64_t seconds, std::int64_t nanoseconds);
// Suspends the calling thread; ms <= 0 returns at once.
void sleepMillis(std::int32_t ms);
// Suspends the calling thread until currentMillis() reaches `deadline` (the
// start of that millisecond); a deadline not after now returns at once.
void sleepUntilMillis(std::uint32_t deadline);
