/*
 * Tests clip images drawn through a GL canvas, their pictures loaded by the PNG loader from a
 * resource cache over a temporary folder. SetUp writes a sheet of two tiles and begins a
 * whole-window canvas. The tests cover a clip with an origin, two images sharing one texture, and
 * a resource that fails to load.
 */
#include <cstdio>
#include <memory>
#include <vector>

#include "GLWindow.h"
#include "foundation/ResourceCache.h"
#include "platform/Image.h"
#include "platform/gl/GL_Canvas.h"
#include "platform/gl/GL_Display.h"
#include "platform/gl/Loader_GL_PNG.h"
#include "platform/media/ClipImage.h"
#include "support/PngWriter.h"
#include "support/TempFolder.h"

using G2::ClipImage;

namespace {

// "tiles.png": two 16 x 16 tiles side by side, red then green.
class ClipImageDrawTest : public GLWindowTest {
protected:
    void SetUp() override
    {
        GLWindowTest::SetUp();
        m_cache = std::make_unique<RCacheStatic>(m_folder.path().c_str(), nullptr);
        ASSERT_EQ(globalResourceCache(), m_cache.get());
        std::vector<uint8_t> png = encodePng(makePngPicture(32, 16, 8, PNG_COLOR_TYPE_RGB, [](int x, int) {
            // x counts the bytes of 3-channel pixels: pixels 0 to 15 set only their red byte,
            // pixels 16 to 31 only green.
            bool left = x / 3 < 16;
            return (left ? x % 3 == 0 : x % 3 == 1) ? 255 : 0;
        }));
        FILE* f = std::fopen(m_folder.file("tiles.png").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(png.data(), 1, png.size(), f);
        std::fclose(f);
        m_canvas.begin(false);
    }
    // The cache is released here, before the fixture's members are destroyed.
    void TearDown() override { m_cache.reset(); }

    TempFolder m_folder;
    Loader_GL_PNG m_png_loader;
    std::unique_ptr<RCacheStatic> m_cache;
    GL_Canvas m_canvas{TKAL::Rect{0, 0, kWidth, kHeight}};
};

TEST_F(ClipImageDrawTest, ClipShowsTheSecondTileAroundTheOrigin)
{
    ClipImage clip(&display());
    clip.setResource("tiles.png");
    int w = 0, h = 0;
    clip.getSize(w, h);
    EXPECT_EQ(32, w);
    EXPECT_EQ(16, h);

    const int tile[4] = {16, 0, 16, 16};
    // The clip takes the green tile at x 16; origin 8, 8 puts its centre on the draw point, so it
    // covers 192 to 207 on both axes.
    clip.setClip(tile);
    const int org[2] = {8, 8};
    clip.setOrg(org);
    m_canvas.drawImage(200, 200, 0, clip.image());
    readDrawnBuffer();
    EXPECT_TRUE(pixelNear(193, 193, 0, 255, 0));
    EXPECT_TRUE(pixelNear(206, 206, 0, 255, 0));
    EXPECT_TRUE(pixelNear(209, 200, 0, 0, 0));
    EXPECT_TRUE(pixelNear(190, 200, 0, 0, 0));
}

TEST_F(ClipImageDrawTest, SharedSurfaceOutlivesOneOfItsImages)
{
    auto first = std::make_unique<ClipImage>(&display());
    ClipImage second(&display());
    first->setResource("tiles.png");
    second.setResource("tiles.png");
    // Both images load the same resource and must get one texture, which destroying the first must
    // leave to the second.
    EXPECT_EQ(first->image()->getTexture(nullptr), second.image()->getTexture(nullptr));
    first.reset();

    EXPECT_STREQ("tiles.png", second.resource());
    m_canvas.drawImage(100, 100, 0, second.image());
    readDrawnBuffer();
    // Unclipped, the whole 32 by 16 sheet draws from 100: red to 115, green from 116.
    EXPECT_TRUE(pixelNear(104, 108, 255, 0, 0));
    EXPECT_TRUE(pixelNear(124, 108, 0, 255, 0));
}

TEST_F(ClipImageDrawTest, UnloadableSurfaceDrawsNothing)
{
    ClipImage clip(&display());
    clip.setResource("missing.png");
    int w = -1, h = -1;
    clip.getSize(w, h);
    EXPECT_EQ(0, w);
    EXPECT_EQ(0, h);
    // A failed load keeps neither a resource name nor a size.
    EXPECT_STREQ("", clip.resource());
    m_canvas.drawImage(100, 100, 0, clip.image());
    readDrawnBuffer();
    EXPECT_TRUE(pixelNear(100, 100, 0, 0, 0));
}

} // namespace
