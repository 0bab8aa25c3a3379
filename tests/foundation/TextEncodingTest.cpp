/*
 * Checks the UTF-8/UTF-16 conversions against fixed bytes and against a reference encoder. A table
 * drives decodeUtf8 through valid, truncated and stray bytes and pins where its cursor stops.
 * Round trips send every unit from 1 to 0xFFFF, and random mixes of ASCII and multi-byte units,
 * out through appendUtf16AsUtf8 and back through utf8ToUtf16, and utf16Length measures the
 * results.
 */
#include "foundation/TextEncoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    int32_t limit;
    std::vector<uint16_t> units;
    size_t cursor;  // bytes consumed
};

TEST(DecodeUtf8, ValidTruncatedAndStrayBytes)
{
    // Example: C3 B1 decodes to ((0xC3 & 0x1F) << 6) | (0xB1 & 0x3F) = 0xC0 | 0x31 = 0xF1. A
    // sequence cut short, or one with a four-byte lead, writes no unit, yet the cursor still
    // passes the bytes read, so "\xE2\x82" moves it 2.
    const DecodeCase cases[] = {
        {"one, two and three bytes", "\x41\xC3\xB1\xE2\x82\xAC", 10, {0x41, 0xF1, 0x20AC}, 6},
        {"empty", "", 10, {}, 0},
        {"two-byte lead at the end", "A\xC3", 10, {0x41}, 2},
        {"three-byte lead, one follower", "\xE2\x82", 10, {}, 2},
        {"three-byte lead alone", "\xE2", 10, {}, 1},
        {"stray continuation", "\x80xyz", 10, {}, 1},
        {"four-byte lead", "a\xF0\x9F\x98\x80", 10, {0x61}, 2},
        {"byte 0xFF", "\xFF", 10, {}, 1},
        {"limit stops before the next sequence", "ab\xC3\xB1", 2, {0x61, 0x62}, 2},
        {"limit 0", "ab", 0, {}, 0},
        {"continuation bytes are not checked", "\xC3\x41", 10, {0xC1}, 2},
        {"highest BMP unit", "\xEF\xBF\xBF", 10, {0xFFFF}, 3},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Filling with 0xDEAD lets the last check catch any unit written past the returned count.
        std::vector<uint16_t> out(16, 0xDEAD);
        const char* p = c.bytes.c_str();
        int32_t n = decodeUtf8(&p, out.data(), c.limit);
        ASSERT_EQ(static_cast<int32_t>(c.units.size()), n);
        EXPECT_EQ(c.units, std::vector<uint16_t>(out.begin(), out.begin() + n));
        EXPECT_EQ(c.cursor, static_cast<size_t>(p - c.bytes.c_str()));
        EXPECT_EQ(0xDEAD, out[n]);  // nothing written past the count
    }
}

TEST(Utf8Utf16, RoundTripOfTheWholePlane)
{
    // Every unit from 1 to 0xFFFF survives UTF-16 -> UTF-8 -> UTF-16.
    std::vector<uint16_t> all;
    for (uint32_t u = 1; u <= 0xFFFF; ++u)
        all.push_back(static_cast<uint16_t>(u));
    all.push_back(0);
    std::string utf8 = "prefix:";
    appendUtf16AsUtf8(all.data(), utf8);
    // 7 prefix bytes, then 0x7F one-byte units (1 to 0x7F), 0x780 two-byte units and 0xF800
    // three-byte units; the closing 0 ends the input and adds no byte.
    EXPECT_EQ(7u + 0x7F + 2 * (0x800 - 0x80) + 3 * (0x10000 - 0x800), utf8.size());

    std::vector<uint16_t> back(all.size() + 1);
    // The limit of 0x10000 leaves one spare unit, so the count of 0xFFFF is set by the end of the
    // bytes, not by the limit.
    int32_t n = utf8ToUtf16(utf8.c_str() + 7, back.data(), static_cast<int32_t>(back.size()) - 1);
    back[n] = 0;
    ASSERT_EQ(0xFFFF, n);
    EXPECT_TRUE(std::equal(all.begin(), all.end(), back.begin()));
    EXPECT_EQ(0xFFFF, utf16Length(back.data()));
}

TEST(Utf8Utf16, EncodesAndMeasures)
{
    const uint16_t text[] = {0xF1, 0x20AC, 0x7F, 0x80, 0x7FF, 0x800, 0};
    std::string out;
    appendUtf16AsUtf8(text, out);
    EXPECT_EQ(std::string("\xC3\xB1\xE2\x82\xAC\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80"), out);
    appendUtf16AsUtf8(nullptr, out);
    EXPECT_EQ(13u, out.size());
    EXPECT_EQ(6, utf16Length(text));
    EXPECT_EQ(0, utf16Length(nullptr));
}

// The encoder takes shortcuts for runs of ASCII and works in blocks; compare it with
// the byte rules one unit at a time across lengths and mixes that cross those edges.
TEST(Utf8Utf16, EncoderMatchesTheByteRulesAcrossRunsAndBlocks)
{
    // One unit at a time, stopping at the first 0; for 0x20AC this gives E2, 0x80 | 0x02 = 82 and
    // 0x80 | 0x2C = AC.
    auto reference = [](const std::vector<uint16_t>& units) {
        std::string s;
        for (uint16_t u : units) {
            if (u == 0)
                break;
            if (u < 0x80) {
                s += static_cast<char>(u);
            } else if (u < 0x800) {
                s += static_cast<char>(0xC0 | (u >> 6));
                s += static_cast<char>(0x80 | (u & 0x3F));
            } else {
                s += static_cast<char>(0xE0 | (u >> 12));
                s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
                s += static_cast<char>(0x80 | (u & 0x3F));
            }
        }
        return s;
    };
    const uint16_t alphabet[] = {'a', 'Z', 0x7F, 0x80, 0xF1, 0x7FF, 0x800, 0x20AC, 0xFFFF};
    // Fixed seed, so every run builds the same inputs.
    uint32_t x = 1;
    for (size_t length : {1u, 3u, 4u, 5u, 255u, 256u, 257u, 600u}) {
        for (int mix = 0; mix < 4; ++mix) {
            std::vector<uint16_t> units;
            for (size_t k = 0; k < length; ++k) {
                x = x * 1103515245u + 12345u;
                // mix 0 is all ASCII, mix 1 about seven units in eight, mix 2 every fifth unit
                // from the alphabet, and mix 3 every unit from the alphabet.
                bool ascii = mix == 0 || (mix == 1 && (x >> 16) % 8 != 0) || (mix == 2 && k % 5 != 4);
                units.push_back(ascii ? static_cast<uint16_t>('a' + (x >> 16) % 26) : alphabet[(x >> 16) % 9]);
            }
            units.push_back(0);
            SCOPED_TRACE(::testing::Message() << "length " << length << " mix " << mix);
            std::string out = "#";
            appendUtf16AsUtf8(units.data(), out);
            EXPECT_EQ("#" + reference(units), out);
            std::vector<uint16_t> back(length + 1);
            // The limit equals the length, so the decoder must fill back exactly, with no spare
            // room.
            EXPECT_EQ(static_cast<int32_t>(length), utf8ToUtf16(out.c_str() + 1, back.data(), static_cast<int32_t>(length)));
            back[length] = 0;
            EXPECT_EQ(units, back);
        }
    }
}

} // namespace
