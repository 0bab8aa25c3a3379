// The sample game played with real X events, as a person plays it: quick
// clicks (press and release sent together) on the title's buttons do what
// they say, Down, Down, Return from the title quits (also when the game,
// busy, reads the taps together, and behind hundreds of taps sent faster
// than the game reads them), a window's close ends the game at once however
// many taps wait, a flood of taps is said once in the log, and every screen
// is left with Escape, with Backspace and with its Back button, once. The
// runs play the end-to-end levels in the sample game's screens
// ("e2e-menus"), so that level 1 ends by itself; the close's run plays the
// level the e2e-keys data start in.

#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "GameRun.h"
#include "SampleScreens.h"
#include "XDriver.h"
#include "engine/Game.h"
#include "support/FileBytes.h"

namespace {

using E2E::SampleScreen;
using E2E::VirtualPoint;

// Generous bounds for the sanitizer build on a busy machine.
constexpr double kSeconds = 60;
// A person's pause between two key presses: more than a frame, so that two
// taps are two presses and not one.
constexpr int kBetweenKeysMs = 300;
// Between two taps of one key in a burst: SDL takes a key's release for its
// auto-repeat when a press of the key follows within 2 ms of the X server's
// clock, anywhere behind it in the queue, which no person's taps do.
constexpr int kSameKeyAgainMs = 5;
// A burst's taps, two frames of the game each at most: a bound for the
// sanitizer build on a loaded machine, many times the time they take.
constexpr double kSecondsPerBurstTap = 0.25;
// The level 1 record's key in the profile: the map's unique id.
constexpr const char* kLevel1 = "564F524C00000001";
// Pairs of taps queued before a window's close.
constexpr int kQueuedPairs = 500;
// A close ends the game before it plays this many frames, whatever input
// waits; read a tap a frame, the queued taps alone would take a thousand.
constexpr int kCloseFrames = 25;
// Where the game cannot be traced to count its frames: its end (the save,
// and the sanitizer's leak check at exit) may take seconds on a loaded
// machine, but at 40 ms a frame at best the queued taps would take 40 s.
constexpr double kCloseSeconds = 15;
// How long a flood goes on once the game's queue is full: many frames.
constexpr double kFloodSeconds = 3;
// What the log says when the queue is full.
constexpr const char* kRefusal = "presses are refused";

// `pairs` taps of Down and of Up, `apartMs` between pairs, as fast as SDL
// tells taps of one key apart.
void tapDownAndUp(E2E::XDriver& x, int pairs, int apartMs)
{
    for (int i = 0; i < pairs; ++i) {
        x.tap(XK_Down);
        x.tap(XK_Up);
        std::this_thread::sleep_for(std::chrono::milliseconds(std::max(apartMs, kSameKeyAgainMs)));
    }
}

enum class Way { Escape, Backspace, Button };

const char* wayName(Way way)
{
    return way == Way::Escape ? "Escape" : way == Way::Backspace ? "Backspace" : "its button";
}

// One run of the game in a private X server, driven by real events.
class SampleRun {
public:
    SampleRun() { m_run.setDisplay(m_server.name()); }

    // Starts the game and waits for its title screen.
    bool start()
    {
        // Laid out first: that starts the game in this process.
        const int virtualHeight = E2E::sampleVirtualHeight();
        if (virtualHeight == 0 || m_server.name().empty() || !m_run.start({E2E::dataDirectory("e2e-menus")}))
            return false;
        m_x = std::make_unique<E2E::XDriver>(m_server.name());
        if (!m_x->ok() || !m_x->findWindow(m_run.pid(), kSeconds))
            return false;
        m_x->setVirtualHeight(virtualHeight);
        return reaches(SampleScreen::Title, "start");
    }

    // A quick click (press and release sent together) on the widget `path`
    // of the screen.
    void click(SampleScreen screen, const char* path)
    {
        const VirtualPoint at = E2E::widgetCentre(screen, path);
        m_x->moveToVirtual(at.x, at.y);
        m_x->click();
    }
    void tap(unsigned long keysym)
    {
        m_x->tap(keysym);
        std::this_thread::sleep_for(std::chrono::milliseconds(kBetweenKeysMs));
    }
    // `pairs` taps of Down and of Up (the focus ends where it was), `apartMs`
    // between pairs, and then Quit's keys: Down, Down, Return. The number of
    // taps sent.
    int burst(int pairs, int apartMs)
    {
        tapDownAndUp(*m_x, pairs, apartMs);
        m_x->tap(XK_Down);
        std::this_thread::sleep_for(std::chrono::milliseconds(kSameKeyAgainMs));
        m_x->tap(XK_Down);
        m_x->tap(XK_Return);
        return 2 * pairs + 3;
    }
    // Taps as fast as the X server takes them, of keys that do no more on
    // the title than move its focus, each key again no sooner than SDL
    // tells taps of one key apart: until the log says the game's queue is
    // full (kSeconds at most), and then for `seconds`. The number of taps
    // sent.
    int flood(double seconds)
    {
        static constexpr unsigned long kKeys[] = {XK_Down, XK_w, XK_s, XK_Up, XK_a, XK_d, XK_Tab, XK_z};
        const auto clock = std::chrono::steady_clock::now;
        auto end = clock() + std::chrono::duration<double>(kSeconds);
        bool full = false;
        auto look = clock();
        int taps = 0;
        while (clock() < end) {
            // The log is read a few times a second: the taps must be fast.
            if (!full && clock() >= look) {
                look = clock() + std::chrono::milliseconds(100);
                full = m_run.log().find(kRefusal) != std::string::npos;
                if (full)
                    end = clock() + std::chrono::duration<double>(seconds);
            }
            const auto again = clock() + std::chrono::milliseconds(kSameKeyAgainMs);
            for (unsigned long key : kKeys)
                m_x->tap(key);
            taps += int(std::size(kKeys));
            std::this_thread::sleep_until(again);
        }
        return taps;
    }
    // Leaves the screen by the way, `button` being its way back.
    void leave(Way way, SampleScreen screen, const char* button)
    {
        if (way == Way::Escape)
            tap(XK_Escape);
        else if (way == Way::Backspace)
            tap(XK_BackSpace);
        else
            click(screen, button);
    }

    // Waits for the screen; a failure leaves "e2e_<step>.png" behind.
    bool reaches(SampleScreen screen, const std::string& step)
    {
        return E2E::waitForScreen(*m_x, screen, kSeconds, "e2e_" + step);
    }
    // The screen is still shown kSettleFrames later: the way that led to
    // it took one step, not two.
    bool stays(SampleScreen screen)
    {
        return m_run.playsFrames(E2E::kSettleFrames, kSeconds) && E2E::sampleScreen(m_x->capture()) == screen;
    }

    // Ended by the game's stop request, and so with status 0: a normal end.
    bool quits(double seconds = kSeconds)
    {
        return m_run.waitForExit(seconds) && m_run.loggedExitCode() == G2::EXIT_STOP_REQUEST &&
               m_run.exitStatus() == 0;
    }
    E2E::GameRun& run() { return m_run; }

private:
    E2E::XServer m_server;
    E2E::GameRun m_run;
    std::unique_ptr<E2E::XDriver> m_x;
};

TEST(RealInputTest, QuickClicksOnTheTitleButtonsDoWhatTheySay)
{
    SampleRun game;
    ASSERT_TRUE(game.start()) << game.run().log() << game.run().errorOutput();
    game.click(SampleScreen::Title, "menu:options");
    ASSERT_TRUE(game.reaches(SampleScreen::Options, "options_click"));
    game.tap(XK_Escape);
    ASSERT_TRUE(game.reaches(SampleScreen::Title, "options_left"));
    game.click(SampleScreen::Title, "menu:play");
    ASSERT_TRUE(game.reaches(SampleScreen::Levels, "play_click"));
    game.tap(XK_Escape);
    ASSERT_TRUE(game.reaches(SampleScreen::Title, "levels_left"));
    game.click(SampleScreen::Title, "menu:quit");
    EXPECT_TRUE(game.quits()) << game.run().log();
}

TEST(RealInputTest, DownDownReturnFromTheTitleQuits)
{
    SampleRun game;
    ASSERT_TRUE(game.start()) << game.run().log() << game.run().errorOutput();
    game.tap(XK_Down);
    game.tap(XK_Down);
    game.tap(XK_Return);
    EXPECT_TRUE(game.quits()) << "the focus was not on \"Salir\"\n" << game.run().log();
}

TEST(RealInputTest, KeysPressedWhileTheGameIsBusyAllCountInTheirOrder)
{
    // The game stopped for a moment, as on a loaded machine: the taps made
    // meanwhile reach it in one frame, and each counts, in order.
    const struct {
        const char* name;
        int busyFrom; // the first of Down, Down, Return pressed while stopped
    } cases[] = {{"Down, Down, Return", 0}, {"Down, Return", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SampleRun game;
        ASSERT_TRUE(game.start()) << game.run().log() << game.run().errorOutput();
        const unsigned long keys[] = {XK_Down, XK_Down, XK_Return};
        for (int i = 0; i < 3; ++i) {
            if (i == c.busyFrom) {
                game.run().signal(SIGSTOP);
                ASSERT_TRUE(game.run().waitForStop(kSeconds));
            }
            game.tap(keys[i]);
        }
        game.run().signal(SIGCONT);
        EXPECT_TRUE(game.quits()) << "the focus was not on \"Salir\"\n" << game.run().log();
    }
}

TEST(RealInputTest, HundredsOfTapsSentFasterThanTheGameReadsThemAllCountInTheirOrder)
{
    // More events than SDL's own queue holds (128), sent while the game is
    // stopped (they all reach it at once when it goes on), or while it runs
    // but reads a tap a frame. Were one lost, the focus would not end on
    // "Salir", or Return would never come. The game reads a tap a frame: the
    // stopped one takes some 45 s, so the two play at once.
    struct Case {
        const char* name;
        bool stopped;
        int pairs;
        int apartMs;
    };
    const auto play = [](const Case& c) {
        SCOPED_TRACE(c.name);
        SampleRun game;
        ASSERT_TRUE(game.start()) << game.run().log() << game.run().errorOutput();
        if (c.stopped) {
            game.run().signal(SIGSTOP);
            ASSERT_TRUE(game.run().waitForStop(kSeconds));
        }
        const int taps = game.burst(c.pairs, c.apartMs);
        game.run().signal(SIGCONT);
        EXPECT_TRUE(game.quits(kSeconds + taps * kSecondsPerBurstTap)) << "the focus was not on \"Salir\"\n"
                                                                       << game.run().log();
    };
    // Laid out here, once: that runs a game in this process.
    ASSERT_NE(0, E2E::sampleVirtualHeight());
    std::thread running(play, Case{"sent to a running game", false, 50, 5});
    play(Case{"sent to a stopped game", true, 500, 0});
    running.join();
}

TEST(RealInputTest, AWindowClosedBehindHundredsOfQueuedTapsEndsTheGameAtOnce)
{
    // During level 1 (where the e2e-keys data start), a stopped game finds
    // 1,000 taps and then its window's close: the close ends it at once, with
    // the level kept in the profile, however long the taps would take to
    // read (a tap a frame).
    E2E::XServer server;
    ASSERT_FALSE(server.name().empty());
    E2E::GameRun run;
    run.setDisplay(server.name());
    ASSERT_TRUE(run.start({E2E::dataDirectory("e2e-keys")}));
    // Level 1 ends by itself at its portal, which saves; after that only
    // the game's end saves, which adds the level's play time.
    const std::string profile = run.userFolder() + "/P00000000.prop";
    ASSERT_TRUE(E2E::waitForFileText(profile, kLevel1, kSeconds)) << run.log() << run.errorOutput();
    const std::string beforeTheEnd = readFileText(profile);
    E2E::XDriver x(server.name());
    ASSERT_TRUE(x.ok());
    ASSERT_TRUE(x.findWindow(run.pid(), kSeconds));
    run.signal(SIGSTOP);
    ASSERT_TRUE(run.waitForStop(kSeconds));
    tapDownAndUp(x, kQueuedPairs, 0);
    x.closeWindow();
    const E2E::FunctionStop played = run.holdAtFrame(kCloseFrames, kSeconds);
    if (played == E2E::FunctionStop::Untraceable) {
        ASSERT_TRUE(run.waitForExit(kCloseSeconds)) << "the close waited behind the taps\n" << run.log();
    } else {
        EXPECT_TRUE(played == E2E::FunctionStop::Ended) << "the close waited behind the taps\n" << run.log();
        run.signal(SIGCONT);
        ASSERT_TRUE(run.waitForExit(kSeconds));
    }
    EXPECT_EQ(0, run.exitStatus()) << run.errorOutput();
    EXPECT_EQ(G2::EXIT_QUIT_EVENT, run.loggedExitCode());
    const std::string saved = readFileText(profile);
    EXPECT_NE(beforeTheEnd, saved) << "the profile was saved at the close:\n" << saved;
    EXPECT_NE(std::string::npos, saved.find(kLevel1)) << saved;
}

TEST(RealInputTest, AFloodOfTapsToARunningGameSaysItsRefusalOnceNotEveryFrame)
{
    // Taps come for seconds far faster than the game reads them: its queue
    // stays at its limit while the game reads a few events a frame. That is
    // one flood, said once.
    SampleRun game;
    ASSERT_TRUE(game.start()) << game.run().log() << game.run().errorOutput();
    const int taps = game.flood(kFloodSeconds);
    game.run().signal(SIGTERM);
    ASSERT_TRUE(game.quits()) << game.run().log();
    const std::string log = game.run().log();
    const auto lines = [&log](const char* text) {
        int count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    };
    const int refusals = lines(kRefusal);
    EXPECT_GE(refusals, 1) << "the queue was never full: " << taps << " taps sent";
    EXPECT_LE(refusals, 2) << log;
    EXPECT_LE(lines("presses refused while more waited") + lines("taken again"), 2) << log;
}

TEST(RealInputTest, TheOptionsLevelsReplaysAndLevelScreensAreLeftEveryWayOnce)
{
    SampleRun game;
    ASSERT_TRUE(game.start()) << game.run().log() << game.run().errorOutput();
    for (Way way : {Way::Escape, Way::Backspace, Way::Button}) {
        SCOPED_TRACE(wayName(way));
        game.click(SampleScreen::Title, "menu:options");
        ASSERT_TRUE(game.reaches(SampleScreen::Options, "options"));
        game.leave(way, SampleScreen::Options, "panel:back");
        ASSERT_TRUE(game.reaches(SampleScreen::Title, "options_left"));
        EXPECT_TRUE(game.stays(SampleScreen::Title));
        game.click(SampleScreen::Title, "menu:play");
        ASSERT_TRUE(game.reaches(SampleScreen::Levels, "levels"));
        // The replays button stands after Play, where the focus starts.
        if (way == Way::Escape) {
            game.tap(XK_Down);
            game.tap(XK_Return);
        } else {
            game.click(SampleScreen::Levels, "stage:top:demos");
        }
        ASSERT_TRUE(game.reaches(SampleScreen::Replays, "replays"));
        game.leave(way, SampleScreen::Replays, "panel:back");
        ASSERT_TRUE(game.reaches(SampleScreen::Levels, "replays_left"));
        EXPECT_TRUE(game.stays(SampleScreen::Levels)) << "one step back, not two";
        game.leave(way, SampleScreen::Levels, "stage:top:back");
        ASSERT_TRUE(game.reaches(SampleScreen::Title, "levels_left"));
        EXPECT_TRUE(game.stays(SampleScreen::Title));
    }

    // Level 1 ends by itself; "Seguir" leads to level 2, which waits.
    game.click(SampleScreen::Title, "menu:play");
    ASSERT_TRUE(game.reaches(SampleScreen::Levels, "levels"));
    game.tap(XK_Return);
    ASSERT_TRUE(game.reaches(SampleScreen::LevelDone, "level_1_done"));
    game.tap(XK_Return);
    for (Way way : {Way::Escape, Way::Backspace, Way::Button}) {
        SCOPED_TRACE(wayName(way));
        ASSERT_TRUE(game.reaches(SampleScreen::Level, "level"));
        game.leave(way, SampleScreen::Level, "stage:top:menu");
        ASSERT_TRUE(game.reaches(SampleScreen::Levels, "level_left"));
        EXPECT_TRUE(game.stays(SampleScreen::Levels)) << "one step back, not two";
        game.tap(XK_Return);
    }
}

TEST(RealInputTest, TheFinishedLevelsResultIsLeftEveryWayOnce)
{
    for (Way way : {Way::Escape, Way::Backspace, Way::Button}) {
        SCOPED_TRACE(wayName(way));
        SampleRun game;
        ASSERT_TRUE(game.start()) << game.run().log() << game.run().errorOutput();
        game.click(SampleScreen::Title, "menu:play");
        ASSERT_TRUE(game.reaches(SampleScreen::Levels, "levels"));
        game.tap(XK_Return);
        ASSERT_TRUE(game.reaches(SampleScreen::LevelDone, "level_done"));
        game.leave(way, SampleScreen::LevelDone, "menu");
        ASSERT_TRUE(game.reaches(SampleScreen::Levels, "level_done_left"));
        EXPECT_TRUE(game.stays(SampleScreen::Levels)) << "one step back, not two";
    }
}

} // namespace
