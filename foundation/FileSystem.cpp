#include "foundation/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>

#include "foundation/Paths.h"
#include "foundation/PrintableText.h"
#include "foundation/TextScan.h"
#include "foundation/XLog2.h"

namespace {

bool statPath(const char* path, struct ::stat& st)
{
    return path && ::stat(path, &st) == 0;
}

// The last '/' of a native path; a '\' is part of a name, as the system
// reads it (a player's home may be "/home/a\b").
const char* lastSlash(const char* path)
{
    return std::strrchr(path, '/');
}

int32_t scanInto(const char* pattern, std::vector<std::string>& names, bool withFolder)
{
    if (!pattern)
        return 0;
    const char* sep = lastSlash(pattern);
    std::string prefix = sep ? std::string(pattern, sep + 1) : std::string();
    std::string folder = sep ? std::string(pattern, sep) : std::string(".");
    if (sep && folder.empty())
        folder = "/";
    const char* filePattern = sep ? sep + 1 : pattern;

    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    int32_t added = 0;
    while (const struct dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        if (!wildcardMatch(name, filePattern))
            continue;
        names.push_back(withFolder ? prefix + name : std::string(name));
        ++added;
    }
    ::closedir(dir);
    // readdir's order is arbitrary; callers show and compare sorted lists.
    std::sort(names.begin(), names.end());
    return added;
}

// Whether a folder's open failed because no folder is at its path any more.
// Only these: any other failure leaves the folder, and what was renamed
// into it, where it was.
bool isFolderGone(int error)
{
    return error == ENOENT || error == ENOTDIR;
}

enum class FolderSyncNotice { Said, New, Last };

// The pairs of folder and cause whose failed sync was said; the profile
// store's worker and the main thread both save.
class SaidFolderSyncs {
public:
    // Notes folder and error as said: Said when they were, else New, or
    // Last for the first pair past kFolderSyncNoticeLimit (later ones are
    // all Said).
    FolderSyncNotice take(const std::string& folder, int error)
    {
        const std::lock_guard<std::mutex> hold(m_mutex);
        if (m_full || m_said.count({folder, error}) != 0)
            return FolderSyncNotice::Said;
        if (m_said.size() == kFolderSyncNoticeLimit) {
            m_full = true;
            return FolderSyncNotice::Last;
        }
        m_said.insert({folder, error});
        return FolderSyncNotice::New;
    }

private:
    std::mutex m_mutex;
    std::set<std::pair<std::string, int>> m_said;
    bool m_full = false;
};

SaidFolderSyncs& saidFolderSyncs()
{
    // Never destroyed: a worker still saving as the program ends may use it.
    static SaidFolderSyncs* said = new SaidFolderSyncs;
    return *said;
}

}  // namespace

uint32_t fileModificationTime(const char* path)
{
    struct ::stat st;
    return statPath(path, st) ? static_cast<uint32_t>(st.st_mtime) : 0;
}

bool isRegularFile(const char* path)
{
    struct ::stat st;
    return statPath(path, st) && S_ISREG(st.st_mode);
}

bool isDirectory(const char* path)
{
    struct ::stat st;
    return statPath(path, st) && S_ISDIR(st.st_mode);
}

bool makeDirectories(const char* path)
{
    if (!path || !*path || isDirectory(path))
        return true;
    if (!makeParentDirectories(path))
        return false;
    // A trailing or doubled separator names a folder that the parents'
    // creation already made; so does a folder made meanwhile by someone else.
    if (::mkdir(path, 0777) == 0)
        return true;
    const int error = errno;
    if (isDirectory(path))
        return true;
    errno = error;
    return false;
}

bool makeParentDirectories(const char* path)
{
    if (!path)
        return true;
    const char* sep = lastSlash(path);
    if (!sep)
        return true;
    return makeDirectories(std::string(path, sep).c_str());
}

bool wildcardMatch(const char* name, const char* pattern)
{
    if (!name || !pattern)
        return false;
    const unsigned char* n = reinterpret_cast<const unsigned char*>(name);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pattern);
    // One resume point: where to retry a '*' after a false start.
    const unsigned char* resumeName = nullptr;
    const unsigned char* resumeStar = nullptr;
    for (;;) {
        bool mismatch = false;
        if (*n == 0) {
            if (*p == 0 || (*p == '*' && p[1] == 0))
                return true;
            mismatch = true;
        } else if (*p == '?') {
            ++n;
            ++p;
        } else if (*p == '*') {
            if (lowerAscii(p[1]) == lowerAscii(*n)) {
                resumeName = n + 1;
                resumeStar = p;
                ++n;
                p += 2;
            } else {
                ++n;
            }
        } else if (*p != 0 && lowerAscii(*p) == lowerAscii(*n)) {
            ++n;
            ++p;
        } else {
            mismatch = true;
        }
        if (mismatch) {
            if (!resumeName)
                return false;
            n = resumeName;
            p = resumeStar;
            resumeName = nullptr;
        }
    }
}

int32_t scanDirectory(const char* pattern, std::vector<std::string>& names)
{
    return scanInto(pattern, names, false);
}

int32_t scanDirectoryPaths(const char* pattern, std::vector<std::string>& names)
{
    return scanInto(pattern, names, true);
}

bool endsWith(const char* text, const char* suffix)
{
    if (!text || !suffix)
        return false;
    size_t t = std::strlen(text);
    size_t s = std::strlen(suffix);
    return t >= s && std::memcmp(text + t - s, suffix, s) == 0;
}

bool syncDescriptor(int fd)
{
    int result;
    do
        result = ::fsync(fd);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

bool syncPathAt(int folder, const char* path, int flags)
{
    const int fd = ::openat(folder, path, flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = syncDescriptor(fd);
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

FolderSync syncFolderEntries(int at, const char* path, const std::string& shown)
{
    if (syncPathAt(at, path, O_RDONLY | O_DIRECTORY))
        return FolderSync::Synced;
    const int error = errno;
    if (isFolderGone(error))
        return FolderSync::Gone;
    const FolderSyncNotice notice = saidFolderSyncs().take(shown, error);
    if (notice != FolderSyncNotice::Said) {
        std::string line = "the folder '" + printableText(shown) + "' cannot be synced (" + std::strerror(error) +
                           "): a file saved in it may not survive a power cut";
        if (notice == FolderSyncNotice::Last)
            line += "; no other folder or cause is said from now on";
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, line.c_str());
        globalLog().logText(LogLevel::Warning, line.c_str());
    }
    errno = error;
    return FolderSync::Unsynced;
}

bool renameNoReplace(int fromFolder, const char* from, int toFolder, const char* to)
{
    if (::renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::linkat(fromFolder, from, toFolder, to, 0) != 0)
        return false;
    if (::unlinkat(fromFolder, from, 0) == 0)
        return true;
    const int error = errno;
    ::unlinkat(toFolder, to, 0);
    errno = error;
    return false;
}

std::string linkTargetAt(int at, const char* path)
{
    char target[PATH_MAX];
    const ssize_t length = ::readlinkat(at, path, target, sizeof target);
    return length > 0 ? std::string(target, static_cast<size_t>(length)) : std::string();
}

std::string unfollowableLink(const std::string& path)
{
    struct ::stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode) || ::stat(path.c_str(), &info) == 0)
        return std::string();
    const int error = errno;
    const std::string target = "'" + printableText(linkTargetAt(AT_FDCWD, path.c_str())) + "'";
    if (error == ENOENT)
        return "a link to nothing (" + target + ")";
    return "a link to " + target + " that cannot be followed (" + std::strerror(error) + ")";
}
