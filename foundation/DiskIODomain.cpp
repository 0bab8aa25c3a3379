/*
 * Maps the program's paths onto the POSIX file system, resolving relative ones against a
 * process-wide base folder through nativePath before each system call. Opening, removing, creating
 * folders, size and status queries and replacing one file by another work on the disk. Listing,
 * mounting and preloading do nothing and report failure or 0.
 */
#include "foundation/DiskIODomain.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/FileDiskIO.h"
#include "foundation/FileSystem.h"
#include "foundation/Paths.h"

namespace {

std::string& baseFolderStorage()
{
    static std::string base;
    return base;
}

// Opens path read-only and reads its status; false when either fails.
bool statOpened(const std::string& path, struct ::stat& st)
{
    // O_CLOEXEC keeps the descriptor from passing to programs this process runs.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fstat(fd, &st) == 0;
    ::close(fd);
    return ok;
}

bool isWritable(const std::string& path)
{
    return ::access(path.c_str(), W_OK) == 0;
}

std::string folderOf(const std::string& path)
{
    // "a/b" gives "a", "/x" gives "/" and "x" gives ".".
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

}  // namespace

void DiskIODomain::setBaseFolder(const char* path)
{
    // An empty folder stays empty: paths are then taken from the current
    // directory rather than from the filesystem root.
    baseFolderStorage() = (path && *path) ? ::fullPath(path) : "";
}

const std::string& DiskIODomain::baseFolder()
{
    return baseFolderStorage();
}

std::string DiskIODomain::nativePath(const char* path)
{
    if (!path)
        path = "";
    std::string native;
    const std::string& base = baseFolderStorage();
    // With base "/srv", "d/f" becomes "/srv/d/f"; absolute paths, and every path when no base is
    // set, go to forwardSlashes as given.
    if (isAbsolutePath(path) || base.empty()) {
        native = path;
    } else {
        native.reserve(base.size() + 1 + std::char_traits<char>::length(path));
        native = base;
        native += '/';
        native += path;
    }
    return forwardSlashes(std::move(native));
}

std::unique_ptr<BasicIO> DiskIODomain::openRead(const char* path)
{
    auto stream = std::make_unique<FileDiskIO>(nativePath(path).c_str(), false);
    if (!stream->isOpen())
        return nullptr;
    // A folder opens on this platform but holds no bytes to read.
    struct ::stat st;
    // fstat on the open descriptor checks the file that was actually opened, not whatever the path
    // names by now.
    if (::fstat(stream->descriptor(), &st) != 0 || S_ISDIR(st.st_mode))
        return nullptr;
    return stream;
}

std::unique_ptr<BasicIO> DiskIODomain::openWrite(const char* path)
{
    auto stream = std::make_unique<FileDiskIO>(nativePath(path).c_str(), true);
    if (!stream->isOpen())
        return nullptr;
    return stream;
}

bool DiskIODomain::remove(const char* path)
{
    return ::unlink(nativePath(path).c_str()) == 0;
}

bool DiskIODomain::makeDirectory(const char* path)
{
    // The process umask narrows 0777.
    return ::mkdir(nativePath(path).c_str(), 0777) == 0;
}

bool DiskIODomain::exists(const char* path, uint32_t mode)
{
    std::string native = nativePath(path);
    struct ::stat st;
    if (::stat(native.c_str(), &st) != 0)
        return false;
    // Bit 0 of mode asks for a folder instead of a file. A writable entry counts only when bit 1
    // is also set, while a read-only one passes either way, so mode 0 on a writable file gives
    // false.
    bool wantDirectory = (mode & 1) != 0;
    if (S_ISDIR(st.st_mode) != wantDirectory)
        return false;
    if (!isWritable(native))
        return true;
    return (mode & 2) != 0;
}

uint32_t DiskIODomain::fileSize(const char* path)
{
    struct ::stat st;
    if (!statOpened(nativePath(path), st) || S_ISDIR(st.st_mode))
        return 0;
    return static_cast<uint32_t>(st.st_size);
}

uint32_t DiskIODomain::stat(const char* path, uint32_t* size)
{
    if (size)
        *size = 0;
    std::string native = nativePath(path);
    struct ::stat st;
    if (!statOpened(native, st) || S_ISDIR(st.st_mode))
        return 0;
    if (size)
        *size = static_cast<uint32_t>(st.st_size);
    // 2 marks a read-only file and 0 a writable one; a missing path or a folder also gives 0, with
    // *size left at 0.
    return isWritable(native) ? 0u : 2u;
}

int32_t DiskIODomain::list(const char*, const char*, std::vector<std::string>&, bool, bool)
{
    return 0;
}

bool DiskIODomain::mount(const char*, const char*, uint32_t)
{
    return false;
}

bool DiskIODomain::preload(const char*, bool)
{
    return false;
}

const char* DiskIODomain::fullPath(const char* path)
{
    return ::fullPath(path);
}

bool DiskIODomain::replaceFile(const char* source, const char* target)
{
    std::string from = nativePath(source);
    std::string to = nativePath(target);
    // A failed sync of the source leaves both names as they were.
    if (!syncPathAt(AT_FDCWD, from.c_str(), O_RDONLY))
        return false;
    if (::rename(from.c_str(), to.c_str()) != 0)
        return false;
    // The rename itself lives in the folder; without this a power cut could
    // still bring back the old name. A folder gone meanwhile took the file.
    const std::string folder = folderOf(to);
    // Any outcome but Gone counts as success.
    return syncFolderEntries(AT_FDCWD, folder.c_str(), folder) != FolderSync::Gone;
}
