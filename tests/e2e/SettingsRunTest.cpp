// Settings the player chose keep across starts of the game's program: the
// window the profile stores opens when the command line names none.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "GameRun.h"

namespace {

constexpr double kStartSeconds = 60;

// The profile's root file of a new player holding only the video settings:
// a window (not full screen) of the packed size height << 16 | width.
void writeVideoSettings(const E2E::GameRun& run, int width, int height)
{
    ASSERT_EQ(0, system(("mkdir -p '" + run.userFolder() + "'").c_str()));
    std::ofstream(run.userFolder() + "/root.prop") << "last_sn = 0\nbprops = {\n  2 = {\n    10 = 1\n    11 = "
                                                   << (height << 16 | width) << "\n  }\n}\n";
}

TEST(SettingsRunTest, TheStoredWindowSizeOpensWhenTheCommandLineNamesNone)
{
    E2E::GameRun run;
    writeVideoSettings(run, 1024, 768);
    run.useProfileVideo();
    ASSERT_TRUE(run.start({E2E::dataDirectory("sample")}));
    ASSERT_TRUE(run.waitForLog("First frame shown", kStartSeconds)) << run.log() << run.errorOutput();
    EXPECT_NE(std::string::npos, run.log().find("Win: w=1024, h=768,")) << run.log();
}

} // namespace
