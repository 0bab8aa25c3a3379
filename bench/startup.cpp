// The game's start on the sample data, from a fresh process to the first
// presented frame of the title screen, beside a bare SDL + OpenGL window that
// opens and presents one cleared frame, in the same run (target: at most
// 1.3x the bare window); and the steady frame time of the first level
// (target: under 10% of the game's 40 ms frame period).
//
// Each measurement runs in a child forked from this process, which itself
// never touches SDL or GL, so every start begins from a clean process as the
// program's would. The child reports its figure through a pipe as soon as it
// has it: the game's teardown after its first frame, and the per-user folder
// made for it beforehand, are outside either side's time. Counters:
// "bare_ms" and "game_ms" (fork to the frame on screen), "ratio"
// (game / bare); "frame_ms" and "period_share" (frame / 40 ms), with
// "bare_frame_ms", a cleared frame presented by the bare window, for scale,
// and "period_ms", the period itself. Both figures go to the summary table.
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

#include "bench/Summary.h"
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

// The child's end of the pipe: its one figure (negative on failure), sent
// the moment it is known; a child that never sends one reports a failure.
class Reply {
public:
    explicit Reply(int fd) : m_fd(fd) {}
    ~Reply() { send(-1); }
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;

    void send(double value)
    {
        if (m_fd < 0)
            return;
        (void)!write(m_fd, &value, sizeof value);
        close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

// Runs `body` in a forked child, which sends its figure through the reply.
// Returns the milliseconds from before the fork to that figure, and the
// figure; the child's exit is waited for after the time is taken.
bool inChild(const std::function<void(Reply&)>& body, double* elapsedMs, double* answer)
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
        {
            Reply reply(fds[1]);
            body(reply);
        }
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
bool bareWindow()
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) != 0)
        return false;
    if (!SDL_SetVideoMode(kWidth, kHeight, 0, SDL_OPENGL))
        return false;
    glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapBuffers();
    glFinish();
    return true;
}

void bareStart(Reply& reply)
{
    reply.send(bareWindow() ? 0.0 : -1.0);
}

// The bare window's frame: clear and present, the least any frame costs on
// this display.
void bareFrame(Reply& reply)
{
    if (!bareWindow())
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

// The game started on `data` in a window of the benchmark's size, with
// `user` as its per-user folder; `run` gets it after the first frame was
// presented and answers the child's figure, which is sent before the game
// is torn down.
void withGame(const char* data, const std::string& user, const std::function<double(Vorla&)>& run, Reply& reply)
{
    setenv("USERPROFILE", user.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_TIMER | SDL_INIT_NOPARACHUTE) == 0) {
        Vorla game;
        std::vector<std::string> args{"vorla", "-w" + std::to_string(kWidth), "-h" + std::to_string(kHeight), data};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (game.start(int(args.size()), argv.data(), SDL_GetTicks()) == 0 && game.step(SDL_GetTicks(), 1)) {
            glFinish();
            reply.send(run(game));
        }
        game.finish(0);
    }
}

void BM_StartToTitleFrame(benchmark::State& state)
{
    double bareTotal = 0;
    double gameTotal = 0;
    for (auto _ : state) {
        double bare = 0, game = 0, answer = 0;
        const std::string user = userFolder();
        const bool started =
            inChild(bareStart, &bare, &answer) &&
            inChild([&](Reply& reply) { withGame(VORLA_SAMPLE_DATA, user, [](Vorla&) { return 0.0; }, reply); },
                    &game, &answer);
        removeFolder(user);
        if (!started) {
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
        const std::string user = userFolder();
        const bool ok = inChild(
            [&](Reply& reply) {
                withGame(VORLA_LEVEL_DATA, user, [](Vorla& game) {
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
                }, reply);
            },
            &elapsed, &frame);
        removeFolder(user);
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
         {"first level steady frame vs the game's frame period", level, level, bench::Figure::CounterRatio, 0.1,
          "frame_ms", false, "period_ms"}});
}
