// The window the game's program opens for the sizes a player asks for, on a
// desktop of 1920 x 1080 that cannot switch its mode (Xvfb): a full screen
// asked at any size shows the whole title at the desktop's size and takes
// real clicks; a size given alone on the command line gets the other from
// the desktop's shape; the options offer only window sizes the game can
// show and that fit the desktop, and a stored window setting it cannot show
// there (a size, a full screen or "auto" of a desktop no screen's shape
// fits) gives way to one it can instead of ending the start. Windows of the
// 5:4 shape, the narrowest the screens are laid out for, start and play.

#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "GameRun.h"
#include "GameSession.h"
#include "SampleScreens.h"
#include "XDriver.h"
#include "engine/WindowResolutions.h"
#include "game/GameContext.h"
#include "game/UserProfile.h"
#include "game/Vorla.h"
#include "support/TempFolder.h"

namespace {

constexpr double kStartSeconds = 60;
constexpr int kDesktopWidth = 1920;
constexpr int kDesktopHeight = 1080;

TEST(VideoModeRunTest, AFullScreenAskedAtAnySizeShowsTheWholeTitleAndTakesClicks)
{
    using E2E::SampleScreen;
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        // The profile asks for it instead of the command line.
        bool stored;
    } cases[] = {
        {"cmdline_640x480", {"-w640", "-h480", "-d32"}, false},
        {"cmdline_1280x720", {"-w1280", "-h720", "-d32"}, false},
        {"stored_640x480", {}, true},
    };
    // The screens as the game lays them out on the whole desktop.
    const int virtualHeight = E2E::sampleVirtualHeight(kDesktopWidth, kDesktopHeight);
    ASSERT_GT(virtualHeight, 0);
    const E2E::VirtualPoint options = E2E::widgetCentre(SampleScreen::Title, "menu:options", kDesktopWidth, kDesktopHeight);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        E2E::XServer server(kDesktopWidth, kDesktopHeight);
        ASSERT_FALSE(server.name().empty());
        E2E::GameRun run;
        run.setDisplay(server.name());
        std::vector<std::string> arguments = c.arguments;
        if (c.stored) {
            run.storeVideoSettings(true, 640, 480);
            run.useProfileVideo();
        }
        arguments.push_back(E2E::dataDirectory("sample"));
        ASSERT_TRUE(run.start(arguments));
        E2E::XDriver x(server.name());
        ASSERT_TRUE(x.ok());
        ASSERT_TRUE(x.findWindow(run.pid(), kStartSeconds)) << run.log() << run.errorOutput();
        const std::string picture = std::string("fullscreen_") + c.name;
        ASSERT_TRUE(E2E::waitForScreen(x, SampleScreen::Title, kStartSeconds, picture))
            << "the whole title, laid out for the desktop:\n" << run.log();
        x.capture().writePng(picture + ".png");
        EXPECT_EQ(kDesktopWidth, x.width());
        EXPECT_EQ(kDesktopHeight, x.height());

        x.setVirtualHeight(virtualHeight);
        x.moveToVirtual(options.x, options.y);
        x.click();
        EXPECT_TRUE(E2E::waitForScreen(x, SampleScreen::Options, kStartSeconds, picture + "_options"))
            << "a click on Options reaches it";
    }
}

TEST(VideoModeRunTest, ASizeGivenAloneTakesTheOtherFromTheDesktopsShape)
{
    for (const char* size : {"-w1280", "-h720"}) {
        SCOPED_TRACE(size);
        E2E::XServer server(kDesktopWidth, kDesktopHeight);
        ASSERT_FALSE(server.name().empty());
        E2E::GameRun run;
        run.setDisplay(server.name());
        run.useProfileVideo();
        ASSERT_TRUE(run.start({size, E2E::dataDirectory("sample")}));
        ASSERT_TRUE(run.waitForLog("First frame shown", kStartSeconds)) << run.log() << run.errorOutput();
        EXPECT_NE(std::string::npos, run.log().find("Win: w=1280, h=720,")) << run.log();
        E2E::XDriver x(server.name());
        ASSERT_TRUE(x.findWindow(run.pid(), kStartSeconds));
        EXPECT_EQ(1280, x.width());
        EXPECT_EQ(720, x.height());
    }
}

// A run of the game's program on a private desktop of its own.
struct DesktopRun {
    DesktopRun(int width, int height) : server(width, height) { run.setDisplay(server.name()); }
    E2E::XServer server;
    E2E::GameRun run;
};

TEST(VideoModeRunTest, AStoredWindowTheGameCannotShowGivesWayToOneItCan)
{
    const struct {
        const char* name;
        int desktopWidth, desktopHeight;
        bool fullScreen;
        int storedWidth, storedHeight;
        const char* window;
        const char* logged;
    } cases[] = {
        {"a stored size below the smallest", 1920, 1080, false, 720, 400, "Win: w=1440, h=810,", "720x400"},
        // The display lists it, but its top bar would open above the
        // desktop's top.
        {"a stored size taller than the desktop", 1920, 1080, false, 1600, 1200, "Win: w=1440, h=810,",
         "1600x1200"},
        // Three quarters of it would be 600 x 450.
        {"auto on a small desktop", 800, 600, false, 0, 0, "Win: w=640, h=480,", nullptr},
        // Three quarters of it, and the desktop itself, are narrower than
        // any screen's shape: the tallest shape they are laid out for.
        {"auto on a portrait desktop", 1080, 1920, false, 0, 0, "Win: w=810, h=648,", "cannot show"},
        {"a full screen on a portrait desktop", 1080, 1920, true, 0, 0, "Win: w=810, h=648,", "cannot show"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DesktopRun game(c.desktopWidth, c.desktopHeight);
        ASSERT_FALSE(game.server.name().empty());
        E2E::GameRun& run = game.run;
        run.storeVideoSettings(c.fullScreen, c.storedWidth, c.storedHeight);
        run.useProfileVideo();
        ASSERT_TRUE(run.start({E2E::dataDirectory("sample")}));
        ASSERT_TRUE(run.waitForLog("First frame shown", kStartSeconds)) << run.log() << run.errorOutput();
        EXPECT_NE(std::string::npos, run.log().find(c.window)) << run.log();
        if (c.logged) {
            EXPECT_NE(std::string::npos, run.log().find(c.logged)) << "the log says why:\n" << run.log();
        }
        E2E::XDriver x(game.server.name());
        ASSERT_TRUE(x.ok());
        ASSERT_TRUE(x.findWindow(run.pid(), kStartSeconds));
        EXPECT_TRUE(E2E::waitForScreen(x, E2E::SampleScreen::Title, kStartSeconds,
                                       std::string("given_way_") + std::to_string(x.width()) + "x" +
                                           std::to_string(x.height())))
            << "the whole title in the window opened";
    }
}

// Windows of the 5:4 shape, asked on the command line of a large desktop,
// and the "auto" window of a 1280 x 1024 desktop: each starts, and its first
// level is reached and finished with real keys, the creature in view.
TEST(VideoModeRunTest, FiveByFourWindowsStartAndPlay)
{
    using E2E::SampleScreen;
    const struct {
        const char* name;
        int desktopWidth, desktopHeight;
        int width, height;
        // The profile's window with "auto", as a player leaves it who
        // unticked full screen, instead of the command line's size.
        bool storedAuto;
    } cases[] = {
        {"640x512", 2560, 1440, 640, 512, false},
        {"720x576", 2560, 1440, 720, 576, false},
        {"800x640", 2560, 1440, 800, 640, false},
        {"960x768", 2560, 1440, 960, 768, false},
        {"auto_on_1280x1024", 1280, 1024, 960, 768, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DesktopRun game(c.desktopWidth, c.desktopHeight);
        ASSERT_FALSE(game.server.name().empty());
        E2E::GameRun& run = game.run;
        std::vector<std::string> arguments;
        if (c.storedAuto) {
            run.storeVideoSettings(false, 0, 0);
            run.useProfileVideo();
        } else {
            arguments = {"-w" + std::to_string(c.width), "-h" + std::to_string(c.height)};
        }
        arguments.push_back(E2E::dataDirectory("sample"));
        ASSERT_TRUE(run.start(arguments));
        // The screens learnt for the window's size while the game starts.
        EXPECT_GT(E2E::sampleVirtualHeight(c.width, c.height), 0);
        ASSERT_TRUE(run.waitForLog("First frame shown", kStartSeconds)) << run.log() << run.errorOutput();
        E2E::XDriver x(game.server.name());
        ASSERT_TRUE(x.ok());
        ASSERT_TRUE(x.findWindow(run.pid(), kStartSeconds));
        EXPECT_EQ(c.width, x.width());
        EXPECT_EQ(c.height, x.height());

        // Play, Play: level 1, where a jump charged in full (a second, and
        // more for a busy machine) reaches the portal.
        const std::string picture = std::string("five_by_four_") + c.name;
        ASSERT_TRUE(E2E::waitForScreen(x, SampleScreen::Title, kStartSeconds, picture + "_title"));
        x.tap(XK_Return);
        ASSERT_TRUE(E2E::waitForScreen(x, SampleScreen::Levels, kStartSeconds, picture + "_levels"));
        x.tap(XK_Return);
        ASSERT_TRUE(E2E::waitForScreen(x, SampleScreen::Level, kStartSeconds, picture + "_level"));
        // The creature stands before it jumps.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_GE(E2E::findCreature(x.capture()).count, 4) << "the creature in view";
        x.tap(XK_Right, 1300);
        EXPECT_TRUE(E2E::waitForScreen(x, SampleScreen::LevelDone, kStartSeconds, picture + "_level_done"));
        run.signal(SIGTERM);
        ASSERT_TRUE(run.waitForExit(kStartSeconds));
        EXPECT_EQ(0, run.exitStatus()) << run.errorOutput();
    }
}

// The window sizes the options offer on a desktop of width x height; empty
// when the game did not start.
std::vector<std::string> offeredSizes(int width, int height)
{
    E2E::XServer server(width, height);
    if (server.name().empty())
        return {};
    TempFolder user;
    ScopedEnv profile("USERPROFILE", user.path().c_str());
    ScopedEnv display("DISPLAY", server.name().c_str());
    if (!E2E::setInProcessDesktop(width, height))
        return {};
    std::vector<std::string> offered;
    const std::optional<int> finished =
        E2E::playHere({"-w1024", "-h768", E2E::dataDirectory("sample")}, [&offered](Vorla& game, int started) {
            if (started != 0)
                return;
            const G2::WindowResolutions& sizes = game.context().profile().windowResolutions();
            for (int32_t row = 0; row < sizes.count(); ++row)
                offered.emplace_back(sizes.item(row).asText());
        });
    EXPECT_EQ(std::optional<int>(0), finished) << "the game ends with 0, SDL started and the build tree put back";
    return offered;
}

TEST(VideoModeRunTest, TheOptionsOfferOnlyWindowSizesTheGameCanShow)
{
    // A portrait desktop offers its own size, whose virtual screen is too
    // narrow for the screens, beside landscape sizes that fit.
    const std::vector<std::string> offered = offeredSizes(1080, 1920);
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered.end(), std::find(offered.begin(), offered.end(), "1080x1920"));
    EXPECT_NE(offered.end(), std::find(offered.begin(), offered.end(), "1024x768"));
    EXPECT_EQ("auto", offered.front());
}

TEST(VideoModeRunTest, TheOptionsOfferOnlyWindowSizesThatFitTheDesktop)
{
    const std::vector<std::string> offered = offeredSizes(kDesktopWidth, kDesktopHeight);
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ("auto", offered.front());
    for (size_t row = 1; row < offered.size(); ++row) {
        unsigned width = 0, height = 0;
        ASSERT_EQ(2, std::sscanf(offered[row].c_str(), "%ux%u", &width, &height)) << offered[row];
        EXPECT_LE(width, unsigned(kDesktopWidth)) << offered[row];
        EXPECT_LE(height, unsigned(kDesktopHeight)) << offered[row];
    }
    EXPECT_NE(offered.end(), std::find(offered.begin(), offered.end(), "1440x1080")) << "the tallest that fits";
}

} // namespace
