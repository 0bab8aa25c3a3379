// The game's program run as a player runs it, with player's files that are
// not as the game left them, that cannot be saved, or no home folder to keep
// them in: what it says on stderr, its exit status and what it leaves on
// disk. Without a home folder the game is played, and quit, with the
// player's keys, and a level is recorded, which is not kept.

#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "GameRun.h"
#include "SampleScreens.h"
#include "XDriver.h"
#include "game/UserProfile.h"
#include "game/Vorla.h"
#include "support/FileBytes.h"
#include "support/ReadOnlyFolder.h"

namespace {

// Generous bounds for the sanitizer build on a busy machine.
constexpr double kStartSeconds = 60;
constexpr double kEndSeconds = 30;
// A person's pause between two key presses: more than a frame.
constexpr int kBetweenKeysMs = 300;
// Left held this long on the level select jumps into the portal of level 1.
constexpr int kJumpToPortalMs = 560;

size_t occurrences(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// Every path below folder with its size, one a line, sorted.
std::string listing(const std::string& folder)
{
    std::string text;
    if (FILE* find = popen(("cd '" + folder + "' && find . -printf '%p %s\\n' | sort").c_str(), "r")) {
        char line[4096];
        while (std::fgets(line, sizeof line, find))
            text += line;
        pclose(find);
    }
    return text;
}

// The sample maps' uids: "VORL" and the level number.
constexpr uint32_t kUidHigh = 0x564F524C;

struct Records {
    uint32_t level1 = 0;
    uint32_t level2 = 0;
};

// The record times of levels 1 and 2 that the player's file `name` of
// folder holds, read by the game's own profile from a copy of it beside the
// root file.
Records recordsIn(const std::string& folder, const std::string& name)
{
    TempFolder user;
    const std::string copy = E2E::userFolderOf(user.path());
    EXPECT_EQ(0, system(("mkdir -p '" + copy + "' && cp '" + folder + "/root.prop' '" + copy + "/' && cp '" +
                         folder + "/" + name + "' '" + copy + "/P00000000.prop'")
                            .c_str()));
    ScopedEnv home("USERPROFILE", user.path().c_str());
    UserProfile profile("vorla");
    return {profile.levelRecordTime(1, kUidHigh), profile.levelRecordTime(2, kUidHigh)};
}

// Bytes that, said raw, would set the terminal's title and colour, and how
// the game says them.
const std::string kEscapes = "\033]2;TITLE\007\033[31mred";
const std::string kPrinted = "\\x1B]2;TITLE\\x07\\x1B[31mred";

// Whether text holds an escape or a bell byte.
bool holdsRawEscapes(const std::string& text)
{
    return text.find_first_of("\033\007") != std::string::npos;
}

// The records of levels 1 and 2 that the player's previous copy keeps.
constexpr Records kKeptRecords{4200, 5300};

// Gives the player of run kKeptRecords and leaves them only in the previous
// copy of the slot's file, as a start that set the file aside and ended
// before its first save leaves them. False when the file could not move.
bool leaveOnlyThePreviousCopy(const E2E::GameRun& run)
{
    {
        ScopedEnv home("USERPROFILE", run.userRoot().c_str());
        UserProfile profile("vorla");
        profile.recordLevelTime(1, kUidHigh, kKeptRecords.level1);
        profile.recordLevelTime(2, kUidHigh, kKeptRecords.level2);
    }
    const std::string slot = run.userFolder() + "/P00000000.prop";
    return std::rename(slot.c_str(), (slot + ".prev").c_str()) == 0;
}

// Runs the game on data until its window shows (the profile is read by
// then), then stops it as a desktop's logout does.
void runToTheWindowAndStop(E2E::GameRun& run, const std::string& data)
{
    E2E::XServer server;
    ASSERT_FALSE(server.name().empty());
    run.setDisplay(server.name());
    ASSERT_TRUE(run.start({data}));
    E2E::XDriver x(server.name());
    ASSERT_TRUE(x.ok());
    ASSERT_TRUE(x.findWindow(run.pid(), kStartSeconds)) << run.errorOutput();
    run.signal(SIGTERM);
    ASSERT_TRUE(run.waitForExit(kEndSeconds));
}

// The game run by a player on a copy of a data directory below the run's
// user root, in an X server of its own, with real keys and clicks.
struct RunOnACopy {
    E2E::XServer server;
    E2E::GameRun run;
    E2E::XDriver x{server.name()};
    // The copy, and a listing of it before the start.
    std::string data;
    std::string before;

    // Copies the data directory `name`, starts the game on the copy with
    // USERPROFILE and HOME as given (none: unset), and waits for its title.
    void start(const char* name, std::optional<std::string> userProfile, std::optional<std::string> home)
    {
        // Laid out first: that starts the game in this process.
        const int virtualHeight = E2E::sampleVirtualHeight();
        ASSERT_NE(0, virtualHeight);
        ASSERT_FALSE(server.name().empty());
        run.setDisplay(server.name());
        data = run.userRoot() + "/data";
        ASSERT_EQ(0, system(("cp -r '" + E2E::dataDirectory(name) + "' '" + data + "'").c_str()));
        before = listing(data);
        run.setVariable("USERPROFILE", std::move(userProfile));
        run.setVariable("HOME", std::move(home));
        ASSERT_TRUE(run.start({data}));
        ASSERT_TRUE(x.ok());
        ASSERT_TRUE(x.findWindow(run.pid(), kStartSeconds)) << run.errorOutput();
        x.setVirtualHeight(virtualHeight);
        ASSERT_TRUE(reaches(E2E::SampleScreen::Title));
    }

    // Waits for the screen; a failure leaves "e2e_copy_<screen>.png".
    bool reaches(E2E::SampleScreen screen)
    {
        return E2E::waitForScreen(x, screen, kStartSeconds, std::string("e2e_copy_") + E2E::screenName(screen));
    }
    // A tap and a person's pause after it.
    void tap(unsigned long key)
    {
        x.tap(key);
        std::this_thread::sleep_for(std::chrono::milliseconds(kBetweenKeysMs));
    }
    // A quick click on the widget `path` of the screen.
    void click(E2E::SampleScreen screen, const char* path)
    {
        const E2E::VirtualPoint at = E2E::widgetCentre(screen, path);
        x.moveToVirtual(at.x, at.y);
        x.click();
    }
    // From the title, Down, Down, Return: Quit, and the game ends with
    // status 0. A game still running leaves "e2e_copy_not_quit.png".
    void quitFromTheTitle()
    {
        for (unsigned long key : {XK_Down, XK_Down, XK_Return})
            tap(key);
        if (!run.waitForExit(kEndSeconds)) {
            const E2E::XImagePixels shown = x.capture();
            shown.writePng("e2e_copy_not_quit.png");
            FAIL() << "the title's Quit ends the game; it shows the " << E2E::screenName(E2E::sampleScreen(shown))
                   << " screen";
        }
        EXPECT_EQ(0, run.exitStatus()) << run.errorOutput();
    }
};

} // namespace

TEST(ProfileFilesRunTest, AFailedSaveIsSaidOnceOnStderrAndTheExitStatusIsNotZero)
{
    const struct {
        const char* name;
        bool permissions; // depends on permissions: skipped for root
        bool readOnlyMount; // the folder on a read-only file system, where no log is kept either
        const char* folderMode;
        const char* inTheWay;
        const char* file;
        const char* cause;
    } cases[] = {
        {"a folder in the way of the slot's temporary file", false, false, "700", "P00000000.prop.tmp",
         "P00000000.prop", ".tmp' is in the way: Is a directory)"},
        {"a read-only folder", true, false, "500", nullptr, "root.prop", "Permission denied)"},
        {"a folder on a read-only file system", false, true, "700", nullptr, "root.prop",
         "root.prop.tmp' cannot be made: Read-only file system)"},
    };
    std::string notRun;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.permissions && ::geteuid() == 0)
            continue; // root writes into read-only folders
        E2E::GameRun run;
        const std::string folder = run.userFolder();
        ASSERT_EQ(0, system(("mkdir -p '" + folder + "'").c_str()));
        if (c.readOnlyMount) {
            const std::string skipped = runSeeingFolderReadOnly(folder, [] { return std::string(); }).skipped;
            if (!skipped.empty()) {
                notRun += std::string(c.name) + ": " + skipped + "\n";
                continue;
            }
            run.seeUserFolderReadOnly();
        }
        if (c.inTheWay) {
            ASSERT_EQ(0, system(("mkdir '" + folder + "/" + c.inTheWay + "'").c_str()));
        }
        ASSERT_EQ(0, system(("chmod " + std::string(c.folderMode) + " '" + folder + "'").c_str()));
        runToTheWindowAndStop(run, E2E::dataDirectory("e2e-keys"));
        EXPECT_EQ(0, system(("chmod 700 '" + folder + "'").c_str()));
        EXPECT_EQ(FINISH_PROFILE_NOT_SAVED, run.exitStatus()) << run.errorOutput();
        const std::string said = "vorla: cannot save the profile file '" + folder + "/" + c.file + "' (";
        EXPECT_EQ(1u, occurrences(run.errorOutput(), said)) << run.errorOutput();
        EXPECT_NE(std::string::npos, run.errorOutput().find(c.cause)) << run.errorOutput();
        if (!c.permissions && !c.readOnlyMount) {
            EXPECT_EQ(FINISH_PROFILE_NOT_SAVED, run.loggedExitCode()) << "the log's last line gives the code";
        }
    }
    if (!notRun.empty())
        GTEST_SKIP() << notRun;
}

TEST(ProfileFilesRunTest, AHandEditedFileIsSetAsideWithWordsAndOneReadUpToAStrayBraceIsKeptAsItWas)
{
    E2E::GameRun run;
    const std::string folder = run.userFolder();
    ASSERT_EQ(0, system(("mkdir -p -m 700 '" + folder + "'").c_str()));
    // The player changed the root file and kept its integrity line.
    const std::string edited = "# md5 0123456789abcdef0123456789abcdef\ncurrent = 0\nlast_sn = 7\n";
    writeFileText(folder + "/root.prop", edited);
    writeFileText(folder + "/root.prop.prev", "current = 0\nlast_sn = 1\n");
    // A file from before the integrity line, edited by hand: what follows
    // the stray brace is not read, and the next save would lose it.
    const std::string braced = "ok = 1\nsn = 1\nname = Ana\n}\nlevels = { 0000000000000001 = { 1 = { 1 = 1 } } }\n";
    writeFileText(folder + "/P00000000.prop", braced);
    runToTheWindowAndStop(run, E2E::dataDirectory("e2e-keys"));
    EXPECT_EQ(0, run.exitStatus()) << run.errorOutput();

    const std::string root = folder + "/root.prop";
    EXPECT_EQ(1u, occurrences(run.errorOutput(),
                              "vorla: the profile file '" + root +
                                  "' is damaged (integrity line does not match): it was set aside as '" + root +
                                  ".corrupt'; its previous copy '" + root + ".prev' was read in its place\n"))
        << run.errorOutput();
    EXPECT_EQ(edited, readFileText(root + ".corrupt"));
    const std::string slot = folder + "/P00000000.prop";
    EXPECT_EQ(1u, occurrences(run.errorOutput(),
                              "vorla: the profile file '" + slot + "' could not be read whole: the '}' on line 4 "
                              "closes no block, and what follows it was not read; the file as it was is kept as '" +
                                  slot + ".corrupt'\n"))
        << run.errorOutput();
    EXPECT_EQ(braced, readFileText(slot + ".corrupt"));
    EXPECT_NE(std::string::npos, readFileText(slot).find("name = Ana"));
}

TEST(ProfileFilesRunTest, APreviousCopyReadOnlyUpToAStrayBraceInPlaceOfADamagedFileIsKeptWhole)
{
    E2E::GameRun first;
    const std::string folder = first.userFolder();
    ASSERT_EQ(0, system(("mkdir -p -m 700 '" + folder + "'").c_str()));
    // Both files cut in half; their previous copies edited by hand, without
    // the integrity line, a '}' left before the store's keys and before the
    // player's two level records.
    const std::string damaged = "# md5 0123456789abcdef0123456789abcdef\nok = 1\nsn = 1\nlevels = {\n";
    writeFileText(folder + "/root.prop", damaged);
    writeFileText(folder + "/P00000000.prop", damaged);
    const std::string rootPrevious = "current = 0\nlast_sn = 1\n}\nbprops = { 5 = { 1 = 7 } }\n";
    const std::string slotPrevious = "ok = 1\nsn = 1\nname = Ana\n}\nlevels = {\n"
                                     "  0000000000000001 = { bprops = { 1 = { 1 = 1 } } }\n"
                                     "  0000000000000002 = { bprops = { 1 = { 1 = 2 } } }\n}\n";
    writeFileText(folder + "/root.prop.prev", rootPrevious);
    writeFileText(folder + "/P00000000.prop.prev", slotPrevious);

    // A start that ends, and one that plays level 1 and ends.
    runToTheWindowAndStop(first, E2E::dataDirectory("e2e-keys"));
    EXPECT_EQ(0, first.exitStatus()) << first.errorOutput();
    for (const auto& [name, line] : {std::pair<std::string, int>{"root.prop", 3}, {"P00000000.prop", 4}}) {
        const std::string path = folder + "/" + name;
        EXPECT_EQ(1u, occurrences(first.errorOutput(),
                                  "vorla: the profile file '" + path + "' is damaged (integrity line does not "
                                  "match): it was set aside as '" + path + ".corrupt'; its previous copy '" + path +
                                  ".prev' was read in its place, but only up to the '}' on line " +
                                  std::to_string(line) + ", which closes no block; the previous copy as it was is "
                                  "kept as '" + path + ".prev.corrupt'\n"))
            << first.errorOutput();
    }
    E2E::GameRun second(first.userRoot());
    runToTheWindowAndStop(second, E2E::dataDirectory("e2e-keys"));
    EXPECT_EQ(0, second.exitStatus()) << second.errorOutput();
    EXPECT_EQ(rootPrevious, readFileText(folder + "/root.prop.prev.corrupt"));
    EXPECT_EQ(slotPrevious, readFileText(folder + "/P00000000.prop.prev.corrupt"));
    EXPECT_NE(std::string::npos, readFileText(folder + "/P00000000.prop").find("name = Ana"));
}

TEST(ProfileFilesRunTest, AMissingFileIsReadFromItsPreviousCopyAndItsRecordsOutliveTheNextStarts)
{
    E2E::GameRun first;
    const std::string folder = first.userFolder();
    ASSERT_TRUE(leaveOnlyThePreviousCopy(first));
    const std::string slot = folder + "/P00000000.prop";

    // A start that ends, and another that ends: each saves.
    runToTheWindowAndStop(first, E2E::dataDirectory("e2e-keys"));
    EXPECT_EQ(0, first.exitStatus()) << first.errorOutput();
    EXPECT_EQ(1u, occurrences(first.errorOutput(), "vorla: the profile file '" + slot + "' is missing; its previous "
                                                   "copy '" + slot + ".prev' was read in its place\n"))
        << first.errorOutput();
    E2E::GameRun second(first.userRoot());
    runToTheWindowAndStop(second, E2E::dataDirectory("e2e-keys"));
    EXPECT_EQ(0, second.exitStatus()) << second.errorOutput();
    EXPECT_EQ(std::string::npos, second.errorOutput().find("profile file")) << second.errorOutput();

    for (const char* name : {"P00000000.prop", "P00000000.prop.prev"}) {
        SCOPED_TRACE(name);
        const Records kept = recordsIn(folder, name);
        EXPECT_EQ(kKeptRecords.level1, kept.level1);
        EXPECT_EQ(kKeptRecords.level2, kept.level2);
    }
}

TEST(ProfileFilesRunTest, ASlotFileThatIsALinkToNothingIsSaidWithItsTargetAndItsPreviousCopyIsRead)
{
    E2E::GameRun run;
    const std::string folder = run.userFolder();
    // The file moved by hand to a disk that is not there now, a link left
    // at its name; the disk's name holds a terminal's escapes.
    ASSERT_TRUE(leaveOnlyThePreviousCopy(run));
    const std::string slot = folder + "/P00000000.prop";
    const std::string elsewhere = run.userRoot() + "/elsewhere";
    ASSERT_EQ(0, ::symlink((elsewhere + kEscapes + "/P00000000.prop").c_str(), slot.c_str()));

    runToTheWindowAndStop(run, E2E::dataDirectory("e2e-keys"));
    EXPECT_EQ(0, run.exitStatus()) << run.errorOutput();
    const std::string printed = elsewhere + kPrinted + "/P00000000.prop";
    EXPECT_EQ(1u, occurrences(run.errorOutput(), "vorla: the profile file '" + slot + "' is a link to nothing ('" +
                                                     printed + "'); its previous copy '" + slot +
                                                     ".prev' was read in its place\n"))
        << run.errorOutput();
    EXPECT_EQ(1u, occurrences(run.log(), "'" + slot + "' is a link to nothing ('" + printed + "')")) << run.log();
    EXPECT_FALSE(holdsRawEscapes(run.errorOutput())) << ::testing::PrintToString(run.errorOutput());
    EXPECT_FALSE(holdsRawEscapes(run.log())) << ::testing::PrintToString(run.log());
    struct stat info;
    ASSERT_EQ(0, ::lstat(slot.c_str(), &info));
    EXPECT_TRUE(S_ISREG(info.st_mode)) << "saved in the folder, not through the link";
    EXPECT_NE(0, ::lstat((elsewhere + kEscapes).c_str(), &info));
    const Records kept = recordsIn(folder, "P00000000.prop");
    EXPECT_EQ(kKeptRecords.level1, kept.level1);
    EXPECT_EQ(kKeptRecords.level2, kept.level2);
}

TEST(ProfileFilesRunTest, DamagedCopiesAfterNumbersOf18And19DigitsEachKeepTheirOwnName)
{
    E2E::GameRun first;
    const std::string folder = first.userFolder();
    ASSERT_EQ(0, system(("mkdir -p -m 700 '" + folder + "'").c_str()));
    const std::string slot = folder + "/P00000000.prop";
    // Left by a hand or another program.
    writeFileText(slot + ".999999999999999999.corrupt", "planted 18\n");
    writeFileText(slot + ".1000000000000000000.corrupt", "planted 19\n");

    // Three starts, each finding the slot file damaged anew.
    std::string damage[3];
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        E2E::GameRun run(first.userRoot());
        damage[start] = "# md5 0123456789abcdef0123456789abcdef\nok = 1\nname = Damage" + std::to_string(start) + "\n";
        writeFileText(slot, damage[start]);
        runToTheWindowAndStop(run, E2E::dataDirectory("e2e-keys"));
        EXPECT_EQ(0, run.exitStatus()) << run.errorOutput();
        const std::string copy = slot + ".100000000000000000" + std::to_string(start + 1) + ".corrupt";
        EXPECT_EQ(1u, occurrences(run.errorOutput(), "it was set aside as '" + copy + "'")) << run.errorOutput();
        if (start == 0) {
            EXPECT_EQ("planted 19\n", readFileText(slot + ".1000000000000000000.corrupt"));
        }
    }
    // The newest three, each with its own damage.
    for (int start = 0; start < 3; ++start)
        EXPECT_EQ(damage[start], readFileText(slot + ".100000000000000000" + std::to_string(start + 1) + ".corrupt"));
    EXPECT_EQ(std::string::npos, listing(folder).find("99999")) << listing(folder);
    EXPECT_EQ(std::string::npos, listing(folder).find("1000000000000000000.corrupt")) << listing(folder);
}

TEST(ProfileFilesRunTest, ALinkAtTheDayLogsNameIsNotFollowedAndIsSaidOnce)
{
    E2E::GameRun run;
    const std::string folder = run.userFolder();
    ASSERT_EQ(0, system(("mkdir -p -m 700 '" + folder + "'").c_str()));
    // A name that holds a terminal's escapes.
    const std::string outside = run.userRoot() + "/outside" + kEscapes + ".log";
    writeFileText(outside, "kept\n");
    // Today's name, and tomorrow's should the run pass midnight.
    std::vector<std::string> days;
    for (const std::time_t time : {std::time(nullptr), std::time(nullptr) + 86400}) {
        std::tm date{};
        localtime_r(&time, &date);
        char name[64];
        std::snprintf(name, sizeof name, "log-%04d%02d%02d.log", date.tm_year + 1900, date.tm_mon + 1, date.tm_mday);
        days.push_back(folder + "/" + name);
        ASSERT_EQ(0, ::symlink(outside.c_str(), days.back().c_str()));
    }

    runToTheWindowAndStop(run, E2E::dataDirectory("e2e-keys"));
    EXPECT_EQ(0, run.exitStatus()) << run.errorOutput();
    EXPECT_EQ("kept\n", readFileText(outside));
    size_t said = 0;
    for (const std::string& day : days) {
        const size_t n = occurrences(run.errorOutput(), "vorla: the log file '" + day + "' is a link to '" +
                                                            run.userRoot() + "/outside" + kPrinted +
                                                            ".log'; it is left as it is, and no line goes to it\n");
        EXPECT_LE(n, 1u) << run.errorOutput();
        said += n;
        struct stat info;
        ASSERT_EQ(0, ::lstat(day.c_str(), &info));
        EXPECT_TRUE(S_ISLNK(info.st_mode));
    }
    EXPECT_GE(said, 1u) << run.errorOutput();
    EXPECT_FALSE(holdsRawEscapes(run.errorOutput())) << ::testing::PrintToString(run.errorOutput());
}

TEST(ProfileFilesRunTest, WithoutAHomeFolderTheGamePlaysWithoutSavingAndWritesNothingIntoItsData)
{
    const struct {
        const char* name;
        std::optional<std::string> userProfile; // none: unset
        std::optional<std::string> home;
        const char* why;
    } cases[] = {
        {"both unset", std::nullopt, std::nullopt, "HOME and USERPROFILE are unset or empty"},
        {"both empty", "", "", "HOME and USERPROFILE are unset or empty"},
        {"a relative home", std::nullopt, "home", "the home folder 'home' is not an absolute path"},
        {"a home too long", std::nullopt, "/" + std::string(2999, 'h'),
         "HOME is too long: 3000 characters, at most 2047"},
        {"a profile folder too long", "/" + std::string(2047, 'u'), std::nullopt,
         "USERPROFILE is too long: 2048 characters, at most 2047"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunOnACopy game;
        ASSERT_NO_FATAL_FAILURE(game.start("e2e-menus", c.userProfile, c.home));
        ASSERT_NO_FATAL_FAILURE(game.quitFromTheTitle());
        EXPECT_EQ(std::string("vorla: no usable home folder (") + c.why + "): the game plays without saving\n",
                  E2E::withoutAllocatorWarning(game.run.errorOutput()));
        EXPECT_EQ(game.before, listing(game.data)) << "nothing of the player's is written into the data";
    }
}

TEST(ProfileFilesRunTest, AProfileFolderTooLongIsSaidAndTheFilesGoUnderHome)
{
    E2E::GameRun run;
    run.setVariable("USERPROFILE", "/" + std::string(2047, 'u'));
    run.setVariable("HOME", run.userRoot());
    runToTheWindowAndStop(run, E2E::dataDirectory("e2e-keys"));
    EXPECT_EQ(0, run.exitStatus()) << run.errorOutput();
    EXPECT_EQ(1u, occurrences(run.errorOutput(), "vorla: USERPROFILE is too long: 2048 characters, at most 2047; the "
                                                 "home folder '" + run.userRoot() + "' of HOME is used in its place\n"))
        << run.errorOutput();
    EXPECT_NE(std::string::npos, readFileText(run.userFolder() + "/P00000000.prop").find("ok = 1"));
}

TEST(ProfileFilesRunTest, WithoutAHomeFolderARecordingIsPlayedButNotKept)
{
    RunOnACopy game;
    ASSERT_NO_FATAL_FAILURE(game.start("sample", std::nullopt, std::nullopt));
    // Play, Replays, Record, the jump into the portal of level 1; a hop in
    // the recorded level, and back to the level select, which ends the
    // recording; Escape to the title, and Quit.
    game.tap(XK_Return);
    ASSERT_TRUE(game.reaches(E2E::SampleScreen::Levels));
    game.click(E2E::SampleScreen::Levels, "stage:top:demos");
    ASSERT_TRUE(game.reaches(E2E::SampleScreen::Replays));
    game.click(E2E::SampleScreen::Replays, "panel:record");
    ASSERT_TRUE(game.reaches(E2E::SampleScreen::RecordLevels));
    game.x.tap(XK_Left, kJumpToPortalMs);
    ASSERT_TRUE(game.reaches(E2E::SampleScreen::Level));
    game.x.tap(XK_Right, kBetweenKeysMs);
    game.tap(XK_Escape);
    ASSERT_TRUE(game.reaches(E2E::SampleScreen::Levels));
    game.tap(XK_Escape);
    ASSERT_TRUE(game.reaches(E2E::SampleScreen::Title));
    ASSERT_NO_FATAL_FAILURE(game.quitFromTheTitle());
    EXPECT_EQ("vorla: no usable home folder (HOME and USERPROFILE are unset or empty): the game plays without saving\n"
              "vorla: no usable home folder (HOME and USERPROFILE are unset or empty): recordings are played but "
              "not kept\n",
              E2E::withoutAllocatorWarning(game.run.errorOutput()));
    EXPECT_EQ(game.before, listing(game.data)) << "no recording is written into the data";
}
