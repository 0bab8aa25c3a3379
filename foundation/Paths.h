#pragma once

#include <cstddef>
#include <string>

// Path texts: '/' separates components; a '\' that arrives in data is read as
// '/'. The per-user folder's text (userFolder and what is built on it) is
// never tidied: it names the folder the system reads, where a '\' is part of
// a name and ".." after a link leads to the parent of the link's target.
// Results in static buffers are overwritten by the next call of the same
// function; use these from one thread at a time.

// Longest value of USERPROFILE or HOME that userFolder() takes.
constexpr size_t kUserFolderMaxLength = 2047;

// What userFolder() makes of one of the environment variables it reads.
enum class UserFolderVariable {
    Unset,   // unset or empty
    TooLong, // longer than kUserFolderMaxLength
    Usable,
};
UserFolderVariable userFolderVariable(const char* name);

// Root of the per-user files: "USERPROFILE" when Usable, else "HOME" when
// Usable, else ".". Static buffer.
const char* userFolder();

// True when userFolder() is absolute, a folder of the player's own; "." (no
// HOME or USERPROFILE) or a relative root would put the player's files in the
// working directory, which the game makes its data directory.
bool userFolderIsOwn();

// userFolder() + "/.tollbeck/" + application: one application's per-user
// folder. With create set, makes it as makeUserFolder does; a failure shows
// when its files are opened.
std::string userAppFolder(const char* application, bool create = true);

// Makes the per-user folder `folder` (userAppFolder's text) when it is
// missing, with its parents: the user's root too (a fresh home), the game's
// own two folders with mode 0700, private to the user; existing ones keep
// theirs. The one way the folder is made, for the log, the lock and the
// profile files alike, so that the lock guards the folder the files go to.
// Empty when a folder is at `folder` then (a link to one counts), else why
// not, in words for the player: unfollowableLink's when a link there leads
// nowhere (a link is never followed to make a folder), the system's reason
// otherwise.
std::string makeUserFolder(const std::string& folder);

// userAppFolder("vorla"), the folder of the log and profile files.
std::string programUserFolder(bool create = true);

// Where a path names the player's own files, as the data's file lists do:
// "user:dd/*" is the pattern "dd/*" inside programUserFolder().
constexpr const char* kUserPathPrefix = "user:";
// path with a leading kUserPathPrefix replaced by programUserFolder(false)
// and '/'; "" for such a path while the user folder is not the player's own
// (userFolderIsOwn): it names no file then. Any other path as it is. Null
// reads as "".
std::string resolveUserPath(const char* path);

// The last '/' or '\' of path, pointing into it; null when it has neither.
const char* lastSeparator(const char* path);

// The text after the last '/' or '\'; the whole path when it has neither.
// Points into path.
const char* fileNamePart(const char* path);

// Longest directory text directoryPart() returns, without its terminator.
constexpr int kDirectoryPartMax = 1022;

// The text before the last '/' or '\', copied into buffer (at least
// kDirectoryPartMax + 1 bytes; a static buffer when null) and terminated.
// Null when path has no separator or that text is longer than
// kDirectoryPartMax. With changeDirectory set, a found folder becomes the
// process's current directory (a failure there is not reported).
const char* directoryPart(const char* path, bool changeDirectory = false, char* buffer = nullptr);

// Absolute form of path, computed lexically (the path need not exist), for
// the data's paths, never the per-user folder's: relative paths are taken
// from the current directory, "." and ".." are resolved, '\' becomes '/' and
// repeated separators collapse. Static buffer of 4097 bytes; path itself when
// the result would not fit or the current directory is unknown.
const char* fullPath(const char* path);

// True for a text that begins with '/' or '\', whose second character is ':'
// (a drive letter), or that begins with "game:"; false for empty or null.
bool isAbsolutePath(const char* text);

// Turns every '\' of text into '/', in place.
void toForwardSlashes(char* text);
// text with every '\' turned into '/'.
std::string forwardSlashes(std::string text);
