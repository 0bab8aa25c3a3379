// The sample game played with real X events, as a person plays it: quick
// clicks (press and release sent together) on the title's buttons do what
// they say, Down, Down, Return from the title quits, and every screen is
// left with Escape, with Backspace and with its Back button, once.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "GameRun.h"
#include "SampleScreens.h"
#include "XDriver.h"
#include "engine/Game.h"
#include "game/UserProfile.h"
#include "support/TempFolder.h"

namespace {

using E2E::SampleScreen;
using E2E::VirtualPoint;

// Generous bounds for the sanitizer build on a busy machine.
constexpr double kSeconds = 60;
// How long a screen left once must stay for no second step to follow.
constexpr int kSettleMs = 1500;
// A person's pause between two key presses: more than a frame, so that two
// taps are two presses and not one.
constexpr int kBetweenKeysMs = 300;
constexpr uint32_t kLevelUidHigh = 0x564F524C;
// A record any run beats (an hour), so that the level ends on the record
// screen.
constexpr uint32_t kSlowRecordMs = 3600000;

enum class Way { Escape, Backspace, Button };

const char* wayName(Way way)
{
    return way == Way::Escape ? "Escape" : way == Way::Backspace ? "Backspace" : "its button";
}

// One run of the game on the sample data in a private X server, driven by
// real events.
class SampleRun {
public:
    // With `slowRecord`, level 1 holds a record any run beats.
    explicit SampleRun(bool slowRecord = false)
    {
        if (slowRecord) {
            ScopedEnv home("USERPROFILE", m_run.userRoot().c_str());
            UserProfile profile("vorla");
            profile.recordLevelTime(1, kLevelUidHigh, kSlowRecordMs);
        }
        m_run.setDisplay(m_server.name());
    }

    // Starts the game and waits for its title screen.
    bool start()
    {
        if (m_server.name().empty() || !m_run.start({E2E::dataDirectory("sample")}))
            return false;
        m_x = std::make_unique<E2E::XDriver>(m_server.name());
        if (!m_x->ok() || !m_x->findWindow(m_run.pid(), kSeconds))
            return false;
        m_x->setVirtualHeight(E2E::kSampleVirtualHeight);
        return reaches(SampleScreen::Title, "start");
    }

    // A quick click: press and release sent together.
    void click(VirtualPoint at)
    {
        m_x->moveToVirtual(at.x, at.y);
        m_x->click();
    }
    void tap(unsigned long keysym)
    {
        m_x->tap(keysym);
        std::this_thread::sleep_for(std::chrono::milliseconds(kBetweenKeysMs));
    }
    void leave(Way way, VirtualPoint button)
    {
        if (way == Way::Escape)
            tap(XK_Escape);
        else if (way == Way::Backspace)
            tap(XK_BackSpace);
        else
            click(button);
    }

    // Waits for the screen; a failure leaves "e2e_<step>.png" behind.
    bool reaches(SampleScreen screen, const std::string& step)
    {
        return E2E::waitForScreen(*m_x, screen, kSeconds, "e2e_" + step);
    }
    // The screen is still shown after a moment: the way that led to it took
    // one step, not two.
    bool stays(SampleScreen screen)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMs));
        return E2E::sampleScreen(m_x->capture()) == screen;
    }

    bool quits()
    {
        return m_run.waitForExit(kSeconds) && m_run.loggedExitCode() == G2::EXIT_STOP_REQUEST;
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
    game.click(E2E::kTitleOptions);
    ASSERT_TRUE(game.reaches(SampleScreen::Options, "options_click"));
    game.tap(XK_Escape);
    ASSERT_TRUE(game.reaches(SampleScreen::Title, "options_left"));
    game.click(E2E::kTitlePlay);
    ASSERT_TRUE(game.reaches(SampleScreen::Levels, "play_click"));
    game.tap(XK_Escape);
    ASSERT_TRUE(game.reaches(SampleScreen::Title, "levels_left"));
    game.click(E2E::kTitleQuit);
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

TEST(RealInputTest, TheOptionsLevelsAndLevelScreensAreLeftEveryWayOnce)
{
    SampleRun game;
    ASSERT_TRUE(game.start()) << game.run().log() << game.run().errorOutput();
    for (Way way : {Way::Escape, Way::Backspace, Way::Button}) {
        SCOPED_TRACE(wayName(way));
        game.click(E2E::kTitleOptions);
        ASSERT_TRUE(game.reaches(SampleScreen::Options, "options"));
        game.leave(way, E2E::kOptionsBack);
        ASSERT_TRUE(game.reaches(SampleScreen::Title, "options_left"));
        EXPECT_TRUE(game.stays(SampleScreen::Title));
        game.click(E2E::kTitlePlay);
        ASSERT_TRUE(game.reaches(SampleScreen::Levels, "levels"));
        game.leave(way, E2E::kLevelsBack);
        ASSERT_TRUE(game.reaches(SampleScreen::Title, "levels_left"));
        EXPECT_TRUE(game.stays(SampleScreen::Title));
    }

    // Level 1 ends at once; "Seguir" leads to level 2, which waits.
    game.click(E2E::kTitlePlay);
    ASSERT_TRUE(game.reaches(SampleScreen::Levels, "levels"));
    game.tap(XK_Return);
    ASSERT_TRUE(game.reaches(SampleScreen::Complete, "level_1_done"));
    game.tap(XK_Return);
    for (Way way : {Way::Escape, Way::Backspace, Way::Button}) {
        SCOPED_TRACE(wayName(way));
        ASSERT_TRUE(game.reaches(SampleScreen::Level, "level"));
        game.leave(way, E2E::kLevelMenu);
        ASSERT_TRUE(game.reaches(SampleScreen::Levels, "level_left"));
        EXPECT_TRUE(game.stays(SampleScreen::Levels)) << "one step back, not two";
        game.tap(XK_Return);
    }
}

TEST(RealInputTest, TheCompleteAndRecordScreensAreLeftEveryWayOnce)
{
    for (SampleScreen screen : {SampleScreen::Complete, SampleScreen::Record})
        for (Way way : {Way::Escape, Way::Backspace, Way::Button}) {
            SCOPED_TRACE(std::string(E2E::screenName(screen)) + " left by " + wayName(way));
            SampleRun game(screen == SampleScreen::Record);
            ASSERT_TRUE(game.start()) << game.run().log() << game.run().errorOutput();
            game.click(E2E::kTitlePlay);
            ASSERT_TRUE(game.reaches(SampleScreen::Levels, "levels"));
            game.tap(XK_Return);
            ASSERT_TRUE(game.reaches(screen, E2E::screenName(screen)));
            game.leave(way, E2E::kCompleteMenu);
            ASSERT_TRUE(game.reaches(SampleScreen::Levels, std::string(E2E::screenName(screen)) + "_left"));
            EXPECT_TRUE(game.stays(SampleScreen::Levels)) << "one step back, not two";
        }
}

} // namespace
