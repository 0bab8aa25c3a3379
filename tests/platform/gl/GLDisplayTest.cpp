/*
 * Checks the GL display against the shared test window: the mode it reports, how a virtual drawing
 * size maps onto the window and follows a resize, clearing and presenting, the objects its factory
 * methods make, and the two display effects. Each test draws through a canvas and reads window
 * pixels back with pixelNear. The effect tests keep one order: draw the quarters, capture a
 * canvas's area into the effect's texture, clear, then call draw once per frame until it returns
 * false.
 */
#include <GL/gl.h>

#include <memory>

#include "GLWindow.h"
#include "platform/gl/DE_Capture.h"
#include "platform/gl/GL_Canvas.h"
#include "platform/gl/GL_Display.h"
#include "platform/gl/GL_Image.h"
#include "platform/gl/GL_Texture.h"

namespace {

class GLDisplayTest : public GLWindowTest {};

TEST_F(GLDisplayTest, ModeAndVisibleArea)
{
    int w = 0;
    int h = 0;
    int depth = 0;
    EXPECT_TRUE(display().getMode(w, h, depth));
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    EXPECT_GT(depth, 0);
    TKAL::Rect area{1, 1, 1, 1};
    display().getVirtualSize(area);
    EXPECT_EQ(area.x, 0);
    EXPECT_EQ(area.w, kWidth);
    EXPECT_NE(display().windowHandle(), 0u);
}

TEST_F(GLDisplayTest, SmallerVirtualScreenIsScaledAboutTheCentre)
{
    // A zero height is filled in from the width: 320 wide gives 240 high below, with the reported
    // area at (160, 120).
    ASSERT_TRUE(display().setVirtualSize(320, 0));
    TKAL::Rect area{0, 0, 0, 0};
    display().getVirtualSize(area);
    EXPECT_EQ(area.x, 160);
    EXPECT_EQ(area.y, 120);
    EXPECT_EQ(area.w, 320);
    EXPECT_EQ(area.h, 240);
    std::unique_ptr<TKAL::Canvas> canvas(display().newCanvas(&area));
    canvas->begin(false);
    canvas->fillRect(0, 0, 10, 10, 0xFFFF0000);
    canvas->end();
    // The visible area's corner is the window's, at twice the size.
    EXPECT_TRUE(pixelNear(1, 1, 255, 0, 0));
    // The 10-unit square reaches pixel 18 but not 22, so it lands about 20 pixels wide.
    EXPECT_TRUE(pixelNear(18, 18, 255, 0, 0));
    EXPECT_TRUE(pixelNear(22, 10, 0, 0, 0));
}

TEST_F(GLDisplayTest, ResizeKeepsTheRatioOfVirtualToWindow)
{
    ASSERT_TRUE(display().setVirtualSize(320, 240));
    ASSERT_TRUE(display().resize(1280, 960));
    int w = 0;
    int h = 0;
    int depth = 0;
    display().getMode(w, h, depth);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 960);
    TKAL::Rect area{0, 0, 0, 0};
    display().getVirtualSize(area);
    // At 1280 x 960 the 320 x 240 virtual area reports 640 x 480, and x = (1280 - 640) / 2 = 320
    // keeps it centred.
    EXPECT_EQ(area.w, 640);
    EXPECT_EQ(area.h, 480);
    EXPECT_EQ(area.x, 320);
    // A zero width is refused.
    EXPECT_FALSE(display().resize(0, 960));
    // Back at the fixture's size the area is 320 wide again, half of what it reported at 1280, so
    // resize keeps the ratio.
    ASSERT_TRUE(display().resize(kWidth, kHeight));
    display().getVirtualSize(area);
    EXPECT_EQ(area.w, 320);
}

TEST_F(GLDisplayTest, ClearAndPresent)
{
    // clear takes 0xRRGGBB with no alpha byte: 0x336699 reads back as 0x33, 0x66, 0x99.
    display().clear(0x336699);
    EXPECT_TRUE(pixelNear(10, 10, 0x33, 0x66, 0x99));
    display().present();
    // Drawing still maps the same after a presentation.
    display().clear(0x000000);
    // A null area gives a canvas over the whole display, so (605, 405) falls inside the 10 x 10
    // square at (600, 400).
    std::unique_ptr<TKAL::Canvas> canvas(display().newCanvas(nullptr));
    canvas->begin(false);
    canvas->fillRect(600, 400, 10, 10, 0xFF00FF00);
    EXPECT_TRUE(pixelNear(605, 405, 0, 255, 0));
}

TEST_F(GLDisplayTest, MakesEveryKindOfObject)
{
    std::unique_ptr<TKAL::Image> image(display().newImage(nullptr, nullptr));
    std::unique_ptr<TKAL::TransImage> trans(display().newTransImage(image.get()));
    std::unique_ptr<TKAL::GradientImage> flat(display().newGradientImage());
    // Kind 0 makes a DE_Fuga and kind 1 a DE_Alpha, as the casts below require.
    std::unique_ptr<TKAL::DisplayEffect> fuga(display().newEffect(0, 5));
    std::unique_ptr<TKAL::DisplayEffect> alpha(display().newEffect(1, 5));
    EXPECT_NE(dynamic_cast<GL_Image*>(image.get()), nullptr);
    EXPECT_EQ(trans->source(), image.get());
    EXPECT_NE(flat, nullptr);
    EXPECT_NE(dynamic_cast<DE_Fuga*>(fuga.get()), nullptr);
    EXPECT_NE(dynamic_cast<DE_Alpha*>(alpha.get()), nullptr);
    TKAL::VideoMode modes[64];
    EXPECT_GE(display().listModes(modes, 64), 0);
}

class DisplayEffectTest : public GLWindowTest {
protected:
    // Red, green / blue, white quarters.
    void drawQuarters(TKAL::Canvas& canvas)
    {
        canvas.fillRect(0, 0, kWidth / 2, kHeight / 2, 0xFFFF0000);
        canvas.fillRect(kWidth / 2, 0, kWidth / 2, kHeight / 2, 0xFF00FF00);
        canvas.fillRect(0, kHeight / 2, kWidth / 2, kHeight / 2, 0xFF0000FF);
        canvas.fillRect(kWidth / 2, kHeight / 2, kWidth / 2, kHeight / 2, 0xFFFFFFFF);
    }
    // Probes one point inside each quarter with a tolerance of 6, which leaves room for the
    // filtering of a captured texture drawn back.
    void expectQuarters()
    {
        EXPECT_TRUE(pixelNear(100, 100, 255, 0, 0, 6));
        EXPECT_TRUE(pixelNear(540, 100, 0, 255, 0, 6));
        EXPECT_TRUE(pixelNear(100, 380, 0, 0, 255, 6));
        EXPECT_TRUE(pixelNear(540, 380, 255, 255, 255, 6));
    }
};

TEST_F(DisplayEffectTest, CapturedScreenComesBackUprightAndFades)
{
    GL_Canvas canvas(TKAL::Rect{0, 0, kWidth, kHeight});
    canvas.begin(false);
    drawQuarters(canvas);
    DE_Alpha effect(25, display().mapping());
    EXPECT_FALSE(effect.draw(&canvas, true)); // nothing captured yet
    ASSERT_TRUE(effect.capture(&canvas));
    EXPECT_TRUE(effect.isReady());
    // The window's size where the context takes any size.
    const bool fitted = hasAnySizeTextures();
    // Without any-size textures the sides are rounded up to powers of two, 1024 x 512 for the
    // whole window.
    EXPECT_EQ(effect.texture()->width(), fitted ? unsigned(kWidth) : 1024u);
    EXPECT_EQ(effect.texture()->height(), fitted ? unsigned(kHeight) : 512u);
    // The texture's rows are stored bottom first; expectQuarters after the first draw shows the
    // redraw still comes out upright.
    EXPECT_TRUE(effect.texture()->bottomUp());

    display().clear(0x000000);
    canvas.begin(false);
    ASSERT_TRUE(effect.draw(&canvas, true)); // t = 0: the picture as it was
    expectQuarters();
    // The first draw counts as frame one; with 25 frames, draw returns true 25 times in all and
    // then false, and the effect is no longer ready.
    int drawn = 1;
    while (effect.draw(&canvas, true))
        ++drawn;
    EXPECT_EQ(drawn, 25);
    EXPECT_FALSE(effect.isReady());
    EXPECT_FALSE(effect.draw(&canvas, true));
}

TEST_F(DisplayEffectTest, FugaStartsFromThePictureAndShrinks)
{
    GL_Canvas canvas(TKAL::Rect{0, 0, kWidth, kHeight});
    canvas.begin(false);
    drawQuarters(canvas);
    DE_Fuga effect(2, display().mapping());
    ASSERT_TRUE(effect.capture(&canvas));
    display().clear(0x000000);
    canvas.begin(false);
    ASSERT_TRUE(effect.draw(&canvas, false)); // without advancing, frame 0 again
    // Only this call advances, to t = 1/2 for the next of the 2 frames.
    ASSERT_TRUE(effect.draw(&canvas, true));
    expectQuarters();
    display().clear(0x000000);
    ASSERT_TRUE(effect.draw(&canvas, true)); // t = 1/2: turned half way, 3/4 the size
    EXPECT_TRUE(pixelNear(20, 20, 0, 0, 0));
    EXPECT_FALSE(effect.draw(&canvas, true));
}

TEST_F(DisplayEffectTest, CaptureOfAPartOfTheScreen)
{
    GL_Canvas whole(TKAL::Rect{0, 0, kWidth, kHeight});
    whole.begin(false);
    drawQuarters(whole);
    // The lower right quarter only.
    GL_Canvas corner(TKAL::Rect{kWidth / 2, kHeight / 2, kWidth / 2, kHeight / 2});
    DE_Alpha effect(1, display().mapping());
    // Only the corner canvas's area is captured, so the texture is half the window each way, or
    // 512 x 512 when sides must be powers of two.
    ASSERT_TRUE(effect.capture(&corner));
    const bool fitted = hasAnySizeTextures();
    EXPECT_EQ(effect.texture()->width(), fitted ? unsigned(kWidth / 2) : 512u);
    EXPECT_EQ(effect.texture()->height(), fitted ? unsigned(kHeight / 2) : 512u);
    display().clear(0x000000);
    corner.begin(false);
    ASSERT_TRUE(effect.draw(&corner, true));
    EXPECT_TRUE(pixelNear(kWidth / 2 + 10, kHeight / 2 + 10, 255, 255, 255, 6));
    EXPECT_TRUE(pixelNear(kWidth - 10, kHeight - 10, 255, 255, 255, 6));
    EXPECT_TRUE(pixelNear(100, 100, 0, 0, 0));
}

TEST_F(DisplayEffectTest, CaptureReadsTheWindowThroughTheMappingItIsGiven)
{
    GL_Canvas whole(TKAL::Rect{0, 0, kWidth, kHeight});
    whole.begin(false);
    drawQuarters(whole);
    // Half the display's drawing units over the same window: a canvas of
    // half the units each way covers the whole window.
    ScreenMapping halved;
    halved.setPhysical(kWidth, kHeight);
    ASSERT_TRUE(halved.setVirtualSize(kWidth / 2, kHeight / 2));
    GL_Canvas quarter(TKAL::Rect{0, 0, kWidth / 2, kHeight / 2});
    DE_Alpha effect(1, halved);
    // Through the halved mapping, the canvas of half the units spans every window pixel, so the
    // texture holds the whole window, not a quarter of it.
    ASSERT_TRUE(effect.capture(&quarter));
    const bool fitted = hasAnySizeTextures();
    EXPECT_EQ(effect.texture()->width(), fitted ? unsigned(kWidth) : 1024u);
    EXPECT_EQ(effect.texture()->height(), fitted ? unsigned(kHeight) : 512u);
}

TEST_F(DisplayEffectTest, CaptureOfAnOddSizedAreaComesBackInPlace)
{
    GL_Canvas whole(TKAL::Rect{0, 0, kWidth, kHeight});
    whole.begin(false);
    drawQuarters(whole);
    // Odd sides across the quarters' meeting point, so that no row or side
    // of the texture is a round number.
    const TKAL::Rect area{kWidth / 2 - 101, kHeight / 2 - 67, 201, 133};
    GL_Canvas part(area);
    DE_Alpha effect(1, display().mapping());
    ASSERT_TRUE(effect.capture(&part));
    display().clear(0x000000);
    part.begin(false);
    ASSERT_TRUE(effect.draw(&part, true));
    // Probes sit 4 pixels inside the area's corners, each in a different quarter since the area
    // straddles the meeting point, and 5 pixels outside it to find black.
    const int left = area.x + 4, right = area.x + area.w - 5;
    const int top = area.y + 4, bottom = area.y + area.h - 5;
    EXPECT_TRUE(pixelNear(left, top, 255, 0, 0, 6));
    EXPECT_TRUE(pixelNear(right, top, 0, 255, 0, 6));
    EXPECT_TRUE(pixelNear(left, bottom, 0, 0, 255, 6));
    EXPECT_TRUE(pixelNear(right, bottom, 255, 255, 255, 6));
    EXPECT_TRUE(pixelNear(area.x - 5, area.y - 5, 0, 0, 0));
    EXPECT_TRUE(pixelNear(area.x + area.w + 4, area.y + area.h + 4, 0, 0, 0));
}

} // namespace
