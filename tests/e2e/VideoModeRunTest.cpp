// The window the game's program opens for the sizes a player asks for, on a
// desktop of 1920 x 1080 that cannot switch its mode (Xvfb): a full screen
// asked at any size shows the whole title at the desktop's size and takes
// real clicks; a size given alone on the command line gets the other from
// the desktop's shape.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameRun.h"
#include "SampleScreens.h"
#include "XDriver.h"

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

} // namespace
