/*
 * Tests the bitmap font layer without a GL context. It covers the 8-byte glyph records and their
 * loader, the glyph table GL_Font builds from a metric block, measuring and fitting 8-bit, UTF-8
 * and 16-bit text, the interface's own line fitting, and the GL_PMFont prototype's attributes and
 * files. CountingFont swaps GL display lists for counters, so building and freeing the table can
 * be checked for leaked or twice-freed lists. The BitmapFontTest fixture builds a table from
 * letterMetric in SetUp. Tests that change m_metric must call buildGlyphs again before measuring.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/Properties.h"
#include "foundation/ResourceCache.h"
#include "foundation/TypeTag.h"
#include "platform/gl/FontMetric.h"
#include "platform/gl/GL_Font.h"
#include "platform/gl/GL_PMFont.h"
#include "platform/gl/GL_PMFontProto.h"
#include "platform/gl/GL_Texture.h"
#include "platform/gl/Loader_GL_FontMetric.h"
#include "support/FontMetricBytes.h"
#include "support/HexBytes.h"
#include "support/TempFolder.h"
#include "script/AttributeController.h"
#include "script/Item.h"

namespace {

// A font whose glyph lists are counters instead of GL lists, so the table
// can be built and measured without a context.
class CountingFont : public GL_Font {
public:
    // Clears the table here, while this class's deleteGlyphList override is still in effect; the
    // base destructor would no longer dispatch to it, and live lists would go uncounted.
    ~CountingFont() override { clearGlyphs(); }

    // Ids compiled and not yet deleted; empty after a full teardown.
    std::set<uint32_t> m_live;
    // Counts deletions of ids that are not live, such as a list freed a second time.
    int m_double_deletes = 0;

protected:
    // An empty rectangle gets 0, meaning no glyph; any other gets the next id, starting at 1.
    uint32_t compileGlyphList(GL_Texture*, int, int, int w, int h) override
    {
        if (w <= 0 || h <= 0)
            return 0;
        m_live.insert(++m_last);
        return m_last;
    }
    void deleteGlyphList(uint32_t list) override
    {
        if (m_live.erase(list) == 0)
            ++m_double_deletes;
    }

private:
    uint32_t m_last = 0;
};

// Letters a..e 10 wide, space record 7 wide (unused: the space advance is
// half the line height), tallest glyph 11, 'x' without a glyph.
FontMetricBytes letterMetric()
{
    FontMetricBytes metric;
    // Fields are x, y, w, h: the space record is 7 wide and 4 high.
    metric.set(' ', 0, 0, 7, 4);
    for (int c = 'a'; c <= 'e'; ++c)
        metric.set(c, (c - 'a') * 10, 0, 10, 11);
    return metric;
}

class BitmapFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starts in 8-bit mode; UTF-8 tests switch it on themselves.
        m_font.setUtf8(false);
        // The table is a snapshot of the metric bytes as they are now.
        m_font.buildGlyphs(&m_texture, m_metric.data());
    }

    GL_Texture m_texture{0, 64, 64, false};
    FontMetricBytes m_metric = letterMetric();
    // Declared last, so it is destroyed first, while the texture its table was built on still
    // exists.
    CountingFont m_font;
};

TEST(FontMetricTest, HandWrittenRecordsDecodeLittleEndianAndSigned)
{
    // Records of ' ', '!' and '"': x, y, w, h as little-endian int16.
    const std::vector<uint8_t> golden = hexBytes("0000 0000 0500 1500"
                                                 "3412 feff 0a00 0100"
                                                 "ffff 0000 ff7f 0080");
    // The rest of the block is zero, so record 223 reads as all zeros.
    std::vector<uint8_t> metric(kFontMetricBytes, 0);
    std::copy(golden.begin(), golden.end(), metric.begin());
    struct Case {
        int index;
        int x, y, w, h;
    } cases[] = {{0, 0, 0, 5, 21}, {1, 0x1234, -2, 10, 1}, {2, -1, 0, 32767, -32768}, {223, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        const FontGlyphRecord r = fontGlyphRecord(metric.data(), c.index);
        EXPECT_EQ(r.x, c.x) << c.index;
        EXPECT_EQ(r.y, c.y) << c.index;
        EXPECT_EQ(r.w, c.w) << c.index;
        EXPECT_EQ(r.h, c.h) << c.index;
    }
    // The test builder writes the same bytes.
    FontMetricBytes built;
    built.set(' ', 0, 0, 5, 21).set('!', 0x1234, -2, 10, 1).set('"', -1, 0, 32767, -32768);
    // The builder must produce the same 24 bytes as the hand-written records.
    EXPECT_TRUE(std::equal(golden.begin(), golden.end(), built.bytes().begin()));
}

TEST(FontMetricLoaderTest, OnlyFilesOfAtLeastTheMetricSizeLoad)
{
    TempFolder folder;
    Loader_GL_FontMetric loader;
    RCacheStatic cache(folder.path().c_str(), nullptr);
    FontMetricBytes metric;
    metric.set('A', 1, 2, 3, 4);
    struct Case {
        const char* name;
        size_t size;
        bool loads;
    } cases[] = {{"short.fm4", 1791, false}, {"exact.fm4", 1792, true}, {"long.fm4", 1793, true}, {"empty.fm4", 0, false}};
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = metric.bytes();
        // Files longer than the metric are padded with 0x7F bytes.
        bytes.resize(c.size, 0x7F);
        FILE* f = std::fopen(folder.file(c.name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        int32_t status = -1;
        auto* loaded = static_cast<const uint8_t*>(cache.get("GL_PMFont::Metric4", c.name, &status));
        if (c.loads) {
            ASSERT_NE(loaded, nullptr) << c.name;
            const FontGlyphRecord r = fontGlyphRecord(loaded, 'A' - 32);
            // 'A' was set to 1, 2, 3, 4, so its fields sum to 10.
            EXPECT_EQ(r.x + r.y + r.w + r.h, 10) << c.name;
            EXPECT_EQ(fontGlyphRecord(loaded, 223).x, -1) << c.name;
        } else {
            EXPECT_EQ(loaded, nullptr) << c.name;
            EXPECT_EQ(status, RCache::LOAD_FAILED) << c.name;
        }
    }
    int32_t status = -1;
    // A missing file reports the same status as a short one.
    EXPECT_EQ(cache.get("GL_PMFont::Metric4", "missing.fm4", &status), nullptr);
    EXPECT_EQ(status, RCache::LOAD_FAILED);
}

TEST_F(BitmapFontTest, TableTakesTallestGlyphAndHalvesItForTheSpace)
{
    // The tallest glyph is 11 high, so the space advance is 11 / 2 = 5 in integer division.
    EXPECT_EQ(m_font.baseLineHeight(), 11);
    EXPECT_EQ(m_font.spaceAdvance(), 5);
    EXPECT_EQ(m_font.lineHeight(), 11);

    // 'z' at 21 high becomes the tallest glyph, so the line grows to 21 and the space to 10.
    m_metric.set('z', 50, 0, 3, 21);
    m_font.buildGlyphs(&m_texture, m_metric.data());
    EXPECT_EQ(m_font.lineHeight(), 21);
    EXPECT_EQ(m_font.spaceAdvance(), 10);
    m_font.m_scale[1] = 2.0;
    m_font.m_v_ext = 4;
    // 21 scaled by 2.0, plus m_v_ext of 4, gives 46.
    EXPECT_EQ(m_font.lineHeight(), 46);
    m_font.m_scale[1] = 0.75; // 15.75 + 4 truncates
    EXPECT_EQ(m_font.lineHeight(), 19);
}

TEST_F(BitmapFontTest, GlyphsAndAdvancesByCode)
{
    int advance = -1;
    // The space never has a list, even with a record of its own.
    EXPECT_EQ(m_font.glyph(' ', advance), 0u);
    EXPECT_EQ(advance, 5);
    EXPECT_NE(m_font.glyph('a', advance), 0u);
    EXPECT_EQ(advance, 10);
    // No record: no list, no advance; outside 33..255: the space advance.
    struct Case {
        int code;
        int advance;
    } cases[] = {{'x', 0}, {'a', 10}, {' ', 5}, {9, 5}, {0, 5}, {256, 5}, {0x20AC, 5}, {-1, 5}, {255, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(m_font.advance(c.code), c.advance) << c.code;
    // 10 × 1.55 = 15.5 truncates to 15, and the space's 5 × 1.55 = 7.75 to 7.
    m_font.m_scale[0] = 1.55;
    EXPECT_EQ(m_font.advance('a'), 15);
    EXPECT_EQ(m_font.advance(' '), 7);
}

TEST_F(BitmapFontTest, EmptyRectangleSharesTheSpaceEntryAndIsFreedOnce)
{
    // 'b' gets a rectangle of width 0.
    m_metric.set('b', 10, 0, 0, 11);
    m_font.buildGlyphs(&m_texture, m_metric.data());
    int spaceAdvance = 0;
    int advance = 0;
    const uint32_t b = m_font.glyph('b', advance);
    EXPECT_EQ(advance, 7); // character 32's record, not the space advance
    EXPECT_NE(b, 0u);
    // '!' - 1 is the space, which still has no list of its own.
    EXPECT_EQ(m_font.glyph('!' - 1, spaceAdvance), 0u);
    EXPECT_EQ(m_font.m_live.size(), 5u); // space and a, c, d, e

    // Rebuilding without a texture frees every list and leaves an empty table.
    m_font.buildGlyphs(nullptr, m_metric.data());
    EXPECT_TRUE(m_font.m_live.empty());
    // b shares the space's list, so freeing the table must not delete that list twice.
    EXPECT_EQ(m_font.m_double_deletes, 0);
    EXPECT_EQ(m_font.lineHeight(), 0);
    EXPECT_EQ(m_font.advance('a'), 0);
}

TEST_F(BitmapFontTest, FittingBreaksAfterSpacesAtOverflowAndAtLineFeeds)
{
    struct Case {
        const char* text;
        int max;
        int width;
        int consumed;
        int height;
    } cases[] = {
        {"ab cd", 27, 20, 3, 11},    // breaks after the space
        {"abcd", 25, 20, 2, 11},     // cut at the overflowing c
        {"ab\ncd", 100, 20, 3, 16},  // line feed consumed, half a line more
        {"ab cd", 100, 45, 5, 11},   // all fits
        {"ab cd", 5, 0, 0, 11},      // not even a
        {"a\tb", 20, 20, 3, 11},     // control characters are free
        {"ab  cd", 31, 25, 4, 11},   // the last space that fits
        {"", 10, 0, 0, 11},
    };
    for (const Case& c : cases) {
        const char* text = c.text;
        // fitText moves text past what it consumed and lowers length by the same count.
        int length = int(std::string(c.text).size());
        int height = 0;
        // The returned width leaves out a trailing space: "ab cd" in 27 takes "ab " (25 wide) and
        // reports 20.
        EXPECT_EQ(m_font.fitText(c.max, text, length, height), c.width) << c.text << " in " << c.max;
        EXPECT_EQ(text - c.text, c.consumed) << c.text << " in " << c.max;
        EXPECT_EQ(length, int(std::string(c.text).size()) - c.consumed) << c.text;
        EXPECT_EQ(height, c.height) << c.text;
    }
}

TEST_F(BitmapFontTest, RepeatedFittingWalksLinesAndSixteenBitTextFitsAlike)
{
    const char* text = "ab cd abcde";
    int length = 11;
    int height = 0;
    std::vector<int> widths;
    // Each call takes one line at width 30: "ab " 20, "cd " 20, "abc" cut before d at 30, then
    // "de" 20, using up all 11 bytes.
    while (length > 0)
        widths.push_back(m_font.fitText(30, text, length, height));
    EXPECT_EQ(widths, (std::vector<int>{20, 20, 30, 20}));

    const uint16_t wide[] = {'a', 'b', ' ', 'c', 'd', 0};
    const uint16_t* cursor = wide;
    length = 5;
    // 16-bit text fits just as 8-bit does: "ab " is consumed and the width is 20.
    EXPECT_EQ(m_font.fitText16(27, cursor, length, height), 20);
    EXPECT_EQ(cursor, wide + 3);
    EXPECT_EQ(length, 2);
}

TEST_F(BitmapFontTest, MeasuringEightBitUtf8AndSixteenBitText)
{
    m_metric.set(233, 60, 0, 4, 11);
    m_font.buildGlyphs(&m_texture, m_metric.data());
    // 8-bit: every byte is a code; a length of 0 or less measures to the NUL.
    EXPECT_EQ(m_font.textWidth("ab\xE9", 0), 24);
    EXPECT_EQ(m_font.textWidth("abcde", 2), 20);
    // A negative length also measures to the NUL: 10 + 10 + 5 + 10 + 10 = 45.
    EXPECT_EQ(m_font.textWidth("ab cd", -1), 45);
    EXPECT_EQ(m_font.textWidth(nullptr, 0), 0);
    // A line feed ends the measurement.
    EXPECT_EQ(m_font.textWidth("ab\ncd", 0), 20);

    m_font.setUtf8(true);
    EXPECT_EQ(m_font.textWidth("ab\xC3\xA9", 1), 24); // length ignored
    const std::string longText(1100, 'a');
    // 1100 letters would make 11000, but 10230 is 1023 letters of 10, so the UTF-8 measurement
    // stops after 1023 characters.
    EXPECT_EQ(m_font.textWidth(longText.c_str(), 0), 10230);
    const char* cursor = "\xC3\xA9z";
    int advance = 0;
    // The two-byte é is decoded to code 233, and its glyph and 4-wide advance are returned, with
    // the cursor moved past both bytes.
    EXPECT_NE(m_font.glyphUtf8(cursor, advance), 0u);
    EXPECT_EQ(advance, 4);
    EXPECT_STREQ(cursor, "z");

    const uint16_t wide[] = {'a', 0x20AC, 'b', 0};
    // 0x20AC lies outside 33..255, so it takes the space advance: 10 + 5 + 10 = 25.
    EXPECT_EQ(m_font.textWidth16(wide, 0), 25);
    // A length of 1 counts one 16-bit unit, so only 'a' is measured.
    EXPECT_EQ(m_font.textWidth16(wide, 1), 10);
    m_font.m_scale[0] = 0.5;
    EXPECT_EQ(m_font.textWidth16(wide, 0), 12); // 5 + 2.5 + 5 truncated
}

TEST_F(BitmapFontTest, Utf8TextIsFittedByCharactersAndWrapsIntoLines)
{
    // é (233) and á (225) have glyphs; lengths count bytes.
    m_metric.set(233, 0, 20, 10, 11).set(225, 10, 20, 10, 11).set('l', 20, 20, 10, 11);
    m_metric.set('s', 30, 20, 10, 11).set('t', 40, 20, 10, 11);
    m_font.buildGlyphs(&m_texture, m_metric.data());
    m_font.setUtf8(true);

    const std::string text = "\xC3\xA9l est\xC3\xA1 ab";  // "él está ab"
    const char* cursor = text.c_str();
    int length = int(text.size());
    int height = 0;
    std::vector<std::string> lines;
    std::vector<int> widths;
    while (length > 0) {
        const char* start = cursor;
        // Lines at 45: "él " 20, "está " 40 (the next a would reach 55) and "ab" 20, with each
        // trailing space left out of the width.
        widths.push_back(m_font.fitText(45, cursor, length, height));
        ASSERT_GT(cursor, start) << "every line of this text fits something";
        lines.emplace_back(start, cursor);
        // After every call, the bytes consumed plus the length left still add up to the text size.
        EXPECT_EQ(size_t(cursor - text.c_str()) + size_t(length), text.size());
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"\xC3\xA9l ", "est\xC3\xA1 ", "ab"}));
    EXPECT_EQ(widths, (std::vector<int>{20, 40, 20}));
    EXPECT_EQ(height, 11);

    struct Case {
        std::string text;
        int length;  // bytes offered
        int max;
        int width;
        int consumed;
    } cases[] = {
        {"\xC3\xA9" "a", 3, 15, 10, 2},   // cut before the a, never inside the é
        {"a\xFF" "b", 3, 100, 20, 3},      // a stray byte is a character without width
        {"a\xC3\xA9", 2, 100, 10, 2},     // a sequence cut by the length is not decoded
        {"\xE2\x82\xAC" "a", 4, 100, 15, 4}, // a three-byte character without glyph: the space advance
        {"\xC3\xA9", 2, 5, 0, 0},         // nothing fits
    };
    for (const Case& c : cases) {
        const char* at = c.text.c_str();
        int left = c.length;
        EXPECT_EQ(m_font.fitText(c.max, at, left, height), c.width) << testing::PrintToString(c.text);
        EXPECT_EQ(at - c.text.c_str(), c.consumed) << testing::PrintToString(c.text);
        EXPECT_EQ(left, c.length - c.consumed);
    }
}

TEST_F(BitmapFontTest, FittingLinesAlwaysMovesOnEvenWhenNothingFits)
{
    m_metric.set(233, 0, 20, 10, 11);
    m_font.buildGlyphs(&m_texture, m_metric.data());
    struct Case {
        bool utf8;
        std::string text;
        int max;
        std::vector<std::string> lines;
    } cases[] = {
        {false, "ab cd", 5, {"a", "b ", "c", "d"}},  // every glyph wider; the space still breaks
        {false, "ab cd", 27, {"ab ", "cd"}},            // as fitText when something fits
        {true, "\xC3\xA9\xC3\xA9", 5, {"\xC3\xA9", "\xC3\xA9"}}, // whole sequences
        {true, "ab\ncd", 5, {"a", "b\n", "c", "d"}},
    };
    for (const Case& c : cases) {
        m_font.setUtf8(c.utf8);
        const char* cursor = c.text.c_str();
        int length = int(c.text.size());
        int height = 0;
        std::vector<std::string> lines;
        // The guard ends the loop after 20 lines if fitLine ever stops making progress.
        for (int guard = 0; length > 0 && guard < 20; ++guard) {
            const char* start = cursor;
            // Unlike fitText, fitLine takes at least one character when none fits, yet a space
            // that follows is still taken with the line.
            m_font.fitLine(c.max, cursor, length, height);
            lines.emplace_back(start, cursor);
        }
        EXPECT_EQ(lines, c.lines) << testing::PrintToString(c.text);
    }

    const uint16_t wide[] = {'a', 'b', 0};
    const uint16_t* cursor = wide;
    int length = 2;
    int height = 0;
    // 'a' is wider than 5, yet fitLine takes it and returns its width of 10.
    EXPECT_EQ(m_font.fitLine16(5, cursor, length, height), 10);
    EXPECT_EQ(cursor, wide + 1);
    EXPECT_EQ(length, 1);
}

// A font that fits nothing, to show the interface's own line fitting.
class StubbornFont : public TKAL::Font {
public:
    void setUtf8(bool) override {}
    int lineHeight() override { return 10; }
    // The advance equals the code, so the test can see which unit fitLine read.
    int advance(int code) override { return code; }
    int textWidth(const char*, int) override { return 0; }
    // Sets a height but fits nothing, leaving fitLine to fall back on taking a single unit.
    int fitText(int, const char*&, int&, int& height) override { return height = 10, 0; }
    void drawText(int, int, int, const char*, uint32_t, int) override {}
    int textWidth16(const uint16_t*, int) override { return 0; }
    int fitText16(int, const uint16_t*&, int&, int& height) override { return height = 10, 0; }
    void drawText16(int, int, int, const uint16_t*, uint32_t, int) override {}
    uint32_t glyph(int, int&) override { return 0; }
    uint32_t glyphUtf8(const char*&, int&) override { return 0; }
};

TEST(FontInterfaceTest, LineFittingTakesOneUnitWhereTheFitTookNothing)
{
    StubbornFont font;
    const char* text = "\xE9z";
    int length = 2;
    int height = 0;
    EXPECT_EQ(font.fitLine(1, text, length, height), 233) << "the unit's advance, read unsigned";
    EXPECT_STREQ(text, "z");
    EXPECT_EQ(length, 1);
    length = 0;
    // With no length left, the cursor stays where it is.
    EXPECT_EQ(font.fitLine(1, text, length, height), 0) << "nothing left: nothing taken";
    EXPECT_STREQ(text, "z");
    const uint16_t wide[] = {7, 0};
    const uint16_t* cursor = wide;
    length = 1;
    // The 16-bit unit 7 advances 7 and uses up the length.
    EXPECT_EQ(font.fitLine16(1, cursor, length, height), 7);
    EXPECT_EQ(length, 0);
}

TEST(GLPMFontTest, NamesItsBitmapAndStartsEmpty)
{
    // The last four characters are replaced by ".png": "a.xy" keeps nothing before it, and a path
    // shorter than four characters yields an empty name.
    EXPECT_EQ(GL_PMFont::bitmapPath("fonts/big.fm4"), "fonts/big.png");
    EXPECT_EQ(GL_PMFont::bitmapPath("a.xy"), ".png");
    EXPECT_EQ(GL_PMFont::bitmapPath("abc"), "");
    // Registered before tagCast is used on a GL_PMFont.
    registerGLPMFontTypeTags();
    GL_PMFont font;
    EXPECT_STREQ(font.getPath(), "");
    EXPECT_EQ(font.lineHeight(), 0);
    EXPECT_EQ(font.advance(' '), 0);
    EXPECT_NE(TollbeckScript::tagCast<TKAL::Font>(&font), nullptr);
    EXPECT_NE(TollbeckScript::tagCast<GL_Font>(&font), nullptr);
    font.setPath("abc");
    EXPECT_STREQ(font.getPath(), "abc");
    // A null path reads back as an empty string.
    font.setPath(nullptr);
    EXPECT_STREQ(font.getPath(), "");
}

} // namespace

namespace {

class FontProtoTest : public ::testing::Test {
protected:
    // Declared before each test so attribute lookups by name resolve.
    void SetUp() override { m_proto.declareAttributes(); }
    void TearDown() override
    {
        // Only tests that create an item set m_item, so the null check covers the others.
        if (m_item)
            m_item->release();
    }

    TollbeckScript::AttributeController& controller(const char* name)
    {
        return *m_proto.attributeController(m_proto.findAttribute(name));
    }

    GL_PMFont::Proto m_proto;
    TollbeckScript::Item* m_item = nullptr;
};

TEST_F(FontProtoTest, DeclaresFileScaleAndExtensionUnderResource)
{
    const char* names[] = {"file", "scale", "v_ext"};
    const char* editors[] = {"File", "Vector", "Number"};
    ASSERT_EQ(m_proto.attributeCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_STREQ(m_proto.attributeName(i), names[i]);
        EXPECT_EQ(m_proto.attributeController(i)->render().value(), std::string(editors[i])) << names[i];
        EXPECT_EQ(m_proto.attributeFlags(i) & 0xFFu, 0u) << names[i];
    }
    EXPECT_STREQ(m_proto.name(), "Font");
    EXPECT_EQ(m_proto.classFlags(), 2u);
    // Only the bits in 0x15 are checked.
    EXPECT_EQ(m_proto.itemFlags() & 0x15u, 0x15u);
    ASSERT_NE(m_proto.parent(), nullptr);
    EXPECT_STREQ(m_proto.parent()->name(), "Resource");
    // Resource has its own class flags and no parent above it.
    EXPECT_EQ(m_proto.parent()->classFlags(), 1u);
    EXPECT_EQ(m_proto.parent()->parent(), nullptr);
    EXPECT_STREQ(m_proto.editorIcon(nullptr), ":font");
    EXPECT_STREQ(m_proto.fileHint("filter"), "Font metric (*.fm4)");
    EXPECT_STREQ(m_proto.fileHint("title"), "Archivo de font");
    EXPECT_STREQ(m_proto.fileHint("folder"), "");
}

TEST_F(FontProtoTest, ItemsOwnAFontBoundToTheirAttributes)
{
    m_item = m_proto.newItem(nullptr, "titles", nullptr);
    ASSERT_NE(m_item, nullptr);
    GL_PMFont* font = TollbeckScript::tagCast<GL_PMFont>(m_item->object());
    ASSERT_NE(font, nullptr);
    std::string text;
    ASSERT_TRUE(controller("scale").toText(m_item, font, text));
    // scale defaults to 1 on both axes, written as "1,1".
    EXPECT_EQ(text, "1,1");
    ASSERT_TRUE(controller("scale").setFromText(m_item, font, "2,0.5"));
    ASSERT_TRUE(controller("v_ext").setFromText(m_item, font, "-3"));
    EXPECT_EQ(font->m_scale[0], 2.0);
    EXPECT_EQ(font->m_scale[1], 0.5);
    EXPECT_EQ(font->m_v_ext, -3);
    ASSERT_TRUE(controller("file").setFromText(m_item, font, "fonts/big.fm4"));
    EXPECT_STREQ(font->getPath(), "fonts/big.fm4");

    // loadFile replaces the path set through the file controller.
    EXPECT_TRUE(m_proto.loadFile(*m_item, "fonts/small.fm4"));
    text.clear();
    ASSERT_TRUE(controller("file").toText(m_item, font, text));
    EXPECT_EQ(text, "fonts/small.fm4");
    std::vector<std::string> files;
    m_proto.collectFiles(*m_item, files);
    // For a .fm4 path the bitmap beside it is listed first, then the metric file itself.
    EXPECT_EQ(files, (std::vector<std::string>{"fonts/small.png", "fonts/small.fm4"}));
    // "ab" is too short to name a bitmap, so only the path itself is listed.
    m_proto.loadFile(*m_item, "ab");
    files.clear();
    m_proto.collectFiles(*m_item, files);
    EXPECT_EQ(files, (std::vector<std::string>{"ab"}));
}

} // namespace
