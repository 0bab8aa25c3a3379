#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "profiles/FolderLock.h"
#include "support/TempFolder.h"

namespace {

using Outcome = FolderLock::Outcome;

std::unique_ptr<FolderLock> take(const std::string& folder, Outcome& outcome)
{
    outcome = Outcome::Taken;
    return FolderLock::take(folder, &outcome, nullptr);
}

TEST(FolderLockTest, OneHolderAtATimeUntilItGoes)
{
    TempFolder folder;
    Outcome outcome;
    std::unique_ptr<FolderLock> first = take(folder.path(), outcome);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(outcome, Outcome::Taken);
    EXPECT_EQ(first->path(), folder.file(FolderLock::kFileName));

    // A second open of the file, even in the same process, is another holder.
    std::string detail;
    EXPECT_EQ(FolderLock::take(folder.path(), &outcome, &detail), nullptr);
    EXPECT_EQ(outcome, Outcome::Busy);
    EXPECT_FALSE(detail.empty());

    first.reset();
    std::unique_ptr<FolderLock> next = take(folder.path(), outcome);
    EXPECT_NE(next, nullptr) << "a released lock is free";
    EXPECT_EQ(outcome, Outcome::Taken);
}

TEST(FolderLockTest, AHolderKilledReleasesTheLockAndOneAliveInAnotherProcessKeepsIt)
{
    TempFolder folder;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Outcome outcome;
        std::unique_ptr<FolderLock> held = take(folder.path(), outcome);
        const char taken = held ? 'y' : 'n';
        (void)!write(ready[1], &taken, 1);
        for (;;)
            pause();
    }
    close(ready[1]);
    char taken = 0;
    ASSERT_EQ(read(ready[0], &taken, 1), 1);
    close(ready[0]);
    EXPECT_EQ(taken, 'y');

    Outcome outcome;
    EXPECT_EQ(take(folder.path(), outcome), nullptr);
    EXPECT_EQ(outcome, Outcome::Busy);

    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_NE(take(folder.path(), outcome), nullptr) << "the kernel released the killed holder's lock";
}

TEST(FolderLockTest, AFolderWhereNoLockFileCanBeMadeIsUnavailableNotBusy)
{
    TempFolder folder;
    Outcome outcome;
    std::string detail;
    EXPECT_EQ(FolderLock::take(folder.file("missing"), &outcome, &detail), nullptr);
    EXPECT_EQ(outcome, Outcome::Unavailable);
    EXPECT_FALSE(detail.empty());

    // A link in the lock file's place is not followed.
    ASSERT_EQ(symlink(folder.file("elsewhere").c_str(), folder.file(FolderLock::kFileName).c_str()), 0);
    EXPECT_EQ(FolderLock::take(folder.path(), &outcome, nullptr), nullptr);
    EXPECT_EQ(outcome, Outcome::Unavailable);
    struct stat info;
    EXPECT_NE(lstat(folder.file("elsewhere").c_str(), &info), 0) << "nothing made where the link points";
}

} // namespace
