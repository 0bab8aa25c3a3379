// A rename lives in its folder: until the folder is synced, a power cut can
// bring back the name it took away. No test can cut the power, so this one
// watches the program's own fsync calls instead.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <string>
#include <vector>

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

// Stands in for the C library's in this program, and calls it.
extern "C" int fsync(int fd)
{
    using Fsync = int (*)(int);
    static const Fsync real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    const int result = real(fd);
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
