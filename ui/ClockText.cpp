/*
 * Formats clock times by splitting a count into hours, minutes, seconds and, for tenths, one
 * decimal, written with snprintf.
 */
#include "ui/ClockText.h"

#include <cinttypes>
#include <cstdio>

namespace G2 {

void formatTenths(int64_t tenths, char* out, size_t size)
{
    const int64_t s = tenths / 10;
    const int64_t m = s / 60;
    const int64_t h = m / 60;
    // Example: 37234 tenths gives s 3723, m 62, h 1, printed "1:02:03.4"; hours have no fixed
    // width.
    std::snprintf(out, size, "%" PRId64 ":%02" PRId64 ":%02" PRId64 ".%" PRId64, h, m - 60 * h, s - 60 * m,
                  tenths - 10 * s);
}

void formatSeconds(int64_t seconds, char* out, size_t size)
{
    const int64_t m = seconds / 60;
    const int64_t h = m / 60;
    std::snprintf(out, size, "%" PRId64 ":%02" PRId64 ":%02" PRId64, h, m - 60 * h, seconds - 60 * m);
}

} // namespace G2
