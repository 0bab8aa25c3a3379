// A folder that cannot be synced after a file was renamed into it: the file
// stands, and the player is told once that it may not survive a power cut.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FailingFolderSyncs.h"
#include "foundation/DiskIODomain.h"
#include "foundation/FileSystem.h"
#include "support/TempFolder.h"

// Stands in for the C library's in this program, and calls it unless a
// folder's sync is made to fail.
extern "C" int fsync(int fd)
{
    return FailingFolderSyncs::failedFolderSync(fd) ? -1 : libraryFsync(fd);
}

namespace {

// Runs once right after the next rename that succeeds, when set. Main thread.
std::function<void()> afterRename;

} // namespace

// Stands in for the C library's in this program, to act between a rename and
// the sync of its folder.
extern "C" int rename(const char* from, const char* to) noexcept
{
    using Rename = int (*)(const char*, const char*);
    static const Rename real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    const int result = real(from, to);
    if (result == 0 && afterRename) {
        const std::function<void()> step = std::move(afterRename);
        afterRename = nullptr;
        step();
    }
    return result;
}

namespace {

// The line said on stderr and in the log of the folder that `error` keeps
// from being synced.
std::string unsyncedLine(const std::string& folder, int error)
{
    return "the folder '" + folder + "' cannot be synced (" + std::strerror(error) +
           "): a file saved in it may not survive a power cut";
}

// What stderr and the log (its warnings) said while one lives; one at a time.
class SaidLines {
public:
    SaidLines() : m_sink(globalLog().addSink(Lines::record, LogLevel::Warning))
    {
        Lines::take();
        ::testing::internal::CaptureStderr();
    }
    ~SaidLines()
    {
        if (m_sink >= 0)
            take();
    }
    SaidLines(const SaidLines&) = delete;
    SaidLines& operator=(const SaidLines&) = delete;

    // The lines logged, once stderr is checked to have said each of them
    // and nothing else; ends the capture.
    std::vector<std::string> take()
    {
        const std::string err = ::testing::internal::GetCapturedStderr();
        globalLog().removeSink(m_sink);
        m_sink = -1;
        std::vector<std::string> texts;
        std::string expected;
        for (const LoggedLine& line : Lines::take()) {
            texts.push_back(line.text);
            expected += std::string(program_invocation_short_name) + ": " + line.text + "\n";
        }
        EXPECT_EQ(err, expected) << "stderr says what the log says";
        return texts;
    }

private:
    using Lines = RecordingLogSink<5>;
    int32_t m_sink;
};

std::string contentOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// In the child: replaces files of one folder, while its syncs fail, the
// first time and over an old file. 0 when each replacement answered true,
// left the new content whole and its staging file gone, and the log had
// the line once; else childFailed.
int replacementsWhileTheFolderCannotBeSynced()
{
    TempFolder folder;
    DiskIODomain disk;
    FolderSyncLog log;
    FailingFolderSyncs failing;
    for (int i = 0; i < 3; ++i) {
        const std::string content = "save " + std::to_string(i);
        std::ofstream(folder.file("target.tmp"), std::ios::binary) << content;
        if (!disk.replaceFile(folder.file("target.tmp").c_str(), folder.file("target").c_str()))
            return childFailed("a replacement answered false");
        if (contentOf(folder.file("target")) != content || disk.exists(folder.file("target.tmp").c_str(), 3))
            return childFailed("a replacement is not whole");
    }
    return log.childVerdict(folder.path());
}

} // namespace

TEST(FolderSyncFailureDeathTest, AReplacedFileStandsAndTheUnsyncedFolderIsSaidOnce)
{
    expectTheFolderSaidOnceByAFreshProgram(replacementsWhileTheFolderCannotBeSynced);
}

// Each folder and cause is said once, whatever was said before: a folder gone
// (its path removed, or a file in its place) says nothing, since the file
// renamed into it went too and its caller tells that; another folder, or the
// same folder failing for another reason, is said again.
TEST(FolderSyncFailure, EachFolderAndCauseIsSaidOnceAndAGoneFolderIsTheCallersToSay)
{
    TempFolder base;
    const std::string removed = base.file("removed");
    ASSERT_EQ(::mkdir(removed.c_str(), 0700), 0);
    ASSERT_EQ(::rmdir(removed.c_str()), 0);
    std::ofstream(base.file("file")) << "not a folder";
    const std::string first = base.file("first"), second = base.file("second");
    ASSERT_TRUE(makeDirectories(first.c_str()) && makeDirectories(second.c_str()));

    SaidLines said;
    const struct {
        std::string folder;
        int failing;
        FolderSync result;
        int error;
    } syncs[] = {
        {removed, 0, FolderSync::Gone, ENOENT},
        {base.file("file/sub"), 0, FolderSync::Gone, ENOTDIR},
        {first, EIO, FolderSync::Unsynced, EIO},
        {first, EIO, FolderSync::Unsynced, EIO},
        {second, EIO, FolderSync::Unsynced, EIO},
        {removed, EIO, FolderSync::Gone, ENOENT},
        {first, EACCES, FolderSync::Unsynced, EACCES},
        {second, EIO, FolderSync::Unsynced, EIO},
        {first, 0, FolderSync::Synced, 0},
    };
    for (const auto& sync : syncs) {
        SCOPED_TRACE(sync.folder + " failing with " + std::to_string(sync.failing));
        std::unique_ptr<FailingFolderSyncs> failing;
        if (sync.failing != 0)
            failing = std::make_unique<FailingFolderSyncs>(sync.failing);
        errno = 0;
        EXPECT_EQ(syncFolderEntries(AT_FDCWD, sync.folder.c_str(), sync.folder), sync.result);
        if (sync.result != FolderSync::Synced) {
            EXPECT_EQ(errno, sync.error);
        }
    }
    EXPECT_EQ(said.take(), (std::vector<std::string>{unsyncedLine(first, EIO), unsyncedLine(second, EIO),
                                                     unsyncedLine(first, EACCES)}));
}

// A folder removed right after a file was renamed into it took the file with
// it: the replacement failed, and no power cut is said of it.
TEST(FolderSyncFailure, AReplacementWhoseFolderGoesRightAfterTheRenameFails)
{
    TempFolder base;
    const std::string folder = base.file("saves");
    ASSERT_TRUE(makeDirectories(folder.c_str()));
    const std::string staged = folder + "/target.tmp", target = folder + "/target";
    std::ofstream(staged) << "save";
    DiskIODomain disk;
    SaidLines said;
    afterRename = [&] {
        EXPECT_EQ(::unlink(target.c_str()), 0);
        EXPECT_EQ(::rmdir(folder.c_str()), 0);
    };
    EXPECT_FALSE(disk.replaceFile(staged.c_str(), target.c_str()));
    EXPECT_FALSE(afterRename) << "the rename ran";
    afterRename = nullptr;
    EXPECT_EQ(said.take(), std::vector<std::string>{});
}

// Threads saving at once, as the profile store's worker and the main thread
// do, say each folder once between them.
TEST(FolderSyncFailure, ThreadsFailingAtOnceSayEachFolderOnce)
{
    TempFolder base;
    const std::vector<std::string> folders = {base.file("a"), base.file("b"), base.file("c")};
    for (const std::string& folder : folders)
        ASSERT_TRUE(makeDirectories(folder.c_str()));
    SaidLines said;
    {
        FailingFolderSyncs failing;
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&folders] {
                for (int i = 0; i < 30; ++i)
                    for (const std::string& folder : folders)
                        syncFolderEntries(AT_FDCWD, folder.c_str(), folder);
            });
        for (std::thread& thread : threads)
            thread.join();
    }
    std::vector<std::string> lines = said.take();
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{unsyncedLine(folders[0], EIO), unsyncedLine(folders[1], EIO),
                                               unsyncedLine(folders[2], EIO)}));
}

namespace {

// In the child: more folders fail than are remembered. 0 when each of the
// first kFolderSyncNoticeLimit is said once, the next one with the remark
// that no later one is, and nothing after; else childFailed.
int moreFailingFoldersThanRemembered()
{
    TempFolder base;
    std::vector<std::string> folders, expected;
    for (size_t i = 0; i < kFolderSyncNoticeLimit + 2; ++i) {
        folders.push_back(base.file(std::to_string(i)));
        if (!makeDirectories(folders.back().c_str()))
            return childFailed("a folder cannot be made");
        if (i <= kFolderSyncNoticeLimit)
            expected.push_back(unsyncedLine(folders.back(), EIO));
    }
    expected.back() += "; no other folder or cause is said from now on";
    SaidLines said;
    {
        FailingFolderSyncs failing;
        for (const std::string& folder : folders)
            syncFolderEntries(AT_FDCWD, folder.c_str(), folder);
        syncFolderEntries(AT_FDCWD, folders.front().c_str(), folders.front());
    }
    if (said.take() != expected || ::testing::Test::HasFailure())
        return childFailed("the folders were not said as expected");
    return 0;
}

} // namespace

TEST(FolderSyncFailureDeathTest, PastTheFoldersRememberedOneMoreIsSaidAndThenNone)
{
    // A fresh program remembers no folder yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(moreFailingFoldersThanRemembered()), ::testing::ExitedWithCode(0), "");
}
