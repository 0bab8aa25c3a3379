/*
 * Builds and takes apart path texts: finds the per-user folder from USERPROFILE or HOME, makes the
 * game's per-user folders, expands the "user:" prefix, splits a path at its last separator and
 * resolves a path to absolute form without touching the disk. userFolder copies the chosen
 * variable into a static buffer, and userAppFolder, programUserFolder and resolveUserPath build on
 * that text as it is. directoryPart and fullPath also return static buffers that the next call
 * overwrites. When a path is read, '/' and '\' both count as separators.
 */
#include "foundation/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "foundation/FileSystem.h"

namespace {

constexpr size_t kFullPathSize = 4097;

bool isSeparator(char c) { return c == '/' || c == '\\'; }

} // namespace

// getenv is read here only to judge the value; userFolder reads it again to copy it.
UserFolderVariable userFolderVariable(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value)
        return UserFolderVariable::Unset;
    return std::strlen(value) > kUserFolderMaxLength ? UserFolderVariable::TooLong : UserFolderVariable::Usable;
}

const char* userFolder() {
    // Sized so that any Usable value fits with its terminator, since a Usable value has at most
    // kUserFolderMaxLength bytes; the memcpy below copies the terminator too.
    static char buffer[kUserFolderMaxLength + 1];
    for (const char* variable : {"USERPROFILE", "HOME"}) {
        if (userFolderVariable(variable) != UserFolderVariable::Usable)
            continue;
        const char* value = std::getenv(variable);
        std::memcpy(buffer, value, std::strlen(value) + 1);
        return buffer;
    }
    return ".";
}

// Only a leading '/' counts, so a drive-letter text such as "C:\Users\a" gives false.
bool userFolderIsOwn() { return userFolder()[0] == '/'; }

// For example, userFolder "/home/a" and application "vorla" give "/home/a/.tollbeck/vorla"; a null
// application leaves the text ending in '/'.
std::string userAppFolder(const char* application, bool create) {
    std::string folder = userFolder();
    folder += "/.tollbeck/";
    folder += application ? application : "";
    if (create)
        (void)makeUserFolder(folder);
    return folder;
}

std::string makeUserFolder(const std::string& folder) {
    // Everything before the last '/': for "/home/a/.tollbeck/vorla" that is "/home/a/.tollbeck",
    // the folder made just before the application's own.
    const std::string parent = folder.substr(0, folder.rfind('/'));
    // The first folder that could not be made says why: those below it fail
    // only for the want of it.
    int error = makeParentDirectories(parent.c_str()) ? 0 : errno;
    // An existing parent is what is wanted, so EEXIST is not kept as an error here.
    if (error == 0 && ::mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST)
        error = errno;
    if (error == 0 && ::mkdir(folder.c_str(), 0700) != 0)
        error = errno;
    // The outcome is decided by what is at folder now, not by the mkdir results, so a folder that
    // already existed also gives "".
    if (isDirectory(folder.c_str()))
        return std::string();
    // The system says "File exists" of a link to nothing.
    if (std::string link = unfollowableLink(folder); !link.empty())
        return link;
    // And of anything else that is no folder.
    return std::strerror(error != 0 && error != EEXIST ? error : ENOTDIR);
}

std::string programUserFolder(bool create) { return userAppFolder("vorla", create); }

std::string resolveUserPath(const char* path) {
    if (!path)
        return std::string();
    const size_t prefix = std::strlen(kUserPathPrefix);
    if (std::strncmp(path, kUserPathPrefix, prefix) != 0)
        return path;
    if (!userFolderIsOwn())
        return std::string();
    return programUserFolder(false) + "/" + (path + prefix);
}

const char* lastSeparator(const char* path) {
    const char* last = nullptr;
    // The scan runs to the end so the last separator wins; a null path gives null.
    for (const char* p = path; p && *p; ++p) {
        if (isSeparator(*p))
            last = p;
    }
    return last;
}

const char* fileNamePart(const char* path) {
    if (!path)
        return nullptr;
    const char* last = lastSeparator(path);
    return last ? last + 1 : path;
}

// For example, "a/b/c.txt" gives "a/b" and "/file" gives "" (length 0). memmove allows buffer to
// overlap path.
const char* directoryPart(const char* path, bool changeDirectory, char* buffer) {
    static char own[kDirectoryPartMax + 1];
    if (!path)
        return nullptr;
    const char* last = lastSeparator(path);
    if (!last)
        return nullptr;
    const size_t length = static_cast<size_t>(last - path);
    // length leaves out the separator, so at most kDirectoryPartMax bytes plus the terminator go
    // into the buffer.
    if (length > static_cast<size_t>(kDirectoryPartMax))
        return nullptr;
    char* out = buffer ? buffer : own;
    std::memmove(out, path, length);
    out[length] = '\0';
    if (changeDirectory)
        (void)::chdir(out);
    return out;
}

const char* fullPath(const char* path) {
    static char result[kFullPathSize];
    if (!path)
        return path;
    std::string text;
    // A relative path is joined to the current directory with '/'. For example, cwd "/g" and
    // "data/../x\y" resolve to "/g/x/y".
    if (!isSeparator(path[0])) {
        std::vector<char> cwd(kFullPathSize);
        if (!::getcwd(cwd.data(), cwd.size()))
            return path;
        text = cwd.data();
        text += '/';
    }
    text += path;

    // Lexical resolution: the path need not exist yet.
    std::vector<std::string> parts;
    size_t start = 0;
    // The <= also visits the empty part after a trailing separator; empty parts and "." are
    // dropped, and a ".." with nothing before it is ignored, so "/.." gives "/".
    while (start <= text.size()) {
        size_t end = start;
        while (end < text.size() && !isSeparator(text[end]))
            ++end;
        const std::string part = text.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string joined;
    for (const std::string& part : parts) {
        joined += '/';
        joined += part;
    }
    if (joined.empty())
        joined = "/";
    // The text and its terminator must fit in result; otherwise the caller gets its own path back,
    // unresolved.
    if (joined.size() >= kFullPathSize)
        return path;
    std::memcpy(result, joined.c_str(), joined.size() + 1);
    return result;
}

bool isAbsolutePath(const char* text) {
    if (!text || !*text)
        return false;
    // text is not empty here, so text[1] is at worst the terminator. For example, "C:x" and "\\x"
    // are absolute.
    if (isSeparator(text[0]) || text[1] == ':')
        return true;
    return std::strncmp(text, "game:", 5) == 0;
}

std::string forwardSlashes(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

void toForwardSlashes(char* text) {
    if (!text)
        return;
    for (char* p = text; *p; ++p) {
        if (*p == '\\')
            *p = '/';
    }
}
