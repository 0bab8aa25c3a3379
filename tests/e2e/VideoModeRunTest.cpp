// The window the game's program opens for the sizes a player asks for, on a
// desktop of 1920 x 1080 that cannot switch its mode (Xvfb): a full screen
// asked at any size shows the whole title at the desktop's size and takes
// real clicks; a size given alone on the command line gets the other from
// the desktop's shape; the options offer only window sizes the game can
// show and that fit the desktop, and a stored window setting it cannot show
// there (a size, a full screen or "auto" of a desktop no screen's shape
// fits) gives way to one it can instead of ending the start: made once and
// centred, the options showing it as a window. Windows of the 5:4 shape,
// the narrowest the screens are laid out for, start and play.

#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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
#include "support/FileBytes.h"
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

// A desktop's size and the video settings a player keeps (0 x 0 for "auto").
struct KeptVideo {
    int desktopWidth, desktopHeight;
    bool fullScreen;
    int storedWidth, storedHeight;
};

// A run of the game's program on a private desktop of its own.
struct DesktopRun {
    DesktopRun(int width, int height) : server(width, height) { run.setDisplay(server.name()); }
    // On the kept video's desktop, the run's profile keeping its settings
    // for the start to use.
    explicit DesktopRun(const KeptVideo& kept) : DesktopRun(kept.desktopWidth, kept.desktopHeight)
    {
        run.storeVideoSettings(kept.fullScreen, kept.storedWidth, kept.storedHeight);
        run.useProfileVideo();
    }
    E2E::XServer server;
    E2E::GameRun run;
};

TEST(VideoModeRunTest, AStoredWindowTheGameCannotShowGivesWayToOneItCan)
{
    const struct {
        const char* name;
        KeptVideo kept;
        const char* window;
        const char* logged;
    } cases[] = {
        {"a stored size below the smallest", {1920, 1080, false, 720, 400}, "Win: w=1440, h=810,", "720x400"},
        // The display lists it, but its top bar would open above the
        // desktop's top.
        {"a stored size taller than the desktop", {1920, 1080, false, 1600, 1200}, "Win: w=1440, h=810,",
         "1600x1200"},
        // Three quarters of it would be 600 x 450.
        {"auto on a small desktop", {800, 600, false, 0, 0}, "Win: w=640, h=480,", nullptr},
        // Three quarters of it, and the desktop itself, are narrower than
        // any screen's shape: the tallest shape they are laid out for.
        {"auto on a portrait desktop", {1080, 1920, false, 0, 0}, "Win: w=810, h=648,", "cannot show"},
        {"a full screen on a portrait desktop", {1080, 1920, true, 0, 0}, "Win: w=810, h=648,", "cannot show"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DesktopRun game(c.kept);
        ASSERT_FALSE(game.server.name().empty());
        E2E::GameRun& run = game.run;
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

// A desktop smaller than the smallest window either way holds no window the
// game shows: whatever the player keeps, the start ends with status 1 and a
// line naming the desktop and its size, before any video mode is set. A
// window the command line names that is too small is said as that window.
TEST(VideoModeRunTest, ADesktopSmallerThanTheSmallestWindowEndsTheStartAndSaysSo)
{
    const struct {
        const char* name;
        KeptVideo kept;
        // The command line's video instead of the kept one.
        std::vector<std::string> arguments;
        // What is too small: the desktop, which no mode is set on, or the
        // window tried.
        const char* said;
        bool desktop;
    } cases[] = {
        {"auto", {600, 1024, false, 0, 0}, {}, "desktop of 600x1024", true},
        {"a stored 640x480 window", {800, 400, false, 640, 480}, {}, "desktop of 800x400", true},
        {"a full screen", {600, 800, true, 0, 0}, {}, "desktop of 600x800", true},
        {"the command line's full screen", {600, 800, false, 0, 0}, {"-w640", "-h480", "-d32"}, "desktop of 600x800",
         true},
        {"the command line's small window", {600, 1024, false, 0, 0}, {"-w320", "-h200"}, "window of 320x200", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DesktopRun game(c.kept);
        ASSERT_FALSE(game.server.name().empty());
        E2E::GameRun& run = game.run;
        std::vector<std::string> arguments = c.arguments;
        arguments.push_back(E2E::dataDirectory("sample"));
        ASSERT_TRUE(run.start(arguments));
        ASSERT_TRUE(run.waitForExit(kStartSeconds));
        EXPECT_EQ(1, run.exitStatus()) << "the video mode start code";
        const std::string line = std::string("the ") + c.said + " is smaller than the smallest the game shows, 640x480";
        EXPECT_NE(std::string::npos, run.errorOutput().find("vorla: " + line)) << run.errorOutput();
        EXPECT_NE(std::string::npos, run.log().find(line)) << "the log says it too:\n" << run.log();
        if (c.desktop) {
            EXPECT_EQ(std::string::npos, run.log().find("SetVideo(")) << "no video mode set:\n" << run.log();
        }
    }
}

// The yellow of the title's letters, which also marks a ticked switch and
// fills the charge bar.
constexpr uint32_t kYellow = 0xF2D25A;

// Whether each channel of colour (0xRRGGBB) lies within 40 of `to`'s.
bool nearColour(uint32_t colour, uint32_t to)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int(colour >> shift & 0xFF) - int(to >> shift & 0xFF)) > 40)
            return false;
    return true;
}

// Pixels of the full screen switch's mark, drawn only while it is ticked,
// in a picture of the options screen of the window x found.
int fullScreenMarkPixels(const E2E::XDriver& x, const E2E::XImagePixels& picture)
{
    const E2E::VirtualPoint at =
        E2E::widgetCentre(E2E::SampleScreen::Options, "panel:screen:full", x.width(), x.height());
    int cx = 0, cy = 0;
    x.virtualToWindow(at.x, at.y, &cx, &cy);
    // The switch is 60 units square.
    const int half = 30 * x.height() / x.virtualHeight();
    int n = 0;
    for (int y = cy - half; y <= cy + half; ++y)
        for (int x0 = cx - half; x0 <= cx + half; ++x0)
            n += nearColour(picture.at(x0, y), kYellow);
    return n;
}

// Whether the level's charge bar, in a picture of the window x found, shows
// the jump charged in full: only then does its yellow fill span the whole
// track, with no dark rest of the track or its edge at the right end.
bool chargedInFull(const E2E::XDriver& x, const E2E::XImagePixels& picture)
{
    const E2E::VirtualRect bar =
        E2E::widgetRect(E2E::SampleScreen::Level, "stage:top:hud:force", x.width(), x.height());
    // Inside the bar's 2-unit frame, clear of its ends.
    int left = 0, right = 0, y = 0;
    x.virtualToWindow(bar.x + 4, bar.y + bar.h / 2, &left, &y);
    x.virtualToWindow(bar.x + bar.w - 4, bar.y + bar.h / 2, &right, &y);
    for (int at = left; at <= right; ++at)
        if (!nearColour(picture.at(at, y), kYellow))
            return false;
    return right > left;
}

// On a portrait desktop neither a full screen nor the "auto" window has a
// shape the screens are laid out for: the window opened in their place is
// made once, centred as any window the game opens, and the options show it
// as a window; a save keeps the player's setting, which a desktop of another
// shape may show. On a landscape desktop a full screen shows ticked.
TEST(VideoModeRunTest, APortraitDesktopsWindowIsMadeOnceCentredAndTheOptionsShowIt)
{
    const struct {
        const char* name;
        int desktopWidth, desktopHeight;
        // No root file: a new player, whose start is a full screen.
        bool stored;
        bool fullScreen;
        int storedWidth, storedHeight;
        int width, height;
        bool ticked;
    } cases[] = {
        {"a new player", 1080, 1920, false, true, 0, 0, 810, 648, false},
        {"a stored auto window", 1080, 1920, true, false, 0, 0, 810, 648, false},
        // The window the player keeps for starts that are no full screen.
        {"a stored full screen and window size", 1080, 1920, true, true, 1024, 768, 1024, 768, false},
        {"a full screen on a landscape desktop", 1920, 1080, true, true, 0, 0, 1920, 1080, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DesktopRun game(c.desktopWidth, c.desktopHeight);
        ASSERT_FALSE(game.server.name().empty());
        E2E::GameRun& run = game.run;
        if (c.stored)
            run.storeVideoSettings(c.fullScreen, c.storedWidth, c.storedHeight);
        run.useProfileVideo();
        ASSERT_TRUE(run.start({E2E::dataDirectory("sample")}));
        ASSERT_TRUE(run.waitForLog("First frame shown", kStartSeconds)) << run.log() << run.errorOutput();
        const std::string log = run.log();
        size_t modes = 0;
        for (size_t at = log.find("SetVideo("); at != std::string::npos; at = log.find("SetVideo(", at + 1))
            ++modes;
        EXPECT_EQ(1u, modes) << "one window made:\n" << log;

        E2E::XDriver x(game.server.name());
        ASSERT_TRUE(x.ok());
        ASSERT_TRUE(x.findWindow(run.pid(), kStartSeconds));
        EXPECT_EQ(c.width, x.width());
        EXPECT_EQ(c.height, x.height());
        int left = -1, top = -1;
        ASSERT_TRUE(x.position(&left, &top));
        EXPECT_EQ((c.desktopWidth - c.width) / 2, left) << "centred";
        EXPECT_EQ((c.desktopHeight - c.height) / 2, top) << "centred";

        // Options: Down from Play, Return.
        const std::string picture = std::string("portrait_") + std::to_string(c.storedWidth) + "_" +
                                    std::to_string(c.desktopWidth) + (c.stored ? "_stored" : "_new");
        ASSERT_TRUE(E2E::waitForScreen(x, E2E::SampleScreen::Title, kStartSeconds, picture + "_title"));
        x.tap(XK_Down);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        x.tap(XK_Return);
        ASSERT_TRUE(E2E::waitForScreen(x, E2E::SampleScreen::Options, kStartSeconds, picture + "_options"));
        x.setVirtualHeight(E2E::sampleVirtualHeight(x.width(), x.height()));
        const E2E::XImagePixels options = x.capture();
        options.writePng(picture + "_options.png");
        const int mark = fullScreenMarkPixels(x, options);
        if (c.ticked)
            EXPECT_GT(mark, 20) << "full screen shown ticked";
        else
            EXPECT_EQ(0, mark) << "a window shown: the switch unticked";

        run.signal(SIGTERM);
        ASSERT_TRUE(run.waitForExit(kStartSeconds));
        EXPECT_EQ(0, run.exitStatus()) << run.errorOutput();
        // Unset, the windowed flag is 0: full screen.
        EXPECT_EQ(c.fullScreen ? 0 : 1, E2E::storedSetting(run.userFolder(), E2E::kWindowedSetting, 0))
            << "the player's setting kept";
    }
}

// A full screen whose shape fits but whose virtual screen is narrower than
// a screen of the data (the title's name made 1,900 units wide, in loose
// files) gives way, once the data is read, to the one window that holds it,
// 21:9 (1983 x 850 units), centred as the window it replaces was not.
TEST(VideoModeRunTest, AFullScreenTheDataCannotShowGivesWayToACentredWindow)
{
    DesktopRun game(kDesktopWidth, kDesktopHeight);
    ASSERT_FALSE(game.server.name().empty());
    E2E::GameRun& run = game.run;
    const std::string data = run.userRoot() + "/wide";
    ASSERT_EQ(0, system(("cp -r '" + E2E::dataDirectory("sample.files") + "' '" + data + "'").c_str()));
    std::string list = readFileText(data + "/vorla.rc");
    const std::string size = "size = \"600,72\"";
    const size_t at = list.find(size, list.find("  title = Widget: {"));
    ASSERT_NE(std::string::npos, at) << "the title's name";
    list.replace(at, size.size(), "size = \"1900,72\"");
    writeFileText(data + "/vorla.rc", list);
    run.storeVideoSettings(true, 0, 0);
    run.useProfileVideo();
    ASSERT_TRUE(run.start({data}));
    ASSERT_TRUE(run.waitForLog("First frame shown", kStartSeconds)) << run.log() << run.errorOutput();
    ASSERT_NE(std::string::npos, run.log().find("Win: w=1440, h=617,")) << run.log();
    E2E::XDriver x(game.server.name());
    ASSERT_TRUE(x.ok());
    ASSERT_TRUE(x.findWindow(run.pid(), kStartSeconds));
    int left = -1, top = -1;
    ASSERT_TRUE(x.position(&left, &top));
    EXPECT_EQ((kDesktopWidth - 1440) / 2, left);
    EXPECT_EQ((kDesktopHeight - 617) / 2, top);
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

        // Play, Play: level 1, where a jump charged in full reaches the
        // portal. Right is held until the charge bar shows it full, some 25
        // frames, however long a busy machine takes to step them.
        const std::string picture = std::string("five_by_four_") + c.name;
        x.setVirtualHeight(E2E::sampleVirtualHeight(c.width, c.height));
        ASSERT_TRUE(E2E::waitForScreen(x, SampleScreen::Title, kStartSeconds, picture + "_title"));
        x.tap(XK_Return);
        ASSERT_TRUE(E2E::waitForScreen(x, SampleScreen::Levels, kStartSeconds, picture + "_levels"));
        x.tap(XK_Return);
        ASSERT_TRUE(E2E::waitForScreen(x, SampleScreen::Level, kStartSeconds, picture + "_level"));
        EXPECT_TRUE(E2E::waitUntil(kStartSeconds, [&x] { return E2E::findCreature(x.capture()).count >= 4; }))
            << "the creature in view";
        ASSERT_FALSE(chargedInFull(x, x.capture())) << "the charge bar, empty before the key";
        x.keyDown(XK_Right);
        const bool full = E2E::waitUntil(kStartSeconds, [&x] { return chargedInFull(x, x.capture()); });
        x.keyUp(XK_Right);
        ASSERT_TRUE(full) << "the charge bar never showed full";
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
