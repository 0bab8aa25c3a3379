/*
 * Tests the path helpers. It checks absolute-path detection, splitting a path at its last '/' or
 * '\', lexical full paths and slash conversion. It also checks how the per-user folder is chosen
 * from USERPROFILE, then HOME, then "." and how it is made with mode 0700. Tests that change the
 * working directory or environment undo it through KeepDirectory, ScopedEnv or
 * ScopedWorkingDirectory, so one case cannot affect the next. The later tests check that "user:"
 * patterns resolve into the per-user folder only when the home is absolute. They also check that
 * making that folder reports why it cannot, and never creates anything where a link points.
 */
#include "foundation/Paths.h"

#include "foundation/ListTables.h"
#include "support/HomeSpellings.h"
#include "support/ReadOnlyFolder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives an empty string when getcwd fails, for example on a path longer than PATH_MAX, so callers
// compare against "" rather than reading an unset buffer.
std::string currentDirectory() {
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? buffer : "";
}

// Puts the working directory back after a test that changes it.
struct KeepDirectory {
    std::string saved = currentDirectory();
    // The chdir result is discarded. The destructor runs at scope exit even when an ASSERT returns
    // early from the test, so the directory is put back on every path out.
    ~KeepDirectory() { (void)::chdir(saved.c_str()); }
};

} // namespace

TEST(Paths, IsAbsolutePath) {
    struct Case {
        const char* text;
        bool expected;
    };
    // A one-letter drive prefix such as "D:" or "x:", a leading slash of either kind, and the
    // "game:" prefix count as absolute. A two-letter prefix "ab:" does not, nor "gamex" without
    // its colon. Null and empty are not absolute.
    const Case cases[] = {
        {"D:x", true},    {"\\x", true},   {"/x", true}, {"x:", true},  {"game:x", true},
        {"ab:x", false},  {"", false},     {"x", false}, {"gamex", false}, {"a/b", false},
        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isAbsolutePath(c.text), c.expected) << (c.text ? c.text : "null");
}

TEST(Paths, FileAndDirectoryPartsWithMixedSeparators) {
    struct Case {
        const char* path;
        const char* directory; // null: none
        const char* file;
    };
    // Paths split at the last separator of either kind: "a/b\\c.txt" splits at the backslash into
    // "a/b" and "c.txt". A root file "/x" has an empty directory, not null; a trailing separator
    // leaves an empty file name; no separator gives a null directory.
    const Case cases[] = {
        {"a/b\\c.txt", "a/b", "c.txt"},
        {"a\\b/c.txt", "a\\b", "c.txt"},
        {"c.txt", nullptr, "c.txt"},
        {"/x", "", "x"},
        {"a/", "a", ""},
        {"", nullptr, ""},
    };
    for (const Case& c : cases) {
        const char* directory = directoryPart(c.path);
        if (c.directory) {
            ASSERT_NE(directory, nullptr) << c.path;
            EXPECT_STREQ(directory, c.directory) << c.path;
        } else {
            EXPECT_EQ(directory, nullptr) << c.path;
        }
        EXPECT_STREQ(fileNamePart(c.path), c.file) << c.path;
        const char* separator = lastSeparator(c.path);
        // fileNamePart must point one past lastSeparator, or at the path itself when there is
        // none, so the two helpers always agree.
        EXPECT_EQ(separator ? separator + 1 : c.path, fileNamePart(c.path)) << c.path;
        // A directory part exists exactly when a separator does.
        EXPECT_EQ(separator != nullptr, c.directory != nullptr) << c.path;
    }
    const char* path = "dir/name";
    // This compares pointers: the result points into the caller's string, so it is valid only
    // while the argument is.
    EXPECT_EQ(fileNamePart(path), path + 4); // points into the argument
    EXPECT_EQ(lastSeparator(nullptr), nullptr);
}

TEST(Paths, DirectoryPartLengthLimitAndCallerBuffer) {
    // kDirectoryPartMax bytes of directory fit the buffer with its terminator. One byte more makes
    // directoryPart return null instead of a cut-down directory.
    const std::string fits = std::string(kDirectoryPartMax, 'd') + "/f";
    const std::string tooLong = std::string(kDirectoryPartMax + 1, 'd') + "/f";
    char buffer[kDirectoryPartMax + 1];
    EXPECT_EQ(directoryPart(fits.c_str(), false, buffer), buffer);
    EXPECT_EQ(std::string(buffer), std::string(kDirectoryPartMax, 'd'));
    EXPECT_EQ(directoryPart(tooLong.c_str(), false, buffer), nullptr);
}

TEST(Paths, DirectoryPartCanChangeTheCurrentDirectory) {
    KeepDirectory keep;
    TempFolder folder;
    ASSERT_EQ(::mkdir(folder.file("sub").c_str(), 0700), 0);
    const std::string path = folder.file("sub/file.txt");
    // With true as the second argument, directoryPart also changes into the directory it found.
    // getcwd reports the resolved path, so the expected one is resolved with realpath too.
    ASSERT_NE(directoryPart(path.c_str(), true), nullptr);
    char expected[PATH_MAX];
    ASSERT_NE(::realpath(folder.file("sub").c_str(), expected), nullptr);
    EXPECT_EQ(currentDirectory(), expected);

    // No separator: no folder, and the directory stays.
    EXPECT_EQ(directoryPart("plain.txt", true), nullptr);
    EXPECT_EQ(currentDirectory(), expected);
}

TEST(Paths, FullPathIsLexical) {
    KeepDirectory keep;
    TempFolder folder;
    ASSERT_EQ(::chdir(folder.path().c_str()), 0);
    const std::string here = currentDirectory();
    struct Case {
        const char* path;
        std::string expected;
    };
    // Dot segments, doubled slashes and a trailing slash are folded as text, and "/../.." stops at
    // the root. A relative path that does not exist is still joined onto the working directory, so
    // nothing is looked up on disk.
    const Case cases[] = {
        {"/a/b/../c", "/a/c"},
        {"/a/./b//c/", "/a/b/c"},
        {"/../..", "/"},
        {"/", "/"},
        {"\\a\\b", "/a/b"},
        {"not/yet\\made.txt", here + "/not/yet/made.txt"},
        {"..", here.substr(0, here.rfind('/'))},
        {".", here},
        {"", here},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(fullPath(c.path)), c.expected) << c.path;

    const std::string huge = "/" + std::string(5000, 'h');
    // A 5000-byte path cannot fit the result, so fullPath returns the very pointer it was given;
    // EXPECT_EQ compares pointers here.
    EXPECT_EQ(fullPath(huge.c_str()), huge.c_str()); // does not fit: the path itself
}

TEST(Paths, ToForwardSlashes) {
    char text[] = "a\\b/c\\\\d";
    toForwardSlashes(text);
    EXPECT_STREQ(text, "a/b/c//d");
    EXPECT_EQ(forwardSlashes("a\\b/c\\\\d"), "a/b/c//d");
    // The std::string form converts the whole length, including the bytes after an embedded NUL.
    EXPECT_EQ(forwardSlashes(std::string("x\\\0\\y", 5)), std::string("x/\0/y", 5)); // the whole string
}

TEST(Paths, UserFolderFallsBackFromUserProfileToHomeToDot) {
    // 2047 bytes is the longest value accepted. At 2048 the variable is ignored as if unset, so
    // the choice falls through to HOME and then to ".".
    const std::string longest(2047, 'p');
    const std::string tooLong(2048, 'p');
    struct Case {
        const char* profile; // null: unset
        const char* home;
        std::string expected;
    };
    // USERPROFILE wins over HOME, and an empty variable counts as unset.
    const Case cases[] = {
        {nullptr, nullptr, "."},
        {"/users/ana", nullptr, "/users/ana"},
        {nullptr, "/home/ana", "/home/ana"},
        {"/users/ana", "/home/ana", "/users/ana"},
        {"", "/home/ana", "/home/ana"},
        {"", "", "."},
        {tooLong.c_str(), nullptr, "."},
        {tooLong.c_str(), "/home/ana", "/home/ana"},
        {longest.c_str(), nullptr, longest},
    };
    for (const Case& c : cases) {
        ScopedEnv profile("USERPROFILE", c.profile);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(std::string(userFolder()), c.expected)
            << (c.profile ? c.profile : "unset") << " / " << (c.home ? c.home : "unset");
    }
}

TEST(Paths, ProgramUserFolderIsMadePrivate) {
    TempFolder folder;
    ScopedEnv profile("USERPROFILE", folder.path().c_str());
    // With false, programUserFolder only forms the path; the stat below shows nothing was created.
    EXPECT_EQ(programUserFolder(false), folder.path() + "/.tollbeck/vorla");
    struct stat info;
    EXPECT_NE(::stat(folder.file(".tollbeck").c_str(), &info), 0); // not made when not asked

    const std::string made = programUserFolder();
    EXPECT_EQ(made, folder.path() + "/.tollbeck/vorla");
    // Both the intermediate ".tollbeck" and the final folder must be directories with permission
    // bits exactly 0700.
    for (const std::string& path : {folder.file(".tollbeck"), made}) {
        ASSERT_EQ(::stat(path.c_str(), &info), 0) << path;
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u) << path;
    }
    EXPECT_EQ(programUserFolder(), made); // already there
}

// Why the per-user folder could not be made, for what may lie where it
// goes; a link is followed to a folder, never to make one.
TEST(Paths, MakeUserFolderSaysWhyItCannotBeMade) {
    struct Case {
        const char* name;
        const char* layout; // shell commands below a fresh root, the home being "h"
        std::string why;
    };
    const std::string notAFolder = std::strerror(ENOTDIR);
    // An empty reason means the folder was made or was already usable. A link to a folder is
    // accepted, and a dangling link is reported with its target text. A file in the way, whether
    // at the home or at the folder's own name, gives the ENOTDIR message.
    const Case cases[] = {
        {"a home not made yet", "true", ""},
        {"a link to a folder at its name", "mkdir -p h/.tollbeck h/x && ln -s ../x h/.tollbeck/vorla", ""},
        {"a file for the home", "touch h", notAFolder},
        {"a file at its name", "mkdir -p h/.tollbeck && touch h/.tollbeck/vorla", notAFolder},
        {"a link to nothing at its name", "mkdir -p h/.tollbeck && ln -s x h/.tollbeck/vorla",
         "a link to nothing ('x')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder root;
        // The root path is single-quoted so the shell takes it as one word.
        ASSERT_EQ(std::system(("cd '" + root.path() + "' && " + c.layout).c_str()), 0);
        const std::string folder = root.file("h/.tollbeck/vorla");
        EXPECT_EQ(makeUserFolder(folder), c.why);
        struct stat info;
        // stat follows links, so the link-to-folder case counts as a directory; the folder must
        // exist exactly when no reason was given.
        EXPECT_EQ(::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode), c.why.empty());
        // "x" is the dangling link's target: lstat failing there shows makeUserFolder did not
        // create anything through the link.
        EXPECT_NE(::lstat(root.file("h/.tollbeck/x").c_str(), &info), 0) << "nothing made where a link points";
    }
}

// Where nothing may be made, the reason is that of the first folder that
// could not be, not the want of it of the folders below.
TEST(Paths, MakeUserFolderSaysWhyItsFirstMissingFolderCannotBeMade) {
    // The three layouts leave three, two or one levels missing. In each, the first missing level
    // is refused by the read-only view, so EROFS is expected rather than an error about the levels
    // beneath it.
    for (const char* layout : {"true", "mkdir h", "mkdir -p h/.tollbeck"}) {
        SCOPED_TRACE(layout);
        TempFolder root;
        ASSERT_EQ(std::system(("cd '" + root.path() + "' && " + layout).c_str()), 0);
        const ReadOnlyRun run =
            runSeeingFolderReadOnly(root.path(), [&root] { return makeUserFolder(root.file("h/.tollbeck/vorla")); });
        // When the read-only view cannot be set up, the run says why and the test is skipped
        // rather than failed.
        if (!run.skipped.empty())
            GTEST_SKIP() << run.skipped;
        EXPECT_EQ(run.output, std::strerror(EROFS));
    }
}

TEST(Paths, UserPathsLieInTheProgramUserFolder) {
    TempFolder folder;
    ScopedEnv profile("USERPROFILE", folder.path().c_str());
    const std::string user = folder.path() + "/.tollbeck/vorla";
    struct Case {
        const char* path;
        std::string expected;
    };
    // Only the exact lowercase prefix "user:" at the start is replaced, by the per-user folder
    // plus '/'. "User:" and a "user:" later in the path stay as they are, and null gives an empty
    // string.
    const Case cases[] = {
        {"user:dd/*", user + "/dd/*"},
        {"user:", user + "/"},
        {"dd/*", "dd/*"},
        {"/data/user:dd", "/data/user:dd"},
        {"User:dd", "User:dd"},
        {"", ""},
        {nullptr, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveUserPath(c.path), c.expected) << (c.path ? c.path : "null");
    struct stat info;
    EXPECT_NE(::stat(folder.file(".tollbeck").c_str(), &info), 0) << "resolving makes no folder";
}

TEST(Paths, UserPathsNameNothingWithoutAFolderOfThePlayersOwn) {
    TempFolder folder;
    // The same relative layout is planted under "." and "home". A relative USERPROFILE or HOME, or
    // the "." fallback, would find the file there if it were wrongly used.
    ScopedWorkingDirectory inFolder(folder.path());
    // What the per-user folder would be, relative to the working directory,
    // holds a file for each root.
    for (const char* root : {".", "home"}) {
        const std::string dd = std::string(root) + "/.tollbeck/vorla/dd";
        ASSERT_EQ(std::system(("mkdir -p " + dd + " && touch " + dd + "/20110302100405").c_str()), 0);
    }
    struct Case {
        const char* name;
        const char* userProfile; // null: unset
        const char* home;
        bool own;
    };
    const std::string absolute = folder.path();
    const Case cases[] = {
        {"both unset", nullptr, nullptr, false},
        {"both empty", "", "", false},
        {"a relative home", nullptr, "home", false},
        {"a relative user profile", "home", nullptr, false},
        {"an absolute home", nullptr, absolute.c_str(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv profile("USERPROFILE", c.userProfile);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(userFolderIsOwn(), c.own);
        EXPECT_EQ(resolveUserPath("user:dd/*").empty(), !c.own);
        EXPECT_EQ(resolveUserPath("dd/*"), "dd/*") << "other paths are as they are";
        AT_Directory list;
        list.setPattern("user:dd/*");
        list.refresh();
        EXPECT_EQ(list.count(), c.own ? 1 : 0);
    }
}

// The per-user folder is HOME's text as the system reads it, however it is
// spelt: a tidied "a\b" or "link/.." would name another folder. The data's
// own part of a "user:" pattern still reads '\' as '/'.
TEST(Paths, TheUserFolderKeepsTheSpellingOfHome) {
    TempFolder root;
    for (const HomeSpelling& home : homeSpellings(root.path())) {
        SCOPED_TRACE(home.name);
        ScopedEnv profile("USERPROFILE", nullptr);
        ScopedEnv variable("HOME", home.text.c_str());
        const std::vector<std::string> before = pathsBelow(root.path());
        const std::string user = home.text + "/.tollbeck/vorla";
        // The folder is HOME's text unchanged with "/.tollbeck/vorla" appended; programUserFolder
        // also creates it, which the mkdir of dd below relies on.
        EXPECT_EQ(programUserFolder(), user);
        EXPECT_EQ(resolveUserPath("user:dd/*"), user + "/dd/*");
        const std::string dd = home.folder + "/.tollbeck/vorla/dd";
        ASSERT_EQ(::mkdir(dd.c_str(), 0700), 0) << dd;
        std::ofstream(dd + "/20110302100405") << "x";

        // Both separators in the pattern's own part must find the file.
        for (const char* pattern : {"user:dd/*", "user:dd\\*"}) {
            AT_Directory list;
            list.setPattern(pattern);
            list.refresh();
            ASSERT_EQ(list.count(), 1) << pattern;
            EXPECT_STREQ(list.itemText(0), "20110302100405") << pattern;
        }
        // The listing taken before the calls is compared after them with home.folder given. The
        // empty vector means madeOutside reports no path.
        EXPECT_EQ(madeOutside(root.path(), before, home.folder), std::vector<std::string>{});
        // The made folders are removed so the next spelling starts with no per-user folder.
        ASSERT_EQ(std::system(("rm -r '" + home.folder + "/.tollbeck'").c_str()), 0);
    }
}
