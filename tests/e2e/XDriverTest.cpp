// The X-event driver on the game's program: it finds the game's window on a
// private X server, reads the title screen back (written to
// "title_by_x.png" in the build tree for a person to look at) and a click
// held on "Salir" ends the game.

#include <gtest/gtest.h>

#include "GameRun.h"
#include "SampleScreens.h"
#include "XDriver.h"
#include "engine/Game.h"

namespace {

// Generous bounds for the sanitizer build on a busy machine, where a frame
// may take longer than a quick click.
constexpr double kStartSeconds = 60;
constexpr int kHeldClickMs = 500;

TEST(XDriverTest, FindsTheGamesWindowReadsItAndClicksInIt)
{
    // Laid out first: that starts the game in this process.
    const int virtualHeight = E2E::sampleVirtualHeight();
    ASSERT_GT(virtualHeight, 0) << "the sample data could not be laid out, or its screens not told apart";
    E2E::XServer server;
    ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
    E2E::GameRun run;
    run.setDisplay(server.name());
    ASSERT_TRUE(run.start({E2E::dataDirectory("sample")}));
    E2E::XDriver x(server.name());
    ASSERT_TRUE(x.ok()) << "no XTEST on " << server.name();
    ASSERT_TRUE(x.findWindow(run.pid(), kStartSeconds)) << run.errorOutput();
    EXPECT_EQ(640, x.width());
    EXPECT_EQ(480, x.height());
    x.setVirtualHeight(virtualHeight);
    EXPECT_EQ(1133, x.virtualWidth());
    ASSERT_TRUE(E2E::waitForScreen(x, E2E::SampleScreen::Title, kStartSeconds, "xdriver_no_title")) << run.log();
    const E2E::XImagePixels title = x.capture();
    EXPECT_TRUE(title.writePng("title_by_x.png"));

    const E2E::VirtualPoint quit = E2E::widgetCentre(E2E::SampleScreen::Title, "menu:quit");
    x.moveToVirtual(quit.x, quit.y);
    x.click(1, kHeldClickMs);
    ASSERT_TRUE(run.waitForExit(kStartSeconds)) << "the game goes on";
    EXPECT_EQ(G2::EXIT_STOP_REQUEST, run.loggedExitCode()) << run.log();
}

} // namespace
