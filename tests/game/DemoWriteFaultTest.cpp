// What the disk may do to a recording's write that no test can make it do:
// the folder removed between the recording's data and its name, or right
// after its name, a folder that cannot be synced. This program's own fsync
// and renameat2 stand in for the C library's to make it happen.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DemoLevels.h"

namespace {

// While one lives, the syncs of one folder fail, and a given step runs
// before the first sync of a file in it. One at a time; made on the main
// thread.
class FolderSyncFault {
public:
    // `folder` must exist; `error`, when not 0, fails its syncs.
    FolderSyncFault(const std::string& folder, int error, std::function<void()> beforeFileSync = nullptr)
        : m_error(error), m_before_file_sync(std::move(beforeFileSync))
    {
        char real[PATH_MAX];
        EXPECT_NE(::realpath(folder.c_str(), real), nullptr) << folder;
        m_folder = real;
        s_current.store(this);
    }
    ~FolderSyncFault() { s_current.store(nullptr); }
    FolderSyncFault(const FolderSyncFault&) = delete;
    FolderSyncFault& operator=(const FolderSyncFault&) = delete;

    // Before the C library's fsync of fd: the error to fail it with, or 0.
    static int before(int fd)
    {
        FolderSyncFault* current = s_current.load();
        if (!current)
            return 0;
        char path[PATH_MAX];
        const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
        if (length <= 0)
            return 0;
        const std::string synced(path, size_t(length));
        if (synced == current->m_folder)
            return current->m_error;
        if (synced.rfind(current->m_folder + "/", 0) == 0 && current->m_before_file_sync) {
            const std::function<void()> step = std::move(current->m_before_file_sync);
            current->m_before_file_sync = nullptr;
            step();
        }
        return 0;
    }

private:
    static std::atomic<FolderSyncFault*> s_current;
    std::string m_folder;
    int m_error;
    std::function<void()> m_before_file_sync;
};

std::atomic<FolderSyncFault*> FolderSyncFault::s_current{nullptr};

// While one lives, a step runs right after the first rename that succeeds.
// One at a time; made on the main thread.
class AfterRename {
public:
    explicit AfterRename(std::function<void()> step) : m_step(std::move(step)) { s_current.store(this); }
    ~AfterRename() { s_current.store(nullptr); }
    AfterRename(const AfterRename&) = delete;
    AfterRename& operator=(const AfterRename&) = delete;

    // After a rename that succeeded.
    static void renamed()
    {
        if (AfterRename* current = s_current.exchange(nullptr))
            current->m_step();
    }

private:
    static std::atomic<AfterRename*> s_current;
    std::function<void()> m_step;
};

std::atomic<AfterRename*> AfterRename::s_current{nullptr};

} // namespace

// Stands in for the C library's in this program, to act between a rename and
// the sync of its folder.
extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) noexcept
{
    using Rename = int (*)(int, const char*, int, const char*, unsigned);
    static const Rename real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "renameat2"));
    const int result = real(fromFolder, from, toFolder, to, flags);
    if (result == 0)
        AfterRename::renamed();
    return result;
}

// Stands in for the C library's in this program, and calls it unless a
// fault says otherwise.
extern "C" int fsync(int fd)
{
    using Fsync = int (*)(int);
    static const Fsync real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    if (const int error = FolderSyncFault::before(fd)) {
        errno = error;
        return -1;
    }
    return real(fd);
}

// The per-user folder removed while a recording is written: the recording
// is lost, and the log that tells it went with the folder, so the notice
// (the game's stderr) tells it too.
TEST_F(DemoLevels, ARecordingLostWithItsFolderDuringTheWriteIsSaidAsWellAsLogged)
{
    const std::unique_ptr<G2::FolderLock> lock = lockUserFolder();
    ASSERT_NE(lock, nullptr);
    keepNotices();
    ASSERT_TRUE(makeDirectories(demoFolder().c_str()));
    DemoWarnings warnings;
    {
        // Its data written, before its name.
        const std::string remove = "rm -rf '" + programUserFolder() + "'";
        FolderSyncFault removal(demoFolder(), 0, [&remove] { ASSERT_EQ(system(remove.c_str()), 0); });
        EXPECT_EQ(record(*tree.map("Uno"), {{ScriptedInput::keyDown('a')}}), "");
    }
    EXPECT_TRUE(lock->isRemoved()) << "removed during the write";
    const std::string line = "the recording '" + demoFolder() +
                             "/20110302100405' is not kept: it cannot be named: No such file or directory";
    EXPECT_EQ(notices, std::vector<std::string>{line});
    EXPECT_EQ(warnings.take(), std::vector<std::string>{"[Demo] " + line});
    session.setUserFolderLock(nullptr);
}

// The demo folder removed right after a recording was renamed into it, before
// its sync: the recording went with it, and is said as not kept, never as one
// that may not survive a power cut.
TEST_F(DemoLevels, ARecordingGoneWithItsFolderRightAfterItsRenameIsSaidAsNotKept)
{
    keepNotices();
    ASSERT_TRUE(makeDirectories(demoFolder().c_str()));
    DemoWarnings warnings;
    ::testing::internal::CaptureStderr();
    {
        const std::string remove = "rm -rf '" + demoFolder() + "'";
        AfterRename removal([&remove] { ASSERT_EQ(system(remove.c_str()), 0); });
        EXPECT_EQ(record(*tree.map("Uno"), {{ScriptedInput::keyDown('a')}}), "");
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(isDirectory(demoFolder().c_str())) << "removed after the rename";
    const std::string line = "the recording '" + demoFolder() +
                             "/20110302100405' is not kept: its folder was removed or moved away right after it "
                             "was named: No such file or directory";
    EXPECT_EQ(notices, std::vector<std::string>{line});
    EXPECT_EQ(warnings.take(), std::vector<std::string>{"[Demo] " + line});
    EXPECT_EQ(said, "") << "no power cut";
}

// The folder cannot be synced after a recording's rename (a file system that
// refuses it): the recording stands, whole and replayable, and stderr and
// the log say the folder and why once a run. A run of its own, in a child
// process: the line may have been said in this one before.
TEST_F(DemoLevels, AFolderNotSyncedAfterARecordingIsSaidOnceAndTheRecordingStands)
{
    ASSERT_TRUE(makeDirectories(demoFolder().c_str()));
    // What the child prints is its own.
    std::fflush(stdout);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        [this] {
            std::vector<std::string> names;
            std::string said;
            std::vector<std::string> logged;
            {
                FolderSyncFault refused(demoFolder(), EIO);
                DemoWarnings warnings;
                ::testing::internal::CaptureStderr();
                names.push_back(record(*tree.map("Uno"), {{ScriptedInput::keyDown('a')}}));
                now.tm_sec += 1;
                names.push_back(record(*tree.map("Dos"), {{ScriptedInput::keyDown('b')}}));
                said = ::testing::internal::GetCapturedStderr();
                logged = warnings.take();
            }
            ASSERT_EQ(names, (std::vector<std::string>{"20110302100405", "20110302100406"})) << "both kept";
            for (const std::string& name : names)
                EXPECT_TRUE(session.loadDemo(name.c_str())) << name << " replays";
            const std::string line = "the folder '" + demoFolder() +
                                     "' cannot be synced (Input/output error): a file saved in it may not survive "
                                     "a power cut";
            EXPECT_EQ(said, std::string(program_invocation_short_name) + ": " + line + "\n") << "once";
            EXPECT_EQ(logged, std::vector<std::string>{line}) << "once";
        }();
        std::fflush(stdout);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's failures are above: " << status;
}
