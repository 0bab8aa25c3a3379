// The game's program on the end-to-end data, whose game machine plays the
// profile's level at once and quits when a portal ends it: with no input the
// creature falls into level 1's portal; on the next run, at level 2, the
// creature's scripted jump clears the pool and the wall into level 2's
// portal. Each run ends with the stop code (status 0) and leaves the level's
// record in the profile, read back through the profile itself.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "GameRun.h"
#include "engine/Game.h"
#include "game/UserProfile.h"
#include "support/TempFolder.h"

namespace {

constexpr double kRunSeconds = 90;
constexpr uint32_t kUidHigh = 0x564F524C; // the sample maps' uids: "VORL" and the level number

struct Records {
    uint32_t level1 = 0;
    uint32_t level2 = 0;
};

Records recordsIn(const E2E::GameRun& run)
{
    ScopedEnv home("USERPROFILE", run.userRoot().c_str());
    UserProfile profile("vorla");
    return {profile.levelRecordTime(1, kUidHigh), profile.levelRecordTime(2, kUidHigh)};
}

// Runs the end-to-end data until a portal ends the level and the program.
void playUntilAPortal(E2E::GameRun& run)
{
    ASSERT_TRUE(run.start({E2E::dataDirectory("e2e-scripted")}));
    ASSERT_TRUE(run.waitForExit(kRunSeconds)) << "no portal reached:\n" << run.log();
    EXPECT_EQ(0, run.exitStatus()) << "a normal end:\n" << run.errorOutput();
    EXPECT_EQ(G2::EXIT_STOP_REQUEST, run.loggedExitCode());
    for (const char* type : {"JumpSequence", "Impulso", "EnElSuelo", "ConditionPortalDetect", "PortalSelect"})
        EXPECT_FALSE(run.missesType(type)) << type;
}

TEST(PortalRunTest, TheCreatureFallsIntoTheFirstPortalThenJumpsIntoTheSecond)
{
    E2E::GameRun first;
    playUntilAPortal(first);
    if (HasFatalFailure())
        return;
    const Records afterFirst = recordsIn(first);
    EXPECT_GT(afterFirst.level1, 0u) << "level 1's record is kept";
    EXPECT_EQ(0u, afterFirst.level2);

    // The same player again: the profile now names level 2.
    E2E::GameRun second;
    ASSERT_EQ(0, std::system(("cp -r '" + first.userRoot() + "/.tollbeck' '" + second.userRoot() + "/'").c_str()));
    playUntilAPortal(second);
    if (HasFatalFailure())
        return;
    const Records afterSecond = recordsIn(second);
    EXPECT_GT(afterSecond.level2, 0u) << "the jump reached level 2's portal";
    EXPECT_EQ(afterFirst.level1, afterSecond.level1) << "level 1's record stays";
}

} // namespace
