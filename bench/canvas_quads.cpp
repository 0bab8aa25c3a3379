// 2,000 textured 32 x 32 quads per frame on a 640 x 480 window (under Xvfb
// the renderer is llvmpipe): through the canvas beside a bare immediate-mode
// loop drawing the same quads. The peer sets once the state the canvas sets
// for an untinted picture (the blend texture environment with its colours,
// the texture's filters) and gives the same texture coordinates, so both draw
// the same pixels; the scene checks that once before either is timed. Each
// frame ends with glFinish and is timed by the wall clock.
#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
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

    void drawOurs(GL_Canvas& canvas)
    {
        display->clear(0);
        canvas.begin(false);
        for (int i = 0; i < kQuads; ++i)
            canvas.drawImage(positions[2 * i], positions[2 * i + 1], 0, image.get());
        canvas.end();
        glFinish();
    }

    void drawPeer()
    {
        // Texel centres at the edges, as the canvas samples a whole texture.
        constexpr float kLow = 0.5f / kSide;
        constexpr float kHigh = 1.0f - 0.5f / kSide;
        // Colour = background x (1 - texel) + tint x texel with tint white
        // and background black: the texel itself, as the canvas draws it.
        const GLfloat tint[4] = {1.0f, 1.0f, 1.0f, 0.0f};
        display->clear(0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glBindTexture(GL_TEXTURE_2D, texture->glName());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, tint);
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        for (int i = 0; i < kQuads; ++i) {
            const float x = float(positions[2 * i]);
            const float y = float(positions[2 * i + 1]);
            glBegin(GL_QUADS);
            glTexCoord2f(kLow, kHigh);
            glVertex2f(x, y + kSide);
            glTexCoord2f(kLow, kLow);
            glVertex2f(x, y);
            glTexCoord2f(kHigh, kLow);
            glVertex2f(x + kSide, y);
            glTexCoord2f(kHigh, kHigh);
            glVertex2f(x + kSide, y + kSide);
            glEnd();
        }
        glFinish();
    }

    // Both sides' frames read back equal: the peer does the same work.
    bool samePixels()
    {
        std::vector<uint8_t> ours(size_t(kWidth) * kHeight * 4);
        std::vector<uint8_t> peer(ours.size());
        GL_Canvas canvas(TKAL::Rect{0, 0, kWidth, kHeight});
        drawOurs(canvas);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, ours.data());
        drawPeer();
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, peer.data());
        return ours == peer;
    }
};

// The scene, or null (with the benchmark skipped) when there is no window or
// the two sides do not draw the same pixels.
Scene* scene(benchmark::State& state)
{
    static Scene s;
    static const bool same = s.ready && s.samePixels();
    if (!s.ready) {
        state.SkipWithError("no GL window (run under xvfb-run)");
        return nullptr;
    }
    if (!same) {
        state.SkipWithError("the peer's frame differs from the canvas's");
        return nullptr;
    }
    return &s;
}

// Each iteration draws the other side's frame untimed, then times a frame of
// its own: on a busy machine both sides then meet the same load, frame by
// frame, rather than whatever load their own repetitions happened on. The
// "fps" counter is timed frames per second. Repetitions of 2 s (rather than
// the usual half second) give each median enough frames to stand out of a
// busy machine's frame-to-frame noise.
void timeFrames(benchmark::State& state, bool ours)
{
    Scene* s = scene(state);
    if (!s)
        return;
    GL_Canvas canvas(TKAL::Rect{0, 0, kWidth, kHeight});
    const auto frame = [&](bool oursNow) {
        if (oursNow)
            s->drawOurs(canvas);
        else
            s->drawPeer();
    };
    for (auto _ : state) {
        frame(!ours);
        const auto start = std::chrono::steady_clock::now();
        frame(ours);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Quads2000_Canvas_Vorla(benchmark::State& state)
{
    timeFrames(state, true);
}

void BM_Quads2000_Canvas_BareImmediate(benchmark::State& state)
{
    timeFrames(state, false);
}

} // namespace

BENCHMARK(BM_Quads2000_Canvas_Vorla)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_Quads2000_Canvas_BareImmediate)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

int main(int argc, char** argv)
{
    return bench::runWithSummary(argc, argv,
                                 {{"2,000 textured quads, frame rate vs bare immediate mode",
                                   "BM_Quads2000_Canvas_Vorla/min_time:2.000/manual_time",
                                   "BM_Quads2000_Canvas_BareImmediate/min_time:2.000/manual_time",
                                   bench::Figure::SpeedRatio, 0.95, "", true}});
}
