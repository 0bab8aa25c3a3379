#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Small file-system queries shared by the domains and their users. Paths are
// native disk paths taken as they are: only '/' separates, and a '\' is part
// of a name (data that spells '/' as '\' is read by its domain or list
// first). No domain is involved.

// Modification time in seconds since 1970; 0 when the path cannot be stat'ed.
uint32_t fileModificationTime(const char* path);
bool isRegularFile(const char* path);
bool isDirectory(const char* path);
// Creates the directory and any missing parents; true when it exists
// afterwards, else false with errno the system's reason for the first
// folder that could not be made. The empty path (current directory) always
// exists.
bool makeDirectories(const char* path);
// makeDirectories of everything before the last '/'; true when there is
// none.
bool makeParentDirectories(const char* path);
// '*' matches any run, '?' one character; letters compare case-insensitively.
// A character right after '*' is compared literally, even '?' or '*'.
bool wildcardMatch(const char* name, const char* pattern);
// Appends the names (without folder) of the entries that the last component
// of pattern matches, "." and ".." left out, then sorts the whole vector by
// byte value. The number of names appended.
int32_t scanDirectory(const char* pattern, std::vector<std::string>& names);
// As scanDirectory, each name prefixed with the folder part of pattern (up to
// and including its last '/').
int32_t scanDirectoryPaths(const char* pattern, std::vector<std::string>& names);
bool endsWith(const char* text, const char* suffix);

// fsync of fd, again when a signal interrupts it; false, with errno, when
// its data could not be made durable.
bool syncDescriptor(int fd);
// syncDescriptor of `path` (relative to the folder `folder` holds open, or
// to the working directory for AT_FDCWD) on a descriptor of its own, opened
// with `flags` (O_DIRECTORY for a folder, whose entries it makes durable);
// false, with errno, when it cannot be opened or made durable.
bool syncPathAt(int folder, const char* path, int flags);
// How many pairs of folder and cause syncFolderEntries remembers having
// said, so that no stream of folders grows memory without bound. The first
// new pair past them is said with the remark that no later one will be.
constexpr size_t kFolderSyncNoticeLimit = 64;

// What became of the sync of a folder after a rename into it.
enum class FolderSync {
    Synced,
    // Not made durable: said, the file renamed there stands.
    Unsynced,
    // No folder at its path any more (removed, or moved away): the file
    // renamed into it went with it. Not said here; the caller tells what the
    // file's loss means.
    Gone,
};

// Makes the entries of the folder at `path` (relative to the folder `at`
// holds open, or AT_FDCWD; "." for that folder itself) durable after a
// rename into it; errno tells why not. A folder still there that cannot be
// synced is said once per folder and cause (kFolderSyncNoticeLimit), on
// stderr and in the log: the folder `shown` (printed escaped), the system's
// reason, and that the file saved there may not survive a power cut. The
// file's own data is synced before, so such a save stands. Any thread.
FolderSync syncFolderEntries(int at, const char* path, const std::string& shown);
// Renames `from` (of the folder `fromFolder` holds open, or AT_FDCWD) to
// `to` unless something has that name: false with EEXIST then, as for any
// other failure with its errno. A file system without the no-replace rename
// gets a second link and loses the first, which refuses the same way.
bool renameNoReplace(int fromFolder, const char* from, int toFolder, const char* to);
// Where the symbolic link `path` (relative to the folder `at` holds open, or
// AT_FDCWD) points, as the link holds it: print it through printableText.
// Empty when path is no link or cannot be read.
std::string linkTargetAt(int at, const char* path);
// What is at `path` when it is a symbolic link that leads to no file, in
// words for the player: "a link to nothing ('<target>')" when nothing is
// where it points, "a link to '<target>' that cannot be followed (<the
// system's reason>)" otherwise; the target printed escaped. Empty for
// anything else.
std::string unfollowableLink(const std::string& path);
