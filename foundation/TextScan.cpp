/*
 * Reads numbers, hex values, integer lists and table names out of free text, and formats numbers
 * back to text. Scanners skip ahead to the first character that can start a value and, given a
 * cursor, leave it after what they consumed; templates give the narrow and 16-bit forms the same
 * code. convertRun is the shared double reader: it takes an exact path for short integers and
 * otherwise uses std::from_chars, with outOfRangeValue supplying the infinity or zero that
 * from_chars refuses. intToText, and hex64ToText without a buffer, return thread-local storage
 * that the next call on the same thread overwrites.
 */
#include "foundation/TextScan.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

template <class C> bool isDigit(C c) { return c >= '0' && c <= '9'; }

template <class C> bool isTrimBlank(C c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

template <class C> bool isIdent(C c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Always returns true. With no sign or digit left, the cursor moves to the NUL and *out stays 0; a
// sign without digits yields 0 with the cursor after the sign. Example: "ab-0x1F" gives -31, and
// "4294967297" wraps to 1.
template <class C> bool parseNumberT(const C** cursor, int32_t* out)
{
    *out = 0;
    if (!cursor || !*cursor)
        return true;
    const C* p = *cursor;
    while (*p && *p != '-' && *p != '+' && !isDigit(*p))
        ++p;
    if (!*p) {
        *cursor = p;
        return true;
    }
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    // Unsigned arithmetic so that overflow wraps instead of being undefined.
    uint32_t value = 0;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        for (int d; (d = hexDigitValue(*p)) >= 0; ++p)
            value = value * 16u + static_cast<uint32_t>(d);
    } else {
        for (; isDigit(*p); ++p)
            value = value * 10u + static_cast<uint32_t>(*p - '0');
    }
    if (negative)
        value = 0u - value;
    *out = static_cast<int32_t>(value);
    *cursor = p;
    return true;
}

// Only trailing blanks are dropped; leading ones count toward the length.
template <class C> int32_t trimmedLengthT(const C* begin, const C* end)
{
    if (!begin || !end || end <= begin)
        return 0;
    while (end > begin && isTrimBlank(end[-1]))
        --end;
    return static_cast<int32_t>(end - begin);
}

// What strtod gives for a well-formed run that from_chars finds out of range:
// infinity when the magnitude is large, zero when it is tiny.
double outOfRangeValue(const char* begin, const char* end)
{
    // magnitude approximates the decimal exponent: the count of integer digits after leading zeros
    // (or minus the zeros that open the fraction), plus the exponent. Example: "1e400" gives 1 +
    // 400 > 0, so infinity; "0.001e-400" gives -2 - 400, so zero.
    const char* p = begin;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    long long magnitude = 0;
    while (p < end && *p == '0')
        ++p;
    const char* intStart = p;
    while (p < end && isDigit(*p))
        ++p;
    magnitude = p - intStart;
    if (p < end && *p == '.') {
        ++p;
        if (magnitude == 0) {
            while (p < end && *p == '0') {
                ++p;
                --magnitude;
            }
        }
        while (p < end && isDigit(*p))
            ++p;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool expNegative = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;
        long long exponent = 0;
        // Capping the accumulated exponent keeps the long long from overflowing on a very long run
        // of exponent digits.
        for (; p < end && isDigit(*p); ++p)
            if (exponent < 100000000)
                exponent = exponent * 10 + (*p - '0');
        magnitude += expNegative ? -exponent : exponent;
    }
    double v = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -v : v;
}

// Each word of identifier characters is offered to match once, at its start, and then skipped
// whole, whatever length matched. Words that match nothing give no value, and scanning stops after
// n values.
template <class Match> int32_t parseWords(const char* text, int32_t* out, int32_t n, Match match)
{
    if (n < 1 || !text || !out)
        return 0;
    int32_t count = 0;
    const char* p = text;
    while (*p && count < n) {
        if (!isIdent(*p)) {
            ++p;
            continue;
        }
        int32_t value;
        if (match(p, &value))
            out[count++] = value;
        while (isIdent(*p))
            ++p;
    }
    return count;
}

// This is a prefix test: a row named "ab" matches the word "abc", so the first row in table order
// whose name begins the word wins.
bool startsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

} // namespace

bool parseNumber(const char** cursor, int32_t* out) { return parseNumberT(cursor, out); }

bool parseNumberW(const uint16_t** cursor, int32_t* out) { return parseNumberT(cursor, out); }

namespace {

// Converts the run that begins at start (its first character taken whatever
// it is, then digits, '.', digits, exponent) and leaves *end after it.
double convertRun(const char* start, const char** end)
{
    const char* p = start + 1;
    while (isDigit(*p))
        ++p;
    // A plain integer of up to 15 digits is exact in a double, so it needs no
    // from_chars: most numbers in data files (positions, sizes) are such.
    const char* digits = isDigit(*start) ? start : start + 1;
    // The fast path also needs at least one digit and a digit or sign in front, so a run opening
    // with '.' goes to from_chars. Example: "-42" reads 42 from start + 1 and returns -42.0.
    if (*p != '.' && *p != 'e' && *p != 'E' && p > digits && p - digits <= 15 &&
        (digits == start || *start == '-' || *start == '+')) {
        int64_t magnitude = 0;
        for (const char* d = digits; d < p; ++d)
            magnitude = magnitude * 10 + (*d - '0');
        *end = p;
        const double value = static_cast<double>(magnitude);
        return *start == '-' ? -value : value;
    }
    if (*p == '.') {
        ++p;
        while (isDigit(*p))
            ++p;
    }
    if (*p == 'e' || *p == 'E') {
        ++p;
        if (*p == '-' || *p == '+')
            ++p;
        while (isDigit(*p))
            ++p;
    }
    *end = p;
    // from_chars takes no '+' and never consults the locale.
    const char* number = *start == '+' ? start + 1 : start;
    double value = 0.0;
    std::from_chars_result r = std::from_chars(number, p, value);
    // Any other failure, such as a lone "-" or ".", returns 0.0 with *end already past the run.
    if (r.ec == std::errc::result_out_of_range)
        return outOfRangeValue(start, p);
    return r.ec == std::errc() ? value : 0.0;
}

} // namespace

// A leading '.' is skipped rather than read, so ".5" gives 5.0. False is returned only for a null
// cursor or when no sign or digit remains; *out and *cursor are then left untouched.
bool parseDouble(const char** cursor, double* out)
{
    if (!cursor || !*cursor)
        return false;
    const char* start = *cursor;
    while (*start && *start != '-' && *start != '+' && !isDigit(*start))
        ++start;
    if (!*start)
        return false;
    *out = convertRun(start, cursor);
    return true;
}

double textToDouble(const char* text)
{
    if (!text)
        return 0.0;
    // Unlike parseDouble, this skips only whitespace, accepts a leading '.', and returns 0.0 when
    // the text opens with anything else.
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' || *text == '\v')
        ++text;
    if (*text != '-' && *text != '+' && *text != '.' && !isDigit(*text))
        return 0.0;
    const char* end;
    return convertRun(text, &end);
}

// -1 marks a non-hex character, which parseNumberT uses to end a hex run.
int hexDigitValue(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

uint64_t parseHex64(const char* text)
{
    uint64_t value = 0;
    if (!text)
        return 0;
    // Non-hex characters count as digit 0 instead of ending the value, and digits beyond 16 shift
    // the oldest out. Example: "1G" gives 0x10.
    for (const char* p = text; *p; ++p) {
        int d = hexDigitValue(*p);
        value = value * 16u + static_cast<uint64_t>(d < 0 ? 0 : d);
    }
    return value;
}

int32_t parseIntList(const char* text, int32_t* out, int32_t n)
{
    if (!text || !out)
        return 0;
    int32_t count = 0;
    const char* p = text;
    while (count < n) {
        // Only '-' counts as a sign; a '+' is skipped like any separator.
        while (*p && *p != '-' && !isDigit(*p))
            ++p;
        if (!*p)
            break;
        // atoi's reading without its undefined overflow: an optional '-', then digits.
        const char* q = p;
        bool negative = *q == '-';
        if (negative)
            ++q;
        uint32_t value = 0;
        for (; isDigit(*q); ++q)
            value = value * 10u + static_cast<uint32_t>(*q - '0');
        out[count++] = static_cast<int32_t>(negative ? 0u - value : value);
        // The skip runs over every '-' and digit, so "3-4" yields the single value 3 and "--5"
        // yields 0.
        while (*p == '-' || isDigit(*p))
            ++p;
    }
    return count;
}

int32_t parseNamedValues(const char* text, int32_t* out, int32_t n, const NameValueTable* table)
{
    return parseWords(text, out, n, [table](const char* p, int32_t* value) {
        // The table ends at the first row with a null name; a null table matches nothing.
        for (const EnumEntry* row = table; row && row->name; ++row) {
            if (startsWith(p, row->name)) {
                *value = row->value;
                return true;
            }
        }
        return false;
    });
}

int32_t parseNamedIndices(const char* text, int32_t* out, int32_t n, const char* const* names)
{
    return parseWords(text, out, n, [names](const char* p, int32_t* value) {
        for (int32_t i = 0; names && names[i]; ++i) {
            if (startsWith(p, names[i])) {
                *value = i;
                return true;
            }
        }
        return false;
    });
}

int32_t valueOfName(const char* name, const NameValueTable* table)
{
    // A null or unknown name gives 0, the same as a row whose value is 0.
    if (!name)
        return 0;
    for (const EnumEntry* row = table; row && row->name; ++row)
        if (std::strcmp(row->name, name) == 0)
            return row->value;
    return 0;
}

const char* nameOfValue(int32_t value, const NameValueTable* table)
{
    // The first row holding the value wins; "?" is returned when none does.
    for (const EnumEntry* row = table; row && row->name; ++row)
        if (row->value == value)
            return row->name;
    return "?";
}

// Returns a pointer into the same buffer past the leading blanks. Trailing blanks are overwritten
// with NULs.
char* trimInPlace(char* text)
{
    if (!text)
        return nullptr;
    while (isTrimBlank(*text))
        ++text;
    char* end = text + std::strlen(text);
    while (end > text && isTrimBlank(end[-1]))
        *--end = '\0';
    return text;
}

bool splitKeyValue(char* text, char** key, char** value, char separator)
{
    if (!text)
        return false;
    char* at = std::strchr(text, separator);
    // strchr finds the terminator when the separator is NUL, hence the second test. On false, the
    // text is left unmodified.
    if (!at || separator == '\0')
        return false;
    *at = '\0';
    // The key and value point into text, so they stay valid only as long as its buffer.
    char* k = trimInPlace(text);
    char* v = trimInPlace(at + 1);
    if (key)
        *key = k;
    if (value)
        *value = v;
    return true;
}

int32_t trimmedLength(const char* begin, const char* end) { return trimmedLengthT(begin, end); }

int32_t trimmedLengthW(const uint16_t* begin, const uint16_t* end) { return trimmedLengthT(begin, end); }

bool isIdentChar(int c) { return isIdent(c); }

bool isIdentCharW(uint16_t c) { return isIdent(c); }

bool holdsControlBytes(std::string_view text)
{
    // Bytes are compared unsigned, so bytes of 0x80 and above, as in UTF-8, never count; 0x7F does
    // not count either.
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return true;
    return false;
}

int32_t formatDouble(double value, char* buffer, int32_t size, bool fixed)
{
    if (!buffer || size <= 0)
        return 0;
    // Six digits after the point or significant, as printf's default precision.
    std::to_chars_result r = std::to_chars(buffer, buffer + size - 1, value,
                                           fixed ? std::chars_format::fixed : std::chars_format::general, 6);
    char* end = r.ec == std::errc() ? r.ptr : buffer;
    *end = '\0';
    return static_cast<int32_t>(end - buffer);
}

const char* intToText(int32_t value)
{
    // Each call on a thread overwrites the previous result; 16 bytes hold "-2147483648" and its
    // terminator.
    thread_local char buffer[16];
    std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
    *r.ptr = '\0';
    return buffer;
}

const char* hex64ToText(uint64_t value, char* buffer)
{
    thread_local char shared[17];
    char* out = buffer ? buffer : shared;
    static const char kDigits[] = "0123456789ABCDEF";
    // The output is always 16 uppercase digits, zero-padded, so a caller's buffer must hold 17
    // bytes. Example: 255 gives "00000000000000FF".
    for (int i = 15; i >= 0; --i) {
        out[i] = kDigits[value & 0xF];
        value >>= 4;
    }
    out[16] = '\0';
    return out;
}
