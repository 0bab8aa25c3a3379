/*
 * Checks the font atlas that the font generator left in the test media. Every wanted character
 * must have its own cell, no two cells may overlap, and every other code must have none. The sheet
 * must end two rows under its lowest glyph, and its pixels must be white with alpha 0 or 255, in
 * scale-sized blocks. Accented letters must match their base letters outside the accent rows, and
 * the two opening marks must be turned copies. The helpers take coordinates relative to a glyph's
 * rectangle and read the atlas through that glyph's record.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "support/GeneratedMedia.h"

namespace {

// What tools/fontgen draws by default: cells of 11 rows at scale 2; the top
// two rows carry the accents of capitals, the next two those of lowercase
// letters.
constexpr int kScale = 2;
// 11 rows at scale 2 make every cell 22 pixels tall.
constexpr int kCellHeight = 11 * kScale;
// Both bands are half-open [from, to) row ranges: at scale 2, capitals' accents fill rows 0 to 3
// and lowercase accents fill rows 4 to 7.
constexpr int kCapitalAccentRows[2] = {0, 2 * kScale};
constexpr int kLowercaseAccentRows[2] = {2 * kScale, 4 * kScale};

// Printable codes 32 to 126 give 95 characters, and the sixteen listed codes raise the set to 111.
std::set<int> spanishCharacters()
{
    std::set<int> codes;
    for (int c = 32; c <= 126; ++c)
        codes.insert(c);
    for (int c : {0xA1, 0xBF, 0xC1, 0xC9, 0xCD, 0xD1, 0xD3, 0xDA, 0xDC, 0xE1, 0xE9, 0xED, 0xF1, 0xF3, 0xFA, 0xFC})
        codes.insert(c);
    return codes;
}

class FontgenOutputTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_font.load()) << "generated font missing in " VORLA_TEST_MEDIA; }

    // Coverage of glyph `code` at (x, y) of its rectangle.
    bool covered(int code, int x, int y) const
    {
        // The record's x and y are the cell's top-left corner in the atlas, so (x, y) is offset
        // from there.
        const FontGlyphRecord r = m_font.record(code);
        return m_font.alpha(r.x + x, r.y + y) != 0;
    }
    // Whether two glyphs of one width differ only in rows [from, to).
    ::testing::AssertionResult sameOutsideRows(int a, int b, const int (&rows)[2]) const
    {
        // The loops below use a's width for both glyphs, which is only sound once the widths are
        // known to be equal.
        const int w = m_font.record(a).w;
        if (w != m_font.record(b).w)
            return ::testing::AssertionFailure() << "widths differ";
        // Only rows outside [rows[0], rows[1]) are compared, so the accent band may differ freely;
        // the first mismatch found is the one reported.
        for (int y = 0; y < kCellHeight; ++y)
            for (int x = 0; x < w; ++x)
                if ((y < rows[0] || y >= rows[1]) && covered(a, x, y) != covered(b, x, y))
                    return ::testing::AssertionFailure() << "differ at " << x << "," << y;
        return ::testing::AssertionSuccess();
    }
    // Counts the inked pixels of one glyph within a band, across the glyph's full width including
    // its spacing column.
    int coverageInRows(int code, const int (&rows)[2]) const
    {
        int n = 0;
        for (int y = rows[0]; y < rows[1]; ++y)
            for (int x = 0; x < m_font.record(code).w; ++x)
                n += covered(code, x, y);
        return n;
    }

    GeneratedFont m_font;
};

TEST_F(FontgenOutputTest, EverySpanishCharacterHasACellAndNoOtherCharacterHasOne)
{
    const std::set<int> wanted = spanishCharacters();
    // Holds one flag per atlas pixel; a second claim on any pixel reveals overlapping cells.
    std::vector<bool> taken(size_t(m_font.atlas.m_width * m_font.atlas.m_height), false);
    for (int code = kFontFirstCode; code < kFontFirstCode + kFontGlyphCount; ++code) {
        SCOPED_TRACE(code);
        const FontGlyphRecord r = m_font.record(code);
        // A negative x in the record is how the font marks a code that has no cell.
        if (!wanted.count(code)) {
            EXPECT_LT(r.x, 0);
            continue;
        }
        ASSERT_GE(r.x, 0);
        EXPECT_EQ(r.h, kCellHeight) << "one line height for every glyph";
        EXPECT_GT(r.w, 0);
        // Pixels are drawn in scale-sized blocks, so a width that is not a multiple of 2 would
        // split a block.
        EXPECT_EQ(r.w % kScale, 0);
        ASSERT_LE(r.x + r.w, m_font.atlas.m_width);
        ASSERT_LE(r.y + r.h, m_font.atlas.m_height);
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                ASSERT_FALSE(taken[size_t(y * m_font.atlas.m_width + x)]) << "cells overlap";
                taken[size_t(y * m_font.atlas.m_width + x)] = true;
            }
    }
}

TEST_F(FontgenOutputTest, TheSheetEndsTwoClearRowsBelowItsLowestGlyph)
{
    int bottom = 0;
    for (int code : spanishCharacters())
        bottom = std::max(bottom, m_font.record(code).y + m_font.record(code).h);
    // For example, if the lowest cell starts at y 88, its bottom is 88 + 22 = 110, so the atlas
    // must be 112 rows tall.
    EXPECT_EQ(m_font.atlas.m_height, bottom + 2);
}

TEST_F(FontgenOutputTest, GlyphsAreWhiteWithWholeCoverageAndAClearColumnAfterThem)
{
    for (int y = 0; y < m_font.atlas.m_height; ++y)
        for (int x = 0; x < m_font.atlas.m_width; ++x) {
            // The AND of the three colour bytes is 255 only when each of them is 255.
            ASSERT_EQ(m_font.channel(x, y, 0) & m_font.channel(x, y, 1) & m_font.channel(x, y, 2), 255);
            ASSERT_TRUE(m_font.alpha(x, y) == 0 || m_font.alpha(x, y) == 255) << x << "," << y;
        }
    for (int code : spanishCharacters()) {
        SCOPED_TRACE(code);
        const FontGlyphRecord r = m_font.record(code);
        int coverage = 0;
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x) {
                coverage += covered(code, x, y);
                // Pixels come in scale x scale blocks.
                EXPECT_EQ(covered(code, x, y), covered(code, x - x % kScale, y - y % kScale));
                // The last kScale columns of each glyph form the gap between letters and must stay
                // clear.
                if (x >= r.w - kScale) {
                    EXPECT_FALSE(covered(code, x, y)) << "the spacing column";
                }
            }
        // The space must be the only glyph with no ink at all.
        EXPECT_EQ(coverage == 0, code == ' ');
    }
}

TEST_F(FontgenOutputTest, AccentsSitAboveTheirLettersAndOpeningMarksAreTurned)
{
    const struct {
        int accented, base;
        bool capital;
    } letters[] = {
        {0xE1, 'a', false}, {0xE9, 'e', false}, {0xF3, 'o', false}, {0xFA, 'u', false},
        {0xF1, 'n', false}, {0xFC, 'u', false}, {0xED, 'i', false}, {0xC1, 'A', true},
        {0xC9, 'E', true},  {0xCD, 'I', true},  {0xD3, 'O', true},  {0xDA, 'U', true},
        {0xD1, 'N', true},  {0xDC, 'U', true},
    };
    for (const auto& l : letters) {
        SCOPED_TRACE(l.accented);
        // The band is chosen by the letter's case, because capitals carry their accents higher.
        const int(&rows)[2] = l.capital ? kCapitalAccentRows : kLowercaseAccentRows;
        EXPECT_TRUE(sameOutsideRows(l.accented, l.base, rows));
        // The accented glyph must put ink in its band, so an accent that drew nothing would fail
        // here.
        EXPECT_GT(coverageInRows(l.accented, rows), 0);
        if (l.base != 'i') {  // the i's dot gives way to the accent
            EXPECT_EQ(coverageInRows(l.base, rows), 0);
        }
    }
    EXPECT_NE(coverageInRows(0xE1, kLowercaseAccentRows), coverageInRows(0xF1, kLowercaseAccentRows))
        << "acute and tilde differ";

    // ¿ and ¡ are ? and ! turned half round within the letter rows.
    for (auto pair : {std::pair<int, int>{0xBF, '?'}, std::pair<int, int>{0xA1, '!'}}) {
        SCOPED_TRACE(pair.first);
        // The width without the spacing column, so that the mirroring flips only the ink.
        const int inkWidth = m_font.record(pair.second).w - kScale;
        ASSERT_EQ(m_font.record(pair.first).w, m_font.record(pair.second).w);
        // The checked rows run from 4 to 17 at scale 2. The source row is 8 + 14 - 1 - y = 21 - y,
        // so row 4 pairs with row 17, and x pairs with inkWidth - 1 - x.
        for (int y = kLowercaseAccentRows[0]; y < kLowercaseAccentRows[0] + 7 * kScale; ++y)
            for (int x = 0; x < inkWidth; ++x)
                ASSERT_EQ(covered(pair.first, x, y),
                          covered(pair.second, inkWidth - 1 - x, 2 * kLowercaseAccentRows[0] + 7 * kScale - 1 - y))
                    << x << "," << y;
    }
}

} // namespace
