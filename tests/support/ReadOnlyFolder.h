#pragma once
// A folder seen read-only by one process, as on a read-only file system,
// while every other process still writes in it.

#include <functional>
#include <string>

// Makes the calling process see the folder `path` read-only: a mount
// namespace of its own (inside a user namespace of its own where the system
// refuses a plain one, as to a user other than root) in which the folder is
// bound over itself read-only. Irreversible: for a child right after fork,
// alone in its process. Empty, or why the system allows it not.
std::string seeFolderReadOnly(const std::string& path);

// What a child process that sees a folder read-only gave back.
struct ReadOnlyRun {
    // What the child's function returned.
    std::string output;
    // Why the system allows no such child; the test is to be skipped then.
    std::string skipped;
};

// Runs `inside` in a child process that sees `path` read-only
// (seeFolderReadOnly) and returns what it returned. A child that does not
// end normally fails the current test.
ReadOnlyRun runSeeingFolderReadOnly(const std::string& path, const std::function<std::string()>& inside);
