/*
 * Checks the SDL and GLX video driver against a live X display: the desktop mode, windowed modes
 * centred on the desktop and re-centred when the mode changes, the SDL flags the display flags
 * turn into, full screen for a zero size, and the bounds of listModes. windowPosition asks X11
 * itself where the window sits, so centring is checked on the server rather than through the
 * driver.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include "platform/Display.h"
#include "platform/sdl/GLX_SDL_Driver.h"

namespace {

// Where the window's top-left corner is on the screen, asked of X11 (loaded
// by the GL library already).
bool windowPosition(int& x, int& y)
{
    using RootFn = Window (*)(::Display*);
    using TranslateFn = int (*)(::Display*, Window, Window, int, int, int*, int*, Window*);
    using SyncFn = int (*)(::Display*, int);
    // The Xlib functions are looked up at run time among the loaded libraries; a missing one makes
    // the helper return false.
    auto root = reinterpret_cast<RootFn>(dlsym(RTLD_DEFAULT, "XDefaultRootWindow"));
    auto translate = reinterpret_cast<TranslateFn>(dlsym(RTLD_DEFAULT, "XTranslateCoordinates"));
    auto sync = reinterpret_cast<SyncFn>(dlsym(RTLD_DEFAULT, "XSync"));
    SDL_SysWMinfo info;
    // SDL_GetWMInfo needs the version field filled in first.
    SDL_VERSION(&info.version);
    if (!root || !translate || !sync || SDL_GetWMInfo(&info) <= 0)
        return false;
    ::Display* d = info.info.x11.display;
    // Syncing waits until the server has handled every request sent so far, so the position read
    // next follows the latest move.
    sync(d, 0);
    Window child = 0;
    return translate(d, info.info.x11.window, root(d), 0, 0, &x, &y, &child) != 0;
}

class GLXSDLDriverTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << "run under xvfb-run"; }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

TEST_F(GLXSDLDriverTest, CentredWindowsAndDesktopModes)
{
    GLX_SDL_Driver driver;
    int dw = 0;
    int dh = 0;
    int dd = 0;
    driver.desktopMode(dw, dh, dd);
    ASSERT_GT(dw, 800);
    ASSERT_GT(dh, 600);
    EXPECT_GE(dd, 16);

    int w = 800;
    int h = 600;
    int depth = 0;
    ASSERT_TRUE(driver.setVideoMode(w, h, depth, TKAL::Display::Centre));
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    // With depth 0 passed in, the mode comes back at the desktop depth.
    EXPECT_EQ(depth, dd);
    EXPECT_FALSE(driver.fullScreen());
    EXPECT_EQ(driver.sdlFlags(), uint32_t(SDL_OPENGL));
    EXPECT_NE(driver.surface(), nullptr);
    EXPECT_NE(driver.windowHandle(), 0u) << SDL_GetError();
    int x = -1;
    int y = -1;
    ASSERT_TRUE(windowPosition(x, y));
    // Centred means half the leftover desktop on each side: on a 1024-wide desktop, (1024 - 800) /
    // 2 = 112.
    EXPECT_EQ(x, (dw - 800) / 2);
    EXPECT_EQ(y, (dh - 600) / 2);

    // An existing window is moved to the new centre.
    w = 640;
    h = 480;
    depth = 0;
    ASSERT_TRUE(driver.setVideoMode(w, h, depth, TKAL::Display::Centre | TKAL::Display::NoFrame |
                                                     TKAL::Display::Resizable));
    EXPECT_EQ(driver.sdlFlags(), uint32_t(SDL_OPENGL | SDL_NOFRAME | SDL_RESIZABLE));
    ASSERT_TRUE(windowPosition(x, y));
    EXPECT_EQ(x, (dw - 640) / 2);
    EXPECT_EQ(y, (dh - 480) / 2);

    // The desktop stays what it was before the first mode.
    int dw2 = 0;
    int dh2 = 0;
    int dd2 = 0;
    driver.desktopMode(dw2, dh2, dd2);
    EXPECT_EQ(dw2, dw);
    EXPECT_EQ(dh2, dh);

    TKAL::VideoMode modes[4];
    const int n = driver.listModes(modes, 4);
    EXPECT_GE(n, 0);
    EXPECT_LE(n, 4);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(modes[i].reserved, 0);
}

TEST_F(GLXSDLDriverTest, ZeroSizeGivesFullScreenAtDesktopSize)
{
    GLX_SDL_Driver driver;
    int dw = 0;
    int dh = 0;
    int dd = 0;
    driver.desktopMode(dw, dh, dd);
    int w = 0;
    int h = 0;
    int depth = 0;
    ASSERT_TRUE(driver.setVideoMode(w, h, depth, 0));
    EXPECT_EQ(w, dw);
    EXPECT_EQ(h, dh);
    EXPECT_EQ(depth, dd);
    EXPECT_TRUE(driver.fullScreen());
    EXPECT_NE(driver.sdlFlags() & uint32_t(SDL_FULLSCREEN), 0u);
}

} // namespace
