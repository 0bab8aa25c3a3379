// The window size a player keeps in the profile, through starts of the
// game's program on desktops that cannot show it: the game opens another
// window then, but stores nothing over the kept size, whether it ends by a
// signal or by Quit, and a desktop that can show the size opens it again.
// On a portrait desktop, whose own size the options cannot offer, the size
// list stands on the window shown, and accepting its row keeps that size.

#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <signal.h>

#include <string>

#include "GameRun.h"
#include "SampleScreens.h"
#include "XDriver.h"
#include "support/FileBytes.h"

namespace {

constexpr double kStartSeconds = 60;
// The game of the player below `userRoot` on a desktop of its own, its
// window the profile's choice.
class PlayerStart {
public:
    PlayerStart(const std::string& userRoot, int desktopWidth, int desktopHeight)
        : m_server(desktopWidth, desktopHeight), m_run(userRoot), m_x(m_server.name())
    {
        m_run.setDisplay(m_server.name());
        m_run.useProfileVideo();
    }

    // Starts the game and waits for its title; `picture` names the pictures
    // written when a screen does not come.
    void start(const std::string& picture)
    {
        ASSERT_FALSE(m_server.name().empty());
        ASSERT_TRUE(m_run.start({E2E::dataDirectory("sample")}));
        ASSERT_TRUE(m_run.waitForLog("First frame shown", kStartSeconds)) << m_run.log() << m_run.errorOutput();
        ASSERT_TRUE(m_x.ok());
        ASSERT_TRUE(m_x.findWindow(m_run.pid(), kStartSeconds));
        m_x.setVirtualHeight(E2E::sampleVirtualHeight(m_x.width(), m_x.height()));
        m_picture = picture;
        ASSERT_TRUE(reaches(E2E::SampleScreen::Title, "title"));
    }
    bool reaches(E2E::SampleScreen screen, const std::string& step)
    {
        return E2E::waitForScreen(m_x, screen, kStartSeconds, m_picture + "_" + step);
    }
    void click(E2E::SampleScreen screen, const std::string& path)
    {
        const E2E::VirtualPoint at = E2E::widgetCentre(screen, path, m_x.width(), m_x.height());
        m_x.moveToVirtual(at.x, at.y);
        m_x.click();
    }
    // Ends the game by SIGTERM, or by a click on the title's Quit; it must
    // end with status 0.
    void end(bool quit)
    {
        if (quit)
            click(E2E::SampleScreen::Title, "menu:quit");
        else
            m_run.signal(SIGTERM);
        ASSERT_TRUE(m_run.waitForExit(kStartSeconds)) << (quit ? "Quit" : "SIGTERM") << " ends the game";
        EXPECT_EQ(0, m_run.exitStatus()) << m_run.errorOutput();
    }
    // Whether the log says a window of width x height opened.
    bool opened(int width, int height) const
    {
        const std::string win = "Win: w=" + std::to_string(width) + ", h=" + std::to_string(height) + ",";
        return m_run.log().find(win) != std::string::npos;
    }

    // Waits for the size list to stand open (or closed) above its button:
    // the band above it differs from `closed`, a picture taken before it
    // opened, in many pixels (or in none).
    bool sizeListShows(bool open, const E2E::XImagePixels& closed)
    {
        const E2E::VirtualPoint combo =
            E2E::widgetCentre(E2E::SampleScreen::Options, "panel:window:resolution", m_x.width(), m_x.height());
        // A band 200 units wide, from 120 units above the button's top to
        // 10 above it: the list's rows when open, other options when closed.
        int left = 0, top = 0, right = 0, bottom = 0;
        m_x.virtualToWindow(combo.x - 100, combo.y - 30 - 120, &left, &top);
        m_x.virtualToWindow(combo.x + 100, combo.y - 30 - 10, &right, &bottom);
        return E2E::waitUntil(kStartSeconds, [&] {
            const E2E::XImagePixels now = m_x.capture();
            int differing = 0;
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x)
                    differing += now.at(x, y) != closed.at(x, y);
            return open ? differing > (right - left) * (bottom - top) / 4 : differing == 0;
        });
    }

    E2E::GameRun& run() { return m_run; }
    E2E::XDriver& x() { return m_x; }

private:
    E2E::XServer m_server;
    E2E::GameRun m_run;
    E2E::XDriver m_x;
    std::string m_picture;
};

TEST(KeptWindowSizeRunTest, AStartOnADesktopTheKeptSizeDoesNotFitStoresNothingOverIt)
{
    const struct {
        const char* name;
        int desktopWidth, desktopHeight;
        bool fullScreen;
        // The window opened in place of the kept one.
        int openedWidth, openedHeight;
        // A desktop that shows the kept size: a full screen is kept there
        // too, and the kept window opens in its place.
        int laterWidth, laterHeight;
    } cases[] = {
        {"a full screen on a portrait desktop", 768, 1024, true, 640, 512, 1080, 1920},
        {"a window on a small desktop", 800, 600, false, 640, 480, 1920, 1080},
    };
    const int keptWidth = 1024, keptHeight = 768;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder player;
        E2E::storeVideoSettings(E2E::userFolderOf(player.path()), c.fullScreen, keptWidth, keptHeight);
        for (const bool quit : {false, true}) {
            SCOPED_TRACE(quit ? "ended by Quit" : "ended by SIGTERM");
            PlayerStart game(player.path(), c.desktopWidth, c.desktopHeight);
            ASSERT_NO_FATAL_FAILURE(game.start(std::string("kept_size_") + std::to_string(c.desktopWidth) +
                                               (quit ? "_quit" : "_signal")));
            EXPECT_TRUE(game.opened(c.openedWidth, c.openedHeight)) << game.run().log();
            ASSERT_NO_FATAL_FAILURE(game.end(quit));
            const std::string folder = game.run().userFolder();
            EXPECT_EQ(E2E::packedWindowSize(keptWidth, keptHeight), E2E::storedSetting(folder, E2E::kWindowSizeSetting))
                << "the kept size is not the player's to lose:\n" << readFileText(folder + "/root.prop");
            EXPECT_EQ(c.fullScreen ? 0 : 1, E2E::storedSetting(folder, E2E::kWindowedSetting));
        }
        PlayerStart later(player.path(), c.laterWidth, c.laterHeight);
        ASSERT_NO_FATAL_FAILURE(later.start(std::string("kept_size_later_") + std::to_string(c.laterWidth)));
        EXPECT_TRUE(later.opened(keptWidth, keptHeight)) << later.run().log();
        ASSERT_NO_FATAL_FAILURE(later.end(false));
    }
}

// SDL offers a portrait desktop's own size first, then landscape sizes; the
// options cannot show the first, and the row the list stands on is the
// window's size all the same.
TEST(KeptWindowSizeRunTest, OnAPortraitDesktopTheSizeListStandsOnTheWindowShown)
{
    using E2E::SampleScreen;
    TempFolder player;
    E2E::storeVideoSettings(E2E::userFolderOf(player.path()), false, 1024, 768);
    const std::string folder = E2E::userFolderOf(player.path());
    {
        PlayerStart game(player.path(), 1080, 1920);
        ASSERT_NO_FATAL_FAILURE(game.start("portrait_list"));
        ASSERT_TRUE(game.opened(1024, 768)) << game.run().log();
        game.click(SampleScreen::Title, "menu:options");
        ASSERT_TRUE(game.reaches(SampleScreen::Options, "options"));
        const E2E::XImagePixels closed = E2E::stillPicture(game.x(), game.run(), kStartSeconds);
        ASSERT_FALSE(closed.empty()) << "the options screen never stood still";
        closed.writePng("portrait_list_options.png");
        // A click opens the list and gives the size its focus; Return
        // closes it on the row it opened on.
        game.click(SampleScreen::Options, "panel:window:resolution");
        ASSERT_TRUE(game.sizeListShows(true, closed)) << "the click opens the list";
        game.x().capture().writePng("portrait_list_open.png");
        game.x().tap(XK_Return);
        ASSERT_TRUE(game.sizeListShows(false, closed)) << "Return closes it";
        game.x().tap(XK_Escape);
        ASSERT_TRUE(game.reaches(SampleScreen::Title, "back"));
        ASSERT_NO_FATAL_FAILURE(game.end(true));
        EXPECT_EQ(E2E::packedWindowSize(1024, 768), E2E::storedSetting(folder, E2E::kWindowSizeSetting))
            << "the row accepted is the window's size:\n" << readFileText(folder + "/root.prop");
    }
    PlayerStart again(player.path(), 1080, 1920);
    ASSERT_NO_FATAL_FAILURE(again.start("portrait_list_again"));
    EXPECT_TRUE(again.opened(1024, 768)) << again.run().log();
    ASSERT_NO_FATAL_FAILURE(again.end(false));
}

} // namespace
