#pragma once
// One game at a time on a per-user folder: an advisory lock on the folder
// itself, held for as long as its holder lives. Two games that shared the
// folder would each save the profile they read at their start, and the last
// to save would wipe what the other stored.

#include <memory>
#include <string>

namespace G2 {

// The lock belongs to the open file description of the folder that this
// object keeps, so it holds against every other open of the folder, in this
// process or another. Nothing planted in the folder can stand in its way or
// in its place, and taking it needs neither a file nor write permission.
// The kernel drops it when the descriptor closes: when the object goes, and
// however the process ends (a killed game never locks the next one out).
// Neither copied nor moved; not inherited by programs the process runs.
class FolderLock {
public:
    enum class Outcome {
        // The caller holds the lock now.
        Taken,
        // Another holder has it now.
        Busy,
        // The folder could not be opened or locked (missing, not a folder,
        // or on a file system without locks): nothing tells whether another
        // holder lives.
        Unavailable,
    };

    // Takes the lock on `folder` without waiting; the folder must exist (a
    // link to one is followed: every way to the folder meets the same lock).
    // `outcome` (not null) tells what became of it, `detail` (may be null)
    // the system's reason when it was not taken. The lock when taken, else
    // null.
    static std::unique_ptr<FolderLock> take(const std::string& folder, Outcome* outcome, std::string* detail);

    // Releases the lock.
    ~FolderLock();

    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // The folder locked, as given to take.
    const std::string& folder() const { return m_folder; }
    // The descriptor that holds the folder open and the lock, for reaching
    // the locked folder whatever its name is now (openat, or a new
    // descriptor of its own through it: ProfileFolder); it stays the lock's,
    // and closing it would end the lock.
    int descriptor() const { return m_descriptor; }
    // True while folder() names the folder locked: false once it was moved
    // away, removed or replaced (another game may then lock a new folder of
    // that name).
    bool isAtItsPath() const;

private:
    FolderLock(int descriptor, std::string folder);

    int m_descriptor;
    std::string m_folder;
};

} // namespace G2
