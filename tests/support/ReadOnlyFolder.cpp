#include "ReadOnlyFolder.h" // the support library itself sees only its own folder

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

std::string reasonOf(int error)
{
    return std::strerror(error);
}

bool writeWhole(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool writeProcFile(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = writeWhole(fd, text);
    const int error = errno;
    ::close(fd);
    errno = error;
    return written;
}

// A mount namespace of the caller's own; inside a user namespace of its own
// when a plain one is refused. Empty, or why neither could be had.
std::string ownMountNamespace()
{
    if (::unshare(CLONE_NEWNS) == 0)
        return std::string();
    const int plain = errno;
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return "neither a mount namespace (" + reasonOf(plain) + ") nor a user namespace (" + reasonOf(errno) +
               ") may be made";
    // The caller stays who it was, so that the files it makes and finds
    // keep their owner.
    if (!writeProcFile("/proc/self/setgroups", "deny") ||
        !writeProcFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1\n") ||
        !writeProcFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1\n"))
        return "the user namespace's ids cannot be set: " + reasonOf(errno);
    return std::string();
}

// The flags of the mount `path` is on that a remount inside a user
// namespace must keep (it may not clear them).
unsigned long keptMountFlags(const std::string& path)
{
    struct statvfs info;
    if (::statvfs(path.c_str(), &info) != 0)
        return 0;
    unsigned long flags = 0;
    for (const auto& [held, kept] : {std::pair<unsigned long, unsigned long>{ST_NOSUID, MS_NOSUID},
                                     {ST_NODEV, MS_NODEV}, {ST_NOEXEC, MS_NOEXEC}, {ST_NOATIME, MS_NOATIME},
                                     {ST_NODIRATIME, MS_NODIRATIME}, {ST_RELATIME, MS_RELATIME}})
        if (info.f_flag & held)
            flags |= kept;
    return flags;
}

} // namespace

std::string seeFolderReadOnly(const std::string& path)
{
    const std::string why = ownMountNamespace();
    if (!why.empty())
        return why;
    // Nothing mounted here may reach the namespace the caller came from.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return "the mounts cannot be made private: " + reasonOf(errno);
    const unsigned long kept = keptMountFlags(path);
    if (::mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, path.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY | kept, nullptr) != 0)
        return "'" + path + "' cannot be bound read-only: " + reasonOf(errno);
    return std::string();
}

ReadOnlyRun runSeeingFolderReadOnly(const std::string& path, const std::function<std::string()>& inside)
{
    ReadOnlyRun run;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe: " << reasonOf(errno);
        return run;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ADD_FAILURE() << "no child process: " << reasonOf(errno);
        ::close(ends[0]);
        ::close(ends[1]);
        return run;
    }
    if (child == 0) {
        ::close(ends[0]);
        // The first byte tells a skip from an output.
        const std::string why = seeFolderReadOnly(path);
        const bool written = writeWhole(ends[1], why.empty() ? "o" + inside() : "s" + why);
        ::_exit(written ? 0 : 1);
    }
    ::close(ends[1]);
    std::string told;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(ends[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        told.append(buffer, static_cast<size_t>(n));
    }
    ::close(ends[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || told.empty()) {
        ADD_FAILURE() << "the child seeing '" << path << "' read-only did not end normally (status " << status
                      << ")";
        return run;
    }
    (told[0] == 's' ? run.skipped : run.output) = told.substr(1);
    return run;
}
