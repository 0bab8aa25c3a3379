#pragma once
// One game at a time on a per-user folder: an advisory lock on the folder
// itself, held for as long as its holder lives. Two games that shared the
// folder would each save the profile they read at their start, and the last
// to save would wipe what the other stored.

#include <functional>
#include <memory>
#include <string>

namespace G2 {

// The lock belongs to the open file description of the folder that this
// object keeps, so it holds against every other open of the folder, in this
// process or another. Nothing planted in the folder can stand in its way or
// in its place, and taking it needs neither a file nor write permission.
// The kernel drops it when the descriptor closes: when the object goes, and
// however the process ends (a killed game never locks the next one out).
// Once the folder is removed, retake locks the folder then at its name in
// its place, in this same object, so that pointers to it stay good for the
// object's life. Neither copied nor moved; not inherited by programs the
// process runs. One thread at a time.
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
    // why it was not taken: unfollowableLink's words for a link at `folder`
    // that leads nowhere, else the system's reason. The lock when taken,
    // else null.
    static std::unique_ptr<FolderLock> take(const std::string& folder, Outcome* outcome, std::string* detail);

    // Releases the lock.
    ~FolderLock();

    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Called after a retake that locked a new folder, with this lock: for
    // holders of a descriptor of their own, made through descriptor(), to
    // open the new folder in its place.
    using Retaken = std::function<void(const FolderLock& lock)>;

    // The folder locked, as given to take.
    const std::string& folder() const { return m_folder; }
    // The descriptor that holds the folder open and the lock, for reaching
    // the locked folder whatever its name is now (openat, or a new
    // descriptor of its own through it: ProfileFolder); it stays the lock's,
    // and closing it would end the lock. Another one after a retake.
    int descriptor() const { return m_descriptor; }
    // True while folder() names the folder locked: false once it was moved
    // away, removed or replaced (another game may then lock a new folder of
    // that name).
    bool isAtItsPath() const;
    // True once the folder locked has no name left: removed, not moved (a
    // folder moved keeps its files, and the lock follows it).
    bool isRemoved() const;

    // Where the holder's files may go now. While the folder locked has a
    // name, nothing is done: Taken. Once it was removed, the folder at
    // folder() is made as the first start makes it (makeUserFolder; a link
    // there is followed) and locked in its place: Taken, descriptor() holds
    // it from then on and the Retaken callback runs. Busy when another holder
    // has that folder: its files are there, so it is never tried again.
    // Unavailable when it could not be made or locked (tried again at the
    // next call). While not Taken the removed folder stays held, and
    // `detail` (may be null) gets the reason, as makeUserFolder or take
    // give it.
    Outcome retake(std::string* detail);
    // Replaces the callback that each retake which locked a new folder runs;
    // null for none, the default.
    void setRetaken(Retaken retaken) { m_retaken = std::move(retaken); }

private:
    FolderLock(int descriptor, std::string folder);

    int m_descriptor;
    std::string m_folder;
    Retaken m_retaken;
    // A retake found the folder at the name held by another: it is another
    // game's now.
    bool m_refused = false;
};

} // namespace G2
