#pragma once
// Clock times as widgets show them: hours without a limit, then minutes,
// seconds and, for tenths, one decimal.

#include <cstddef>
#include <cstdint>

namespace G2 {

// "h:mm:ss.t" of a time in tenths of a second. Divisions truncate toward
// zero and remainders keep the dividend's sign, so a negative time shows
// its sign in every field. Cut to `size` bytes (terminator included).
void formatTenths(int64_t tenths, char* out, size_t size);
// "h:mm:ss" of a time in seconds, by the same rules.
void formatSeconds(int64_t seconds, char* out, size_t size);

} // namespace G2
