#include <cstdlib>
#include <memory>
#include <vector>

#include "GLWindow.h"
#include "foundation/ResourceCache.h"
#include "platform/gl/GL_Canvas.h"
#include "platform/gl/GL_PMFont.h"
#include "platform/gl/Loader_GL_FontMetric.h"
#include "platform/gl/Loader_GL_PNG.h"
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

} // namespace
