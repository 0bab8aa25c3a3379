/*
 * Tests a bitmap font that loads a glyph metric file and its same-named PNG sheet through a
 * resource cache set up over a temporary folder. SetUp writes the sheet, a good metric, a metric
 * cut one byte short with its own tiny bitmap, then begins a whole-window canvas so each test can
 * draw text and read the pixels back. The tests cover glyph placement and advance, scale and
 * vertical extension, UTF-8 decoding, keeping glyphs when a load fails, and the cache references
 * each font holds.
 */
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "GLWindow.h"
#include "foundation/ResourceCache.h"
#include "platform/gl/GL_Canvas.h"
#include "platform/gl/GL_PMFont.h"
#include "platform/gl/Loader_GL_FontMetric.h"
#include "platform/gl/Loader_GL_PNG.h"
#include "support/FontMetricBytes.h"
#include "support/PngWriter.h"
#include "support/TempFolder.h"

namespace {

// A 16 x 16 sheet, opaque white on its left half and clear on its right:
// 'A' is the white half, 'B' the clear half, character 233 a white strip
// 4 wide.
class BitmapFontDrawTest : public GLWindowTest {
protected:
    void SetUp() override
    {
        GLWindowTest::SetUp();
        m_cache = std::make_unique<RCacheStatic>(m_folder.path().c_str(), nullptr);
        // Font loads go through the global cache, so the test stops unless this new cache is that
        // one; the reference checks below read this cache's entries.
        ASSERT_EQ(globalResourceCache(), m_cache.get());
        // The lambda returns one byte per column of a row: 16 pixels of 4 bytes make 64, and bytes
        // 0 to 31 at 255 give pixels 0 to 7 opaque white.
        writeFile("font.png", encodePng(makePngPicture(16, 16, 8, PNG_COLOR_TYPE_RGB_ALPHA, [](int x, int) {
            return x < 32 ? 255 : 0; // bytes: 8 white pixels, then 8 clear
        })));
        FontMetricBytes metric;
        // Rectangles are x, y, width, height on the sheet, so glyph 233 reuses the left 4 columns
        // of the white half and draws 4 pixels wide.
        metric.set('A', 0, 0, 8, 16).set('B', 8, 0, 8, 16).set(233, 0, 0, 4, 16);
        writeFile("font.fm4", metric.bytes());
        std::vector<uint8_t> shortMetric = metric.bytes();
        // Dropping the last byte makes short.fm4 a metric that fails to load, for the tests where
        // a failed load keeps the previous glyphs.
        shortMetric.pop_back();
        writeFile("short.fm4", shortMetric);
        // short.png lets the bitmap of the truncated metric load, so the reference test can check
        // that it is given back when the metric fails.
        writeFile("short.png", encodePng(makePngPicture(1, 1, 8, PNG_COLOR_TYPE_GRAY, [](int, int) { return 0; })));
        // Begun once here so every test draws straight onto the window it reads back.
        m_canvas.begin(false);
    }

    void writeFile(const char* name, const std::vector<uint8_t>& bytes)
    {
        FILE* f = std::fopen(m_folder.file(name).c_str(), "wb");
        // ASSERT in a void helper returns from it on failure, so nothing is written through a null
        // file.
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    TempFolder m_folder;
    Loader_GL_PNG m_png_loader;
    Loader_GL_FontMetric m_metric_loader;
    std::unique_ptr<RCacheStatic> m_cache;
    GL_Canvas m_canvas{TKAL::Rect{0, 0, kWidth, kHeight}};
};

TEST_F(BitmapFontDrawTest, GlyphsDrawInTheTintAndAdvanceByTheirWidth)
{
    GL_PMFont font;
    font.setPath("font.fm4");
    ASSERT_EQ(font.lineHeight(), 16);
    EXPECT_EQ(font.spaceAdvance(), 8);
    font.setUtf8(false);
    // Length 0 draws the whole string: B over x 10 to 17 is clear, A covers 18 to 25, the space
    // advances 8 over 26 to 33, and rows run from 20 to 35.
    font.drawText(10, 20, 0, "BA B", 0xFFFF0000, 0);
    readDrawnBuffer();
    EXPECT_TRUE(pixelNear(14, 28, 0, 0, 0));   // B: clear
    EXPECT_TRUE(pixelNear(22, 28, 255, 0, 0)); // A
    EXPECT_TRUE(pixelNear(22, 21, 255, 0, 0));
    EXPECT_TRUE(pixelNear(22, 34, 255, 0, 0));
    EXPECT_TRUE(pixelNear(22, 37, 0, 0, 0));   // below the glyph
    EXPECT_TRUE(pixelNear(30, 28, 0, 0, 0));   // the space draws nothing

    // 8-bit text draws byte 0xE9 with glyph 233; a length limits the text.
    font.drawText(300, 20, 0, "\xE9" "A", 0xFF00FF00, 1);
    readDrawnBuffer();
    // Glyph 233 covers x 300 to 303; A would have followed at 304 to 311, so x 308 staying black
    // shows the length of 1 stopped the text.
    EXPECT_TRUE(pixelNear(302, 28, 0, 255, 0));
    EXPECT_TRUE(pixelNear(308, 28, 0, 0, 0));
}

TEST_F(BitmapFontDrawTest, ScaleAndVerticalExtensionEnlargeAndLowerTheText)
{
    GL_PMFont font;
    font.setPath("font.fm4");
    font.m_scale[0] = 2.0;
    font.m_scale[1] = 2.0;
    font.m_v_ext = 4;
    // 16 rows scaled by 2, plus the extension of 4, give 36.
    EXPECT_EQ(font.lineHeight(), 36);
    const uint16_t text[] = {'A', 'A', 0};
    // Each A scales to 16 by 32, lowered by 2 to rows 102 to 133; the first covers x 100 to 115
    // and the second starts at 116.
    font.drawText16(100, 100, 7, text, 0xFF0000FF, 0);
    readDrawnBuffer();
    EXPECT_TRUE(pixelNear(104, 101, 0, 0, 0)); // lowered by 2
    EXPECT_TRUE(pixelNear(104, 104, 0, 0, 255));
    EXPECT_TRUE(pixelNear(104, 132, 0, 0, 255));
    EXPECT_TRUE(pixelNear(104, 135, 0, 0, 0));
    EXPECT_TRUE(pixelNear(130, 120, 0, 0, 255)); // second A after 16 pixels
    EXPECT_TRUE(pixelNear(134, 120, 0, 0, 0));
}

TEST_F(BitmapFontDrawTest, Utf8TextIsDecodedBeforeDrawing)
{
    GL_PMFont font;
    font.setPath("font.fm4");
    // In UTF-8 mode the two bytes decode to character 233, drawn 4 wide at x 200 to 203, and A
    // follows over 204 to 211.
    font.drawText(200, 20, 0, "\xC3\xA9" "A", 0xFFFFFFFF, 1); // length ignored
    readDrawnBuffer();
    EXPECT_TRUE(pixelNear(202, 28, 255, 255, 255));
    EXPECT_TRUE(pixelNear(209, 28, 255, 255, 255));
    EXPECT_TRUE(pixelNear(214, 28, 0, 0, 0));
    // 4 for glyph 233 plus 8 for A.
    EXPECT_EQ(font.textWidth("\xC3\xA9" "A", 0), 12);
}

TEST_F(BitmapFontDrawTest, FailedLoadsKeepThePreviousGlyphs)
{
    GL_PMFont font;
    font.setPath("font.fm4");
    // A missing file, a metric one byte short, and a bare name.
    const char* failing[] = {"missing.fm4", "short.fm4", "xyz"};
    for (const char* path : failing) {
        font.setPath(path);
        // The path is stored even when loading fails, while line height and advance still come
        // from font.fm4.
        EXPECT_STREQ(font.getPath(), path);
        EXPECT_EQ(font.lineHeight(), 16) << path;
        EXPECT_EQ(font.advance('A'), 8) << path;
    }
    font.setUtf8(false);
    font.drawText(10, 50, 0, "A", 0xFFFF0000, 0);
    readDrawnBuffer();
    EXPECT_TRUE(pixelNear(14, 58, 255, 0, 0));
}

TEST_F(BitmapFontDrawTest, EachPathHoldsOneReferenceToItsBitmapAndMetricUntilReplaced)
{
    for (const char* name : {"other.png", "other.fm4"}) {
        std::vector<uint8_t> bytes;
        // name + 5 skips "other", so each copy reads the matching font file: font.png into
        // other.png, font.fm4 into other.fm4.
        FILE* f = std::fopen(m_folder.file(std::string("font") + (name + 5)).c_str(), "rb");
        ASSERT_NE(f, nullptr);
        for (int c; (c = std::fgetc(f)) != EOF;)
            bytes.push_back(uint8_t(c));
        std::fclose(f);
        writeFile(name, bytes);
    }
    auto references = [this](const char* name) {
        const RCacheEntry* entry = m_cache->findEntry(name);
        return entry ? int(entry->references) : -1;  // -1: given back and freed
    };
    {
        GL_PMFont font;
        font.setPath("font.fm4");
        // Setting the same path again must not add a second reference.
        font.setPath("font.fm4");
        EXPECT_EQ(references("font.png"), 1);
        EXPECT_EQ(references("font.fm4"), 1);

        font.setPath("short.fm4");  // its bitmap loads, its metric does not
        EXPECT_EQ(references("short.png"), -1) << "the bitmap of a failed metric is not kept";
        EXPECT_EQ(references("font.png"), 1) << "the glyphs still use it";

        // Switching gives back both old entries, which the cache then frees, and takes the copies.
        font.setPath("other.fm4");
        EXPECT_EQ(references("font.png"), -1);
        EXPECT_EQ(references("font.fm4"), -1);
        EXPECT_EQ(references("other.png"), 1);
        EXPECT_EQ(font.lineHeight(), 16);

        GL_PMFont twin;
        // A second font on the same metric shares its cache entry, so the count becomes 2.
        twin.setPath("other.fm4");
        EXPECT_EQ(references("other.fm4"), 2);
        font.setUtf8(false);
        font.drawText(10, 50, 0, "A", 0xFFFF0000, 0);
        readDrawnBuffer();
        EXPECT_TRUE(pixelNear(14, 58, 255, 0, 0)) << "the new texture draws";
    }
    EXPECT_EQ(references("other.png"), -1) << "destroyed fonts give theirs back";
    EXPECT_EQ(references("other.fm4"), -1);
}

} // namespace
