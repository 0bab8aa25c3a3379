#include "profiles/DecimalText.h"

namespace G2 {

DecimalRead readDecimal(const char* text, int64_t min, int64_t max, int64_t* out)
{
    if (!text)
        return DecimalRead::None;
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (*p < '0' || *p > '9')
        return DecimalRead::None;
    // Accumulates the magnitude up to a bound past every 32-bit range, so a
    // long run of digits cannot overflow and still reads as out of range.
    constexpr uint64_t kCap = uint64_t(1) << 40;
    uint64_t magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        if (magnitude < kCap)
            magnitude = magnitude * 10 + uint64_t(*p - '0');
    }
    if (magnitude >= kCap)
        return DecimalRead::OutOfRange;
    const int64_t value = negative ? -int64_t(magnitude) : int64_t(magnitude);
    if (value < min || value > max)
        return DecimalRead::OutOfRange;
    *out = value;
    return DecimalRead::Ok;
}

} // namespace G2
