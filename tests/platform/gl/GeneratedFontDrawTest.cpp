#include <GL/gl.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "GLWindow.h"
#include "foundation/ResourceCache.h"
#include "platform/gl/GL_Canvas.h"
#include "platform/gl/GL_PMFont.h"
#include "platform/gl/Loader_GL_FontMetric.h"
#include "platform/gl/Loader_GL_PNG.h"
#include "platform/gl/TintedDraw.h"
#include "support/GeneratedMedia.h"

namespace {

// The font tools/fontgen made for the tests, loaded as data loads it.
class GeneratedFontDrawTest : public GLWindowTest {
protected:
    void SetUp() override
    {
        GLWindowTest::SetUp();
        ASSERT_TRUE(m_media.load()) << "generated font missing in " VORLA_TEST_MEDIA;
        m_cache = std::make_unique<RCacheStatic>(VORLA_TEST_MEDIA, nullptr);
        ASSERT_EQ(globalResourceCache(), m_cache.get());
        m_canvas.begin(false);
    }

    // Whether the atlas is the same all around texel (x, y), so that the
    // filtered drawing of it cannot fall between two values.
    bool settled(int x, int y) const
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (m_media.alpha(x + dx, y + dy) != m_media.alpha(x, y))
                    return false;
        return true;
    }

    GeneratedFont m_media;
    Loader_GL_PNG m_png_loader;
    Loader_GL_FontMetric m_metric_loader;
    std::unique_ptr<RCacheStatic> m_cache;
    GL_Canvas m_canvas{TKAL::Rect{0, 0, kWidth, kHeight}};
};

TEST_F(GeneratedFontDrawTest, AnAccentedWordDrawsEachGlyphAsTheAtlasHoldsIt)
{
    GL_PMFont font;
    font.setPath("font.fm4");
    ASSERT_EQ(font.lineHeight(), m_media.record('C').h);
    const char* word = "Canci\xC3\xB3n";  // "Canción", UTF-8 as the data holds it
    const int left = 40;
    const int top = 60;
    font.drawText(left, top, 0, word, 0xFFFFFFFF, 0);
    readDrawnBuffer();

    int x = left;
    int checked = 0;
    for (int code : {int('C'), int('a'), int('n'), int('c'), int('i'), 0xF3, int('n')}) {
        SCOPED_TRACE(code);
        const FontGlyphRecord r = m_media.record(code);
        int mismatches = 0;
        for (int ty = 0; ty < r.h; ++ty)
            for (int tx = 0; tx < r.w; ++tx) {
                if (!settled(r.x + tx, r.y + ty))
                    continue;
                const int expected = m_media.alpha(r.x + tx, r.y + ty) ? 255 : 0;
                const Pixel p = pixelAt(x + tx, top + ty);
                mismatches += std::abs(p.r - expected) > 60 || std::abs(p.g - expected) > 60;
                ++checked;
            }
        EXPECT_EQ(mismatches, 0);
        if (code == 0xF3) {
            // The accent is drawn above the o, in rows the plain o leaves clear.
            int accent = 0;
            for (int ty = 4; ty < 8; ++ty)
                for (int tx = 0; tx < r.w; ++tx)
                    accent += pixelAt(x + tx, top + ty).r > 128;
            EXPECT_GT(accent, 0);
        }
        x += r.w;
    }
    EXPECT_GT(checked, 1000);
    EXPECT_EQ(font.textWidth(word, 0), x - left);
    EXPECT_TRUE(pixelNear(x + 4, top + 10, 0, 0, 0)) << "nothing after the word";
}

// The text as one call per glyph would draw it: each glyph's own list in
// the tint, the pen moved by its advance under the font's scale.
void drawGlyphByGlyph(GL_Font& font, int x, int y, const std::vector<int>& codes, uint32_t argb)
{
    glPushMatrix();
    glTranslatef(float(x), float(y + font.m_v_ext / 2), 0.0f);
    glScaled(font.m_scale[0], font.m_scale[1], 1.0);
    for (int code : codes) {
        int advance = 0;
        drawTintedList(font.glyph(code, advance), argb, 0);
        glTranslatef(float(advance), 0.0f, 0.0f);
    }
    glPopMatrix();
}

TEST_F(GeneratedFontDrawTest, AStringDrawsTheSamePixelsAsItsGlyphsOneByOne)
{
    GL_PMFont font;
    font.setPath("font.fm4");
    font.setUtf8(false);
    // Spaces, a code below the space, an accented glyph and one the atlas
    // lacks (127) sit between drawn glyphs.
    const std::vector<int> codes = {'V', 'o', 'l', ' ', 'A', 0xF3, 1, 'g', 127, 'W', 'i', ' ', 'q', '.'};
    std::vector<uint16_t> text(codes.begin(), codes.end());
    text.push_back(0);
    int advance = 0;
    ASSERT_EQ(font.glyph(127, advance), 0u);

    struct Case {
        double scaleX, scaleY;
        int vExt;
        uint32_t argb;
    };
    const Case cases[] = {
        {1.0, 1.0, 0, 0xFFFFFFFF},
        {2.0, 2.0, 4, 0xFF20C040},
        {1.5, 1.25, 3, 0x80FF8000},
        {0.7, 1.3, 1, 0xC04080FF},
    };
    const int left = 31;
    const int top = 47;
    const int w = kWidth - left;
    const int h = 120;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scaleX);
        font.m_scale[0] = c.scaleX;
        font.m_scale[1] = c.scaleY;
        font.m_v_ext = c.vExt;
        glClear(GL_COLOR_BUFFER_BIT);
        drawGlyphByGlyph(font, left, top, codes, c.argb);
        const std::vector<uint8_t> expected = pixelsIn(left, top, w, h);
        glClear(GL_COLOR_BUFFER_BIT);
        applyTint(0xFF000000, 0xFFFFFF); // no tint left over from the reference
        font.drawText16(left, top, 0, text.data(), c.argb, 0);
        const std::vector<uint8_t> drawn = pixelsIn(left, top, w, h);
        int lit = 0;
        for (size_t i = 0; i < expected.size(); i += 4)
            lit += expected[i] + expected[i + 1] + expected[i + 2] > 0;
        EXPECT_GT(lit, 200) << "the string draws something";
        size_t differing = 0;
        for (size_t i = 0; i < expected.size(); ++i)
            differing += expected[i] != drawn[i];
        EXPECT_EQ(differing, 0u);
    }
}

} // namespace
