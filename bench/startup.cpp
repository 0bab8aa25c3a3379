// The game's start on the sample data, from a fresh process to the first
// presented frame of the title screen, beside a bare SDL + OpenGL window that
// opens and presents one cleared frame, in the same run (target: at most
// 1.3x the bare window); and the steady frame time of the first level
// (target: under 10% of the game's 40 ms frame period).
//
// Each measurement runs in a child forked from this process, which itself
// never touches SDL or GL, so every start begins from a clean process as the
// program's would. The child reports its figure through a pipe. Counters:
// "bare_ms" and "game_ms" (fork to the frame on screen), "ratio"
// (game / bare); "frame_ms" and "period_share" (frame / 40 ms), with
// "bare_frame_ms", a cleared frame presented by the bare window, for scale.
#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "game/Vorla.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr double kFramePeriodMs = 40.0;
constexpr int kWarmFrames = 60;
constexpr int kTimedFrames = 300;

using Clock = std::chrono::steady_clock;

double millisSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs `body` in a forked child with its own per-user folder; the child
// sends back the double the body answers (negative on failure). Returns the
// milliseconds from before the fork to that answer, and the answer.
bool inChild(const std::function<double()>& body, double* elapsedMs, double* answer)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        close(fds[0]);
        const double value = body();
        (void)!write(fds[1], &value, sizeof value);
        _exit(0);
    }
    close(fds[1]);
    double value = -1;
    const bool got = read(fds[0], &value, sizeof value) == sizeof value;
    *elapsedMs = millisSince(start);
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    *answer = value;
    return got && value >= 0;
}

std::string userFolder()
{
    char pattern[] = "/tmp/vorla-bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? made : "/tmp";
}

void removeFolder(const std::string& path)
{
    if (path.rfind("/tmp/vorla-bench-", 0) == 0)
        (void)!std::system(("rm -rf '" + path + "'").c_str());
}

// A bare window: SDL, an OpenGL mode, one cleared frame presented.
double bareWindow()
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) != 0)
        return -1;
    if (!SDL_SetVideoMode(kWidth, kHeight, 0, SDL_OPENGL))
        return -1;
    glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapBuffers();
    glFinish();
    return 0;
}

// The bare window's frame: clear and present, the least any frame costs on
// this display.
double bareFrame()
{
    if (bareWindow() < 0)
        return -1;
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
    return millisSince(start) / kTimedFrames;
}

// The game started on `data` in a window of the benchmark's size; `run` gets
// it after the first frame was presented and answers the child's figure.
double withGame(const char* data, const std::function<double(Vorla&)>& run)
{
    const std::string user = userFolder();
    setenv("USERPROFILE", user.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    double answer = -1;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_TIMER | SDL_INIT_NOPARACHUTE) == 0) {
        Vorla game;
        std::vector<std::string> args{"vorla", "-w" + std::to_string(kWidth), "-h" + std::to_string(kHeight), data};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (game.start(int(args.size()), argv.data(), SDL_GetTicks()) == 0 && game.step(SDL_GetTicks(), 1)) {
            glFinish();
            answer = run(game);
        }
        game.finish(0);
    }
    removeFolder(user);
    return answer;
}

void BM_StartToTitleFrame(benchmark::State& state)
{
    double bareTotal = 0;
    double gameTotal = 0;
    for (auto _ : state) {
        double bare = 0, game = 0, answer = 0;
        if (!inChild(bareWindow, &bare, &answer) ||
            !inChild([] { return withGame(VORLA_SAMPLE_DATA, [](Vorla&) { return 0.0; }); }, &game, &answer)) {
            state.SkipWithError("a start failed");
            return;
        }
        bareTotal += bare;
        gameTotal += game;
        state.SetIterationTime(game / 1000.0);
    }
    const double n = double(state.iterations());
    state.counters["bare_ms"] = bareTotal / n;
    state.counters["game_ms"] = gameTotal / n;
    state.counters["ratio"] = gameTotal / bareTotal;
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
        const bool ok = inChild(
            [] {
                return withGame(VORLA_LEVEL_DATA, [](Vorla& game) {
                    uint32_t clock = 1;
                    for (int i = 0; i < kWarmFrames; ++i)
                        if (!game.step(SDL_GetTicks(), clock += 40))
                            return -1.0;
                    glFinish();
                    const Clock::time_point start = Clock::now();
                    for (int i = 0; i < kTimedFrames; ++i)
                        if (!game.step(SDL_GetTicks(), clock += 40))
                            return -1.0;
                    glFinish();
                    return millisSince(start) / kTimedFrames;
                });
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
    state.counters["period_share"] = mean / kFramePeriodMs;
}
BENCHMARK(BM_FirstLevelFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
