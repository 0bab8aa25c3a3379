/*
 * chooseVideoMode turns a requested size, depth and flag word, with the desktop's size and depth,
 * into the SDL mode to set; centredWindowPosition places a window and copyModeList copies SDL's
 * mode list into a bounded array.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/sdl/VideoModeChoice.h"

namespace {

struct ModeCase {
    const char* name;
    int width, height, depth, flags;
    int out_width, out_height, out_depth;
    bool full_screen;
    uint32_t sdl_flags;
};

TEST(VideoModeChoice, OnA1920x1080Desktop)
{
    const ModeCase cases[] = {
        {"window", 800, 600, 0, 2, 800, 600, 32, false, SDL_OPENGL},
        {"desktop size", 0, 0, 0, 0, 1920, 1080, 32, true, SDL_OPENGL | SDL_FULLSCREEN},
        {"zero height", 1024, 0, 0, 0, 1920, 1080, 32, true, SDL_OPENGL | SDL_FULLSCREEN},
        // A full screen of another size would be the desktop's picture
        // scaled from it, cropped where the window does not grow.
        {"depth 8", 1024, 768, 8, 0, 1920, 1080, 32, true, SDL_OPENGL | SDL_FULLSCREEN},
        {"depth 16", 1024, 768, 16, 0, 1920, 1080, 16, true, SDL_OPENGL | SDL_FULLSCREEN},
        {"full screen at 640x480", 640, 480, 32, 0, 1920, 1080, 32, true, SDL_OPENGL | SDL_FULLSCREEN},
        {"window larger than the desktop", 2560, 1080, 0, 0, 2560, 1080, 32, false, SDL_OPENGL},
        {"no frame, resizable", 640, 480, 0, 5, 640, 480, 32, false, SDL_OPENGL | SDL_RESIZABLE | SDL_NOFRAME},
    };
    // Every full-screen case gets the desktop's 1920x1080 whatever it asked for; depth 0 or 8
    // becomes 32 while 16 is kept, and a window keeps its size even past the desktop.
    for (const ModeCase& c : cases) {
        const VideoModeRequest r = chooseVideoMode(c.width, c.height, c.depth, c.flags, 1920, 1080, 32);
        EXPECT_EQ(r.width, c.out_width) << c.name;
        EXPECT_EQ(r.height, c.out_height) << c.name;
        EXPECT_EQ(r.depth, c.out_depth) << c.name;
        EXPECT_EQ(r.full_screen, c.full_screen) << c.name;
        EXPECT_EQ(r.sdl_flags, c.sdl_flags) << c.name;
    }
}

TEST(VideoModeChoice, CentredWindowPosition)
{
    int x = 0;
    int y = 0;
    // (1920 - 800) / 2 = 560 and (1080 - 600) / 2 = 240; below, -201 / 2 gives -100 and -1 / 2
    // gives 0.
    centredWindowPosition(1920, 1080, 800, 600, x, y);
    EXPECT_EQ(x, 560);
    EXPECT_EQ(y, 240);
    centredWindowPosition(800, 600, 1001, 601, x, y);
    EXPECT_EQ(x, -100); // truncated toward zero
    EXPECT_EQ(y, 0);
}

TEST(VideoModeChoice, ModeListCopies)
{
    TKAL::VideoMode out[2] = {};
    EXPECT_EQ(copyModeList(nullptr, out, 2), 0);
    // SDL_ListModes answers -1 when any size is allowed; like null, it yields no modes.
    EXPECT_EQ(copyModeList(reinterpret_cast<SDL_Rect**>(-1), out, 2), 0);
    SDL_Rect a{0, 0, 1920, 1080};
    SDL_Rect b{0, 0, 1280, 720};
    SDL_Rect c{0, 0, 640, 480};
    SDL_Rect* list[] = {&a, &b, &c, nullptr};
    // Copying stops at the output's size or the list's null end, whichever comes first.
    EXPECT_EQ(copyModeList(list, out, 2), 2);
    EXPECT_EQ(out[1].width, 1280);
    EXPECT_EQ(out[1].height, 720);
    EXPECT_EQ(out[1].reserved, 0);
    SDL_Rect* shortList[] = {&c, nullptr};
    EXPECT_EQ(copyModeList(shortList, out, 2), 1);
}

} // namespace
