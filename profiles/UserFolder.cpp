#include "profiles/UserFolder.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/Paths.h"

namespace G2 {

std::string userFolderProblem()
{
    if (userFolderIsOwn())
        return std::string();
    std::vector<const char*> tooLong;
    for (const char* variable : {"USERPROFILE", "HOME"}) {
        switch (userFolderVariable(variable)) {
        case UserFolderVariable::Usable:
            return std::string("the home folder '") + userFolder() + "' is not an absolute path";
        case UserFolderVariable::TooLong:
            tooLong.push_back(variable);
            break;
        case UserFolderVariable::Unset:
            break;
        }
    }
    const std::string most = std::to_string(kUserFolderMaxLength);
    if (tooLong.size() == 2)
        return std::string(tooLong[0]) + " and " + tooLong[1] + " are too long: at most " + most + " characters";
    if (tooLong.size() == 1)
        return std::string(tooLong[0]) + " is too long: " + std::to_string(std::strlen(std::getenv(tooLong[0]))) +
               " characters, at most " + most;
    return "HOME and USERPROFILE are unset or empty";
}

} // namespace G2
