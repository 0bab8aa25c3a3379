#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Small file-system queries shared by the domains and their users. Paths are
// native disk paths taken as they are; no domain is involved.

// Modification time in seconds since 1970; 0 when the path cannot be stat'ed.
uint32_t fileModificationTime(const char* path);
bool isRegularFile(const char* path);
bool isDirectory(const char* path);
// Creates the directory and any missing parents; true when it exists
// afterwards. The empty path (current directory) always exists.
bool makeDirectories(const char* path);
// makeDirectories of everything before the last '/' or '\'; true when there
// is no separator.
bool makeParentDirectories(const char* path);
// '*' matches any run, '?' one character; letters compare case-insensitively.
// A character right after '*' is compared literally, even '?' or '*'.
bool wildcardMatch(const char* name, const char* pattern);
// Appends the names (without folder) of the entries that the last component
// of pattern matches, "." and ".." left out, then sorts the whole vector by
// byte value. The number of names appended.
int32_t scanDirectory(const char* pattern, std::vector<std::string>& names);
// As scanDirectory, each name prefixed with the folder part of pattern (up to
// and including its last '/' or '\').
int32_t scanDirectoryPaths(const char* pattern, std::vector<std::string>& names);
bool endsWith(const char* text, const char* suffix);
