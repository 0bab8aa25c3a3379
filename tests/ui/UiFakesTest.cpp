// The shared doubles every user-interface test leans on: text fitting of the
// fixed-metric font, the recording canvas's stacks and coordinates, and the
// map-backed values table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bindings/GameValues.h"
#include "support/FixedFont.h"
#include "support/MapValues.h"
#include "support/RecordingCanvas.h"

using UiFakes::FixedFont;
using UiFakes::RecordingCanvas;

namespace {

// Widens each byte to one unit with no decoding, and adds a zero terminator.
std::vector<uint16_t> units(const char* text)
{
    std::vector<uint16_t> out;
    for (const char* p = text; *p; ++p)
        out.push_back(static_cast<unsigned char>(*p));
    out.push_back(0);
    return out;
}

} // namespace

// Break rules of the fixed font. "ab cd" is 8 + 8 + 4 + 8 + 8 = 36, so at 30 the piece ends at the
// blank: 16 wide, with the blank taken. At 16 the blank does not fit, yet it is still taken as the
// break.
TEST(FixedFontTest, FitsTextByTheFontRules)
{
    struct Case {
        const char* name;
        const char* text;
        int maxWidth;
        int width;
        int consumed;
        int height;
    };
    // Letters advance 8, the blank 4, control characters 0; lines are 10 high.
    const Case cases[] = {
        {"everything fits", "abc", 100, 24, 3, 10},
        {"ends at the last blank, consumed", "ab cd", 30, 16, 3, 10},
        {"a blank that does not fit itself is the break", "ab cd", 16, 16, 3, 10},
        {"no blank: before the first character that does not fit", "abcd", 20, 16, 2, 10},
        {"not even one character", "abc", 5, 0, 0, 10},
        {"a line feed ends the piece, one and a half lines high", "x\ny", 100, 8, 2, 15},
        {"control characters have no width", "a\tb", 100, 16, 3, 10},
        {"nothing", "", 100, 0, 0, 10},
    };
    FixedFont font;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint16_t> text = units(c.text);
        const uint16_t* cursor = text.data();
        // The terminator is not counted, so `remaining` must fall by exactly the number of units
        // taken.
        int remaining = static_cast<int>(text.size()) - 1;
        int height = 0;
        EXPECT_EQ(c.width, font.fitText16(c.maxWidth, cursor, remaining, height));
        EXPECT_EQ(c.consumed, cursor - text.data());
        EXPECT_EQ(static_cast<int>(text.size()) - 1 - c.consumed, remaining);
        EXPECT_EQ(c.height, height);

        // The 8-bit entry point must match the 16-bit one case by case.
        const char* narrow = c.text;
        int narrowRemaining = static_cast<int>(std::string(c.text).size());
        EXPECT_EQ(c.width, font.fitText(c.maxWidth, narrow, narrowRemaining, height)) << "8-bit text alike";
        EXPECT_EQ(c.consumed, narrow - c.text);
    }
    // A count of 0 measures up to a line feed or the end. A count of 1 measures one letter (8),
    // and "ab cd" in full is 36.
    EXPECT_EQ(16, font.textWidth("ab\ncd", 0)) << "a whole text's width stops at the line feed";
    EXPECT_EQ(8, font.textWidth("abc", 1));
    EXPECT_EQ(36, font.textWidth16(units("ab cd").data(), 0));
}

// With no canvas attached, draws are kept in the font's own `drawn` list. Once attached, they go
// to the canvas, moved by its translation: (1, 2) becomes (11, 22). The last argument limits the
// count, so "abc" with 2 draws "ab", 16 wide.
TEST(FixedFontTest, RecordsTextDrawnIntoTheAttachedCanvas)
{
    FixedFont font;
    font.drawText(1, 2, 0, "hi", 0xFF112233, 0);
    ASSERT_EQ(1u, font.drawn.size());
    EXPECT_EQ("text 1,2 16x10 clip 0,0 0x0 #FF112233 'hi'", font.drawn[0].str());

    RecordingCanvas canvas;
    canvas.begin(false);
    canvas.translate(10, 20);
    font.attach(&canvas);
    font.drawText16(1, 2, 0, units("abc").data(), 0xFF000000, 2);
    ASSERT_EQ(1u, canvas.calls.size());
    EXPECT_EQ("11,22 16x10", UiFakes::rectText(canvas.calls[0].rect));
    EXPECT_EQ("ab", canvas.calls[0].text);
}

// The canvas area starts at (100, 50) and is 300 x 200. Calls are recorded relative to that area,
// and toScreen adds its origin back.
TEST(RecordingCanvasTest, KeepsBoundedStacksAndRecordsInAreaCoordinates)
{
    RecordingCanvas canvas(TKAL::Rect{100, 50, 300, 200});
    canvas.begin(false);
    // The clip stack holds kClipCapacity entries. One push more is refused and counted in
    // refusedPushes; a pop on the empty stack returns false and is counted in emptyPops.
    for (int i = 0; i < RecordingCanvas::kClipCapacity; ++i)
        EXPECT_TRUE(canvas.pushClip());
    EXPECT_FALSE(canvas.pushClip());
    EXPECT_EQ(1, canvas.refusedPushes);
    while (canvas.clipDepth() > 0)
        canvas.popClip();
    EXPECT_FALSE(canvas.popClip());
    EXPECT_EQ(1, canvas.emptyPops);

    ASSERT_TRUE(canvas.pushMatrix());
    canvas.translate(5, 6);
    // The clip is kept as given but recorded through the current translation, so {1, 1} shows as
    // 6,7. The fill at (2, 3) shows at 7,9 inside the pushed matrix and at 2,3 after the pop.
    canvas.setClip(TKAL::Rect{1, 1, 10, 10});
    canvas.fillRect(2, 3, 4, 5, 0xFFFFFFFF);
    ASSERT_TRUE(canvas.popMatrix());
    canvas.fillRect(2, 3, 4, 5, 0xFFFFFFFF);
    ASSERT_EQ(2u, canvas.calls.size());
    EXPECT_EQ("7,9 4x5", UiFakes::rectText(canvas.calls[0].rect));
    EXPECT_EQ("6,7 10x10", UiFakes::rectText(canvas.calls[0].clip));
    EXPECT_EQ("2,3 4x5", UiFakes::rectText(canvas.calls[1].rect));
    TKAL::Rect clip;
    canvas.getClip(clip);
    EXPECT_EQ("1,1 10x10", UiFakes::rectText(clip)) << "the clip is kept as given";
    EXPECT_EQ(105, canvas.toScreen(TKAL::Point{5, 0}).x);

    // begin resets the clip to the whole area and empties the matrix stack.
    canvas.begin(false);
    EXPECT_EQ("0,0 300x200", UiFakes::rectText(canvas.areaClip()));
    EXPECT_EQ(0, canvas.matrixDepth());
}

// A MapValues serves as currentValues() only while it exists. After its scope ends, the default
// table answers 0 again.
TEST(MapValuesTest, IsTheCurrentTableWhileItLives)
{
    {
        UiFakes::MapValues values;
        values.nameInt("LEVEL", 4);
        EXPECT_EQ(&values, &currentValues());
        currentValues().setInt(4, 2, 99);
        EXPECT_EQ(99, currentValues().getInt(4, 2));
        EXPECT_EQ(0, currentValues().getInt(4, 1));
        values.putText(1, 0, "año");
        EXPECT_EQ("año", values.textAt(1, 0));
        // The name table has an empty-named first row, then the named ints in order, and ends with
        // a null name.
        const GameValueTable* rows = currentValues().intNames();
        EXPECT_STREQ("", rows[0].name);
        EXPECT_STREQ("LEVEL", rows[1].name);
        EXPECT_EQ(4, rows[1].value);
        EXPECT_EQ(nullptr, rows[2].name);
    }
    EXPECT_EQ(0, currentValues().getInt(4, 2));
}
