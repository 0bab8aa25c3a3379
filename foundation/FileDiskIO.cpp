/*
 * Wraps POSIX descriptors as BasicIO streams. FileDiskIO owns one descriptor and moves its file
 * offset with each read, write and seek. IFileDescIO reads a bounded window through pread at
 * m_offset plus its own position, so the descriptor's offset stays put. The helpers add O_CLOEXEC
 * and retry calls that a signal interrupts. A failed open still yields an object, whose isOpen()
 * answers false.
 */
#include "foundation/FileDiskIO.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// path as openat(folder, path) finds it; AT_FDCWD for the usual open.
int openFile(const char* path, int flags, mode_t mode = 0, int folder = AT_FDCWD) {
    // A null path fails like a failed open, giving -1 for the caller's isOpen check.
    if (!path)
        return -1;
    int fd;
    do {
        fd = ::openat(folder, path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int32_t readSomeAt(int fd, void* buffer, int32_t n, int64_t offset) {
    if (fd < 0 || n <= 0)
        return 0;
    ssize_t got;
    do {
        got = ::pread(fd, buffer, static_cast<size_t>(n), static_cast<off_t>(offset));
    } while (got < 0 && errno == EINTR);
    // An error reads as 0 bytes, the same as end of file.
    return got > 0 ? static_cast<int32_t>(got) : 0;
}

int32_t readSome(int fd, void* buffer, int32_t n) {
    if (fd < 0 || n <= 0)
        return 0;
    ssize_t got;
    do {
        got = ::read(fd, buffer, static_cast<size_t>(n));
    } while (got < 0 && errno == EINTR);
    return got > 0 ? static_cast<int32_t>(got) : 0;
}

} // namespace

FileDiskIO::FileDiskIO(const char* path, bool write, FileAccess access)
    : m_fd(write ? openFile(path, O_WRONLY | O_CREAT | O_TRUNC, access == FileAccess::Private ? 0600 : 0666)
                 : openFile(path, O_RDONLY)) {}

std::unique_ptr<FileDiskIO> FileDiskIO::createNew(const char* path, FileAccess access) {
    return createNewAt(AT_FDCWD, path, access);
}

std::unique_ptr<FileDiskIO> FileDiskIO::createNewAt(int folder, const char* name, FileAccess access) {
    const int fd =
        openFile(name, O_WRONLY | O_CREAT | O_EXCL, access == FileAccess::Private ? 0600 : 0666, folder);
    // The object is made even when fd is -1; callers test isOpen().
    return std::unique_ptr<FileDiskIO>(new FileDiskIO(fd));
}

std::unique_ptr<FileDiskIO> FileDiskIO::openRegular(const char* path) { return openRegularAt(AT_FDCWD, path); }

std::unique_ptr<FileDiskIO> FileDiskIO::openRegularAt(int folder, const char* name) {
    // Without O_NONBLOCK opening a FIFO waits for a writer, which may never come.
    int fd = openFile(name, O_RDONLY | O_NONBLOCK, 0, folder);
    if (fd >= 0) {
        struct stat info;
        const int refusal = ::fstat(fd, &info) != 0 ? errno : S_ISREG(info.st_mode) ? 0 : EINVAL;
        if (refusal != 0) {
            ::close(fd);
            fd = -1;
            // errno is set after close, so close cannot overwrite the reason.
            errno = refusal;
        } else {
            // The flag was for the open; reads stay the ordinary blocking ones.
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        }
    }
    return std::unique_ptr<FileDiskIO>(new FileDiskIO(fd));
}

FileDiskIO::~FileDiskIO() {
    // Skips -1 and the standard streams 0 to 2, which are never closed here.
    if (m_fd > 2)
        ::close(m_fd);
}

int32_t FileDiskIO::read(void* buffer, int32_t n) { return readSome(m_fd, buffer, n); }

int32_t FileDiskIO::write(const void* data, int32_t n) {
    if (m_fd < 0 || n <= 0)
        return 0;
    const char* bytes = static_cast<const char*>(data);
    int32_t done = 0;
    // A write may take fewer bytes than asked: a 10-byte call that puts 4, then 6, returns 10. A 0
    // result or an error other than a signal stops the loop with the count so far.
    while (done < n) {
        const ssize_t put = ::write(m_fd, bytes + done, static_cast<size_t>(n - done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            break;
        done += static_cast<int32_t>(put);
    }
    return done;
}

int64_t FileDiskIO::seek(int64_t offset, int32_t whence) {
    const int how = whence == 1 ? SEEK_CUR : whence == 2 ? SEEK_END : SEEK_SET;
    return m_fd < 0 ? -1 : static_cast<int64_t>(::lseek(m_fd, static_cast<off_t>(offset), how));
}

int64_t FileDiskIO::tell() { return m_fd < 0 ? -1 : static_cast<int64_t>(::lseek(m_fd, 0, SEEK_CUR)); }

int64_t FileDiskIO::size() {
    struct stat info;
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0)
        return 0;
    return static_cast<int64_t>(info.st_size);
}

bool FileDiskIO::isOpen() { return m_fd != -1; }

IFileDescIO::IFileDescIO() = default;

IFileDescIO::IFileDescIO(const char* path, int64_t offset, int64_t length) {
    const int fd = openFile(path, O_RDONLY);
    attach(fd, offset, length);
    // This is set after attach because attachOpen closes the old descriptor through
    // closeDescriptor, which clears m_owns_fd; setting it earlier would be lost.
    m_owns_fd = fd >= 0;
}

IFileDescIO::~IFileDescIO() { closeDescriptor(); }

void IFileDescIO::closeDescriptor() {
    if (m_owns_fd && m_fd >= 0)
        ::close(m_fd);
    m_owns_fd = false;
    m_fd = -1;
    m_open = false;
}

int64_t IFileDescIO::attach(int descriptor, int64_t offset, int64_t length) {
    attachOpen(descriptor, offset, length);
    // The seek proves that offset is reachable on a seekable descriptor; a negative offset or
    // descriptor skips it and gives -1.
    const int64_t reached = descriptor >= 0 && offset >= 0 ? ::lseek(descriptor, static_cast<off_t>(offset), SEEK_SET) : -1;
    m_open = reached >= 0 && reached == offset;
    return reached;
}

void IFileDescIO::attachOpen(int descriptor, int64_t offset, int64_t length) {
    // Re-attaching the same descriptor keeps it open, so a new window on it does not close it.
    if (descriptor != m_fd)
        closeDescriptor();
    m_fd = descriptor;
    m_offset = offset;
    m_length = length > 0 ? length : 0;
    // Caps length so that offset plus length cannot overflow: offset 10 with length INT64_MAX
    // leaves INT64_MAX minus 10.
    if (offset > 0 && m_length > INT64_MAX - offset)
        m_length = INT64_MAX - offset;
    m_position = 0;
    m_open = descriptor >= 0 && offset >= 0;
}

int32_t IFileDescIO::read(void* buffer, int32_t n) {
    if (!m_open || n <= 0)
        return 0;
    const int64_t left = m_length - m_position;
    if (left <= 0)
        return 0;
    // Clamps to the window: 100 bytes asked with 30 left reads 30.
    if (n > left)
        n = static_cast<int32_t>(left);
    const int32_t got = readSomeAt(m_fd, buffer, n, m_offset + m_position);
    m_position += got;
    return got;
}

int64_t IFileDescIO::seek(int64_t offset, int32_t whence) {
    int64_t target;
    // seekTarget computes the target; on refusal the position stays where it was.
    if (!m_open || !seekTarget(offset, whence, m_position, m_length, &target))
        return -1;
    m_position = target;
    return target;
}

int64_t IFileDescIO::tell() { return m_position; }

int64_t IFileDescIO::size() { return m_length; }

bool IFileDescIO::isOpen() { return m_open; }
