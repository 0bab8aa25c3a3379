/*
 * Tests ScreenMapping, which fits a virtual screen size onto the physical window. If one asked
 * side is zero, it is derived from the window's aspect ratio. The visible area is the virtual
 * rectangle shifted by half the difference between the window and virtual sizes. Inputs that would
 * divide by zero or leave the int range are refused or saturated, and a refusal leaves the mapping
 * as it was. The file also tests the rounding of capture texture sides and a GL_Display whose
 * driver never makes a window.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/gl/GLX_Driver.h"
#include "platform/gl/GL_Display.h"
#include "platform/gl/ScreenMapping.h"

namespace {

void expectRect(const TKAL::Rect& r, int x, int y, int w, int h)
{
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.w, w);
    EXPECT_EQ(r.h, h);
}

struct VirtualCase {
    int window_w, window_h;
    int asked_w, asked_h;
    int x, y, w, h;
};

TEST(ScreenMapping, VirtualSizeAboutTheWindowCentre)
{
    // First case: the width is derived as 900 * 1280 / 720 = 1600, and the origin is ((1280 -
    // 1600) / 2, (720 - 900) / 2) = (-160, -90). Second case: the height is 800 * 768 / 1024 =
    // 600, at (112, 84).
    const VirtualCase cases[] = {
        {1280, 720, 0, 900, -160, -90, 1600, 900},
        {1024, 768, 800, 0, 112, 84, 800, 600},
        {1024, 768, 0, 384, 256, 192, 512, 384},
        {640, 480, 640, 480, 0, 0, 640, 480},
        {640, 480, 320, 100, 160, 190, 320, 100},
    };
    for (const VirtualCase& c : cases) {
        ScreenMapping m;
        m.setPhysical(c.window_w, c.window_h);
        ASSERT_TRUE(m.setVirtualSize(c.asked_w, c.asked_h));
        expectRect(m.visibleArea(), c.x, c.y, c.w, c.h);
    }
}

TEST(ScreenMapping, ResizeKeepsTheRatioOfVirtualToWindow)
{
    ScreenMapping m;
    m.setPhysical(1024, 768);
    ASSERT_TRUE(m.setVirtualSize(800, 0));
    int vw = 0;
    int vh = 0;
    // The new window is half the old one in each side, so the virtual 800x600 becomes 400x300. A
    // zero window width is refused.
    ASSERT_TRUE(m.resizedVirtualSize(512, 384, vw, vh));
    EXPECT_EQ(vw, 400);
    EXPECT_EQ(vh, 300);
    EXPECT_FALSE(m.resizedVirtualSize(0, 384, vw, vh));
}

TEST(ScreenMapping, RefusesWhatWouldDivideByZero)
{
    // No physical size has been set, so every call that needs the window size refuses, and mapping
    // a rectangle gives an empty one.
    ScreenMapping none;
    EXPECT_FALSE(none.setVirtualSize(800, 0));
    EXPECT_FALSE(none.setVirtualSize(0, 600));
    int vw = 0;
    int vh = 0;
    EXPECT_FALSE(none.resizedVirtualSize(512, 384, vw, vh));
    expectRect(none.virtualToPhysical(TKAL::Rect{0, 0, 10, 10}), 0, 0, 0, 0);

    ScreenMapping m;
    m.setPhysical(1280, 720);
    EXPECT_FALSE(m.setVirtualSize(0, 0));
    EXPECT_FALSE(m.setVirtualSize(1, 0)); // height would come out 0
    // After the refusals the visible area is still the window itself.
    expectRect(m.visibleArea(), 0, 0, 1280, 720);
}

// Sizes whose products leave the int range are refused or saturated, not
// wrapped (a bare cast is undefined there).
TEST(ScreenMapping, ExtremeSizes)
{
    ScreenMapping tall;
    tall.setPhysical(10, 1000);
    // A width of INT_MAX over a 10x1000 window would derive a height of INT_MAX * 100. Both calls
    // are refused and leave the area unchanged.
    EXPECT_FALSE(tall.setVirtualSize(INT_MAX, 0));
    EXPECT_FALSE(tall.setVirtualSize(40000, 300));
    expectRect(tall.visibleArea(), 0, 0, 10, 1000);

    ScreenMapping tiny;
    tiny.setPhysical(1, 1);
    ASSERT_TRUE(tiny.setVirtualSize(30000, 30000));
    int vw = 0;
    int vh = 0;
    // Scaling the 30000 virtual sides by INT_MAX over a 1x1 window saturates each side at INT_MAX.
    ASSERT_TRUE(tiny.resizedVirtualSize(INT_MAX, INT_MAX, vw, vh));
    EXPECT_EQ(vw, INT_MAX);
    EXPECT_EQ(vh, INT_MAX);
}

TEST(ScreenMapping, VirtualToPhysical)
{
    ScreenMapping m;
    m.setPhysical(1280, 720);
    // Virtual 1600x900 over a 1280x720 window gives a scale of 0.8. The rectangle (0, 0, 800, 600)
    // maps to ((0 + 160) * 0.8, (0 + 90) * 0.8) = (128, 72), with sides 640x480.
    ASSERT_TRUE(m.setVirtualSize(0, 900));
    // The visible rectangle is the whole window.
    expectRect(m.virtualToPhysical(m.visibleArea()), 0, 0, 1280, 720);
    expectRect(m.virtualToPhysical(TKAL::Rect{0, 0, 800, 600}), 128, 72, 640, 480);
    EXPECT_FLOAT_EQ(m.scaleX(), 0.8f);
}

TEST(ScreenMapping, CaptureSidesArePowersOfTwoFrom512)
{
    // Sides round up to the next power of two, and the smallest result is 512.
    const int cases[][2] = {{1, 512}, {300, 512}, {512, 512}, {513, 1024}, {768, 1024}, {1024, 1024},
                            {1920, 2048}};
    for (const auto& c : cases)
        EXPECT_EQ(captureTextureSide(c[0]), c[1]) << c[0];
}

// A driver that only answers the desktop, for the display's answers before
// any window exists.
class DesktopOnlyDriver : public GLX_Driver {
public:
    uintptr_t windowHandle() override { return 0; }
    // The refused video mode means this driver never produces a window.
    bool setVideoMode(int&, int&, int&, int) override { return false; }
    void swapRect(const TKAL::Rect&) override {}
    void swap() override {}
    void desktopMode(int& w, int& h, int& d) override
    {
        w = 1920;
        h = 1080;
        d = 24;
    }
};

TEST(GLDisplayWithoutWindow, AnswersDesktopAndRefusesMapping)
{
    DesktopOnlyDriver driver;
    GL_Display display(&driver);
    // Constructing the display makes it the current one.
    EXPECT_EQ(currentGLDisplay(), &display);
    int w = 0;
    int h = 0;
    int d = 0;
    // With no window, the mode reported is the driver's desktop mode.
    EXPECT_TRUE(display.getMode(w, h, d));
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
    EXPECT_EQ(d, 24);
    // Mode changes, virtual sizes and resizes are all refused while no window exists.
    EXPECT_FALSE(display.setVideoMode(800, 600, 0, 0));
    EXPECT_FALSE(display.setVirtualSize(800, 0));
    EXPECT_FALSE(display.resize(512, 384));
    EXPECT_EQ(display.effectCount(), 2);
    EXPECT_STREQ(display.effectName(0), "Fuga");
    EXPECT_STREQ(display.effectName(1), "Alpha");
    EXPECT_STREQ(display.name(), "OpenGL 1.1 Display");
}

} // namespace
