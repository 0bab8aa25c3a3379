// A folder that cannot be synced after a file was renamed into it: the file
// stands, and the player is told once that it may not survive a power cut.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "FailingFolderSyncs.h"
#include "foundation/DiskIODomain.h"
#include "support/TempFolder.h"

// Stands in for the C library's in this program, and calls it unless a
// folder's sync is made to fail.
extern "C" int fsync(int fd)
{
    return FailingFolderSyncs::failedFolderSync(fd) ? -1 : libraryFsync(fd);
}

namespace {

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
