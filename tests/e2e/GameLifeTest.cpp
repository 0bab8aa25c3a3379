// The game's program run as a player runs it: a stop signal (Ctrl-C, SIGTERM,
// a closed terminal's SIGHUP) in the middle of a level ends it as a stop
// request, and closing its window (titled "Vorla"), or losing it to another
// program, as a quit, each with the profile saved and exit status 0; data
// that is missing or damaged, or a window too small for the game's screens,
// ends the start with a message on stderr and in the log and a non-zero
// status, never a crash; so does a second game on a per-user folder in use,
// while the first plays on, whatever lies in the folder, even on a home the
// first one made.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "GameRun.h"
#include "XDriver.h"
#include "engine/Game.h"
#include "foundation/PackageWriter.h"
#include "foundation/VFSPackage.h"
#include "game/Vorla.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

namespace {

// Generous bounds for the sanitizer build on a busy machine; the runs end in
// a few seconds.
constexpr double kStartSeconds = 60;
constexpr double kEndSeconds = 30;
// A game that plays on plays this many more frames: a second at its pace.
constexpr int kPlaysOnFrames = 25;

// The level 1 record's key in the profile: the map's unique id.
constexpr const char* kLevel1 = "564F524C00000001";

TEST(GameLifeTest, AStopSignalDuringALevelSavesTheProfileAndExitsZero)
{
    // SIGHUP: the terminal that started the game was closed.
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        E2E::GameRun run;
        ASSERT_TRUE(run.start({E2E::dataDirectory("e2e-keys")}));
        ASSERT_TRUE(run.waitForLog("First frame shown", kStartSeconds)) << run.log() << run.errorOutput();
        run.signal(sig);
        ASSERT_TRUE(run.waitForExit(kEndSeconds)) << run.log() << run.errorOutput();
        EXPECT_EQ(0, run.exitStatus()) << run.errorOutput();
        EXPECT_EQ(G2::EXIT_STOP_REQUEST, run.loggedExitCode()) << "the log keeps the stop code";
        const std::string profile = readFileText(run.userFolder() + "/P00000000.prop");
        EXPECT_NE(std::string::npos, profile.find(kLevel1)) << "level 1 was being played:\n" << profile;
    }
}

TEST(GameLifeTest, AGameStartedUnderNohupPlaysOnWhenItsTerminalCloses)
{
    E2E::GameRun run;
    run.ignoreSignal(SIGHUP);
    ASSERT_TRUE(run.start({E2E::dataDirectory("e2e-keys")}));
    ASSERT_TRUE(run.waitForLog("First frame shown", kStartSeconds)) << run.log() << run.errorOutput();
    run.signal(SIGHUP);
    EXPECT_TRUE(run.playsFrames(kPlaysOnFrames, kStartSeconds)) << "the hang-up is ignored as the game was told";
    run.signal(SIGTERM);
    ASSERT_TRUE(run.waitForExit(kEndSeconds));
    EXPECT_EQ(0, run.exitStatus()) << run.errorOutput();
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
        const std::string profile = readFileText(run.userFolder() + "/P00000000.prop");
        EXPECT_NE(std::string::npos, profile.find(kLevel1)) << "the profile was saved:\n" << profile;
    }
}

TEST(GameLifeTest, ASecondGameOnAFolderInUseSaysSoAndEndsWhileTheFirstPlaysOn)
{
    E2E::GameRun first;
    ASSERT_TRUE(first.start({E2E::dataDirectory("sample")}));
    ASSERT_TRUE(first.waitForLog("First frame shown", kStartSeconds)) << first.log() << first.errorOutput();

    E2E::GameRun second(first.userRoot());
    ASSERT_TRUE(second.start({E2E::dataDirectory("sample")}));
    ASSERT_TRUE(second.waitForExit(kStartSeconds));
    EXPECT_EQ(4, second.exitStatus()) << "the folder-in-use start code";
    const std::string message = "the per-user folder '" + first.userFolder() + "' is in use by another game";
    EXPECT_NE(std::string::npos, second.errorOutput().find(message)) << second.errorOutput();
    EXPECT_NE(std::string::npos, first.log().find(message)) << "the log says it too";

    EXPECT_TRUE(first.playsFrames(kPlaysOnFrames, kStartSeconds)) << "the first game plays on";
    first.signal(SIGTERM);
    ASSERT_TRUE(first.waitForExit(kEndSeconds));
    EXPECT_EQ(0, first.exitStatus()) << first.errorOutput();
    EXPECT_EQ(G2::EXIT_STOP_REQUEST, first.loggedExitCode());
}

TEST(GameLifeTest, AKilledGameDoesNotLockTheNextOneOut)
{
    E2E::GameRun killed;
    ASSERT_TRUE(killed.start({E2E::dataDirectory("sample")}));
    ASSERT_TRUE(killed.waitForLog("First frame shown", kStartSeconds)) << killed.log() << killed.errorOutput();
    killed.signal(SIGKILL);
    ASSERT_TRUE(killed.waitForExit(kEndSeconds));

    // The day's log goes, so that what it holds next is the next game's.
    ASSERT_EQ(0, system(("rm -f '" + killed.userFolder() + "'/log-*").c_str()));
    E2E::GameRun next(killed.userRoot());
    ASSERT_TRUE(next.start({E2E::dataDirectory("sample")}));
    ASSERT_TRUE(next.waitForLog("First frame shown", kStartSeconds)) << next.log() << next.errorOutput();
    next.signal(SIGTERM);
    ASSERT_TRUE(next.waitForExit(kEndSeconds));
    EXPECT_EQ(0, next.exitStatus()) << next.errorOutput();
}

// What an older game locked, or a game run under another user left behind,
// at the name of the lock file of old: a name in the folder, nothing the
// lock depends on.
enum class Planted { Folder, Link, Socket, FileOfAnother };

// Plants `what` at `path`; false when it could not.
bool plant(Planted what, const std::string& path)
{
    switch (what) {
    case Planted::Folder: return ::mkdir(path.c_str(), 0700) == 0;
    case Planted::Link: return ::symlink((path + ".elsewhere").c_str(), path.c_str()) == 0;
    case Planted::FileOfAnother: {
        std::ofstream(path) << "";
        return ::chmod(path.c_str(), 0) == 0;
    }
    case Planted::Socket: {
        // Bound by its name in the folder: a socket's path is short.
        const pid_t child = fork();
        if (child == 0) {
            const size_t slash = path.rfind('/');
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str() + slash + 1);
            const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            _exit(::chdir(path.substr(0, slash).c_str()) == 0 && s >= 0 &&
                          ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
                      ? 0
                      : 1);
        }
        int status = -1;
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
               WEXITSTATUS(status) == 0;
    }
    }
    return false;
}

TEST(GameLifeTest, NothingPlantedInThePerUserFolderLetsASecondGamePlayOnItWhileTheFirstDoes)
{
    const struct {
        const char* name;
        Planted what;
        bool permissions; // depends on permissions: skipped for root
    } cases[] = {
        {"a folder", Planted::Folder, false},
        {"a link to nowhere", Planted::Link, false},
        {"a socket", Planted::Socket, false},
        {"a file of another user", Planted::FileOfAnother, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.permissions && ::geteuid() == 0)
            continue; // root opens any file
        E2E::GameRun first;
        ASSERT_EQ(0, system(("mkdir -p -m 700 '" + first.userFolder() + "'").c_str()));
        ASSERT_TRUE(plant(c.what, first.userFolder() + "/vorla.lock"));
        ASSERT_TRUE(first.start({E2E::dataDirectory("sample")}));
        ASSERT_TRUE(first.waitForLog("First frame shown", kStartSeconds)) << first.log() << first.errorOutput();

        E2E::GameRun second(first.userRoot());
        ASSERT_TRUE(second.start({E2E::dataDirectory("sample")}));
        ASSERT_TRUE(second.waitForExit(kStartSeconds)) << "the second game plays on the first one's folder";
        EXPECT_EQ(4, second.exitStatus()) << second.errorOutput();
        EXPECT_NE(std::string::npos, second.errorOutput().find("is in use by another game")) << second.errorOutput();

        first.signal(SIGTERM);
        ASSERT_TRUE(first.waitForExit(kEndSeconds));
        EXPECT_EQ(0, first.exitStatus()) << first.errorOutput();
    }
}

// The day logs (log-*) of folder, or its other files, by name, with what
// they hold.
std::map<std::string, std::string> filesOf(const std::string& folder, bool logs)
{
    std::map<std::string, std::string> files;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != ".." && (name.rfind("log-", 0) == 0) == logs)
                files[name] = readFileText(folder + "/" + name);
        }
        closedir(dir);
    }
    return files;
}

// How often the day logs of folder hold text.
size_t loggedTimes(const std::string& folder, const std::string& text)
{
    size_t n = 0;
    for (const auto& [name, log] : filesOf(folder, true))
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
            ++n;
    return n;
}

TEST(GameLifeTest, ASecondGameOnAHomeTheFirstMadeSaysSoAndEndsAndTheFirstKeepsItsSave)
{
    // HOME names a folder that is not there yet: the first game makes it.
    E2E::GameRun first;
    E2E::GameRun second(first.userRoot());
    const std::string home = first.userRoot() + "/home";
    const std::string folder = E2E::userFolderOf(home);
    for (E2E::GameRun* run : {&first, &second}) {
        run->setVariable("USERPROFILE", std::nullopt);
        run->setVariable("HOME", home);
    }
    const std::string shown = "First frame shown";
    ASSERT_TRUE(first.start({E2E::dataDirectory("e2e-keys")}));
    ASSERT_TRUE(E2E::waitUntil(kStartSeconds, [&] { return loggedTimes(folder, shown) == 1; }))
        << first.errorOutput();

    ASSERT_TRUE(second.start({E2E::dataDirectory("e2e-keys")}));
    // Ended, or playing beside the first: its first frame is logged too.
    ASSERT_TRUE(E2E::waitUntil(kStartSeconds, [&] { return second.waitForExit(0) || loggedTimes(folder, shown) > 1; }));
    EXPECT_EQ(4, second.exitStatus()) << second.ending() << "\n" << second.errorOutput();
    EXPECT_NE(std::string::npos,
              second.errorOutput().find("the per-user folder '" + folder + "' is in use by another game"))
        << second.errorOutput();
    EXPECT_EQ(std::string::npos, first.errorOutput().find("cannot be locked")) << first.errorOutput();

    EXPECT_TRUE(first.playsFrames(kPlaysOnFrames, kStartSeconds)) << "the first game plays on";
    first.signal(SIGTERM);
    ASSERT_TRUE(first.waitForExit(kEndSeconds));
    EXPECT_EQ(0, first.exitStatus()) << first.errorOutput();
    // No second game played: the player's file is the first one's save.
    const std::string profile = readFileText(folder + "/P00000000.prop");
    EXPECT_NE(std::string::npos, profile.find(kLevel1)) << "level 1 was being played:\n" << profile;
}

TEST(GameLifeTest, AGameWhoseFolderIsMovedAwayNeverWritesIntoANewFolderOfItsName)
{
    E2E::GameRun first;
    ASSERT_TRUE(first.start({E2E::dataDirectory("e2e-keys")}));
    ASSERT_TRUE(first.waitForLog("First frame shown", kStartSeconds)) << first.log() << first.errorOutput();
    const std::string folder = first.userFolder();
    const std::string moved = folder + ".moved";
    ASSERT_EQ(0, rename(folder.c_str(), moved.c_str()));

    // A second game makes a new folder of the name, locks it and plays.
    E2E::GameRun second(first.userRoot());
    ASSERT_TRUE(second.start({E2E::dataDirectory("e2e-keys")}));
    ASSERT_TRUE(second.waitForLog("First frame shown", kStartSeconds)) << second.log() << second.errorOutput();

    first.signal(SIGTERM);
    ASSERT_TRUE(first.waitForExit(kEndSeconds));
    EXPECT_EQ(0, first.exitStatus()) << first.errorOutput();
    EXPECT_NE(std::string::npos, first.errorOutput().find("vorla: the profile folder '" + folder +
                                                          "' was moved away or replaced since the game read it"))
        << first.errorOutput();
    // The first game's files and log stay together where they went; every
    // file the first game writes names its installation.
    const std::string firstsRoot = readFileText(moved + "/root.prop");
    const size_t inst = firstsRoot.find("\ninst = ");
    ASSERT_NE(std::string::npos, inst) << firstsRoot;
    const std::string firstsInstallation = firstsRoot.substr(inst, firstsRoot.find('\n', inst + 1) - inst);
    EXPECT_NE(std::string::npos, readFileText(moved + "/P00000000.prop").find(kLevel1));
    EXPECT_EQ(1u, loggedTimes(moved, "**** END ****"));
    for (const auto& [name, text] : filesOf(folder, false)) {
        EXPECT_EQ(std::string::npos, text.find(firstsInstallation))
            << name << " of the second game's folder holds the first game's save:\n" << text;
    }
    EXPECT_EQ(0u, loggedTimes(folder, "**** END ****")) << "the first game's end is logged with it:\n"
                                                        << second.log();

    second.signal(SIGTERM);
    ASSERT_TRUE(second.waitForExit(kEndSeconds));
    EXPECT_EQ(0, second.exitStatus()) << second.errorOutput();
}

TEST(GameLifeTest, AGameWhoseFolderIsRemovedDuringPlaySavesInTheFolderAtItsNameUnlessAnotherGameHoldsIt)
{
    enum class Removal { RemovedWithRmRf, CopiedToAnotherDiskAndLinkedBack, RemovedAndAnotherGamePlays };
    const struct {
        const char* name;
        Removal removal;
    } cases[] = {
        {"rm -rf", Removal::RemovedWithRmRf},
        // A move to another file system: a copy, then a delete.
        {"copied to another disk and linked back", Removal::CopiedToAnotherDiskAndLinkedBack},
        {"removed, and another game plays in a new folder of its name", Removal::RemovedAndAnotherGamePlays},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        E2E::GameRun first;
        // Without another file system the copy stays on this one: the link
        // back is what the game meets all the same.
        const std::string disk = otherDiskThan(first.userRoot());
        TempFolder otherDisk(disk.empty() ? first.userRoot() : disk);
        ASSERT_TRUE(first.start({E2E::dataDirectory("e2e-keys")}));
        const std::string folder = first.userFolder();
        // Level 1 ends by itself at its portal, which saves: the folder goes
        // after that save, not while it writes into it.
        ASSERT_TRUE(E2E::waitForFileText(folder + "/P00000000.prop", kLevel1, kStartSeconds))
            << first.log() << first.errorOutput();
        std::string savedIn = folder;
        if (c.removal == Removal::CopiedToAnotherDiskAndLinkedBack) {
            savedIn = otherDisk.file("vorla");
            ASSERT_EQ(0, system(("cp -a '" + folder + "' '" + savedIn + "' && rm -rf '" + folder + "' && ln -s '" +
                                 savedIn + "' '" + folder + "'")
                                    .c_str()));
        } else {
            ASSERT_EQ(0, system(("rm -rf '" + folder + "'").c_str()));
        }
        std::optional<E2E::GameRun> second;
        std::map<std::string, std::string> secondsFiles;
        if (c.removal == Removal::RemovedAndAnotherGamePlays) {
            second.emplace(first.userRoot());
            ASSERT_TRUE(second->start({E2E::dataDirectory("e2e-keys")}));
            // Its level 1 is saved as the first game's was; it writes no
            // other file before its end.
            ASSERT_TRUE(E2E::waitForFileText(folder + "/P00000000.prop", kLevel1, kStartSeconds))
                << second->log() << second->errorOutput();
            secondsFiles = filesOf(folder, false);
        }

        first.signal(SIGTERM);
        ASSERT_TRUE(first.waitForExit(kEndSeconds));
        const std::string said = first.errorOutput();
        EXPECT_EQ(std::string::npos, said.find("in the folder read")) << said;
        if (second) {
            EXPECT_EQ(int(FINISH_PROFILE_NOT_SAVED), first.exitStatus()) << "its progress is not saved:\n" << said;
            EXPECT_NE(std::string::npos, said.find("vorla: the profile folder '" + folder +
                                                   "' was removed during play, and another game holds the folder "
                                                   "now at its name: the profile files are not saved"))
                << said;
            EXPECT_EQ(filesOf(folder, false), secondsFiles) << "the other game's files are as it left them";
            EXPECT_EQ(0u, loggedTimes(folder, "**** END ****")) << second->log();
            second->signal(SIGTERM);
            ASSERT_TRUE(second->waitForExit(kEndSeconds));
            EXPECT_EQ(0, second->exitStatus()) << second->errorOutput();
            continue;
        }
        EXPECT_EQ(0, first.exitStatus()) << said;
        EXPECT_EQ(std::string::npos, said.find("cannot save")) << said;
        EXPECT_NE(std::string::npos, said.find("vorla: the profile folder '" + folder +
                                               "' was removed during play; its files are saved in the folder now at "
                                               "its name"))
            << said;
        const std::string profile = readFileText(savedIn + "/P00000000.prop");
        EXPECT_NE(std::string::npos, profile.find(kLevel1)) << "level 1 was being played:\n" << profile;
        EXPECT_NE(std::string::npos, readFileText(savedIn + "/root.prop").find("\ninst = "));
        EXPECT_EQ(1u, loggedTimes(savedIn, "**** END ****")) << "the log follows the files";
        struct stat info;
        ASSERT_EQ(0, ::stat(savedIn.c_str(), &info));
        EXPECT_EQ(0700u, info.st_mode & 0777);

        // The next game finds it all there; the day's log goes, so that what
        // it holds next is the next game's.
        ASSERT_EQ(0, system(("rm -f '" + savedIn + "'/log-*").c_str()));
        E2E::GameRun next(first.userRoot());
        ASSERT_TRUE(next.start({E2E::dataDirectory("e2e-keys")}));
        ASSERT_TRUE(next.waitForLog("First frame shown", kStartSeconds)) << next.log() << next.errorOutput();
        next.signal(SIGTERM);
        ASSERT_TRUE(next.waitForExit(kEndSeconds));
        EXPECT_EQ(0, next.exitStatus()) << next.errorOutput();
        EXPECT_EQ("", E2E::withoutAllocatorWarning(next.errorOutput()));
    }
}

TEST(GameLifeTest, APerUserFolderThatCannotBeLockedIsSaidOnStderr)
{
    // A file where the folder should be: the game plays without saving, and
    // says that no lock guards it.
    E2E::GameRun run;
    const std::string folder = run.userFolder();
    ASSERT_EQ(0, system(("mkdir -p '" + folder + "' && rmdir '" + folder + "' && touch '" + folder + "'").c_str()));
    ASSERT_TRUE(run.start({E2E::dataDirectory("sample")}));
    const std::string said = "vorla: warning: the per-user folder '" + folder + "' cannot be locked (Not a directory)";
    EXPECT_TRUE(run.waitForErrorOutput(said, kStartSeconds)) << run.errorOutput();
    run.signal(SIGTERM);
    ASSERT_TRUE(run.waitForExit(kEndSeconds));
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

// The sample data directory copied below root, with one bit flipped in a
// packed (zlib) entry, found through the package's table: in the middle of
// its stored bytes, or in its last byte, the zlib trailer, so that every
// byte of its content reads right and only the stream's check fails. Its
// path.
std::string sampleWithAFlippedBit(const std::string& root, const std::string& entry, bool inTheTrailer)
{
    const std::string data = root + "/flipped";
    EXPECT_EQ(0, system(("cp -r '" + E2E::dataDirectory("sample") + "' '" + data + "'").c_str()));
    const std::string package = data + "/vorla.vfs";
    int64_t at = -1;
    {
        VFS::FilePakVolume volume(nullptr, VFS::MountReadOnly);
        VFS::NodeRef tree(volume.open(package.c_str()));
        EXPECT_TRUE(tree) << package;
        for (const VFS::PackageEntryInfo& info : VFS::listPackageEntries(tree.get())) {
            if (info.path != entry)
                continue;
            EXPECT_EQ(uint32_t('z'), info.codec) << entry << " is not packed";
            const int64_t begin = volume.entryOffset(info.index);
            const int64_t end = volume.entryOffset(info.index + 1);
            at = inTheTrailer ? end - 1 : (begin + end) / 2;
        }
    }
    EXPECT_GE(at, 0) << "no entry " << entry;
    std::fstream file(package, std::ios::in | std::ios::out | std::ios::binary);
    file.seekg(at);
    const char byte = char(file.get() ^ 0x10);
    file.seekp(at);
    file.put(byte);
    return data;
}

// Puts `damage` between the English and the Spanish line of the texts of
// the title's "Options" button in the resource list of files.
void damageOptionsCaption(const std::string& files, const std::string& damage)
{
    std::string list = readFileText(files + "/vorla.rc");
    const std::string english = "en = Options\n";
    const size_t at = list.find(english + "es = Opciones\n");
    ASSERT_NE(std::string::npos, at) << "no such text in the resource list";
    list.insert(at + english.size(), damage);
    writeFileText(files + "/vorla.rc", list);
}

TEST(GameLifeTest, DataThatCannotBeReadIsNamedAndEndsTheStartOnlyWhenTheGameNeedsIt)
{
    using Damage = std::function<std::string(const std::string& root)>;
    const auto flipped = [](const char* entry, bool inTheTrailer) -> Damage {
        return [=](const std::string& root) { return sampleWithAFlippedBit(root, entry, inTheTrailer); };
    };
    const auto changed = [](std::function<void(const std::string& files)> change) -> Damage {
        return [=](const std::string& root) { return changedSampleData(root, change); };
    };
    const struct {
        const char* name;
        Damage damage;
        const char* message;
        bool needed;
        // Named on one line of stderr alone: one cause, one line.
        const char* namedOnce = nullptr;
    } cases[] = {
        // The game cannot go on without these: status 2.
        // Read without a warning, the rest of the list would be lost: the
        // game machine and its screens among it.
        {"a stray brace in the resource list", changed([](const std::string& files) {
             std::string list = readFileText(files + "/vorla.rc");
             const size_t end = list.find("\n}\n");
             ASSERT_NE(std::string::npos, end);
             list.insert(end + 3, "}\n");
             writeFileText(files + "/vorla.rc", list);
         }),
         "the resource list 'vorla.rc' is damaged", true},
        {"a NUL line in the resource list", changed([](const std::string& files) {
             std::string list = readFileText(files + "/vorla.rc");
             list.insert(list.find('\n', list.size() / 3) + 1, std::string("\0\n", 2));
             writeFileText(files + "/vorla.rc", list);
         }),
         "the resource list 'vorla.rc' is damaged", true},
        {"a packed resource list that fails its check", flipped("vorla.rc", true),
         "the resource list 'vorla.rc' is damaged", true},
        {"a packed level map that fails its check", flipped("maps/level1.mst", true),
         "the game data is incomplete: the map 'maps/level1.mst'", true},
        // A list that loads whole but holds nothing to start on.
        {"an empty resource list", changed([](const std::string& files) { writeFileText(files + "/vorla.rc", ""); }),
         "the resource list 'vorla.rc' defines nothing the start needs", true},
        {"a resource list of only a comment", changed([](const std::string& files) {
             writeFileText(files + "/vorla.rc", "# the game's resources\n");
         }),
         "the resource list 'vorla.rc' defines nothing the start needs", true},
        // The game goes on without these, named.
        {"a damaged sound", changed([](const std::string& files) {
             writeFileText(files + "/sounds/blip.wav", "RIFF, but no sound");
         }),
         "the sound 'sounds/blip.wav' could not be read; the game goes on without it", false},
        {"half a picture", changed([](const std::string& files) {
             const std::string picture = readFileText(files + "/images/portal.png");
             writeFileText(files + "/images/portal.png", picture.substr(0, picture.size() / 2));
         }),
         "the picture 'images/portal.png' could not be read; the game goes on without it", false},
        {"a damaged packed picture", flipped("images/sky.png", false),
         "the picture 'images/sky.png' could not be read; the game goes on without it", false},
        {"a damaged packed music", flipped("sounds/music.wav", false),
         "the music 'sounds/music.wav' of 'AUDIOS:theme' could not be read; the game goes on without it", false},
        {"a damaged packed key map", flipped("vorla.km", false),
         "the key map 'vorla.km' could not be read whole; the game goes on", false},
        {"no key map", changed([](const std::string& files) { unlink((files + "/vorla.km").c_str()); }),
         "the key map 'vorla.km' is missing; the game goes on, but its keyboard does nothing", false, "vorla.km"},
        // Read whole, but the keyboard would do nothing.
        {"an empty key map", changed([](const std::string& files) { writeFileText(files + "/vorla.km", ""); }),
         "the key map 'vorla.km' binds no key in a keyboard section; the game goes on", false},
        {"a key map without a keyboard section", changed([](const std::string& files) {
             writeFileText(files + "/vorla.km", "mouse = {\n  MB_LEFT = FIRE_UP\n}\n");
         }),
         "the key map 'vorla.km' binds no key in a keyboard section; the game goes on", false},
        // The texts of languages of the title's "Options" button: one quoted
        // text over several lines.
        {"a NUL line inside a text", changed([](const std::string& files) {
             damageOptionsCaption(files, std::string("\0\n", 2));
         }),
         "@ltext' of the resource list 'vorla.rc' could not be read whole; the game goes on", false},
        {"a stray brace inside a text", changed([](const std::string& files) { damageOptionsCaption(files, "}\n"); }),
         "@ltext' of the resource list 'vorla.rc' could not be read whole; the game goes on", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        E2E::GameRun run;
        ASSERT_TRUE(run.start({c.damage(run.userRoot())}));
        if (c.needed) {
            EXPECT_TRUE(run.waitForExit(kStartSeconds)) << "the start went on";
            EXPECT_EQ(2, run.exitStatus()) << "the data start code";
        } else {
            EXPECT_TRUE(run.waitForLog("First frame shown", kStartSeconds)) << run.log() << run.errorOutput();
            run.signal(SIGTERM);
            EXPECT_TRUE(run.waitForExit(kEndSeconds));
            EXPECT_EQ(0, run.exitStatus()) << "the game went on and ended as asked";
        }
        EXPECT_NE(std::string::npos, run.errorOutput().find(c.message)) << run.errorOutput();
        EXPECT_NE(std::string::npos, run.log().find(c.message)) << "the log says it too";
        if (c.namedOnce) {
            std::istringstream said(run.errorOutput());
            int lines = 0;
            for (std::string line; std::getline(said, line);)
                lines += line.find(c.namedOnce) != std::string::npos;
            EXPECT_EQ(1, lines) << run.errorOutput();
        }
    }
}

TEST(GameLifeTest, AStartThatEndsForANeededDatumNamesItAloneAsTheCause)
{
    E2E::GameRun run;
    ASSERT_TRUE(run.start({changedSampleData(run.userRoot(), [](const std::string& files) {
        writeFileText(files + "/maps/level1.mst", "not a map");
        writeFileText(files + "/images/portal.png", "not a picture");
    })}));
    ASSERT_TRUE(run.waitForExit(kStartSeconds)) << "the start went on";
    EXPECT_EQ(2, run.exitStatus()) << "the data start code";
    const std::string said = run.errorOutput();
    EXPECT_NE(std::string::npos, said.find("the game data is incomplete: the map 'maps/level1.mst'")) << said;
    EXPECT_NE(std::string::npos, said.find("the picture 'images/portal.png' could not be read either; the game could "
                                           "do without it"))
        << said;
    EXPECT_EQ(std::string::npos, said.find("incomplete: the picture")) << "the picture is no cause";
    // The log keeps the levels apart: the map is the fatal line, the picture
    // an error.
    const std::string log = run.log();
    const size_t picture = log.find("the picture 'images/portal.png'");
    ASSERT_NE(std::string::npos, picture) << log;
    const size_t lineStart = log.rfind('\n', picture) + 1;
    const std::string line = log.substr(lineStart, log.find('\n', picture) - lineStart);
    EXPECT_NE(std::string::npos, line.find("ERROR")) << line;
    EXPECT_EQ(std::string::npos, line.find("FATAL")) << line;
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

TEST(GameLifeTest, TheProgramSaysWhenTheAllocatorRefusesItsSettings)
{
    // The sanitizers' allocators, which this build's program runs on too,
    // refuse glibc's settings; glibc takes them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    const bool refused = true;
#else
    const bool refused = false;
#endif
    E2E::GameRun run;
    const std::string data = run.userRoot() + "/data";
    ASSERT_EQ(0, system(("mkdir -p '" + data + "'").c_str()));
    ASSERT_TRUE(run.start({data}));
    ASSERT_TRUE(run.waitForExit(kStartSeconds));
    const std::string message = "the allocator refused its mapping threshold";
    EXPECT_EQ(refused, run.errorOutput().find("vorla: warning: " + message) != std::string::npos)
        << run.errorOutput();
    EXPECT_EQ(refused, run.log().find("[WARNING] " + message) != std::string::npos) << run.log();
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
