// What a player feels of the game on the sample data in a 1280 x 720 window,
// each figure measured in a fresh child process beside a bare SDL + OpenGL
// window of the same size:
// - the title screen left alone for 20 s under the real main loop: the
//   process's CPU share of one core (target at most 10%), beside a bare
//   window that presents the same still frame (a picture over the whole
//   window) every period, as the game did before it skipped still frames;
// - level entry, for each sample level: from the signal that starts it,
//   raised at the end of a frame as a button does, to the end of the frame
//   that presents it, under the real main loop (target at most two frame
//   periods, 80 ms), beside the level's map file loaded alone;
// - frame pacing over 30 s of a level kept moving by jumps (keys sent through
//   SDL's queue): the intervals between the ends of consecutive frames (each
//   ends with its present), their median, 99th percentile and worst, beside
//   the time the frames took (targets: the 99th within 10% of the period;
//   no frame waits on file or network work, so none takes two periods), and
//   beside the same figures of a bare window under the same main loop that
//   draws a picture over the whole window and presents it every period: what
//   the software renderer, the X server and the machine's load do to any
//   program's frames; each run also counts its frames that faulted 256 KB
//   or more of memory back in;
// - resident memory at the title and after 50 level entries and exits,
//   beside the bare window's (target at most the bare window's plus 40 MB),
//   and the growth of the heap's bytes in use across the entries (target: no
//   growth, within 64 KB).
// The long runs (idle, pacing, the 50 entries) run once whatever the
// repetitions asked for: each is an average over many frames already.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "bench/GameChild.h"
#include "bench/Summary.h"
#include "engine/GlobalSignal.h"
#include "engine/maps/MapStack.h"
#include "game/GameMachine.h"
#include "game/LevelCatalogue.h"
#include "platform/MainLoop.h"
#include "script/Item.h"
#include "script/Machine.h"

namespace {

using bench::Clock;
using bench::inChild;
using bench::millisSince;
using bench::Reply;
using bench::UserFolder;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr double kPeriodMs = 40.0;
// The logo's fade and the title's transition are over by then.
constexpr double kTitleSettleMs = 4000;
constexpr double kIdleMs = 20000;
constexpr double kPacingWarmMs = 2000;
constexpr double kPacingMs = 30000;
constexpr int kEntries = 50;
// Frames for a screen's transition to end.
constexpr int kScreenFrames = 30;

// The process's minor page faults so far: memory the system had to map in
// again, dear in a virtual machine.
long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// What one step cost: its wall time in ms and the page faults meanwhile.
struct StepCost {
    double ms;
    long faults;
};

// Runs `step` and answers what it cost besides its result.
template <typename Step>
bool measured(Step step, StepCost& cost)
{
    const Clock::time_point start = Clock::now();
    const long faults = minorFaults();
    const bool result = step();
    cost = {millisSince(start), minorFaults() - faults};
    return result;
}

// The game under the real main loop; after every step `afterStep`, given
// what the step cost, decides whether the loop goes on.
class LoopedGame : public Vorla {
public:
    explicit LoopedGame(std::function<bool(const StepCost&)> afterStep) : m_after(std::move(afterStep)) {}

    bool step(uint32_t realTime, uint32_t gameClock) override
    {
        StepCost cost{};
        return measured([&] { return Vorla::step(realTime, gameClock); }, cost) && m_after(cost);
    }

private:
    std::function<bool(const StepCost&)> m_after;
};

// Runs the game on `data` under the real main loop until `afterStep` says
// stop.
void runLooped(const char* data, const UserFolder& user, const std::function<bool(const StepCost&)>& afterStep)
{
    if (!bench::prepareGameChild(user))
        return;
    LoopedGame game(afterStep);
    bench::GameArguments args(data, kWidth, kHeight);
    TKAL::runMainLoop(game, TKAL::systemLoopClock(), args.count(), args.values());
}

// The data's signal at `path` ("SIGNALS:play"), emitted as its button would.
bool emitSignal(const char* path)
{
    TollbeckScript::Item* root = resourceRoot();
    TollbeckScript::Item* item = root ? root->findPath(path) : nullptr;
    auto* signal = item ? TollbeckScript::tagCast<G2::GlobalSignal>(item->object()) : nullptr;
    if (signal)
        signal->emit(nullptr);
    return signal != nullptr;
}

// Whether the game machine is in the data's state at `path` ("GAME:levels").
bool onScreen(const char* path)
{
    TollbeckScript::Item* root = resourceRoot();
    TollbeckScript::Item* item = root ? root->findPath(path) : nullptr;
    return item && item->object() == static_cast<TollbeckScript::Scriptable*>(gameMachine().currentState());
}

// Back to the level select from a level, or from the screen a portal led to
// (a level may end by itself while it plays).
bool leaveLevel()
{
    return emitSignal(onScreen("GAME:level") ? "SIGNALS:goto_menu" : "SIGNALS:back");
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5))];
}

// --- title left alone ------------------------------------------------------------------

// The process's CPU share, in percent of one core, over the idle time that
// starts once the title has settled (both counted from construction).
class IdleShare {
public:
    // Once per frame; true when the measured time is over.
    bool over()
    {
        if (!m_measuring && millisSince(m_start) >= kTitleSettleMs) {
            m_measuring = true;
            m_cpu = bench::processCpuMs();
            m_measured = Clock::now();
        }
        return m_measuring && millisSince(m_measured) >= kIdleMs;
    }
    double percent() const { return 100.0 * (bench::processCpuMs() - m_cpu) / millisSince(m_measured); }

private:
    Clock::time_point m_start = Clock::now();
    Clock::time_point m_measured;
    double m_cpu = 0;
    bool m_measuring = false;
};

// The bare window presenting one still picture over the whole window every
// period; its idle share.
void stillWindow(Reply& reply)
{
    if (!bench::bareWindow(kWidth, kHeight))
        return;
    bench::uploadPicture(kWidth, kHeight);
    bench::drawInPixels(kWidth, kHeight);
    TKAL::LoopClock& clock = TKAL::systemLoopClock();
    IdleShare share;
    while (!share.over()) {
        const uint32_t now = clock.now();
        glClear(GL_COLOR_BUFFER_BIT);
        bench::drawPicture(kWidth, kHeight);
        SDL_GL_SwapBuffers();
        const int32_t rest = int32_t(now + uint32_t(kPeriodMs) - clock.now());
        if (rest > 0)
            clock.sleep(rest);
    }
    reply.send(share.percent());
}

// The game on the title screen, untouched, under the real main loop.
void titleLeftAlone(const UserFolder& user, Reply& reply)
{
    IdleShare share;
    runLooped(VORLA_SAMPLE_DATA, user, [&](const StepCost&) {
        if (!share.over())
            return true;
        reply.send(share.percent());
        return false;
    });
}

void BM_TitleLeftAlone(benchmark::State& state)
{
    double ours = 0, peer = 0;
    for (auto _ : state) {
        double share = 0, bareShare = 0;
        const UserFolder user;
        if (!inChild(stillWindow, nullptr, &bareShare) ||
            !inChild([&](Reply& reply) { titleLeftAlone(user, reply); }, nullptr, &share)) {
            state.SkipWithError("a run failed");
            return;
        }
        ours += share;
        peer += bareShare;
        state.SetIterationTime(kIdleMs / 1000.0);
    }
    const double n = double(state.iterations());
    state.counters["cpu_percent"] = ours / n;
    state.counters["bare_cpu_percent"] = peer / n;
}
BENCHMARK(BM_TitleLeftAlone)->UseManualTime()->Iterations(1)->Repetitions(1)->Unit(benchmark::kSecond);

// --- level entry -------------------------------------------------------------------------

// Counts frames for the steps of a scripted visit of the screens; `at` says
// whether this frame is the one `frames` after the last mark, and marks it.
class FrameScript {
public:
    void tick() { ++m_frame; }
    bool at(int frames)
    {
        if (m_frame - m_mark < frames)
            return false;
        m_mark = m_frame;
        return true;
    }

private:
    int m_frame = 0;
    int m_mark = 0;
};

// Plays every numbered level of the sample data once from the level select,
// under the real main loop: per level, the entry time and the map file's
// load alone, in ms, in level list order.
void enterEachLevel(const UserFolder& user, Reply& reply)
{
    enum class Phase { Title, Select, Entering, Playing, Leaving };
    Phase phase = Phase::Title;
    FrameScript script;
    size_t next = 0;
    Clock::time_point signalled;
    std::vector<double> entries, loads;
    runLooped(VORLA_SAMPLE_DATA, user, [&](const StepCost&) {
        script.tick();
        const std::vector<G2::MapStack*>& levels = levelList();
        switch (phase) {
        case Phase::Title:
            if (script.at(int(kTitleSettleMs / kPeriodMs))) {
                phase = Phase::Select;
                return emitSignal("SIGNALS:play");
            }
            return true;
        case Phase::Select:
            if (!script.at(kScreenFrames))
                return true;
            if (!onScreen("GAME:levels"))
                return false;
            if (next >= levels.size()) {
                std::vector<double> figures = entries;
                figures.insert(figures.end(), loads.begin(), loads.end());
                reply.send(levels.empty() ? std::vector<double>{-1.0} : figures);
                return false;
            }
            setSelectedLevel(levels[next]);
            phase = Phase::Entering;
            signalled = Clock::now();
            return emitSignal("SIGNALS:level_selected");
        case Phase::Entering: {
            if (playingLevel() != levels[next])
                return millisSince(signalled) < 10 * kPeriodMs;
            glFinish();
            entries.push_back(millisSince(signalled));
            const Clock::time_point load = Clock::now();
            const bool loaded = G2::MapStack::loadFile(levels[next]->getPath()) != nullptr;
            loads.push_back(millisSince(load));
            phase = Phase::Playing;
            script.at(0);
            return loaded;
        }
        case Phase::Playing:
            if (!script.at(kScreenFrames))
                return true;
            phase = Phase::Leaving;
            return leaveLevel();
        case Phase::Leaving:
            phase = Phase::Select;
            ++next;
            return true;
        }
        return true;
    });
}

void BM_LevelEntry(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<double> figures;
        const UserFolder user;
        if (!inChild([&](Reply& reply) { enterEachLevel(user, reply); }, nullptr, &figures) || figures.size() % 2) {
            state.SkipWithError("a level was not entered");
            return;
        }
        const size_t levels = figures.size() / 2;
        for (size_t i = 0; i < levels; ++i) {
            state.counters["level" + std::to_string(i + 1) + "_ms"] = figures[i];
            state.counters["level" + std::to_string(i + 1) + "_map_ms"] = figures[levels + i];
        }
        const double slowest = *std::max_element(figures.begin(), figures.begin() + std::ptrdiff_t(levels));
        state.counters["slowest_ms"] = slowest;
        state.counters["slowest_map_ms"] =
            *std::max_element(figures.begin() + std::ptrdiff_t(levels), figures.end());
        state.counters["two_periods_ms"] = 2 * kPeriodMs;
        state.SetIterationTime(slowest / 1000.0);
    }
}
BENCHMARK(BM_LevelEntry)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// --- frame pacing ----------------------------------------------------------------------

void pushKey(SDLKey key, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

// Page faults a frame may take without counting as faulting (256 KB).
constexpr long kFaultingPages = 64;

// The ends of a paced run's frames over the measured time: the intervals
// between them in ms, then the time each frame took in ms, then the page
// faults each frame took, sent in three runs of equal length when it is
// over.
class FrameEnds {
public:
    explicit FrameEnds(Reply& reply) : m_reply(reply) {}

    // At the end of each frame, given what it cost; false once the
    // figures are sent.
    bool frameEnded(const StepCost& step)
    {
        const Clock::time_point now = Clock::now();
        const double elapsed = std::chrono::duration<double, std::milli>(now - m_start).count();
        if (elapsed >= kPacingWarmMs + kPacingMs) {
            std::vector<double> figures = m_intervals;
            figures.insert(figures.end(), m_work.begin(), m_work.end());
            figures.insert(figures.end(), m_faults.begin(), m_faults.end());
            m_reply.send(m_work.empty() ? std::vector<double>{-1.0} : figures);
            return false;
        }
        if (elapsed >= kPacingWarmMs && m_frames > 0) {
            m_intervals.push_back(std::chrono::duration<double, std::milli>(now - m_last).count());
            m_work.push_back(step.ms);
            m_faults.push_back(double(step.faults));
        }
        m_last = now;
        ++m_frames;
        return true;
    }
    // Frames ended so far.
    int frames() const { return m_frames; }

private:
    Reply& m_reply;
    Clock::time_point m_start = Clock::now();
    Clock::time_point m_last;
    std::vector<double> m_intervals, m_work, m_faults;
    int m_frames = 0;
};

// The end-to-end level, which nothing leaves, with a jump charged for 10
// frames every 50, alternately left and right.
void pacedLevel(const UserFolder& user, Reply& reply)
{
    FrameEnds ends(reply);
    runLooped(VORLA_LEVEL_DATA, user, [&](const StepCost& step) {
        const int frame = ends.frames();
        if (!ends.frameEnded(step))
            return false;
        const SDLKey key = (frame / 50) % 2 ? SDLK_LEFT : SDLK_RIGHT;
        if (frame % 50 == 0)
            pushKey(key, true);
        else if (frame % 50 == 10)
            pushKey(key, false);
        return true;
    });
}

// The bare window under the real main loop: a picture over the whole window
// drawn and presented every period.
class PacedWindow : public TKAL::App {
public:
    explicit PacedWindow(Reply& reply) : m_ends(reply) {}

    int start(int, char**, uint32_t) override
    {
        if (!bench::bareWindow(kWidth, kHeight))
            return 1;
        bench::uploadPicture(kWidth, kHeight);
        bench::drawInPixels(kWidth, kHeight);
        return 0;
    }
    int finish(int exitCode) override { return exitCode; }
    bool step(uint32_t, uint32_t) override
    {
        StepCost cost{};
        measured(
            [] {
                glClear(GL_COLOR_BUFFER_BIT);
                bench::drawPicture(kWidth, kHeight);
                SDL_GL_SwapBuffers();
                return true;
            },
            cost);
        return m_ends.frameEnded(cost);
    }

private:
    FrameEnds m_ends;
};

void pacedWindow(Reply& reply)
{
    PacedWindow window(reply);
    char name[] = "bare";
    char* argv[] = {name, nullptr};
    TKAL::runMainLoop(window, TKAL::systemLoopClock(), 1, argv);
}

// The intervals' figures of one paced run, under `prefix`.
void intervalCounters(benchmark::State& state, const std::string& prefix, const std::vector<double>& figures)
{
    const std::ptrdiff_t n = std::ptrdiff_t(figures.size() / 3);
    const std::vector<double> intervals(figures.begin(), figures.begin() + n);
    const std::vector<double> work(figures.begin() + n, figures.begin() + 2 * n);
    const std::vector<double> faults(figures.begin() + 2 * n, figures.end());
    state.counters[prefix + "work_median_ms"] = percentile(work, 0.5);
    state.counters[prefix + "work_p99_ms"] = percentile(work, 0.99);
    state.counters[prefix + "median_ms"] = percentile(intervals, 0.5);
    state.counters[prefix + "p99_ms"] = percentile(intervals, 0.99);
    state.counters[prefix + "worst_ms"] = *std::max_element(intervals.begin(), intervals.end());
    state.counters[prefix + "late_frames"] =
        double(std::count_if(intervals.begin(), intervals.end(), [](double ms) { return ms > 1.1 * kPeriodMs; }));
    state.counters[prefix + "frames"] = double(intervals.size());
    state.counters[prefix + "faulting_frames"] = double(
        std::count_if(faults.begin(), faults.end(), [](double pages) { return pages >= double(kFaultingPages); }));
}

void BM_FramePacing(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<double> game, bare;
        const UserFolder user;
        if (!inChild(pacedWindow, nullptr, &bare) || bare.size() % 3) {
            state.SkipWithError("the bare window did not run");
            return;
        }
        if (!inChild([&](Reply& reply) { pacedLevel(user, reply); }, nullptr, &game) || game.size() % 3) {
            state.SkipWithError("the level did not run");
            return;
        }
        intervalCounters(state, "", game);
        intervalCounters(state, "bare_", bare);
        state.counters["period_ms"] = kPeriodMs;
        state.SetIterationTime(kPacingMs / 1000.0);
    }
}
BENCHMARK(BM_FramePacing)->UseManualTime()->Iterations(1)->Repetitions(1)->Unit(benchmark::kSecond);

// --- memory -------------------------------------------------------------------------------

// The bare window's resident memory after its first frame, in MB.
void bareMemory(Reply& reply)
{
    if (bench::bareWindow(kWidth, kHeight))
        reply.send(bench::residentMb());
}

// Entries and exits whose resident memory is compared at each end.
constexpr int kMemoryWindow = 10;

// Resident memory at the still title, then the highest after each of the
// first ten level entries and exits and after each of the last ten, in MB
// (the driver's caches and the heap move it by a megabyte or so either way
// from one entry to the next); then the heap's bytes in use after the first
// entry and after the last, in KB. The frames are stepped one after another.
void memoryOverEntries(const UserFolder& user, Reply& reply)
{
    bench::withGame(VORLA_SAMPLE_DATA, user, kWidth, kHeight, [](Vorla& game) {
        uint32_t clock = 1;
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i)
                if (!game.step(SDL_GetTicks(), clock += uint32_t(kPeriodMs)))
                    return false;
            return true;
        };
        if (!frames(int(kTitleSettleMs / kPeriodMs)))
            return std::vector<double>{-1.0};
        std::vector<double> figures{bench::residentMb()};
        double firstPeak = 0, lastPeak = 0, firstHeap = 0;
        const std::vector<G2::MapStack*>& levels = levelList();
        if (levels.empty() || !emitSignal("SIGNALS:play") || !frames(kScreenFrames))
            return std::vector<double>{-1.0};
        for (int entry = 1; entry <= kEntries; ++entry) {
            G2::MapStack* level = levels[size_t(entry) % levels.size()];
            setSelectedLevel(level);
            if (!emitSignal("SIGNALS:level_selected") || !frames(kScreenFrames) || playingLevel() != level ||
                !leaveLevel() || !frames(kScreenFrames) || !onScreen("GAME:levels"))
                return std::vector<double>{-1.0};
            const double resident = bench::residentMb();
            if (entry <= kMemoryWindow)
                firstPeak = std::max(firstPeak, resident);
            if (entry > kEntries - kMemoryWindow)
                lastPeak = std::max(lastPeak, resident);
            if (entry == 1)
                firstHeap = bench::heapInUseKb();
        }
        figures.insert(figures.end(), {firstPeak, lastPeak, firstHeap, bench::heapInUseKb()});
        return figures;
    }, reply);
}

void BM_Memory(benchmark::State& state)
{
    for (auto _ : state) {
        double bare = 0;
        std::vector<double> figures;
        const UserFolder user;
        if (!inChild(bareMemory, nullptr, &bare) ||
            !inChild([&](Reply& reply) { memoryOverEntries(user, reply); }, nullptr, &figures) ||
            figures.size() != 5) {
            state.SkipWithError("a run failed");
            return;
        }
        state.counters["bare_mb"] = bare;
        state.counters["title_mb"] = figures[0];
        state.counters["first_entries_mb"] = figures[1];
        state.counters["last_entries_mb"] = figures[2];
        state.counters["title_over_bare_mb"] = figures[0] - bare;
        state.counters["last_entries_over_bare_mb"] = figures[2] - bare;
        state.counters["growth_mb"] = std::max(0.0, figures[2] - figures[1]);
        state.counters["heap_kb"] = figures[3];
        state.counters["heap_growth_kb"] = std::max(0.0, figures[4] - figures[3]);
        state.SetIterationTime(1.0);
    }
}
BENCHMARK(BM_Memory)->UseManualTime()->Iterations(1)->Repetitions(1)->Unit(benchmark::kSecond);

// The number of numbered levels in the sample data, asked of a started game;
// 0 when it does not start.
int sampleLevelCount()
{
    double count = 0;
    const UserFolder user;
    inChild([&](Reply& reply) {
        bench::withGame(VORLA_SAMPLE_DATA, user, kWidth, kHeight,
                        [](Vorla&) { return std::vector<double>{double(levelList().size())}; }, reply);
    }, nullptr, &count);
    return int(std::max(0.0, count));
}

} // namespace

int main(int argc, char** argv)
{
    using bench::Figure;
    const std::string idle = "BM_TitleLeftAlone/iterations:1/repeats:1/manual_time";
    const std::string entry = "BM_LevelEntry/iterations:1/manual_time";
    const std::string pacing = "BM_FramePacing/iterations:1/repeats:1/manual_time";
    const std::string memory = "BM_Memory/iterations:1/repeats:1/manual_time";
    std::vector<Figure> figures{Figure::atMost("title left alone 20 s: CPU % of a core vs bare window", idle,
                                               "cpu_percent", "bare_cpu_percent", 10, "%")};
    for (int level = 1, count = sampleLevelCount(); level <= count; ++level) {
        const std::string n = std::to_string(level);
        figures.push_back(Figure::atMost("level " + n + " entry (ms) vs its map file's load alone", entry,
                                         "level" + n + "_ms", "level" + n + "_map_ms", 2 * kPeriodMs, "ms"));
    }
    figures.push_back(Figure::atMost("frame interval 99th percentile (ms) vs bare window's", pacing, "p99_ms",
                                     "bare_p99_ms", 1.1 * kPeriodMs, "ms"));
    figures.push_back(Figure::atMost("frame interval median (ms) vs bare window's", pacing, "median_ms",
                                     "bare_median_ms", 1.1 * kPeriodMs, "ms"));
    figures.push_back(Figure::atMost("worst frame interval (ms) vs bare window's", pacing, "worst_ms", "bare_worst_ms",
                                     2 * kPeriodMs, "ms"));
    figures.push_back(Figure::atMost("resident memory at the title over bare window (MB)", memory,
                                     "title_over_bare_mb", "bare_mb", 40, "MB"));
    figures.push_back(Figure::atMost("resident memory after 50 entries over bare (MB)", memory,
                                     "last_entries_over_bare_mb", "bare_mb", 40, "MB"));
    // No growth: what the entries leave behind would stay in the heap's
    // bytes in use. The resident memory's growth ("growth_mb") is printed
    // beside it: pages the heap keeps on its free lists move it by a
    // megabyte or two from one run to the next.
    figures.push_back(Figure::atMost("heap in use growth, entry 1 to 50 (KB)", memory, "heap_growth_kb", "heap_kb",
                                     64, "KB"));
    return bench::runWithSummary(argc, argv, std::move(figures));
}
