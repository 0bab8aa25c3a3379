/*
 * Takes an exclusive, non-blocking flock on a descriptor of the folder itself, retrying the open
 * and the lock while a signal interrupts them. A failure counts as Busy only when the folder
 * opened and the lock would block; anything else is Unavailable. After the folder is removed,
 * retake remakes it, locks it through take, then swaps descriptors so the removed folder's closes
 * with the temporary lock.
 */
#include "profiles/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "foundation/Contract.h"
#include "foundation/FileSystem.h"
#include "foundation/Paths.h"
#include "profiles/ProfileFolder.h"

namespace G2 {

std::unique_ptr<FolderLock> FolderLock::take(const std::string& folder, Outcome* outcome, std::string* detail)
{
    VORLA_CONTRACT(outcome != nullptr);
    int descriptor = -1;
    do
        descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (descriptor < 0 && errno == EINTR);
    // Starts at -1 when the open failed, so that errno below is still the open's.
    int result = descriptor < 0 ? -1 : 0;
    if (descriptor >= 0) {
        do
            result = ::flock(descriptor, LOCK_EX | LOCK_NB);
        while (result != 0 && errno == EINTR);
    }
    if (result == 0) {
        *outcome = Outcome::Taken;
        return std::unique_ptr<FolderLock>(new FolderLock(descriptor, folder));
    }
    // Kept before close, which may change errno.
    const int error = errno;
    if (descriptor >= 0)
        ::close(descriptor);
    *outcome = descriptor >= 0 && error == EWOULDBLOCK ? Outcome::Busy : Outcome::Unavailable;
    if (detail) {
        // Looked for only when the open failed; with no link words, the system's reason is given.
        const std::string link = descriptor < 0 ? unfollowableLink(folder) : std::string();
        *detail = link.empty() ? std::strerror(error) : link;
    }
    return nullptr;
}

FolderLock::FolderLock(int descriptor, std::string folder) : m_descriptor(descriptor), m_folder(std::move(folder)) {}

bool FolderLock::isAtItsPath() const
{
    return namesHeldFile(m_folder, m_descriptor);
}

bool FolderLock::isRemoved() const
{
    return heldFileIsRemoved(m_descriptor);
}

FolderLock::Outcome FolderLock::retake(std::string* detail)
{
    // Never cleared: once another game holds the new folder, every later call is Busy without
    // trying again.
    if (m_refused) {
        if (detail)
            *detail = std::strerror(EWOULDBLOCK);
        return Outcome::Busy;
    }
    if (!isRemoved())
        return Outcome::Taken;
    if (std::string why = makeUserFolder(m_folder); !why.empty()) {
        if (detail)
            *detail = std::move(why);
        return Outcome::Unavailable;
    }
    Outcome outcome = Outcome::Unavailable;
    const std::unique_ptr<FolderLock> taken = take(m_folder, &outcome, detail);
    if (!taken) {
        // Unavailable leaves the mark unset, so the next call tries again.
        m_refused = outcome == Outcome::Busy;
        return outcome;
    }
    // The removed folder's descriptor goes with `taken`.
    std::swap(m_descriptor, taken->m_descriptor);
    // Runs after the swap, so descriptor() already names the new folder.
    if (m_retaken)
        m_retaken(*this);
    return Outcome::Taken;
}

FolderLock::~FolderLock()
{
    // Closing the only descriptor of the description releases the lock.
    ::close(m_descriptor);
}

} // namespace G2
