/*
 * Tests the disk IO domain and the free path helpers against a temporary folder. They cover
 * wildcard matching, how native paths are built from the base folder, and opening, sizing, stat
 * and existence by mode. They also cover making and listing folders, renames that never replace,
 * and replacing a file with its staged copy. Tests that change the program-wide base folder or
 * current domain run in DomainState, which saves the base folder first and puts both back
 * afterwards. Failures are expected to answer nullptr, false or 0.
 */
#include "foundation/BasicIO.h"
#include "foundation/DiskIODomain.h"
#include "foundation/FileSystem.h"
#include "foundation/IODomain.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace {

// Writes in binary, so no line endings change. A failed open writes nothing and reports nothing.
void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

bool runningAsRoot()
{
    // Permission bits do not stop an effective uid of 0 from writing, so tests that need a
    // read-only entry skip under it.
    return ::geteuid() == 0;
}

// Restores the disk base folder and the current domain after a test.
class DomainState : public ::testing::Test {
protected:
    // Saved before each test, since setBaseFolder and setCurrentIODomain change state that the
    // whole program shares.
    void SetUp() override { m_base = DiskIODomain::baseFolder(); }
    void TearDown() override
    {
        DiskIODomain::setBaseFolder(m_base.c_str());
        // nullptr makes the disk domain current again, as CurrentDomainFallsBackToDisk shows.
        setCurrentIODomain(nullptr);
    }

    // A fresh temporary folder for each test, used as the base folder by the tests that set one.
    TempFolder m_folder;

private:
    std::string m_base;
};

TEST(WildcardMatch, Table)
{
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    // Matching ignores case, '?' takes exactly one character and '*' takes any run, the empty one
    // included. In "**" the second star must match a literal '*', so the empty name fails it.
    const Case cases[] = {
        {"Texture.PNG", "*.png", true},
        {"texture.png", "*.PNG", true},
        {"abc", "a?c", true},
        {"abc", "a*?", false},  // the character after '*' is literal
        {"a?", "a*?", true},
        {"", "*", true},
        {"", "**", false},
        {"", "", true},
        {"a", "", false},
        {"aXbXc", "*Xc", true},  // retried after the first X
        {"abc", "*", true},
        {"abc", "abc*", true},
        {"abc", "ab", false},
        {"ab", "abc", false},
        {"dd-20240101.dem", "dd-*.dem", true},
        {"dd-20240101.txt", "dd-*.dem", false},
        {"abc", "?", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.match, wildcardMatch(c.name, c.pattern)) << c.name << " ~ " << c.pattern;
}

TEST_F(DomainState, NativePathJoinsTheBaseFolderAndReadsBackslashAsSlash)
{
    // With an empty base folder, nativePath only turns '\' into '/'.
    DiskIODomain::setBaseFolder("");
    // No base folder: relative paths stay relative to the current directory.
    EXPECT_EQ("data/x.png", DiskIODomain::nativePath("data\\x.png"));
    EXPECT_EQ("game:data/x", DiskIODomain::nativePath("game:data\\x"));

    // With a base folder, a relative path is joined to it with '/'. A path starting with '/' and
    // one with a "name:" prefix are left as given.
    DiskIODomain::setBaseFolder(m_folder.path().c_str());
    EXPECT_EQ(m_folder.path() + "/a/b.txt", DiskIODomain::nativePath("a/b.txt"));
    EXPECT_EQ("/etc/x", DiskIODomain::nativePath("/etc/x"));
    EXPECT_EQ("game:data/x", DiskIODomain::nativePath("game:data/x"));
}

TEST_F(DomainState, CurrentDomainFallsBackToDisk)
{
    DiskIODomain other;
    // A domain of the test's own stays current until nullptr is set; then the disk domain answers
    // again rather than no domain.
    setCurrentIODomain(&other);
    EXPECT_EQ(&other, currentIODomain());
    setCurrentIODomain(nullptr);
    EXPECT_EQ(static_cast<IODomain*>(diskIODomain()), currentIODomain());
}

TEST_F(DomainState, OpenReadWriteRemoveAndSizes)
{
    // The names below are now relative to m_folder; DomainState puts the old base back afterwards.
    setDiskBaseFolder(m_folder.path().c_str());
    DiskIODomain& disk = *diskIODomain();

    // A missing file opens to nullptr, not to a closed object.
    EXPECT_EQ(nullptr, disk.openRead("missing.txt"));
    {
        std::unique_ptr<BasicIO> out = disk.openWrite("f.txt");
        ASSERT_NE(nullptr, out);
        EXPECT_EQ(5, out->write("hello", 5));
    }
    // The writer was closed by leaving its scope, so the read sees all 5 bytes.
    std::unique_ptr<BasicIO> in = disk.openRead("f.txt");
    ASSERT_NE(nullptr, in);
    // The buffer is zeroed with room to spare, so the 5 bytes read form a terminated string for
    // EXPECT_STREQ.
    char text[8] = {};
    EXPECT_EQ(5, in->read(text, 8));
    EXPECT_STREQ("hello", text);
    in.reset();

    // Starts at 99 so the checks show that stat writes the size: 5 for the file and 0 for a
    // missing one.
    uint32_t size = 99;
    EXPECT_EQ(5u, disk.fileSize("f.txt"));
    EXPECT_EQ(0u, disk.stat("f.txt", &size));  // writable, not a directory
    EXPECT_EQ(5u, size);
    EXPECT_EQ(0u, disk.fileSize("missing.txt"));
    EXPECT_EQ(0u, disk.stat("missing.txt", &size));
    EXPECT_EQ(0u, size);

    // A folder is not a file: nothing to open, no size, stat 0.
    ASSERT_TRUE(disk.makeDirectory("sub"));
    // makeDirectory answers false when the folder is already there.
    EXPECT_FALSE(disk.makeDirectory("sub"));
    EXPECT_EQ(nullptr, disk.openRead("sub"));
    EXPECT_EQ(0u, disk.fileSize("sub"));
    EXPECT_EQ(0u, disk.stat("sub", &size));

    // remove answers false once the file is gone.
    EXPECT_TRUE(disk.remove("f.txt"));
    EXPECT_FALSE(disk.remove("f.txt"));
}

TEST_F(DomainState, UnsupportedOperationsAnswerNothing)
{
    DiskIODomain& disk = *diskIODomain();
    std::vector<std::string> names{"kept"};
    // list answers 0 and leaves the names vector as it was; it does not clear it. mount and
    // preload are refused as well.
    EXPECT_EQ(0, disk.list(m_folder.path().c_str(), "*", names, true, false));
    EXPECT_EQ(std::vector<std::string>{"kept"}, names);
    EXPECT_FALSE(disk.mount("disk:.", "/", 0));
    EXPECT_FALSE(disk.preload("x", true));
}

TEST_F(DomainState, ExistsByModeForWritableEntries)
{
    setDiskBaseFolder(m_folder.path().c_str());
    writeFile(m_folder.file("file"), "x");
    ASSERT_TRUE(makeDirectories(m_folder.file("dir").c_str()));
    DiskIODomain& disk = *diskIODomain();

    struct Case {
        const char* path;
        uint32_t mode;
        bool exists;
    };
    // The writable file counts only with mode 2 and the writable folder only with 3; a missing
    // name counts with no mode.
    const Case cases[] = {
        {"file", 0, false},  // writable entries count only with bit 1
        {"file", 2, true},  {"file", 1, false}, {"file", 3, false},
        {"dir", 0, false},  {"dir", 1, false},  {"dir", 2, false},
        {"dir", 3, true},   {"none", 3, false}, {"none", 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.exists, disk.exists(c.path, c.mode)) << c.path << " mode " << c.mode;
}

TEST_F(DomainState, ReadOnlyEntriesAlwaysCount)
{
    if (runningAsRoot())
        GTEST_SKIP() << "write permission is not enforced for root";
    setDiskBaseFolder(m_folder.path().c_str());
    writeFile(m_folder.file("file"), "abc");
    ASSERT_TRUE(makeDirectories(m_folder.file("dir").c_str()));
    ::chmod(m_folder.file("file").c_str(), 0444);
    ::chmod(m_folder.file("dir").c_str(), 0555);
    DiskIODomain& disk = *diskIODomain();

    // Read-only, the file counts with mode 0 and the folder with mode 1 but not 0, unlike their
    // writable forms in ExistsByModeForWritableEntries.
    EXPECT_TRUE(disk.exists("file", 0));
    EXPECT_TRUE(disk.exists("dir", 1));
    EXPECT_FALSE(disk.exists("dir", 0));
    uint32_t size = 0;
    // stat answers 2 for the read-only file, where the writable one in OpenReadWriteRemoveAndSizes
    // gave 0, and it still reports the size of 3.
    EXPECT_EQ(2u, disk.stat("file", &size));
    EXPECT_EQ(3u, size);
    ::chmod(m_folder.file("dir").c_str(), 0755);
}

TEST(MakeDirectories, CreatesEveryMissingLevel)
{
    TempFolder folder;
    std::string deep = folder.file("a/b/c");
    // Every missing level (a, a/b and a/b/c) is made in one call.
    EXPECT_TRUE(makeDirectories(deep.c_str()));
    EXPECT_TRUE(isDirectory(folder.file("a").c_str()));
    EXPECT_TRUE(isDirectory(folder.file("a/b").c_str()));
    EXPECT_TRUE(isDirectory(deep.c_str()));
    // Already there, with a trailing separator, or doubled ones: still true.
    EXPECT_TRUE(makeDirectories(deep.c_str()));
    EXPECT_TRUE(makeDirectories(folder.file("x/y/").c_str()));
    EXPECT_TRUE(makeDirectories(folder.file("p//q").c_str()));
    EXPECT_TRUE(isDirectory(folder.file("p/q").c_str()));
    // makeParentDirectories makes only the folders above the last name; file.txt itself is not
    // created.
    EXPECT_TRUE(makeParentDirectories(folder.file("m/n/file.txt").c_str()));
    EXPECT_TRUE(isDirectory(folder.file("m/n").c_str()));
    EXPECT_FALSE(isDirectory(folder.file("m/n/file.txt").c_str()));

    // A regular file in the way cannot become a folder.
    writeFile(folder.file("plain"), "x");
    // Fails because "plain" is a regular file, and it stays a regular file afterwards.
    EXPECT_FALSE(makeDirectories(folder.file("plain/sub").c_str()));
    EXPECT_TRUE(isRegularFile(folder.file("plain").c_str()));
    EXPECT_FALSE(isRegularFile(folder.file("a").c_str()));
    EXPECT_NE(0u, fileModificationTime(folder.file("plain").c_str()));
    // An existing file has a nonzero modification time; a missing one gives 0.
    EXPECT_EQ(0u, fileModificationTime(folder.file("none").c_str()));
}

TEST(ScanDirectory, SortedWithoutDotEntries)
{
    TempFolder folder;
    for (const char* name : {"b.dem", "A.dem", "c.txt", "a.dem"})
        writeFile(folder.file(name), "x");
    makeDirectories(folder.file("sub.dem").c_str());

    std::vector<std::string> names;
    // The pattern ignores case, so "A.dem" matches, and a folder with a matching name counts too.
    // The order is by bytes, which puts 'A' before 'a'. The answer is the number of names added:
    // 4.
    EXPECT_EQ(4, scanDirectory((folder.path() + "/*.dem").c_str(), names));
    EXPECT_EQ((std::vector<std::string>{"A.dem", "a.dem", "b.dem", "sub.dem"}), names);

    // A second scan appends, and the whole list stays sorted.
    EXPECT_EQ(5, scanDirectory((folder.path() + "/*").c_str(), names));
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(9u, names.size());
    for (const std::string& n : names)
        EXPECT_TRUE(n != "." && n != "..");

    std::vector<std::string> paths;
    // scanDirectoryPaths gives each match with the folder in front.
    EXPECT_EQ(1, scanDirectoryPaths((folder.path() + "/*.txt").c_str(), paths));
    EXPECT_EQ(std::vector<std::string>{folder.path() + "/c.txt"}, paths);

    std::vector<std::string> none;
    EXPECT_EQ(0, scanDirectory((folder.path() + "/*.zip").c_str(), none));
    // A pattern with no match and a missing folder both answer 0 and add nothing.
    EXPECT_EQ(0, scanDirectory((folder.path() + "/missing/*").c_str(), none));
    EXPECT_TRUE(none.empty());
}

// Native paths are taken as the system takes them: only '/' separates, and a
// '\' is part of a folder's name, as in a player's home "a\b".
TEST(NativePaths, ABackslashIsPartOfAFoldersName)
{
    TempFolder folder;
    // Every call below works under this one folder, so turning its '\' into '/' would point at a
    // different place and fail the checks.
    const std::string named = folder.file("a\\b");
    EXPECT_TRUE(makeDirectories((named + "/dd").c_str()));
    EXPECT_TRUE(isDirectory((named + "/dd").c_str()));
    EXPECT_TRUE(makeParentDirectories((named + "/ee/file").c_str()));
    EXPECT_TRUE(isDirectory((named + "/ee").c_str()));
    EXPECT_FALSE(isDirectory(folder.file("a").c_str())) << "no folder of the tidied name";
    writeFile(named + "/dd/x.dem", "x");

    std::vector<std::string> names;
    EXPECT_EQ(1, scanDirectory((named + "/dd/*").c_str(), names));
    EXPECT_EQ(std::vector<std::string>{"x.dem"}, names);
    std::vector<std::string> paths;
    EXPECT_EQ(1, scanDirectoryPaths((named + "/dd/*").c_str(), paths));
    EXPECT_EQ(std::vector<std::string>{named + "/dd/x.dem"}, paths);
}

TEST(EndsWith, ComparesBytes)
{
    // Comparison is byte by byte, so case counts. An empty suffix always ends the text, and a
    // suffix longer than the text never does.
    EXPECT_TRUE(endsWith("level.mst", ".mst"));
    EXPECT_TRUE(endsWith("x", ""));
    EXPECT_FALSE(endsWith("level.MST", ".mst"));
    EXPECT_FALSE(endsWith("st", ".mst"));
}

TEST(RenameNoReplace, TakesAFreeNameAndNeverAnExistingOne)
{
    TempFolder folder;
    writeFile(folder.file("new"), "new");
    writeFile(folder.file("kept"), "kept");
    // A name in use stays as it is, whatever stands there: a file, a link to nothing.
    ASSERT_EQ(0, ::symlink("nowhere", folder.file("link").c_str()));
    for (const char* taken : {"kept", "link"}) {
        // errno is cleared so that the EEXIST must come from this call.
        errno = 0;
        EXPECT_FALSE(renameNoReplace(AT_FDCWD, folder.file("new").c_str(), AT_FDCWD, folder.file(taken).c_str()))
            << taken;
        EXPECT_EQ(EEXIST, errno) << taken;
    }
    EXPECT_TRUE(isRegularFile(folder.file("new").c_str()));
    std::ifstream kept(folder.file("kept"));
    EXPECT_EQ("kept", std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()));

    // A free name takes the file: "new" is gone and "free" now holds it.
    EXPECT_TRUE(renameNoReplace(AT_FDCWD, folder.file("new").c_str(), AT_FDCWD, folder.file("free").c_str()));
    EXPECT_FALSE(isRegularFile(folder.file("new").c_str()));
    EXPECT_TRUE(isRegularFile(folder.file("free").c_str()));
    // syncPathAt answers true for the existing folder opened as a directory, and false for "new",
    // which the rename removed.
    EXPECT_TRUE(syncPathAt(AT_FDCWD, folder.path().c_str(), O_RDONLY | O_DIRECTORY));
    EXPECT_FALSE(syncPathAt(AT_FDCWD, folder.file("new").c_str(), O_RDONLY));
}

TEST_F(DomainState, ReplaceFileMovesTheNewContentOver)
{
    setDiskBaseFolder(m_folder.path().c_str());
    writeFile(m_folder.file("target"), "old");
    writeFile(m_folder.file("target.tmp"), "new");
    DiskIODomain& disk = *diskIODomain();
    // replaceFile takes names relative to the base folder, like the other domain calls; the
    // target's "old" becomes "new".
    EXPECT_TRUE(disk.replaceFile("target.tmp", "target"));
    std::ifstream in(m_folder.file("target"));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ("new", text);
    EXPECT_FALSE(disk.exists("target.tmp", 3));
    // With no staged file to move, replaceFile answers false.
    EXPECT_FALSE(disk.replaceFile("missing.tmp", "target"));
}

}  // namespace
