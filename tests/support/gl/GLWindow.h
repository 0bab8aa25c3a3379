#pragma once
// A 640 x 480 SDL window with the GL display over it, opened once per test
// suite; drawing coordinates are window pixels unless a test changes the
// virtual size.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

class GL_Display;
class GL_Texture;
class GLX_SDL_Driver;

class GLWindowTest : public ::testing::Test {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    // Red, green, blue, alpha bytes of one pixel.
    struct Pixel {
        int r, g, b, a;
    };

protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    // Clears to black with the identity model-view matrix.
    void SetUp() override;

    static GL_Display& display() { return *s_display; }
    static GLX_SDL_Driver& driver() { return *s_driver; }

    // Makes glReadPixels read what drawing goes to.
    static void readDrawnBuffer();
    // RGBA bytes of the drawn w x h area whose top-left pixel is at window
    // position (x, y), y counted down; rows bottom first, as GL reads them.
    static std::vector<uint8_t> pixelsIn(int x, int y, int w, int h);
    // The drawn pixel at window position (x, y), y counted down.
    static Pixel pixelAt(int x, int y);
    // Whether the pixel is within tolerance of r, g, b.
    static ::testing::AssertionResult pixelNear(int x, int y, int r, int g, int b, int tolerance = 3);
    // A texture of w x h pixels of one RGBA colour (format 4), or of one
    // alpha byte per pixel from alphas (format 1) when given.
    static std::unique_ptr<GL_Texture> solidTexture(int w, int h, uint32_t rgba);
    static std::unique_ptr<GL_Texture> alphaTexture(int w, int h, const uint8_t* alphas);

private:
    static GLX_SDL_Driver* s_driver;
    static GL_Display* s_display;
};
