/*
 * Tests printableText, which turns bytes a terminal would act on into \xHH escapes and passes all
 * other text through unchanged, valid UTF-8 included. The table covers C0 controls, DEL, and C1
 * controls both raw and UTF-8 encoded. It also covers malformed UTF-8: a cut sequence, an overlong
 * form, a surrogate and a code point above U+10FFFF. A literal backslash is doubled, so an escape
 * and the text "\x1B" cannot be confused. A second test runs every two-byte input and checks the
 * output byte by byte.
 */
#include "foundation/PrintableText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PrintCase {
    const char* name;
    std::string text;
    std::string printed;
};

TEST(PrintableText, EscapesWhatATerminalActsOnAndKeepsEveryOtherCharacter)
{
    const PrintCase cases[] = {
        {"plain path", "/home/ana/.tollbeck/vorla/P00000000.prop", "/home/ana/.tollbeck/vorla/P00000000.prop"},
        {"empty", "", ""},
        {"title and colour", "/nowhere/\033]2;TITLE\007\033[31mred", "/nowhere/\\x1B]2;TITLE\\x07\\x1B[31mred"},
        {"line feed, return, tab", "a\nb\rc\td", "a\\x0Ab\\x0Dc\\x09d"},
        {"a zero byte inside", std::string("a\0b", 3), "a\\x00b"},
        {"DEL", "a\x7f", "a\\x7F"},
        {"backslash reads one way", "a\\x1B", "a\\\\x1B"},
        {"Spanish and emoji", "Repeticiones a\xC3\xB1o \xF0\x9F\x98\x80", "Repeticiones a\xC3\xB1o \xF0\x9F\x98\x80"},
        {"C1 CSI as UTF-8", "a\xC2\x9B" "31m", "a\\xC2\\x9B31m"},
        {"first character past the C1 controls", "\xC2\xA0", "\xC2\xA0"},
        {"raw 8-bit CSI", "a\x9B" "31m", "a\\x9B31m"},
        {"lead byte cut at the end", "a\xE2\x82", "a\\xE2\\x82"},
        {"overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
        {"surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"byte 0xFF", "\xFF", "\\xFF"},
    };
    for (const PrintCase& c : cases)
        EXPECT_EQ(printableText(c.text), c.printed) << c.name;
}

TEST(PrintableText, NoByteBelowSpaceOrDelOrC1SurvivesAnyInput)
{
    // Every two-byte input: whatever comes out is printable.
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const std::string text{static_cast<char>(a), static_cast<char>(b)};
            const std::string printed = printableText(text);
            for (size_t i = 0; i < printed.size(); ++i) {
                const unsigned char byte = static_cast<unsigned char>(printed[i]);
                // No byte below space, and no DEL, may remain.
                ASSERT_TRUE(byte >= 0x20 && byte != 0x7F) << a << " " << b;
                // After a 0xC2 lead, nothing from 0x80 to 0x9F may follow, since that is the UTF-8
                // form of the C1 controls.
                if (byte == 0xC2 && i + 1 < printed.size()) {
                    ASSERT_GE(static_cast<unsigned char>(printed[i + 1]), 0xA0) << a << " " << b;
                }
                // No byte from 0x80 to 0xC1 may begin a character, whether at the start or after
                // ASCII. Such a byte is a raw C1 control, a stray continuation byte or an overlong
                // lead.
                ASSERT_FALSE(byte >= 0x80 && byte < 0xC2 && (i == 0 || static_cast<unsigned char>(printed[i - 1]) < 0x80))
                    << a << " " << b;
            }
        }
    }
}

} // namespace
