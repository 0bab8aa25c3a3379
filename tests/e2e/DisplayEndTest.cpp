// The game's program without a display, or with one that goes away: a start
// with no display to show the game on ends at once, saying so, before the
// player's folder is touched; a display that ends later ends the game with
// its profile kept, however the end and the display's loss meet. Each run
// has an X server of its own, which the test ends; the suite's is left be.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "GameRun.h"
#include "XDriver.h"
#include "XRelay.h"
#include "engine/Game.h"
#include "game/Vorla.h"
#include "platform/sdl/DisplayLoss.h"
#include "support/FileBytes.h"

namespace {

// Generous bounds for the sanitizer build on a busy machine.
constexpr double kStartSeconds = 60;
constexpr double kEndSeconds = 30;

// The level 1 record's key in the profile: the map's unique id.
constexpr const char* kLevel1 = "564F524C00000001";

// A display name no X server answers to: no socket, no lock file.
std::string unusedDisplay()
{
    for (int n = 4000;; ++n) {
        const std::string number = std::to_string(n);
        if (access(("/tmp/.X11-unix/X" + number).c_str(), F_OK) != 0 &&
            access(("/tmp/.X" + number + "-lock").c_str(), F_OK) != 0)
            return ":" + number;
    }
}

bool exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Where a game is held (stopped): between two frames, the next not begun;
// or in a frame, its input read and the rest still to come.
enum class Hold { BetweenFrames, InAFrame };

// DelayedMessageList::dispatch by its mangled name: called once a frame,
// right after the input is read.
constexpr const char* kAfterInputFunction = "_ZN18DelayedMessageList8dispatchEj";

// Holds the game at `hold`: every thread stopped, its main thread at the
// entry of its next frame, or of kAfterInputFunction.
E2E::FunctionStop holdAt(E2E::GameRun& run, Hold hold)
{
    return hold == Hold::BetweenFrames ? run.holdAtFrame(1, kStartSeconds)
                                       : run.holdAt(kAfterInputFunction, 1, kStartSeconds);
}

// A game told to stop has ended as it should: status 0, the stop code in
// the log, the profile saved.
void expectStoppedAndSaved(E2E::GameRun& run)
{
    if (!run.waitForExit(kEndSeconds)) {
        ADD_FAILURE() << "the game spins on the dead connection";
        return;
    }
    EXPECT_EQ(0, run.exitStatus()) << run.ending() << ": " << run.errorOutput();
    EXPECT_EQ(G2::EXIT_STOP_REQUEST, run.loggedExitCode()) << "the log keeps the stop code";
    const std::string profile = readFileText(run.userFolder() + "/P00000000.prop");
    EXPECT_NE(std::string::npos, profile.find(kLevel1)) << "the profile was saved:\n" << profile;
}

TEST(DisplayEndTest, AStartWithNoDisplayEndsAtOnceBeforeThePlayersFilesAreTouched)
{
    const struct {
        const char* name;
        std::optional<std::string> display;
    } cases[] = {
        {"DISPLAY unset", std::nullopt},
        {"DISPLAY naming no server", unusedDisplay()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        E2E::GameRun run;
        run.setVariable("DISPLAY", c.display);
        run.setVariable("WAYLAND_DISPLAY", std::nullopt);
        run.setVariable("SDL_VIDEODRIVER", std::nullopt);
        ASSERT_TRUE(run.start({E2E::dataDirectory("sample")}));
        ASSERT_TRUE(run.waitForExit(kStartSeconds)) << "the game runs where no one sees it";
        EXPECT_EQ(START_NO_DISPLAY, run.exitStatus()) << run.errorOutput();
        const std::string expected = c.display ? "the X display '" + *c.display + "' cannot be reached"
                                               : std::string("DISPLAY is not set");
        EXPECT_NE(std::string::npos, run.errorOutput().find("vorla: no display to show the game on: " + expected))
            << run.errorOutput();
        EXPECT_FALSE(exists(run.userFolder())) << "no log, no lock, no profile read or made";
    }
}

TEST(DisplayEndTest, AVideoDriverThePlayerChoseIsTakenWithoutADisplay)
{
    E2E::GameRun run;
    run.setVariable("DISPLAY", std::nullopt);
    run.setVariable("WAYLAND_DISPLAY", std::nullopt);
    run.setVariable("SDL_VIDEODRIVER", "offscreen");
    ASSERT_TRUE(run.start({E2E::dataDirectory("e2e-keys")}));
    ASSERT_TRUE(run.waitForLog("First frame shown", kStartSeconds)) << run.log() << run.errorOutput();
    run.signal(SIGTERM);
    ASSERT_TRUE(run.waitForExit(kEndSeconds));
    EXPECT_EQ(0, run.exitStatus()) << run.errorOutput();
}

// Makes `played` a player who has played level 1: a game to its first
// frame, ended. Its log is removed, so what the log holds next is the next
// game's.
void playLevel1(E2E::GameRun& played)
{
    ASSERT_TRUE(played.start({E2E::dataDirectory("e2e-keys")}));
    ASSERT_TRUE(played.waitForLog("First frame shown", kStartSeconds)) << played.log() << played.errorOutput();
    played.signal(SIGTERM);
    ASSERT_TRUE(played.waitForExit(kEndSeconds));
    ASSERT_NE(std::string::npos, readFileText(played.userFolder() + "/P00000000.prop").find(kLevel1));
    ASSERT_EQ(0, system(("rm -f '" + played.userFolder() + "'/log-*").c_str()));
}

// The run's player still has the level 1 record: nothing was saved over it.
void expectLevel1Kept(const E2E::GameRun& run)
{
    const std::string profile = readFileText(run.userFolder() + "/P00000000.prop");
    EXPECT_NE(std::string::npos, profile.find(kLevel1)) << "the profile was kept:\n" << profile;
}

TEST(DisplayEndTest, ADisplayLostDuringTheStartEndsTheGameAsALostWindowDoes)
{
    E2E::GameRun played;
    ASSERT_NO_FATAL_FAILURE(playLevel1(played));

    std::optional<E2E::XServer> server(std::in_place);
    ASSERT_FALSE(server->name().empty());
    E2E::GameRun run(played.userRoot());
    run.setDisplay(server->name());
    ASSERT_TRUE(run.start({E2E::dataDirectory("e2e-keys")}));
    // The window is made; the data is still to load.
    ASSERT_TRUE(run.waitForLog("Win: w=", kStartSeconds)) << run.log() << run.errorOutput();
    server.reset();
    ASSERT_TRUE(run.waitForExit(kEndSeconds)) << "the game runs on without its display";
    EXPECT_EQ(0, run.exitStatus()) << run.errorOutput();
    EXPECT_EQ(G2::EXIT_QUIT_EVENT, run.loggedExitCode()) << "the log keeps the quit code";
    EXPECT_NE(std::string::npos, run.errorOutput().find("vorla: the connection to the X display was lost"))
        << run.errorOutput();
    expectLevel1Kept(run);
}

// A desktop's logout: the game is told to end, and its X server ends a
// moment later, while the game saves or shuts its video down.
TEST(DisplayEndTest, AServerEndingWhileTheGameEndsNeverKeepsItRunning)
{
    constexpr int kTries = 10;
    // Both games of a try run side by side, told to end at once.
    constexpr int kDelaysMs[] = {50, 100};
    struct Game {
        std::optional<E2E::XServer> server;
        E2E::GameRun run;
    };
    for (int i = 0; i < kTries; ++i) {
        Game games[std::size(kDelaysMs)];
        for (Game& game : games) {
            game.server.emplace();
            ASSERT_FALSE(game.server->name().empty());
            game.run.setDisplay(game.server->name());
            ASSERT_TRUE(game.run.start({E2E::dataDirectory("e2e-keys")}));
        }
        for (Game& game : games)
            ASSERT_TRUE(game.run.waitForLog("First frame shown", kStartSeconds))
                << game.run.log() << game.run.errorOutput();
        for (Game& game : games)
            game.run.signal(SIGTERM);
        const auto signalled = std::chrono::steady_clock::now();
        for (size_t g = 0; g < std::size(kDelaysMs); ++g) {
            std::this_thread::sleep_until(signalled + std::chrono::milliseconds(kDelaysMs[g]));
            games[g].server.reset();
        }
        for (size_t g = 0; g < std::size(kDelaysMs); ++g) {
            SCOPED_TRACE("the server ends " + std::to_string(kDelaysMs[g]) + " ms after SIGTERM, try " +
                         std::to_string(i + 1));
            expectStoppedAndSaved(games[g].run);
        }
    }
}

// A busy machine holds the game, in a frame or between two, while the stop
// signal comes and its X server ends: when the game runs again, the signal
// was first, whatever its next frame finds of the display. The server
// either quits, or stops taking what the game sends, as it does in the
// instant it ends, which can fall between the game's poll and its write.
TEST(DisplayEndTest, AServerEndingWhileTheGameIsHeldEndsItAsTheSignalAsked)
{
    enum class End { Quits, StopsReading };
    const struct {
        const char* name;
        End end;
        Hold hold;
    } cases[] = {
        {"the server quits, the game held between frames", End::Quits, Hold::BetweenFrames},
        {"the server quits, the game held in a frame", End::Quits, Hold::InAFrame},
        {"the server stops reading, the game held between frames", End::StopsReading, Hold::BetweenFrames},
        {"the server stops reading, the game held in a frame", End::StopsReading, Hold::InAFrame},
    };
    // The games run side by side.
    struct Game {
        std::optional<E2E::XServer> server;
        std::optional<E2E::XRelay> relay;
        E2E::GameRun run;
    };
    Game games[std::size(cases)];
    for (size_t i = 0; i < std::size(cases); ++i) {
        Game& game = games[i];
        game.server.emplace();
        ASSERT_FALSE(game.server->name().empty());
        if (cases[i].end == End::StopsReading) {
            game.relay.emplace(game.server->name());
            ASSERT_FALSE(game.relay->name().empty());
        }
        game.run.setDisplay(game.relay ? game.relay->name() : game.server->name());
        ASSERT_TRUE(game.run.start({E2E::dataDirectory("e2e-keys")}));
    }
    // Started together, then stopped until their case is played: the one
    // under way has the machine to itself.
    for (Game& game : games) {
        ASSERT_TRUE(game.run.waitForLog("First frame shown", kStartSeconds)) << game.run.log() << game.run.errorOutput();
        game.run.signal(SIGSTOP);
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        Game& game = games[i];
        const E2E::FunctionStop held = holdAt(game.run, cases[i].hold);
        if (held == E2E::FunctionStop::Untraceable)
            GTEST_SKIP() << "this system lets no test trace the game, and only a trace holds it at a given point "
                            "of its frame however busy the machine";
        ASSERT_TRUE(held != E2E::FunctionStop::NoFunction) << "the game's program names no such function";
        ASSERT_TRUE(held == E2E::FunctionStop::Stopped)
            << "the game was not held there: " << game.run.ending() << "\n"
            << game.run.errorOutput();
        // Noted before the game runs on.
        game.run.signalMainThread(SIGTERM);
        if (game.relay)
            game.relay->stopReading();
        else
            game.server.reset();
        game.run.signal(SIGCONT);
        expectStoppedAndSaved(game.run);
    }
}

// A game whose display ends while it makes its window: delayMs after the
// log's SetVideo line, which comes just before the window is made.
struct WindowTry {
    std::optional<E2E::XServer> server;
    // Between the game and the server, for a connection that ends half-way.
    std::optional<E2E::XRelay> relay;
    E2E::GameRun run;
    int delayMs = 0;
    bool sawSetVideo = false;
    bool ended = false;
};

// Starts the try's server, its relay when `relayed`, and its game on them.
void startWindowTry(WindowTry& one, bool relayed)
{
    one.server.emplace();
    ASSERT_FALSE(one.server->name().empty());
    if (relayed) {
        one.relay.emplace(one.server->name());
        ASSERT_FALSE(one.relay->name().empty());
    }
    one.run.setDisplay(one.relay ? one.relay->name() : one.server->name());
    ASSERT_TRUE(one.run.start({E2E::dataDirectory("e2e-keys")}));
}

// Runs the started tries side by side: each waits for its game's SetVideo
// line, calls endDisplay(try) delayMs later, then waits for the game's end.
// Nothing is started while they run: processes are forked from this thread.
template <size_t N, class EndDisplay> void endEachAfterSetVideo(WindowTry (&tries)[N], EndDisplay endDisplay)
{
    std::vector<std::thread> watchers;
    for (WindowTry& one : tries)
        watchers.emplace_back([&one, &endDisplay] {
            one.sawSetVideo = one.run.waitForLog("SetVideo(", kStartSeconds);
            std::this_thread::sleep_for(std::chrono::milliseconds(one.delayMs));
            endDisplay(one);
            one.ended = one.run.waitForExit(kEndSeconds);
        });
    for (std::thread& watcher : watchers)
        watcher.join();
}

// The try's game ended as the display's loss, said on stderr, never as a
// crash.
void expectEndedAsTheDisplaysLoss(const WindowTry& one)
{
    ASSERT_TRUE(one.sawSetVideo) << one.run.log() << one.run.errorOutput();
    ASSERT_TRUE(one.ended) << "the game runs on without its display";
    const std::string errors = E2E::withoutAllocatorWarning(one.run.errorOutput());
    EXPECT_NE(-1, one.run.exitStatus()) << one.run.ending();
    EXPECT_EQ(std::string::npos, errors.find("Sanitizer")) << errors;
    EXPECT_TRUE(one.run.exitStatus() == 0 || one.run.exitStatus() == kExitDisplayLost)
        << one.run.exitStatus() << ": " << errors;
    EXPECT_NE(std::string::npos, errors.find("vorla: the connection to the X display was lost")) << errors;
}

// An X server told to end while the game makes its window: the server
// hangs up its clients before it stops taking new ones, and the GL library
// can crash on the dead connection. The game ends as the display's loss,
// said on stderr, never as a crash. Each try has its server ended a little
// later after the log's SetVideo line; several tries run at once, about a
// minute in all.
TEST(DisplayEndTest, AServerEndingWhileTheWindowIsMadeNeverCrashesTheGame)
{
    constexpr int kTries = 50;
    constexpr int kAtOnce = 5;
    constexpr int kLatestEndMs = 400;
    for (int first = 0; first < kTries; first += kAtOnce) {
        WindowTry tries[kAtOnce];
        for (int t = 0; t < kAtOnce; ++t) {
            tries[t].delayMs = (first + t) * kLatestEndMs / (kTries - 1);
            ASSERT_NO_FATAL_FAILURE(startWindowTry(tries[t], false));
        }
        endEachAfterSetVideo(tries, [](WindowTry& one) { one.server.reset(); });
        for (int t = 0; t < kAtOnce; ++t) {
            SCOPED_TRACE("try " + std::to_string(first + t + 1) + ", the server ended " +
                         std::to_string(tries[t].delayMs) + " ms after SetVideo");
            expectEndedAsTheDisplaysLoss(tries[t]);
        }
    }
}

// The game's connection ending half-way while the game makes its window:
// the server stops reading what the game sends, its end still open to poll;
// or a forwarding proxy passes on its server's end, end-of-file first and
// the connection closed a moment later. The GL library can crash on either.
// The game ends as the display's loss, never as a crash, and nothing of the
// player's is saved over. The tries alternate the two ends, each a little
// later after SetVideo; several run at once, about a minute in all.
TEST(DisplayEndTest, AConnectionEndingHalfWayWhileTheWindowIsMadeNeverCrashesTheGame)
{
    constexpr int kTries = 40;
    constexpr int kAtOnce = 5;
    constexpr int kEarliestEndMs = 20;
    constexpr int kLatestEndMs = 150;
    const auto stopsReading = [](int t) { return t % 2 == 0; };
    E2E::GameRun played;
    ASSERT_NO_FATAL_FAILURE(playLevel1(played));
    for (int first = 0; first < kTries; first += kAtOnce) {
        WindowTry tries[kAtOnce];
        for (int t = 0; t < kAtOnce; ++t) {
            WindowTry& one = tries[t];
            const int pair = (first + t) / 2;
            one.delayMs = kEarliestEndMs + pair * (kLatestEndMs - kEarliestEndMs) / (kTries / 2 - 1);
            // Each try's player is the one who played level 1.
            const std::string copy = "mkdir -p '" + one.run.userFolder() + "' && cp -a '" + played.userFolder() +
                                     "'/. '" + one.run.userFolder() + "'/";
            ASSERT_EQ(0, system(copy.c_str()));
            ASSERT_NO_FATAL_FAILURE(startWindowTry(one, true));
        }
        endEachAfterSetVideo(tries, [&](WindowTry& one) {
            if (stopsReading(first + int(&one - tries)))
                one.relay->stopReading();
            else
                one.relay->endOfFileThenClose();
        });
        for (int t = 0; t < kAtOnce; ++t) {
            SCOPED_TRACE(std::string("try ") + std::to_string(first + t + 1) + ", the connection's far end " +
                         (stopsReading(first + t) ? "stopped reading " : "gave end-of-file ") +
                         std::to_string(tries[t].delayMs) + " ms after SetVideo");
            expectEndedAsTheDisplaysLoss(tries[t]);
            expectLevel1Kept(tries[t].run);
        }
    }
}

} // namespace
