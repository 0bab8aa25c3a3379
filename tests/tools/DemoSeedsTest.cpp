// Runs the demo seed writer: its demos are whole files as the recorder keeps
// them, input events only, each on the frame it arrived.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include "foundation/FileDiskIO.h"
#include "game/DemoFile.h"
#include "support/TempFolder.h"

TEST(DemoFileSeeds, AreWholeDemosOfRecordedInputEvents)
{
    TempFolder folder;
    const std::string command = std::string(DEMO_FILE_SEEDS_PATH) + " " + folder.file("seeds");
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;

    for (const char* name : {"empty", "key_jumps", "mouse_drag", "joystick", "long_play"}) {
        FileDiskIO in(folder.file(std::string("seeds/") + name).c_str(), false);
        DemoRecord demo;
        ASSERT_TRUE(readDemo(demo, in)) << name;
        EXPECT_EQ(in.size(), demoFileSize(uint32_t(demo.events.size()))) << name;
        for (const InputRecord& record : demo.events)
            EXPECT_TRUE(isReplayableEvent(record.event)) << name << " frame " << record.frame;
    }

    FileDiskIO in(folder.file("seeds/key_jumps").c_str(), false);
    DemoRecord jumps;
    ASSERT_TRUE(readDemo(jumps, in));
    std::vector<uint32_t> frames;
    for (const InputRecord& record : jumps.events)
        frames.push_back(record.frame);
    EXPECT_EQ(frames, (std::vector<uint32_t>{2, 32, 51, 51, 53, 53})) << "the quit of frame 32 is not kept";
}
