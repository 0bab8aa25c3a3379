// The game's window lost to another program, destroyed or with its
// connection to the X server cut, ends the game as a closed window does:
// the profile saved, a line on stderr saying what was lost and a status
// that is no signal's.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "GameRun.h"
#include "XDriver.h"
#include "engine/Game.h"

namespace {

constexpr double kStartSeconds = 60;
constexpr double kEndSeconds = 30;
// The level 1 record's key in the profile: the map's unique id.
constexpr const char* kLevel1 = "564F524C00000001";

TEST(WindowLossTest, AWindowLostToAnotherProgramEndsTheGameAsAClosedWindowDoes)
{
    const struct {
        const char* name;
        void (E2E::XDriver::*lose)();
        const char* message;
    } cases[] = {
        {"window destroyed", &E2E::XDriver::destroyWindow, "the window was destroyed"},
        {"connection cut", &E2E::XDriver::killOwner, "the connection to the X display was lost"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        E2E::XServer server;
        ASSERT_FALSE(server.name().empty());
        E2E::GameRun run;
        run.setDisplay(server.name());
        ASSERT_TRUE(run.start({E2E::dataDirectory("e2e-keys")}));
        ASSERT_TRUE(run.waitForLog("First frame shown", kStartSeconds)) << run.log() << run.errorOutput();
        E2E::XDriver x(server.name());
        ASSERT_TRUE(x.findWindow(run.pid(), kStartSeconds));

        (x.*c.lose)();
        ASSERT_TRUE(run.waitForExit(kEndSeconds)) << "a lost window ends the game";
        EXPECT_EQ(0, run.exitStatus()) << "no signal, no failure:\n" << run.errorOutput();
        EXPECT_EQ(G2::EXIT_QUIT_EVENT, run.loggedExitCode()) << run.log();
        EXPECT_NE(std::string::npos, run.errorOutput().find(c.message)) << run.errorOutput();
        std::ifstream slot(run.userFolder() + "/P00000000.prop");
        const std::string profile((std::istreambuf_iterator<char>(slot)), std::istreambuf_iterator<char>());
        EXPECT_NE(std::string::npos, profile.find(kLevel1)) << "the profile was saved:\n" << profile;
    }
}

} // namespace
