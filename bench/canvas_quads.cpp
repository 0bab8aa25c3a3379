// 2,000 textured 32 x 32 quads per frame on a 640 x 480 window (under Xvfb
// the renderer is llvmpipe): through the canvas beside a bare immediate-mode
// loop drawing the same quads. Each frame ends with glFinish; the "fps"
// counter is frames per second.
#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/Summary.h"
#include "platform/gl/GL_Canvas.h"
#include "platform/gl/GL_Display.h"
#include "platform/gl/GL_Image.h"
#include "platform/gl/GL_Texture.h"
#include "platform/gl/Pixmap.h"
#include "platform/sdl/GLX_SDL_Driver.h"

namespace {

constexpr int kQuads = 2000;
constexpr int kSide = 32;
constexpr int kWidth = 640;
constexpr int kHeight = 480;

struct Scene {
    GLX_SDL_Driver driver;
    std::unique_ptr<GL_Display> display;
    std::unique_ptr<GL_Texture> texture;
    std::unique_ptr<GL_Image> image;
    std::vector<int> positions;
    bool ready = false;

    Scene()
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return;
        display = std::make_unique<GL_Display>(&driver);
        if (!display->setVideoMode(kWidth, kHeight, 0, 0))
            return;
        std::vector<uint8_t> pixels(kSide * kSide * 4);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t(i * 37);
        texture = std::make_unique<GL_Texture>(uploadTexture(Pixmap::Rgba, kSide, kSide, pixels.data()), kSide,
                                               kSide, false);
        image = std::make_unique<GL_Image>(texture.get(), nullptr);
        uint32_t seed = 1;
        for (int i = 0; i < 2 * kQuads; ++i) {
            seed = seed * 1103515245u + 12345u;
            positions.push_back(int(seed >> 16) % ((i % 2 ? kHeight : kWidth) - kSide));
        }
        ready = true;
    }
};

Scene& scene()
{
    static Scene s;
    return s;
}

void finishFrame(benchmark::State& state)
{
    glFinish();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Quads2000_Canvas_Vorla(benchmark::State& state)
{
    Scene& s = scene();
    if (!s.ready) {
        state.SkipWithError("no GL window (run under xvfb-run)");
        return;
    }
    GL_Canvas canvas(TKAL::Rect{0, 0, kWidth, kHeight});
    for (auto _ : state) {
        s.display->clear(0);
        canvas.begin(false);
        for (int i = 0; i < kQuads; ++i)
            canvas.drawImage(s.positions[2 * i], s.positions[2 * i + 1], 0, s.image.get());
        canvas.end();
        glFinish();
    }
    finishFrame(state);
}

void BM_Quads2000_Canvas_BareImmediate(benchmark::State& state)
{
    Scene& s = scene();
    if (!s.ready) {
        state.SkipWithError("no GL window (run under xvfb-run)");
        return;
    }
    for (auto _ : state) {
        s.display->clear(0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glBindTexture(GL_TEXTURE_2D, s.texture->glName());
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glColor4f(1, 1, 1, 1);
        for (int i = 0; i < kQuads; ++i) {
            const float x = float(s.positions[2 * i]);
            const float y = float(s.positions[2 * i + 1]);
            glBegin(GL_QUADS);
            glTexCoord2f(0, 1);
            glVertex2f(x, y + kSide);
            glTexCoord2f(0, 0);
            glVertex2f(x, y);
            glTexCoord2f(1, 0);
            glVertex2f(x + kSide, y);
            glTexCoord2f(1, 1);
            glVertex2f(x + kSide, y + kSide);
            glEnd();
        }
        glFinish();
    }
    finishFrame(state);
}

} // namespace

BENCHMARK(BM_Quads2000_Canvas_Vorla)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Quads2000_Canvas_BareImmediate)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return bench::runWithSummary(argc, argv,
                                 {{"2,000 textured quads, frame rate vs bare immediate mode",
                                   "BM_Quads2000_Canvas_Vorla/real_time", "BM_Quads2000_Canvas_BareImmediate/real_time",
                                   bench::Figure::SpeedRatio, 0.95, "", true}});
}
