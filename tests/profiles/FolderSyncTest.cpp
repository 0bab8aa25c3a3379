// A rename lives in its folder: until the folder is synced, a power cut can
// bring back the name it took away. No test can cut the power, so this one
// watches the program's own fsync calls instead.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "../foundation/FailingFolderSyncs.h"
#include "ProfileTestSupport.h"
#include "profiles/ProfileFile.h"

namespace {

// The folders synced while one lives, each with whether a probe name was in
// it at that moment. One at a time; the calls of other threads are noted too.
class FolderSyncs {
public:
    explicit FolderSyncs(std::string probe) : m_probe(std::move(probe)) { s_current.store(this); }
    ~FolderSyncs() { s_current.store(nullptr); }

    struct Sync {
        dev_t device;
        ino_t inode;
        bool probeThere;
    };
    // After a sync of a folder, before its descriptor goes.
    static void note(int fd)
    {
        FolderSyncs* current = s_current.load();
        struct stat info;
        if (!current || ::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode))
            return;
        struct stat probe;
        const bool there = ::fstatat(fd, current->m_probe.c_str(), &probe, AT_SYMLINK_NOFOLLOW) == 0;
        current->m_syncs.push_back({info.st_dev, info.st_ino, there});
    }
    // Syncs of the folder at path made once the probe was in it.
    int syncsWithProbe(const std::string& path) const
    {
        struct stat info;
        if (::stat(path.c_str(), &info) != 0)
            return -1;
        int count = 0;
        for (const Sync& sync : m_syncs)
            count += sync.device == info.st_dev && sync.inode == info.st_ino && sync.probeThere;
        return count;
    }

private:
    static std::atomic<FolderSyncs*> s_current;
    std::string m_probe;
    std::vector<Sync> m_syncs;
};

std::atomic<FolderSyncs*> FolderSyncs::s_current{nullptr};

} // namespace

// Stands in for the C library's in this program, and calls it unless a
// folder's sync is made to fail.
extern "C" int fsync(int fd)
{
    const int result = FailingFolderSyncs::failedFolderSync(fd) ? -1 : libraryFsync(fd);
    const int error = errno;
    FolderSyncs::note(fd);
    errno = error;
    return result;
}

TEST(FolderSync, ADamagedFileMovedAsideIsFollowedByASyncOfItsFolder)
{
    // Moved aside by the reader as damaged, and by the caller's own hand.
    for (const bool byReader : {true, false}) {
        SCOPED_TRACE(byReader ? "read as damaged" : "quarantined");
        ProfileHome home;
        home.write("P00000000.prop", "damage");
        FolderSyncs syncs("P00000000.prop.corrupt");
        if (byReader)
            G2::readProfileFile(*home.open(), "P00000000.prop", nullptr, "ok");
        else
            G2::quarantineFile(*home.open(), "P00000000.prop");
        ASSERT_TRUE(home.exists("P00000000.prop.corrupt"));
        EXPECT_GE(syncs.syncsWithProbe(home.folder()), 1);
    }
}

namespace {

// In the child: saves a file again and again, keeping its previous copy, and
// moves a damaged one aside, while the folder's syncs fail. 0 when every
// save answered true and read back whole, the damaged file was moved, and
// the log had the line once; else childFailed.
int savesWhileTheFolderCannotBeSynced()
{
    ProfileHome home;
    const std::unique_ptr<G2::ProfileFolder> folder = home.open();
    FolderSyncLog log;
    FailingFolderSyncs failing;
    for (int i = 0; i < 3; ++i) {
        Properties tree;
        tree.setString("ok", std::to_string(i).c_str());
        if (!G2::writeProfileFile(tree, *folder, "P00000000.prop", {nullptr, true}).written)
            return childFailed("a save answered false");
        const G2::ProfileFileResult read = G2::readProfileFile(*folder, "P00000000.prop", nullptr, "ok");
        if (read.status != G2::ProfileFileStatus::Read || read.tree->getInt("ok", -1) != i)
            return childFailed("a save did not read back whole");
    }
    home.write("root.prop", "damage");
    if (G2::quarantineFile(*folder, "root.prop") != home.path("root.prop.corrupt") ||
        home.read("root.prop.corrupt") != "damage")
        return childFailed("the damaged file was not moved aside");
    return log.childVerdict(home.folder());
}

} // namespace

TEST(FolderSyncDeathTest, ASaveStandsAndTheUnsyncedFolderIsSaidOnce)
{
    expectTheFolderSaidOnceByAFreshProgram(savesWhileTheFolderCannotBeSynced);
}
