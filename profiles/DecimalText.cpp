#include "profiles/DecimalText.h"

#include <string>

namespace G2 {

namespace {

int digitValue(char c, unsigned base)
{
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    return value >= 0 && unsigned(value) < base ? value : -1;
}

// Reads the sign at p and the digits after it (hexadecimal after "0x" when
// hex is allowed), then checks the range.
DecimalRead readFrom(const char* p, bool hex, int64_t min, int64_t max, int64_t* out)
{
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (*p < '0' || *p > '9')
        return DecimalRead::None;
    unsigned base = 10;
    if (hex && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2; // "0x" without digits reads as 0
    }
    // Accumulates the magnitude up to a bound past every 32-bit range, so a
    // long run of digits cannot overflow and still reads as out of range.
    constexpr uint64_t kCap = uint64_t(1) << 40;
    uint64_t magnitude = 0;
    for (int digit; (digit = digitValue(*p, base)) >= 0; ++p) {
        if (magnitude < kCap)
            magnitude = magnitude * base + uint64_t(digit);
    }
    if (magnitude >= kCap)
        return DecimalRead::OutOfRange;
    const int64_t value = negative ? -int64_t(magnitude) : int64_t(magnitude);
    if (value < min || value > max)
        return DecimalRead::OutOfRange;
    *out = value;
    return DecimalRead::Ok;
}

} // namespace

DecimalRead readDecimal(const char* text, int64_t min, int64_t max, int64_t* out)
{
    if (!text)
        return DecimalRead::None;
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
        ++p;
    return readFrom(p, false, min, max, out);
}

DecimalRead readWholeDecimal(std::string_view text, int64_t min, int64_t max, int64_t* out)
{
    size_t digits = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (digits == text.size() || text.find_first_not_of("0123456789", digits) != std::string_view::npos)
        return DecimalRead::None;
    // Digits alone follow the sign up to the end, so the terminated copy
    // reads exactly the text.
    const std::string whole(text);
    return readFrom(whole.c_str(), false, min, max, out);
}

DecimalRead readNumber(const char* text, int64_t min, int64_t max, int64_t* out)
{
    if (!text)
        return DecimalRead::None;
    const char* p = text;
    while (*p && *p != '-' && *p != '+' && (*p < '0' || *p > '9'))
        ++p;
    return readFrom(p, true, min, max, out);
}

} // namespace G2
