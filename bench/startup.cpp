// The game's start on the sample data in an 800 x 600 window, from a fresh
// process to the first presented frame of the title screen, beside two bare
// SDL + OpenGL windows of that size in the same run: one that opens and
// presents one cleared frame, and one that also uploads one 256 x 256
// texture and draws it once before presenting (the driver's first-use cost
// of a textured draw, which the game cannot avoid).
// Targets: at most 1.2x the textured window and 1.3x the bare one. And the
// steady frame time of the first level (target: under 10% of the game's
// 40 ms frame period).
//
// Counters: "bare_ms", "textured_ms" and "game_ms" (fork to the frame on
// screen), "ratio" (game / bare), "textured_ratio" (game / textured);
// "frame_ms" and "period_share" (frame / 40 ms), with "bare_frame_ms", a
// cleared frame presented by the bare window, for scale, and "period_ms",
// the period itself. The figures go to the summary table.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/GameChild.h"
#include "bench/Summary.h"

namespace {

using bench::Clock;
using bench::inChild;
using bench::millisSince;
using bench::Reply;
using bench::UserFolder;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kTextureSide = 256;
constexpr double kFramePeriodMs = 40.0;
constexpr int kWarmFrames = 60;
constexpr int kTimedFrames = 300;

void bareStart(Reply& reply)
{
    reply.send(bench::bareWindow(kWidth, kHeight) ? 0.0 : -1.0);
}

// The bare window with one textured quad drawn before its frame is
// presented: a texture made, filled and drawn once.
void texturedStart(Reply& reply)
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) != 0 || !SDL_SetVideoMode(kWidth, kHeight, 0, SDL_OPENGL))
        return;
    bench::uploadPicture(kTextureSide, kTextureSide);
    bench::drawInPixels(kWidth, kHeight);
    glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    bench::drawPicture(kTextureSide, kTextureSide);
    SDL_GL_SwapBuffers();
    glFinish();
    reply.send(0.0);
}

// The bare window's frame: clear and present, the least any frame costs on
// this display.
void bareFrame(Reply& reply)
{
    if (!bench::bareWindow(kWidth, kHeight))
        return;
    for (int i = 0; i < kWarmFrames; ++i) {
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapBuffers();
    }
    glFinish();
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kTimedFrames; ++i) {
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapBuffers();
    }
    glFinish();
    reply.send(millisSince(start) / kTimedFrames);
}

void BM_StartToTitleFrame(benchmark::State& state)
{
    double bareTotal = 0;
    double texturedTotal = 0;
    double gameTotal = 0;
    for (auto _ : state) {
        double bare = 0, textured = 0, game = 0, answer = 0;
        const UserFolder user;
        const bool started =
            inChild(bareStart, &bare, &answer) && inChild(texturedStart, &textured, &answer) &&
            inChild([&](Reply& reply) {
                bench::withGame(VORLA_SAMPLE_DATA, user, kWidth, kHeight,
                                [](Vorla&) { return std::vector<double>{0.0}; }, reply);
            }, &game, &answer);
        if (!started) {
            state.SkipWithError("a start failed");
            return;
        }
        bareTotal += bare;
        texturedTotal += textured;
        gameTotal += game;
        state.SetIterationTime(game / 1000.0);
    }
    const double n = double(state.iterations());
    state.counters["bare_ms"] = bareTotal / n;
    state.counters["textured_ms"] = texturedTotal / n;
    state.counters["game_ms"] = gameTotal / n;
    state.counters["ratio"] = gameTotal / bareTotal;
    state.counters["textured_ratio"] = gameTotal / texturedTotal;
}
BENCHMARK(BM_StartToTitleFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The end-to-end data's game machine plays level 1 at once; after a warm-up
// the frames are timed one after another, each drawn and presented.
void BM_FirstLevelFrame(benchmark::State& state)
{
    double frameTotal = 0;
    double bareTotal = 0;
    for (auto _ : state) {
        double elapsed = 0, frame = 0, bare = 0;
        if (!inChild(bareFrame, &elapsed, &bare)) {
            state.SkipWithError("the bare window did not run");
            return;
        }
        bareTotal += bare;
        const UserFolder user;
        const bool ok = inChild(
            [&](Reply& reply) {
                bench::withGame(VORLA_LEVEL_DATA, user, kWidth, kHeight, [](Vorla& game) {
                    uint32_t clock = 1;
                    for (int i = 0; i < kWarmFrames; ++i)
                        if (!game.step(SDL_GetTicks(), clock += 40))
                            return std::vector<double>{-1.0};
                    glFinish();
                    const Clock::time_point start = Clock::now();
                    for (int i = 0; i < kTimedFrames; ++i)
                        if (!game.step(SDL_GetTicks(), clock += 40))
                            return std::vector<double>{-1.0};
                    glFinish();
                    return std::vector<double>{millisSince(start) / kTimedFrames};
                }, reply);
            },
            &elapsed, &frame);
        if (!ok) {
            state.SkipWithError("the level did not run");
            return;
        }
        frameTotal += frame;
        state.SetIterationTime(frame / 1000.0);
    }
    const double mean = frameTotal / double(state.iterations());
    state.counters["bare_frame_ms"] = bareTotal / double(state.iterations());
    state.counters["frame_ms"] = mean;
    state.counters["period_ms"] = kFramePeriodMs;
    state.counters["period_share"] = mean / kFramePeriodMs;
}
BENCHMARK(BM_FirstLevelFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const std::string start = "BM_StartToTitleFrame/iterations:5/manual_time";
    const std::string level = "BM_FirstLevelFrame/iterations:3/manual_time";
    return bench::runWithSummary(
        argc, argv,
        {{"start to first title frame vs bare SDL+GL window", start, start, bench::Figure::CounterRatio, 1.3,
          "game_ms", false, "bare_ms"},
         {"start to first title frame vs window drawing one texture", start, start, bench::Figure::CounterRatio, 1.2,
          "game_ms", false, "textured_ms"},
         {"first level steady frame vs the game's frame period", level, level, bench::Figure::CounterRatio, 0.1,
          "frame_ms", false, "period_ms"}});
}
