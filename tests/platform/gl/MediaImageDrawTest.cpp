// Gradient and transformed image items drawn by the GL canvas and read back.

#include <string>

#include "GLWindow.h"
#include "platform/Image.h"
#include "platform/gl/GL_Canvas.h"
#include "platform/gl/GL_Display.h"
#include "platform/media/GradientImageItem.h"
#include "platform/media/SmartTransImage.h"

using G2::GradientImageItem;
using G2::SmartTransImage;

namespace {

// The canvas covers the whole window, and m_base is a gradient item on the fixture's display that
// the transformed-image cases use as their base picture.
class MediaImageDrawTest : public GLWindowTest {
protected:
    void SetUp() override
    {
        GLWindowTest::SetUp();
        m_canvas.begin(false);
    }

    // A red 40 x 20 rectangle whose corner is on the drawing position.
    void makeRedBase()
    {
        const int size[2] = {40, 20};
        m_base.setSize(size);
        m_base.setColor(0xFFFF0000u);
    }

    GL_Canvas m_canvas{TKAL::Rect{0, 0, kWidth, kHeight}};
    GradientImageItem m_base{&display()};
};

TEST_F(MediaImageDrawTest, GradientFillsItsRectangleAtTheCallsOpacity)
{
    GradientImageItem item(&display());
    item.setColor(0x80FF0000u);
    // Per the checks below, an item with no size set covers about 100 x 100 pixels from the
    // drawing position.
    m_canvas.drawImage(100, 100, 0, item.image());
    const int org[2] = {-10, -20};
    item.setOrg(org);
    item.setColor(0xFF00FF00u);
    // An origin of (-10, -20) moves the picture up and left: drawn at (400, 300) it starts at
    // (390, 280).
    m_canvas.drawImage(400, 300, 0, item.image());
    readDrawnBuffer();
    // The alpha byte of the colour is not used: full red, not half.
    EXPECT_TRUE(pixelNear(100, 100, 255, 0, 0));
    EXPECT_TRUE(pixelNear(199, 199, 255, 0, 0));
    EXPECT_TRUE(pixelNear(99, 150, 0, 0, 0));
    EXPECT_TRUE(pixelNear(150, 201, 0, 0, 0));
    EXPECT_TRUE(pixelNear(390, 280, 0, 255, 0));
    EXPECT_TRUE(pixelNear(488, 378, 0, 255, 0));
    EXPECT_TRUE(pixelNear(492, 385, 0, 0, 0));
}

TEST_F(MediaImageDrawTest, TransformedBaseLandsWhereScaleRotationAndOrgPutIt)
{
    makeRedBase();
    struct Case {
        const char* what;
        double sx, sy, rotation;
        int org[2];
        int redX, redY;     // inside the drawn picture
        int blackX, blackY; // where the untransformed base would have been
    } cases[] = {
        {"mirrored left to right", -1, 1, 0, {0, 0}, 180, 210, 220, 210},
        {"upside down", 1, 1, 3.14159, {0, 0}, 180, 190, 180, 210},
        {"wide and flat", 2, 0.5, 0, {0, 0}, 270, 204, 230, 215},
        {"origin moves it back", 1, 1, 0, {10, 5}, 192, 197, 235, 205},
    };
    // The base alone would cover (200, 200) to (240, 220); mirroring puts it at 160 to 200, so
    // (180, 210) is red and (220, 210) black.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The window set-up runs again for each case, so every case starts as a fresh test does.
        GLWindowTest::SetUp();
        SmartTransImage trans(&display());
        trans.setBaseImage(&m_base);
        const double scale[2] = {c.sx, c.sy};
        // A scale of 2 by 0.5 gives 80 x 10, so (230, 215) below it stays black.
        trans.setScale(scale);
        trans.setRotation(c.rotation);
        trans.setOrg(c.org);
        m_canvas.drawImage(200, 200, 0, trans.image());
        readDrawnBuffer();
        EXPECT_TRUE(pixelNear(c.redX, c.redY, 255, 0, 0));
        EXPECT_TRUE(pixelNear(c.blackX, c.blackY, 0, 0, 0));
    }
}

TEST_F(MediaImageDrawTest, WithoutABaseOrWithALoopNothingIsDrawn)
{
    SmartTransImage lone(&display());
    m_canvas.drawImage(200, 200, 0, lone.image());
    // Made its own base, it still draws nothing, as without a base.
    lone.setBaseImage(&lone);
    m_canvas.drawImage(200, 200, 0, lone.image());
    readDrawnBuffer();
    EXPECT_TRUE(pixelNear(200, 200, 0, 0, 0));
    EXPECT_TRUE(pixelNear(190, 190, 0, 0, 0));
}

} // namespace
