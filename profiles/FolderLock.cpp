#include "profiles/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "foundation/Contract.h"

std::unique_ptr<FolderLock> FolderLock::take(const std::string& folder, Outcome* outcome, std::string* detail)
{
    VORLA_CONTRACT(outcome != nullptr);
    std::string path = folder + "/" + kFileName;
    int descriptor = -1;
    do
        descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    while (descriptor < 0 && errno == EINTR);
    int result = descriptor < 0 ? -1 : 0;
    if (descriptor >= 0) {
        do
            result = ::flock(descriptor, LOCK_EX | LOCK_NB);
        while (result != 0 && errno == EINTR);
    }
    if (result == 0) {
        *outcome = Outcome::Taken;
        return std::unique_ptr<FolderLock>(new FolderLock(descriptor, std::move(path)));
    }
    const int error = errno;
    if (descriptor >= 0)
        ::close(descriptor);
    *outcome = descriptor >= 0 && error == EWOULDBLOCK ? Outcome::Busy : Outcome::Unavailable;
    if (detail)
        *detail = std::strerror(error);
    return nullptr;
}

FolderLock::FolderLock(int descriptor, std::string path) : m_descriptor(descriptor), m_path(std::move(path)) {}

FolderLock::~FolderLock()
{
    // Closing the only descriptor of the description releases the lock.
    ::close(m_descriptor);
}
