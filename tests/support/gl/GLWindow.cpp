#include "support/gl/GLWindow.h"

#include <GL/gl.h>
#include <SDL.h>

#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>
#include <vector>

#include "platform/gl/GL_Display.h"
#include "platform/gl/GL_Texture.h"
#include "platform/gl/Pixmap.h"
#include "platform/sdl/GLX_SDL_Driver.h"

GLX_SDL_Driver* GLWindowTest::s_driver = nullptr;
GL_Display* GLWindowTest::s_display = nullptr;

namespace {

// Xvfb resets itself whenever its last client disconnects and refuses
// connections meanwhile. The suites of this program open and close SDL
// video one after another, so SDL could meet a resetting server and fall
// back, without a word, to its off-screen driver: no window, no handle.
// One connection held from start to exit keeps the server up. libX11 is
// loaded with the GL library; nothing is linked for it.
class XServerAnchor {
public:
    XServerAnchor()
    {
        using OpenFn = void* (*)(const char*);
        auto open = reinterpret_cast<OpenFn>(dlsym(RTLD_DEFAULT, "XOpenDisplay"));
        if (!open || !std::getenv("DISPLAY"))
            return;
        // Another program's last connection may just have closed.
        for (int attempt = 0; attempt < 100 && !m_display; ++attempt) {
            m_display = open(nullptr);
            if (!m_display)
                usleep(10000);
        }
    }

private:
    void* m_display = nullptr; // kept open until the process ends
};

const XServerAnchor g_x_server_anchor;

} // namespace

void GLWindowTest::SetUpTestSuite()
{
    // llvmpipe rasterises on the calling thread: its worker threads, still
    // winding down at exit, make LeakSanitizer's final scan crash. An
    // explicit setting wins.
    setenv("LP_NUM_THREADS", "0", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return;
    s_driver = new GLX_SDL_Driver();
    s_display = new GL_Display(s_driver);
    if (!s_display->setVideoMode(kWidth, kHeight, 0, 0)) {
        delete s_display;
        delete s_driver;
        s_display = nullptr;
        s_driver = nullptr;
        return;
    }
}

void GLWindowTest::TearDownTestSuite()
{
    delete s_display;
    delete s_driver;
    s_display = nullptr;
    s_driver = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GLWindowTest::SetUp()
{
    ASSERT_NE(s_display, nullptr) << "no GL window: run under xvfb-run";
    s_display->setVirtualSize(kWidth, kHeight);
    s_display->clear(0x000000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void GLWindowTest::readDrawnBuffer()
{
    GLint drawn = GL_BACK;
    glGetIntegerv(GL_DRAW_BUFFER, &drawn);
    glReadBuffer(GLenum(drawn));
}

std::vector<uint8_t> GLWindowTest::pixelsIn(int x, int y, int w, int h)
{
    std::vector<uint8_t> rgba(size_t(4 * w * h), 0);
    readDrawnBuffer();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, kHeight - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

GLWindowTest::Pixel GLWindowTest::pixelAt(int x, int y)
{
    const std::vector<uint8_t> rgba = pixelsIn(x, y, 1, 1);
    return Pixel{rgba[0], rgba[1], rgba[2], rgba[3]};
}

::testing::AssertionResult GLWindowTest::pixelNear(int x, int y, int r, int g, int b, int tolerance)
{
    const Pixel p = pixelAt(x, y);
    if (std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << p.r << ", " << p.g << ", "
                                         << p.b << "), expected (" << r << ", " << g << ", " << b << ")";
}

std::unique_ptr<GL_Texture> GLWindowTest::solidTexture(int w, int h, uint32_t rgba)
{
    std::vector<uint8_t> pixels(size_t(4 * w * h));
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = uint8_t(rgba >> 24);
        pixels[i + 1] = uint8_t(rgba >> 16);
        pixels[i + 2] = uint8_t(rgba >> 8);
        pixels[i + 3] = uint8_t(rgba);
    }
    const uint32_t name = uploadTexture(Pixmap::Rgba, w, h, pixels.data());
    return std::make_unique<GL_Texture>(name, uint32_t(w), uint32_t(h), false);
}

std::unique_ptr<GL_Texture> GLWindowTest::alphaTexture(int w, int h, const uint8_t* alphas)
{
    Pixmap p;
    if (!p.allocate(Pixmap::Index8, w, h))
        return nullptr;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.m_pixels[y * p.m_pitch + x] = alphas[y * w + x];
    const uint32_t name = uploadTexture(Pixmap::Index8, w, h, p.m_pixels);
    return std::make_unique<GL_Texture>(name, uint32_t(w), uint32_t(h), false);
}
