/*
 * Tests FolderLock, which locks a folder and reports an Outcome of Taken, Busy or Unavailable,
 * with an optional detail text. The tests show a lock belongs to each take rather than to the
 * process, is freed when its holding process is killed, and is met by every path naming the same
 * folder. A held lock can say whether its folder is still at its name. Its retake locks a folder
 * made again at that name only after the locked one was removed, and then calls a callback.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

#include "foundation/Paths.h"
#include "profiles/FolderLock.h"
#include "support/TempFolder.h"

namespace {

using G2::FolderLock;
using Outcome = FolderLock::Outcome;

std::unique_ptr<FolderLock> take(const std::string& folder, Outcome& outcome)
{
    outcome = Outcome::Taken;
    return FolderLock::take(folder, &outcome, nullptr);
}

// The lock on a new folder made at `folder`; null, failing the test, when
// either cannot be had.
std::unique_ptr<FolderLock> makeAndTake(const std::string& folder)
{
    // EXPECT rather than ASSERT lets the helper return a value; on failure it answers null and the
    // caller's ASSERT stops the test.
    EXPECT_EQ(mkdir(folder.c_str(), 0700), 0) << folder;
    Outcome outcome;
    std::unique_ptr<FolderLock> held = take(folder, outcome);
    EXPECT_NE(held, nullptr);
    return held;
}

TEST(FolderLockTest, OneHolderAtATimeUntilItGoes)
{
    TempFolder folder;
    Outcome outcome;
    std::unique_ptr<FolderLock> first = take(folder.path(), outcome);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(outcome, Outcome::Taken);
    EXPECT_EQ(first->folder(), folder.path());

    // A second open of the folder, even in the same process, is another holder.
    std::string detail;
    // Even a second take from this same process is refused.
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
    // The child takes the lock, reports y or n through the pipe, then waits for signals forever,
    // so it keeps the lock until killed and never returns into the test.
    if (child == 0) {
        Outcome outcome;
        std::unique_ptr<FolderLock> held = take(folder.path(), outcome);
        const char taken = held ? 'y' : 'n';
        (void)!write(ready[1], &taken, 1);
        for (;;)
            pause();
    }
    // With the write end closed here, a child that dies before writing makes read answer 0, which
    // fails the ASSERT rather than blocking.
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

TEST(FolderLockTest, EveryWayToTheFolderMeetsTheLockAndNoWriteIsNeeded)
{
    TempFolder root;
    const std::string folder = root.file("vorla");
    // Mode 0500 leaves no write access, yet the lock is taken.
    ASSERT_EQ(mkdir(folder.c_str(), 0500), 0);
    Outcome outcome;
    std::unique_ptr<FolderLock> held = take(folder, outcome);
    ASSERT_NE(held, nullptr) << "a read-only folder is locked";
    EXPECT_EQ(outcome, Outcome::Taken);
    ASSERT_EQ(symlink(folder.c_str(), root.file("link").c_str()), 0);
    // The plain path, a symlink, a trailing /. and a ./ spelling with a trailing slash all name
    // one folder, and each is Busy.
    for (const std::string& way : {folder, root.file("link"), folder + "/.", root.file("./vorla/")}) {
        SCOPED_TRACE(way);
        EXPECT_EQ(take(way, outcome), nullptr);
        EXPECT_EQ(outcome, Outcome::Busy);
    }
    struct stat info;
    EXPECT_NE(lstat((folder + "/vorla.lock").c_str(), &info), 0) << "no file is made";
    chmod(folder.c_str(), 0700);
}

TEST(FolderLockTest, WhatIsNoFolderIsUnavailableNotBusy)
{
    TempFolder root;
    std::ofstream(root.file("file")) << "";
    ASSERT_EQ(symlink(root.file("nowhere").c_str(), root.file("dangling").c_str()), 0);
    for (const char* name : {"missing", "file", "dangling"}) {
        SCOPED_TRACE(name);
        Outcome outcome;
        std::string detail;
        EXPECT_EQ(FolderLock::take(root.file(name), &outcome, &detail), nullptr);
        EXPECT_EQ(outcome, Outcome::Unavailable);
        EXPECT_FALSE(detail.empty());
    }
}

TEST(FolderLockTest, OnAHomeNotMadeYetThePerUserFolderIsMadeWithItsHomeAndLocked)
{
    TempFolder root;
    const std::string home = root.file("users/ana");
    ScopedEnv userProfile("USERPROFILE", home.c_str());
    // Made as the game's start makes it, for its log and then its lock.
    const std::string folder = programUserFolder();
    EXPECT_EQ(folder, home + "/.tollbeck/vorla");
    Outcome outcome;
    std::unique_ptr<FolderLock> held = take(folder, outcome);
    ASSERT_NE(held, nullptr) << "the folder is there to lock";
    EXPECT_EQ(outcome, Outcome::Taken);
    struct stat info;
    // Both the folder under the home and the per-user folder itself are made with mode 0700.
    for (const std::string& made : {home + "/.tollbeck", folder}) {
        ASSERT_EQ(stat(made.c_str(), &info), 0) << made;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }
    EXPECT_EQ(take(folder, outcome), nullptr);
    EXPECT_EQ(outcome, Outcome::Busy) << "a second game on it is refused";
}

TEST(FolderLockTest, TheLockTellsWhenItsFolderIsNoLongerAtItsName)
{
    TempFolder root;
    const std::string folder = root.file("vorla");
    std::unique_ptr<FolderLock> held = makeAndTake(folder);
    ASSERT_NE(held, nullptr);
    Outcome outcome;
    // True only while the folder at the name is the locked one: false once it is renamed away or
    // replaced by a new folder of that name, and true again once it is moved back.
    EXPECT_TRUE(held->isAtItsPath());
    ASSERT_EQ(rename(folder.c_str(), root.file("moved").c_str()), 0);
    EXPECT_FALSE(held->isAtItsPath()) << "moved away";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    EXPECT_FALSE(held->isAtItsPath()) << "another folder of its name";
    std::unique_ptr<FolderLock> other = take(folder, outcome);
    EXPECT_NE(other, nullptr) << "which another game may lock";
    ASSERT_EQ(rmdir(folder.c_str()), 0);
    ASSERT_EQ(rename(root.file("moved").c_str(), folder.c_str()), 0);
    EXPECT_TRUE(held->isAtItsPath()) << "moved back";
}

TEST(FolderLockTest, ARetakeLocksTheFolderAtItsNameOnlyOnceTheOneLockedWasRemoved)
{
    TempFolder root;
    const std::string parent = root.file(".tollbeck");
    const std::string folder = parent + "/vorla";
    ASSERT_EQ(mkdir(parent.c_str(), 0700), 0);
    std::unique_ptr<FolderLock> held = makeAndTake(folder);
    ASSERT_NE(held, nullptr);
    Outcome outcome;
    int retaken = 0;
    // The callback receives the lock itself and counts the retakes that locked a newly made
    // folder.
    held->setRetaken([&](const FolderLock& lock) {
        EXPECT_EQ(&lock, held.get());
        ++retaken;
    });
    const int first = held->descriptor();

    // Moved within the disk: the lock stays with the folder.
    ASSERT_EQ(rename(folder.c_str(), root.file("moved").c_str()), 0);
    EXPECT_FALSE(held->isRemoved());
    // The folder still exists elsewhere, so retake keeps its lock: the descriptor is the same,
    // there is no callback, and nothing is made at the name.
    EXPECT_EQ(held->retake(nullptr), Outcome::Taken);
    EXPECT_EQ(held->descriptor(), first);
    EXPECT_EQ(retaken, 0);
    struct stat info;
    EXPECT_NE(lstat(folder.c_str(), &info), 0) << "nothing is made at the name";

    // Removed with its parent: made again as the first start makes it.
    ASSERT_EQ(system(("rm -rf '" + root.file("moved") + "' '" + parent + "'").c_str()), 0);
    EXPECT_TRUE(held->isRemoved());
    // The retake makes the parent and the folder again, locks the new folder and calls the
    // callback once.
    EXPECT_EQ(held->retake(nullptr), Outcome::Taken);
    EXPECT_EQ(retaken, 1);
    EXPECT_FALSE(held->isRemoved());
    EXPECT_TRUE(held->isAtItsPath());
    for (const std::string& made : {parent, folder}) {
        ASSERT_EQ(stat(made.c_str(), &info), 0) << made;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }
    EXPECT_EQ(take(folder, outcome), nullptr);
    EXPECT_EQ(outcome, Outcome::Busy) << "the new folder is locked";
    EXPECT_EQ(held->retake(nullptr), Outcome::Taken) << "and kept";
    EXPECT_EQ(retaken, 1);
}

TEST(FolderLockTest, ARetakeNeverTakesAFolderAnotherHolderHadAndTriesAgainWhatFailedOtherwise)
{
    TempFolder root;
    const std::string folder = root.file("vorla");
    std::unique_ptr<FolderLock> held = makeAndTake(folder);
    ASSERT_NE(held, nullptr);
    Outcome outcome;
    int retaken = 0;
    held->setRetaken([&](const FolderLock&) { ++retaken; });

    // A file at the name: nothing to lock, until it goes.
    ASSERT_EQ(rmdir(folder.c_str()), 0);
    std::ofstream(folder) << "";
    std::string detail;
    // With a regular file at the name there is nothing to lock, and the lock still reports itself
    // removed.
    EXPECT_EQ(held->retake(&detail), Outcome::Unavailable);
    EXPECT_FALSE(detail.empty());
    EXPECT_TRUE(held->isRemoved()) << "the removed folder stays held";
    ASSERT_EQ(unlink(folder.c_str()), 0);

    // Another game made the folder and holds it: its files are there, even
    // once it ends.
    std::unique_ptr<FolderLock> other = makeAndTake(folder);
    ASSERT_NE(other, nullptr);
    // A folder that another holder made and locked is refused, and stays refused after that holder
    // is gone.
    EXPECT_EQ(held->retake(&detail), Outcome::Busy);
    other.reset();
    EXPECT_EQ(held->retake(&detail), Outcome::Busy);
    EXPECT_EQ(retaken, 0);
    EXPECT_NE(take(folder, outcome), nullptr) << "the folder at the name stays free for its own game";
}

} // namespace
