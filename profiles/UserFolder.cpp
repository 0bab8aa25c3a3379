#include "profiles/UserFolder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/FileSystem.h"
#include "foundation/Paths.h"
#include "foundation/PrintableText.h"

namespace G2 {

namespace {

// Says that the variable, set, is too long for userFolder().
std::string tooLong(const char* variable)
{
    return std::string(variable) + " is too long: " + std::to_string(std::strlen(std::getenv(variable))) +
           " characters, at most " + std::to_string(kUserFolderMaxLength);
}

} // namespace

std::string userFolderProblem()
{
    if (userFolderIsOwn())
        return std::string();
    std::vector<const char*> tooLongOnes;
    for (const char* variable : {"USERPROFILE", "HOME"}) {
        switch (userFolderVariable(variable)) {
        case UserFolderVariable::Usable:
            // A variable skipped before it is named too.
            return (tooLongOnes.empty() ? std::string() : tooLong(tooLongOnes[0]) + ", and ") +
                   "the home folder '" + userFolder() + "' is not an absolute path";
        case UserFolderVariable::TooLong:
            tooLongOnes.push_back(variable);
            break;
        case UserFolderVariable::Unset:
            break;
        }
    }
    if (tooLongOnes.size() == 2)
        return std::string(tooLongOnes[0]) + " and " + tooLongOnes[1] + " are too long: at most " +
               std::to_string(kUserFolderMaxLength) + " characters";
    if (tooLongOnes.size() == 1)
        return tooLong(tooLongOnes[0]);
    return "HOME and USERPROFILE are unset or empty";
}

std::string userFolderNote()
{
    if (!userFolderIsOwn() || userFolderVariable("USERPROFILE") != UserFolderVariable::TooLong)
        return std::string();
    return tooLong("USERPROFILE") + "; the home folder '" + userFolder() + "' of HOME is used in its place";
}

std::string makeUserFolder(const std::string& folder)
{
    const std::string parent = folder.substr(0, folder.rfind('/'));
    makeParentDirectories(parent.c_str());
    ::mkdir(parent.c_str(), 0700);
    const int error = ::mkdir(folder.c_str(), 0700) == 0 ? 0 : errno;
    if (isDirectory(folder.c_str()))
        return std::string();
    // The system says "File exists" of a link to nothing.
    if (std::string link = unfollowableLink(folder); !link.empty())
        return link;
    return std::strerror(error != 0 ? error : ENOTDIR);
}

std::string unfollowableLink(const std::string& path)
{
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode) || ::stat(path.c_str(), &info) == 0)
        return std::string();
    const int error = errno;
    const std::string target = "'" + printableText(linkTargetAt(AT_FDCWD, path.c_str())) + "'";
    if (error == ENOENT)
        return "a link to nothing (" + target + ")";
    return "a link to " + target + " that cannot be followed (" + std::strerror(error) + ")";
}

} // namespace G2
