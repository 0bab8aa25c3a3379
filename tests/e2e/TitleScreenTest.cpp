// The game started in this process on the sample data, as its entry would
// start it: after the logo and the screen's transition the title screen is
// on the window, read back (not one flat colour; the title's yellow letters
// there) and written to "title_screen.png" in the build tree for a person to
// look at. The title, where nothing moves, is then not presented again until
// a key comes.

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <SDL.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "GameRun.h"
#include "game/Vorla.h"
#include "support/PngWriter.h"
#include "support/TempFolder.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// Frames until the logo has faded (25 draws) and the screen's transition
// (15 frames) is over.
constexpr int kFrames = 60;

std::vector<uint8_t> frontBuffer()
{
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    glReadBuffer(GL_FRONT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

size_t magentaPixels(const std::vector<uint8_t>& rgba)
{
    size_t n = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        n += rgba[i] == 0xFF && rgba[i + 1] == 0 && rgba[i + 2] == 0xFF;
    return n;
}

void writePng(const std::string& path, const std::vector<uint8_t>& bottomUp)
{
    PngPicture picture;
    picture.width = kWidth;
    picture.height = kHeight;
    const size_t stride = pngRowBytes(picture);
    picture.rows.resize(stride * kHeight);
    for (int y = 0; y < kHeight; ++y)
        std::copy_n(bottomUp.begin() + std::ptrdiff_t(size_t(kHeight - 1 - y) * stride), stride,
                    picture.rows.begin() + std::ptrdiff_t(size_t(y) * stride));
    const std::vector<uint8_t> bytes = encodePng(picture);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST(TitleScreenTest, TheGameStartsOnTheSampleDataAndShowsTheTitleScreen)
{
    TempFolder user;
    ScopedEnv profile("USERPROFILE", user.path().c_str());
    char buildTree[4096];
    ASSERT_NE(nullptr, getcwd(buildTree, sizeof buildTree));
    ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_TIMER | SDL_INIT_NOPARACHUTE)) << SDL_GetError();
    std::vector<uint8_t> pixels;
    {
        Vorla game;
        ASSERT_EQ(0, E2E::startHere(game, {"-w800", "-h600", E2E::dataDirectory("sample")}));
        uint32_t clock = 1;
        for (int frame = 0; frame < kFrames; ++frame, clock += 40)
            ASSERT_TRUE(game.step(SDL_GetTicks(), clock)) << "frame " << frame;
        pixels = frontBuffer();

        // Nothing moves on the title: its frame is not presented again (the
        // window keeps what was put there meanwhile)...
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapBuffers();
        for (int frame = 0; frame < 10; ++frame, clock += 40)
            ASSERT_TRUE(game.step(SDL_GetTicks(), clock));
        EXPECT_EQ(magentaPixels(frontBuffer()), size_t(kWidth) * kHeight) << "a still title was presented again";
        // ... until something happens: a key comes.
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_DOWN;
        ASSERT_EQ(0, SDL_PushEvent(&key));
        ASSERT_TRUE(game.step(SDL_GetTicks(), clock));
        EXPECT_EQ(magentaPixels(frontBuffer()), 0u) << "the title was not drawn again at once";
        EXPECT_EQ(0, game.finish(0));
    }
    SDL_Quit();
    ASSERT_EQ(0, chdir(buildTree));
    writePng(std::string(buildTree) + "/title_screen.png", pixels);

    std::set<uint32_t> colours;
    int yellow = 0;
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        colours.insert(uint32_t(pixels[i]) << 16 | uint32_t(pixels[i + 1]) << 8 | pixels[i + 2]);
        // The title's letters: 0xF2D25A.
        if (pixels[i] > 0xD8 && pixels[i + 1] > 0xB8 && pixels[i + 1] < 0xE8 && pixels[i + 2] < 0x78)
            ++yellow;
    }
    EXPECT_GT(colours.size(), 50u) << "a screen, not a flat colour";
    EXPECT_GT(yellow, 200) << "the title's letters are on the screen";
}

} // namespace
