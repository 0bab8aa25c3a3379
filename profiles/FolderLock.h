#pragma once
// One game at a time on a per-user folder: an advisory lock on a file in the
// folder, held for as long as its holder lives. Two games that shared the
// folder would each save the profile they read at their start, and the last
// to save would wipe what the other stored.

#include <memory>
#include <string>

// The lock belongs to the open file description this object keeps, so it
// holds against every other open of the file, in this process or another.
// The kernel drops it when the descriptor closes: when the object goes, and
// however the process ends (a killed game never locks the next one out).
// Neither copied nor moved; not inherited by programs the process runs.
class FolderLock {
public:
    // The file locked, in the folder. It stays after the lock is gone: its
    // presence means nothing.
    static constexpr const char* kFileName = "vorla.lock";

    enum class Outcome {
        // The caller holds the lock now.
        Taken,
        // Another holder has it now.
        Busy,
        // The lock file could not be opened or locked (a folder that is
        // missing or read-only): nothing tells whether another holder lives.
        Unavailable,
    };

    // Takes the lock on `folder` without waiting, making the lock file when
    // missing; the folder must exist. `outcome` (not null) tells what became
    // of it, `detail` (may be null) the system's reason when it was not
    // taken. The lock when taken, else null.
    static std::unique_ptr<FolderLock> take(const std::string& folder, Outcome* outcome, std::string* detail);

    // Releases the lock.
    ~FolderLock();

    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // The lock file's path.
    const std::string& path() const { return m_path; }

private:
    FolderLock(int descriptor, std::string path);

    int m_descriptor;
    std::string m_path;
};
