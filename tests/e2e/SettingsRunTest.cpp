// Settings the player chose keep across starts of the game's program: the
// window the profile stores opens when the command line names none, and the
// language and the full screen switch chosen on the options screen, with
// real clicks, hold at the next start. The list of window sizes opens on
// the stored one. The level select's records read in the language chosen.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "GameRun.h"
#include "GameSession.h"
#include "SampleScreens.h"
#include "XDriver.h"
#include "engine/Game.h"
#include "game/UserProfile.h"
#include "ui/ComboBoxWidget.h"
#include "ui/TableWidget.h"

namespace {

constexpr double kStartSeconds = 60;
// The sample maps' uids: "VORL" and the level number.
constexpr uint32_t kUidHigh = 0x564F524C;
// A desktop whose "auto" window, three quarters of it, is GameRun's usual
// 640 x 480, so the screens can be told apart in both runs.
constexpr int kDesktopWidth = 854;
constexpr int kDesktopHeight = 640;

// Pixels that differ between two pictures of one size.
int differingPixels(const E2E::XImagePixels& a, const E2E::XImagePixels& b)
{
    if (a.width != b.width || a.height != b.height)
        return a.width * a.height;
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            n += a.at(x, y) != b.at(x, y);
    return n;
}

// A run of the sample game on the private desktop, driven by clicks.
class OptionsRun {
public:
    OptionsRun(const std::string& display, E2E::GameRun& run) : m_run(run), m_x(display) {}

    bool start()
    {
        if (!m_run.start({E2E::dataDirectory("sample")}) || !m_x.ok() || !m_x.findWindow(m_run.pid(), kStartSeconds))
            return false;
        m_x.setVirtualHeight(E2E::sampleVirtualHeight());
        return reaches(E2E::SampleScreen::Title, "start");
    }
    bool reaches(E2E::SampleScreen screen, const std::string& step)
    {
        return E2E::waitForScreen(m_x, screen, kStartSeconds, "settings_" + step);
    }
    void click(E2E::SampleScreen screen, const std::string& path)
    {
        const E2E::VirtualPoint at = E2E::widgetCentre(screen, path);
        m_x.moveToVirtual(at.x, at.y);
        m_x.click();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    // The screen as it stands with the pointer off the window, once it
    // no longer changes.
    E2E::XImagePixels still()
    {
        m_x.moveTo(-20, -20);
        return E2E::stillPicture(m_x, m_run, kStartSeconds);
    }

private:
    E2E::GameRun& m_run;
    E2E::XDriver m_x;
};

TEST(SettingsRunTest, TheStoredWindowSizeOpensWhenTheCommandLineNamesNone)
{
    E2E::GameRun run;
    run.storeVideoSettings(false, 1024, 768);
    run.useProfileVideo();
    ASSERT_TRUE(run.start({E2E::dataDirectory("sample")}));
    ASSERT_TRUE(run.waitForLog("First frame shown", kStartSeconds)) << run.log() << run.errorOutput();
    EXPECT_NE(std::string::npos, run.log().find("Win: w=1024, h=768,")) << run.log();
}

TEST(SettingsRunTest, TheLanguageAndFullScreenChosenInTheOptionsHoldAtTheNextStart)
{
    E2E::XServer server(kDesktopWidth, kDesktopHeight);
    ASSERT_FALSE(server.name().empty());
    using E2E::SampleScreen;

    // A new player, in a window of the command line's: Spanish, and full
    // screen for the next start.
    E2E::GameRun first;
    first.setDisplay(server.name());
    E2E::XImagePixels spanish, english;
    {
        OptionsRun game(server.name(), first);
        ASSERT_TRUE(game.start()) << first.log() << first.errorOutput();
        spanish = game.still();
        game.click(SampleScreen::Title, "menu:options");
        ASSERT_TRUE(game.reaches(SampleScreen::Options, "options"));
        game.click(SampleScreen::Options, "panel:language:choice:lang_en");
        game.click(SampleScreen::Options, "panel:screen:full");
        game.click(SampleScreen::Options, "panel:back");
        ASSERT_TRUE(game.reaches(SampleScreen::Title, "back"));
        english = game.still();
        game.click(SampleScreen::Title, "menu:quit");
        ASSERT_TRUE(first.waitForExit(kStartSeconds)) << "Quit ends the game";
        EXPECT_EQ(0, first.exitStatus()) << first.errorOutput();
        EXPECT_EQ(G2::EXIT_STOP_REQUEST, first.loggedExitCode());
    }
    EXPECT_GT(differingPixels(spanish, english), 1000) << "the title's texts changed language";

    // The same player again, the command line naming no window.
    E2E::GameRun second;
    second.setDisplay(server.name());
    second.useProfileVideo();
    ASSERT_EQ(0, system(("cp -r '" + first.userRoot() + "/.tollbeck' '" + second.userRoot() + "/'").c_str()));
    OptionsRun game(server.name(), second);
    ASSERT_TRUE(game.start()) << second.log() << second.errorOutput();
    EXPECT_NE(std::string::npos, second.log().find("SetVideo(640,480,0)"))
        << "a window of three quarters of the desktop, not full screen:\n" << second.log();
    const E2E::XImagePixels restarted = game.still();
    EXPECT_LT(differingPixels(restarted, english), 100) << "the title in English, as it was left";
    EXPECT_GT(differingPixels(restarted, spanish), 1000);
}

// The options in a game of this process, the player's stored window size
// far down the list of sizes.
class WindowListTest : public E2E::SessionTest {};

TEST_F(WindowListTest, TheSizeListOpensOnTheCurrentSizeMarkedAndDownMovesFromIt)
{
    // The list of sizes of the whole X screen, whatever ran before.
    ASSERT_TRUE(E2E::setInProcessDesktop(1280, 1024));
    // Next to the smallest size the game shows, which comes last.
    E2E::storeVideoSettings(E2E::userFolderOf(getenv("USERPROFILE")), false, 720, 480);
    ASSERT_TRUE(beginGame());
    E2E::GameSession game(display(), 1024, 768);
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(game.waitFor("title"));
    game.click("SCREENS:title:menu:options");
    ASSERT_TRUE(game.waitFor("options"));
    auto* combo = TollbeckScript::tagCast<G2::ComboBoxWidget>(game.widget("SCREENS:options:panel:window:resolution"));
    ASSERT_NE(nullptr, combo);
    G2::TextListWidget& list = combo->list();
    const int32_t stored = list.rowCount() - 2;
    ASSERT_EQ("720x480", std::string(list.cellText(stored).asText()));
    ASSERT_GE(stored, 8) << "a size below the rows the list shows at first";
    EXPECT_EQ(stored, combo->current());

    // Down to the size's button, Enter opens the list, Down moves on.
    for (int i = 0; i < 12 && !combo->onFocus(); ++i)
        game.tap(XK_Down);
    ASSERT_TRUE(combo->onFocus());
    game.tap(XK_Return);
    ASSERT_TRUE(combo->isOpen());
    EXPECT_EQ(stored, list.selectedRow()) << "the current size is marked";
    EXPECT_TRUE(list.isRowVisible(stored)) << "and shown: the list opens scrolled to it";
    game.tap(XK_Down);
    EXPECT_EQ(stored + 1, list.selectedRow()) << "Down moves from the current size";
    EXPECT_TRUE(list.isRowVisible(stored + 1));
    game.tap(XK_Escape);
    EXPECT_FALSE(combo->isOpen());
    EXPECT_EQ(stored, combo->current()) << "Escape keeps the size";
}

// The level select's records, after the language is switched on the
// options screen with real clicks, read in the language chosen, as its
// heading and its portals do; and again after the way back.
class RecordsLanguageTest : public E2E::SessionTest {};

TEST_F(RecordsLanguageTest, TheRecordsRowsReadInTheLanguageChosen)
{
    ASSERT_TRUE(beginGame());
    E2E::GameSession game(display(), 1024, 768);
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(game.waitFor("title"));
    // A player with both levels' records, listed while the game speaks
    // Spanish, its first language.
    ASSERT_NE(nullptr, game.profile());
    game.profile()->recordLevelTime(1, kUidHigh, 3000);
    game.profile()->recordLevelTime(2, kUidHigh, 5000);
    const struct {
        const char* language;
        const char* first;
        const char* second;
    } switches[] = {
        {"lang_en", "First jump", "Water and wind"},
        {"lang_es", "Primer salto", "Agua y viento"},
    };
    for (const auto& to : switches) {
        SCOPED_TRACE(to.language);
        game.click("SCREENS:title:menu:options");
        ASSERT_TRUE(game.waitFor("options"));
        game.click((std::string("SCREENS:options:panel:language:choice:") + to.language).c_str());
        ASSERT_TRUE(game.step(XK_Escape, "title"));
        // Opened twice: the rows hold at the second visit too.
        for (int visit = 0; visit < 2; ++visit) {
            ASSERT_TRUE(game.step(XK_Return, "levels"));
            auto* records =
                TollbeckScript::tagCast<G2::TableWidget>(game.widget("SCREENS:levels:stage:bottom:records"));
            ASSERT_NE(nullptr, records);
            ASSERT_EQ(2, records->rowCount());
            EXPECT_STREQ(to.first, records->cellValue(0, 0).asText());
            EXPECT_STREQ(to.second, records->cellValue(1, 0).asText());
            ASSERT_TRUE(game.step(XK_Escape, "title"));
        }
    }
    game.finish();
    endGame();
}

} // namespace
