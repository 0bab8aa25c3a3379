/*
 * Holds one folder open by a descriptor and answers questions about it: whether its recorded path
 * still names it, whether it was removed, and where the system now places it. The free functions
 * compare device and inode through stat and fstat, and read the link count of the held folder. The
 * object owns its descriptor from construction to destruction. When the open fails, the object
 * keeps the errno and a descriptor of -1, which every query checks first.
 */
#include "profiles/ProfileFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace G2 {

namespace {

int openFolder(int at, const char* path)
{
    int descriptor = -1;
    // Retried only while a signal interrupts the call; O_DIRECTORY makes a path that is not a
    // folder fail rather than open.
    do
        descriptor = ::openat(at, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

} // namespace

bool namesHeldFile(const std::string& path, int descriptor)
{
    struct stat named, held;
    return ::stat(path.c_str(), &named) == 0 && ::fstat(descriptor, &held) == 0 && named.st_dev == held.st_dev &&
           named.st_ino == held.st_ino;
}

bool heldFileIsRemoved(int descriptor)
{
    // A removed folder loses its "." and its parent's entry at once.
    struct stat held;
    return ::fstat(descriptor, &held) == 0 && held.st_nlink == 0;
}

ProfileFolder::ProfileFolder(std::string path) : m_path(std::move(path))
{
    m_descriptor = openFolder(AT_FDCWD, m_path.c_str());
    // errno is read right after the open, before any other call can overwrite it.
    m_open_error = m_descriptor < 0 ? errno : 0;
}

ProfileFolder::ProfileFolder(int held, std::string path) : m_path(std::move(path))
{
    // "." opened through the descriptor is the same folder in a new open
    // file description, which flock does not see as the held one.
    m_descriptor = openFolder(held, ".");
    m_open_error = m_descriptor < 0 ? errno : 0;
}

ProfileFolder::~ProfileFolder()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

std::string ProfileFolder::pathOf(std::string_view name) const
{
    std::string path = m_path;
    path += '/';
    path += name;
    return path;
}

bool ProfileFolder::isAtItsPath() const
{
    return m_descriptor >= 0 && namesHeldFile(m_path, m_descriptor);
}

bool ProfileFolder::isRemoved() const
{
    return m_descriptor >= 0 && heldFileIsRemoved(m_descriptor);
}

std::string ProfileFolder::currentPath() const
{
    if (m_descriptor < 0)
        return std::string();
    const std::string link = "/proc/self/fd/" + std::to_string(m_descriptor);
    char target[4096];
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
    // readlink writes no terminating zero, and a length that fills the buffer may be truncated, so
    // that case reads as unknown.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof target)
        return std::string();
    return std::string(target, static_cast<size_t>(length));
}

} // namespace G2
