/*
 * Pins down the text scanners with tables of input, result and cursor position. parseNumber and
 * its wide twin skip to the first number and read decimal or 0x hex into 32 bits, so successive
 * calls walk a list. parseDouble does the same for floating point, textToDouble reads a whole
 * value, and the hex and double formatters are checked against the parsers and buffer sizes. Name
 * tables, trimming, identifier bytes and the control-byte test follow.
 */
#include "foundation/TextScan.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct NumberCase {
    const char* text;
    int32_t value;
    int consumed;  // cursor position after the call
};

TEST(ParseNumber, Table)
{
    // Text before a number is skipped: "key 42 43" reads 42 and stops at 6. With no digits the
    // value is 0 and the cursor runs to the terminator ("abc" to 3) or stops after a lone sign.
    // Digits past 32 bits wrap, so 2147483648 becomes INT32_MIN.
    const NumberCase cases[] = {
        {" -0x1F rest", -31, 6},
        {"abc", 0, 3},  // nothing: cursor on the terminator
        {"", 0, 0},
        {"- 5", 0, 1},  // a sign without digits reads 0, cursor after the sign
        {"+12;", 12, 3},
        {"x=0X7fZ", 127, 6},
        {"0x", 0, 2},
        {"007", 7, 3},
        {"4294967295", -1, 10},  // 32-bit wrap
        {"2147483648", INT32_MIN, 10},
        {"-2147483648", INT32_MIN, 11},
        {"key 42 43", 42, 6},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.text);
        const char* p = c.text;
        int32_t v = 99;
        // Every row returns true, even those with no digits; only the value and cursor tell them
        // apart.
        EXPECT_TRUE(parseNumber(&p, &v));
        EXPECT_EQ(c.value, v);
        EXPECT_EQ(c.consumed, p - c.text);

        // Each byte, terminator included, widened to a 16-bit unit; every text is ASCII, so the
        // wide parser must give the same value and offset.
        std::vector<uint16_t> wide(c.text, c.text + std::char_traits<char>::length(c.text) + 1);
        const uint16_t* q = wide.data();
        int32_t w = 99;
        EXPECT_TRUE(parseNumberW(&q, &w));
        EXPECT_EQ(c.value, w);
        EXPECT_EQ(c.consumed, q - wide.data());
    }
}

TEST(ParseNumber, SuccessiveCallsWalkAList)
{
    const char* p = "1, -2 ,0x10";
    int32_t a, b, c, d;
    parseNumber(&p, &a);
    parseNumber(&p, &b);
    parseNumber(&p, &c);
    parseNumber(&p, &d);
    EXPECT_EQ(1, a);
    EXPECT_EQ(-2, b);
    EXPECT_EQ(16, c);
    // The fourth call finds no digits, reads 0 and leaves the cursor on the terminator, like the
    // "abc" row.
    EXPECT_EQ(0, d);
    EXPECT_EQ('\0', *p);
}

struct DoubleCase {
    const char* text;
    bool found;
    double value;
    int consumed;
};

TEST(ParseDouble, Table)
{
    // Unlike parseNumber, a text with no number returns false, keeps the value at 99 and leaves
    // the cursor where it was. A number ends where its form breaks: "1.2.3" stops at the second
    // dot and "3e" leaves the bare e unread. Magnitudes beyond a double give ±HUGE_VAL, tiny ones
    // give 0, and -9007199254740993 is 2^53 + 1, which rounds to 2^53.
    const DoubleCase cases[] = {
        {"x=1.5e3;", true, 1500.0, 7},
        {"1.2.3", true, 1.2, 3},
        {"-.5", true, -0.5, 3},
        {"+2.25 ", true, 2.25, 5},
        {"-", true, 0.0, 1},  // a lone sign converts to 0
        {"+x", true, 0.0, 1},
        {"1e-2", true, 0.01, 4},
        {"7E+1,", true, 70.0, 4},
        {"3e", true, 3.0, 2},
        {"5.", true, 5.0, 2},
        {"abc", false, 99.0, 0},
        {"", false, 99.0, 0},
        {"1e400", true, HUGE_VAL, 5},
        {"-1e400", true, -HUGE_VAL, 6},
        {"1e-400", true, 0.0, 6},
        {"0.00000000001e-400", true, 0.0, 18},
        // Plain integers, converted without from_chars up to 15 digits.
        {"10,20", true, 10.0, 2},
        {"+7", true, 7.0, 2},
        {"-042", true, -42.0, 4},
        {"999999999999999", true, 999999999999999.0, 15},
        {"-9007199254740993", true, -9007199254740992.0, 17}, // rounds as from_chars does
        {"12345678901234567890", true, 12345678901234567890.0, 20},
    };
    for (const DoubleCase& c : cases) {
        SCOPED_TRACE(c.text);
        const char* p = c.text;
        double v = 99.0;
        EXPECT_EQ(c.found, parseDouble(&p, &v));
        EXPECT_EQ(c.value, v);
        EXPECT_EQ(c.consumed, p - c.text);
    }
    // A negative zero keeps its sign.
    const char* zero = "-0";
    double v = 1.0;
    ASSERT_TRUE(parseDouble(&zero, &v));
    // -0.0 == 0.0 holds, so EXPECT_EQ could not see a lost sign; signbit does.
    EXPECT_TRUE(v == 0.0 && std::signbit(v));
}

// A value read whole, as the tree's getters read it: only blanks may precede
// the number, and a number too large for a double is infinite, not 0.
TEST(TextToDouble, Table)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1.5e3", 1500.0},  {" \t-2.5x", -2.5}, {".5", 0.5},       {"+.25", 0.25},
        {"x5", 0.0},        {"- 5", 0.0},        {"", 0.0},         {"1e999", HUGE_VAL},
        {"-1e999", -HUGE_VAL}, {"1e-999", 0.0},  {"0x10", 0.0},
    };
    // "x5" and "- 5" give 0, and hex is not taken, so "0x10" gives 0 as well.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value, textToDouble(c.text));
    }
    EXPECT_EQ(0.0, textToDouble(nullptr));
}

TEST(ParseHex64, EveryByteIsADigit)
{
    EXPECT_EQ(31u, parseHex64("1f"));
    EXPECT_EQ(0x102u, parseHex64("1 2"));  // the blank counts as 0
    EXPECT_EQ(0xFEDCBA9876543210ull, parseHex64("FEDCBA9876543210"));
    EXPECT_EQ(0x23456789ABCDEF01ull, parseHex64("123456789abcdef01"));  // wraps at 64 bits
    EXPECT_EQ(0u, parseHex64(""));
    EXPECT_EQ(0u, parseHex64(nullptr));
}

TEST(Hex64ToText, SixteenUpperCaseDigitsAndRoundTrip)
{
    EXPECT_STREQ("000000000000001F", hex64ToText(31));
    char buffer[17];
    const uint64_t values[] = {0, 1, 0xFFFFFFFFull, 0x100000000ull, 0xDEADBEEFCAFEF00Dull, ~0ull};
    for (uint64_t v : values) {
        // With a buffer given, the digits go there and the same pointer comes back; all 16 digits
        // parse back to v.
        const char* t = hex64ToText(v, buffer);
        EXPECT_EQ(buffer, t);
        EXPECT_EQ(16u, std::string(t).size());
        EXPECT_EQ(v, parseHex64(t));
    }
    EXPECT_STREQ("FFFFFFFF00000000", hex64ToText(0xFFFFFFFF00000000ull, buffer));
    EXPECT_STREQ("-123", intToText(-123));
    EXPECT_STREQ("-2147483648", intToText(INT32_MIN));
}

TEST(FormatDouble, CLocaleFormsAndTooSmallBuffers)
{
    const struct {
        double value;
        bool fixed;
        int32_t size;
        const char* text;  // "" when it does not fit
    } cases[] = {
        {0.1, false, 32, "0.1"},
        {1234567.0, false, 32, "1.23457e+06"},
        {1e21, false, 32, "1e+21"},
        {-0.125, true, 32, "-0.125000"},
        {0.5, false, 4, "0.5"},   // exactly room for the NUL
        {0.5, false, 3, ""},
        {1e30, true, 32, ""},     // 38 characters in "%f"
    };
    for (const auto& c : cases) {
        char buffer[32];
        // Filling with 'x' makes STREQ prove that a NUL was written, including the empty text left
        // when the number does not fit.
        std::memset(buffer, 'x', sizeof buffer);
        // The return is the text length, or 0 when it does not fit; fixed rows format like "%f",
        // the others like "%g", as 1234567 gives "1.23457e+06".
        EXPECT_EQ(int32_t(std::strlen(c.text)), formatDouble(c.value, buffer, c.size, c.fixed)) << c.text;
        EXPECT_STREQ(c.text, buffer);
    }
    EXPECT_EQ(0, formatDouble(1.0, nullptr, 8));
}

TEST(HexDigitValue, BothCasesAndNonDigits)
{
    const char* digits = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(i, hexDigitValue(digits[i]));
        EXPECT_EQ(i, hexDigitValue(std::toupper(digits[i])));
    }
    // The ASCII neighbours of each digit range, 0, -1 and values above a byte all give -1.
    const int others[] = {'g', 'G', '/', ':', '@', '`', ' ', 0, -1, 0xE9, 0x20AC};
    for (int c : others)
        EXPECT_EQ(-1, hexDigitValue(c)) << c;
}

TEST(ParseIntList, ReadsUpToN)
{
    int32_t out[4] = {9, 9, 9, 9};
    // Runs of a sign and digits are read in order: "12", "-3" and a lone "-" give 3 values, and
    // the letters and punctuation between them are skipped.
    EXPECT_EQ(3, parseIntList("a 12, -3;x-", out, 4));
    EXPECT_EQ(12, out[0]);
    EXPECT_EQ(-3, out[1]);
    EXPECT_EQ(0, out[2]);  // a lone '-'
    EXPECT_EQ(9, out[3]);  // untouched
    EXPECT_EQ(2, parseIntList("1-2 3 4", out, 2));
    EXPECT_EQ(1, out[0]);  // "1-2" is one run: 1, and the run is skipped
    EXPECT_EQ(3, out[1]);
    EXPECT_EQ(0, parseIntList("none", out, 4));
    EXPECT_EQ(0, parseIntList("1 2", out, 0));
}

const EnumEntry kAxes[] = {{"Position", 1}, {"Angle", 2}, {"Scale", 4}, {nullptr, 0}};

TEST(NameTables, ExactLookupAndPrefixParsing)
{
    EXPECT_EQ(2, valueOfName("Angle", kAxes));
    EXPECT_EQ(0, valueOfName("Ang", kAxes));     // exact only
    EXPECT_EQ(0, valueOfName("Angles", kAxes));
    EXPECT_EQ(0, valueOfName(nullptr, kAxes));
    EXPECT_STREQ("Scale", nameOfValue(4, kAxes));
    EXPECT_STREQ("?", nameOfValue(3, kAxes));
    EXPECT_STREQ("?", nameOfValue(0, nullptr));

    int32_t out[4] = {};
    // Words split on '|', blanks and brackets; a word that starts with a table name yields that
    // name's value, so "Scale_x" gives 4, and unknown words are dropped.
    EXPECT_EQ(2, parseNamedValues("Angle|Position", out, 4, kAxes));
    EXPECT_EQ(2, out[0]);
    EXPECT_EQ(1, out[1]);
    EXPECT_EQ(2, parseNamedValues("(Ang Angles Unknown Scale_x)", out, 4, kAxes));
    EXPECT_EQ(2, out[0]);  // "Angles" finds "Angle"; "Ang" does not
    EXPECT_EQ(4, out[1]);
    EXPECT_EQ(1, parseNamedValues("Scale Angle", out, 1, kAxes));
    EXPECT_EQ(0, parseNamedValues("Scale", out, 0, kAxes));

    const char* names[] = {"red", "green", "blue", nullptr};
    // Indices into names in the text's order: blue 2, red 0, and "greenish" gives green's 1 by the
    // same prefix rule.
    EXPECT_EQ(3, parseNamedIndices("blue, red;greenish", out, 4, names));
    EXPECT_EQ(2, out[0]);
    EXPECT_EQ(0, out[1]);
    EXPECT_EQ(1, out[2]);
}

TEST(Trimming, KeyValueAndLengths)
{
    char line[] = " key =  value \r\n";
    char* key = nullptr;
    char* value = nullptr;
    // Key and value come back trimmed on both sides, the value without its trailing "\r\n".
    ASSERT_TRUE(splitKeyValue(line, &key, &value, '='));
    EXPECT_STREQ("key", key);
    EXPECT_STREQ("value", value);

    char noSeparator[] = "key value";
    EXPECT_FALSE(splitKeyValue(noSeparator, &key, &value, '='));
    EXPECT_STREQ("key value", noSeparator);

    char blanks[] = " \t\r\n";
    EXPECT_STREQ("", trimInPlace(blanks));
    char inner[] = "\ta b\n";
    EXPECT_STREQ("a b", trimInPlace(inner));

    const char* t = "ab \t\r\n";
    // trimmedLength measures [begin, end) less trailing blanks: "ab \t\r\n" gives 2, a range of
    // blanks gives 0, and so does a reversed range.
    EXPECT_EQ(2, trimmedLength(t, t + 6));
    EXPECT_EQ(0, trimmedLength(t + 3, t + 6));
    EXPECT_EQ(0, trimmedLength(t + 6, t));
    const uint16_t w[] = {'x', ' ', 0x20AC, '\t', ' ', 0};
    // 0x20AC is not a blank, so x, blank and 0x20AC count 3.
    EXPECT_EQ(3, trimmedLengthW(w, w + 5));

    EXPECT_TRUE(isIdentChar('_'));
    EXPECT_TRUE(isIdentChar('Z'));
    EXPECT_FALSE(isIdentChar('-'));
    EXPECT_FALSE(isIdentChar(0xE9));
    EXPECT_TRUE(isIdentCharW('9'));
    EXPECT_FALSE(isIdentCharW(0xF1));
}

} // namespace

TEST(HoldsControlBytes, OnlyTabAndLineEndsAmongTheLowBytes)
{
    using namespace std::string_literals;
    // Tab, CR, LF, 0x7F, 0xFF and UTF-8 bytes pass, while NUL, 0x01, VT, FF, ESC and 0x1F are
    // flagged.
    EXPECT_FALSE(holdsControlBytes(""));
    EXPECT_FALSE(holdsControlBytes("a = 1\r\n\tb = \"x y\"\n"));
    EXPECT_FALSE(holdsControlBytes("name = Mar\xc3\xad\x61 \x7f\xff"));
    // The s suffix builds std::string literals, so the embedded NULs in "\0" and "a\0b" stay in
    // the text.
    for (const std::string& text : {"\0"s, "a\0b"s, "\x01"s, "x\x1b"s, "\x1f"s, "\x0b"s, "\x0c"s})
        EXPECT_TRUE(holdsControlBytes(text)) << ::testing::PrintToString(text);
}
