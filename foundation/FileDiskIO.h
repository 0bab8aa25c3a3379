#pragma once

#include <memory>

#include "foundation/BasicIO.h"

// Who may read a file that a writer creates.
enum class FileAccess {
    // Files written for the user (packages, maps, saved data): read and
    // write for everyone, less what the process's umask takes away.
    Shared,
    // Per-user private files (profiles, logs): the owner's alone (0600).
    Private,
};

// A file on disk through a low-level descriptor, with 64-bit offsets.
class FileDiskIO : public BasicIO {
public:
    // For writing: creates or truncates path, a new file getting the
    // permissions of `access`; for reading: read-only. isOpen() tells whether
    // the open succeeded.
    FileDiskIO(const char* path, bool write, FileAccess access = FileAccess::Shared);
    // For writing a file that must not replace another: path is created only
    // when nothing of that name exists, not even a link (one step with the
    // test, so two writers never share a name and a planted link is never
    // followed). Not open when it exists or cannot be made.
    static std::unique_ptr<FileDiskIO> createNew(const char* path, FileAccess access = FileAccess::Shared);
    // For reading a file that must be a regular one (links followed): a FIFO,
    // device or folder is refused without waiting for a writer. Not open
    // otherwise, with errno telling why (EINVAL for a file of another kind).
    static std::unique_ptr<FileDiskIO> openRegular(const char* path);
    // createNew and openRegular for the file `name` of the folder that the
    // descriptor `folder` holds open (not retained), as openat finds it:
    // wherever that folder is now.
    static std::unique_ptr<FileDiskIO> createNewAt(int folder, const char* name,
                                                   FileAccess access = FileAccess::Shared);
    static std::unique_ptr<FileDiskIO> openRegularAt(int folder, const char* name);
    // Closes the descriptor (never the standard ones, 0 to 2).
    ~FileDiskIO() override;

    FileDiskIO(const FileDiskIO&) = delete;
    FileDiskIO& operator=(const FileDiskIO&) = delete;

    int32_t read(void* buffer, int32_t n) override;
    int32_t write(const void* data, int32_t n) override;
    // Any whence other than 1 or 2 counts from the start.
    int64_t seek(int64_t offset, int32_t whence) override;
    int64_t tell() override;
    int64_t size() override;
    bool isOpen() override;

    // -1 when the open failed.
    int descriptor() const { return m_fd; }

private:
    explicit FileDiskIO(int fd) : m_fd(fd) {}

    int m_fd;
};

// A read-only window [offset, offset + length) of a file descriptor with its
// own position. Reads are positional: after attach() the descriptor's own
// offset is never moved, so several windows may share one descriptor.
class IFileDescIO : public BasicIO {
public:
    // Not open until attach() succeeds; for streams that open their own file.
    IFileDescIO();
    // Opens path read-only and attaches to it; the window owns that descriptor.
    IFileDescIO(const char* path, int64_t offset, int64_t length);
    // Closes the descriptor only when the path constructor opened it; a
    // descriptor given to attach() stays the caller's.
    ~IFileDescIO() override;

    IFileDescIO(const IFileDescIO&) = delete;
    IFileDescIO& operator=(const IFileDescIO&) = delete;

    // Takes the window of descriptor (not owned), position 0, and seeks the
    // descriptor to offset; that seek's result. The window is open when the
    // descriptor is valid and the seek reached offset.
    int64_t attach(int descriptor, int64_t offset, int64_t length);

    int32_t read(void* buffer, int32_t n) override;
    // Targets in [0, length] are taken, the end included; others give -1.
    int64_t seek(int64_t offset, int32_t whence) override;
    int64_t tell() override;
    // The window length.
    int64_t size() override;
    bool isOpen() override;

    int descriptor() const { return m_fd; }

protected:
    // Closes an owned descriptor now; the window is no longer open.
    void closeDescriptor();
    // attach() without the seek, for a descriptor the caller knows to be an
    // open, seekable file: the window is open.
    void attachOpen(int descriptor, int64_t offset, int64_t length);

private:
    int m_fd = -1;
    int64_t m_offset = 0;
    int64_t m_length = 0;
    int64_t m_position = 0;
    bool m_open = false;
    bool m_owns_fd = false;
};
