// The game's program run as a player runs it: a stop signal in the middle of
// a level ends it as a stop request, and closing its window (titled "Vorla"),
// or losing it to another program, as a quit, each with the profile saved
// and exit status 0; data that is
// missing or damaged, or a window too small for the game's screens, ends the
// start with a message on stderr and in the log and a non-zero status, never
// a crash.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <string>

#include "GameRun.h"
#include "XDriver.h"
#include "engine/Game.h"
#include "foundation/PackageWriter.h"

namespace {

// Generous bounds for the sanitizer build on a busy machine; the runs end in
// a few seconds.
constexpr double kStartSeconds = 60;
constexpr double kEndSeconds = 30;

// The level 1 record's key in the profile: the map's unique id.
constexpr const char* kLevel1 = "564F524C00000001";

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(GameLifeTest, AStopSignalDuringALevelSavesTheProfileAndExitsZero)
{
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGINT");
        E2E::GameRun run;
        ASSERT_TRUE(run.start({E2E::dataDirectory("e2e-keys")}));
        ASSERT_TRUE(run.waitForLog("First frame shown", kStartSeconds)) << run.log() << run.errorOutput();
        run.signal(sig);
        ASSERT_TRUE(run.waitForExit(kEndSeconds));
        EXPECT_EQ(0, run.exitStatus()) << run.errorOutput();
        EXPECT_EQ(G2::EXIT_STOP_REQUEST, run.loggedExitCode()) << "the log keeps the stop code";
        const std::string profile = readFile(run.userFolder() + "/P00000000.prop");
        EXPECT_NE(std::string::npos, profile.find(kLevel1)) << "level 1 was being played:\n" << profile;
    }
}

TEST(GameLifeTest, TheWindowIsTitledVorlaAndClosingOrLosingItEndsTheGameWithStatusZero)
{
    const struct {
        const char* name;
        void (E2E::XDriver::*end)();
        // What the game says on stderr; null for nothing.
        const char* message;
    } cases[] = {
        {"closed", &E2E::XDriver::closeWindow, nullptr},
        // By another program: no window manager message, only X errors.
        {"destroyed", &E2E::XDriver::destroyWindow, "the window was destroyed"},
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
        ASSERT_TRUE(x.ok());
        ASSERT_TRUE(x.findWindow(run.pid(), kStartSeconds));
        EXPECT_EQ("Vorla", x.title()) << "the caption task bars show";

        (x.*c.end)();
        ASSERT_TRUE(run.waitForExit(kEndSeconds)) << "the game ends";
        EXPECT_EQ(0, run.exitStatus()) << "no signal, no failure:\n" << run.errorOutput();
        EXPECT_EQ(G2::EXIT_QUIT_EVENT, run.loggedExitCode()) << "the log keeps the quit code";
        if (c.message) {
            EXPECT_NE(std::string::npos, run.errorOutput().find(c.message)) << run.errorOutput();
        }
        const std::string profile = readFile(run.userFolder() + "/P00000000.prop");
        EXPECT_NE(std::string::npos, profile.find(kLevel1)) << "the profile was saved:\n" << profile;
    }
}

TEST(GameLifeTest, AProfileFileThatCannotBeReadIsNamedAndLeftAsItIs)
{
    // A FIFO where the player's file should be: opened as a file, it would
    // hold the game before its first frame, deaf to SIGTERM.
    E2E::GameRun run;
    ASSERT_EQ(0, system(("mkdir -p -m 700 '" + run.userFolder() + "'").c_str()));
    const std::string slot = run.userFolder() + "/P00000000.prop";
    ASSERT_EQ(0, mkfifo(slot.c_str(), 0600));
    ASSERT_TRUE(run.start({E2E::dataDirectory("e2e-keys")}));
    ASSERT_TRUE(run.waitForLog("First frame shown", kStartSeconds)) << run.log() << run.errorOutput();
    EXPECT_NE(std::string::npos, run.errorOutput().find("'" + slot + "' cannot be read")) << run.errorOutput();
    EXPECT_NE(std::string::npos, run.log().find(slot)) << "the log says it too";
    run.signal(SIGTERM);
    ASSERT_TRUE(run.waitForExit(kEndSeconds));
    EXPECT_EQ(0, run.exitStatus()) << run.errorOutput();
    struct stat info;
    ASSERT_EQ(0, lstat(slot.c_str(), &info));
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the file is not saved over";
}

// The sample data's files, changed by `change`, packed (entries stored as
// they are) into a data directory below root; its path.
std::string changedSampleData(const std::string& root, const std::function<void(const std::string&)>& change)
{
    const std::string files = root + "/files";
    const std::string data = root + "/changed";
    EXPECT_EQ(0, system(("cp -r '" + E2E::dataDirectory("sample.files") + "' '" + files + "'").c_str()));
    EXPECT_EQ(0, system(("mkdir -p '" + data + "'").c_str()));
    change(files);
    VFS::PackageWriter package;
    EXPECT_TRUE(package.addFolder(files, "", 0)) << package.error();
    EXPECT_TRUE(package.writeFile(data + "/vorla.vfs")) << package.error();
    return data;
}

TEST(GameLifeTest, DataThatCannotBuildTheScreensOrSoundsEndsTheStartWithAMessage)
{
    const struct {
        const char* name;
        std::function<void(const std::string&)> change;
        const char* message;
    } cases[] = {
        // Read without a warning, the rest of the list would be lost: the
        // game machine and its screens among it.
        {"a stray brace in the resource list",
         [](const std::string& files) {
             std::string list = readFile(files + "/vorla.rc");
             const size_t end = list.find("\n}\n");
             ASSERT_NE(std::string::npos, end);
             list.insert(end + 3, "}\n");
             std::ofstream(files + "/vorla.rc", std::ios::binary | std::ios::trunc) << list;
         },
         "the resource list 'vorla.rc' is damaged"},
        {"a damaged sound",
         [](const std::string& files) {
             std::ofstream(files + "/sounds/blip.wav", std::ios::binary | std::ios::trunc) << "RIFF, but no sound";
         },
         "the sound 'sounds/blip.wav'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        E2E::GameRun run;
        ASSERT_TRUE(run.start({changedSampleData(run.userRoot(), c.change)}));
        ASSERT_TRUE(run.waitForExit(kStartSeconds));
        EXPECT_EQ(2, run.exitStatus()) << "the data start code";
        EXPECT_NE(std::string::npos, run.errorOutput().find(c.message)) << run.errorOutput();
        EXPECT_NE(std::string::npos, run.log().find(c.message)) << "the log says it too";
    }
}

TEST(GameLifeTest, MissingOrDamagedDataEndsTheStartWithAMessage)
{
    const struct {
        const char* name;
        const char* package; // null: no package at all
        const char* message;
    } cases[] = {
        {"no data", nullptr, "no game data in"},
        {"not a package", "this is not a package", "is damaged or unreadable"},
        {"empty package", "", "is damaged or unreadable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        E2E::GameRun run;
        const std::string data = run.userRoot() + "/data";
        ASSERT_EQ(0, system(("mkdir -p '" + data + "'").c_str()));
        if (c.package)
            std::ofstream(data + "/vorla.vfs", std::ios::binary) << c.package;
        ASSERT_TRUE(run.start({data}));
        ASSERT_TRUE(run.waitForExit(kStartSeconds));
        EXPECT_EQ(2, run.exitStatus()) << "the data start code";
        EXPECT_NE(std::string::npos, run.errorOutput().find(c.message)) << run.errorOutput();
        EXPECT_NE(std::string::npos, run.log().find(c.message)) << "the log says it too";
    }
}

TEST(GameLifeTest, AWindowTooSmallForTheScreensIsRefusedWithAMessage)
{
    const struct {
        const char* width;
        const char* height;
        const char* message;
    } cases[] = {
        {"-w320", "-h200", "the window of 320x200 is smaller than the smallest the game shows, 640x480"},
        // A square window: its virtual screen (900 x 900) is narrower than
        // the level's bands.
        {"-w800", "-h800", "needs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        E2E::GameRun run;
        run.useProfileVideo();
        ASSERT_TRUE(run.start({c.width, c.height, E2E::dataDirectory("sample")}));
        ASSERT_TRUE(run.waitForExit(kStartSeconds));
        EXPECT_EQ(1, run.exitStatus()) << "the video mode start code";
        EXPECT_NE(std::string::npos, run.errorOutput().find(c.message)) << run.errorOutput();
        EXPECT_NE(std::string::npos, run.log().find(c.message)) << "the log says it too";
    }
}

} // namespace
