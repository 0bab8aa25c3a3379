// The game is started more than once in one process (these tests do it,
// one SDL session after another, each on an X server of its own): each
// session must read the desktop of its own display, or its window is centred
// for another's and partly off the screen.

#include <gtest/gtest.h>

#include <SDL.h>

#include <utility>

#include "XDriver.h"
#include "platform/Display.h"
#include "platform/sdl/GLX_SDL_Driver.h"
#include "support/TempFolder.h"

namespace {

TEST(DesktopModeTest, EachVideoSessionReadsTheDesktopOfItsOwnDisplay)
{
    GLX_SDL_Driver driver;
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{1280, 1024}, std::pair{1024, 1280}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        E2E::XServer server(width, height);
        ASSERT_FALSE(server.name().empty());
        ScopedEnv display("DISPLAY", server.name().c_str());
        ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
        int w = 0, h = 0, depth = 0;
        driver.desktopMode(w, h, depth);
        // Once a window is open SDL reports it; the desktop stays as read.
        int windowWidth = 640, windowHeight = 480, windowDepth = 0;
        EXPECT_TRUE(driver.setVideoMode(windowWidth, windowHeight, windowDepth, TKAL::Display::Centre));
        int after = 0, afterHeight = 0;
        driver.desktopMode(after, afterHeight, depth);
        SDL_Quit();
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
        EXPECT_EQ(after, width);
        EXPECT_EQ(afterHeight, height);
    }
}

} // namespace
