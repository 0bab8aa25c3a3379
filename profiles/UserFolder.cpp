#include "profiles/UserFolder.h"

#include <cstdlib>

#include "foundation/Paths.h"

namespace G2 {

namespace {

bool isUnset(const char* variable)
{
    const char* value = std::getenv(variable);
    return !value || !*value;
}

} // namespace

std::string userFolderProblem()
{
    if (userFolderIsOwn())
        return std::string();
    const char* root = userFolder();
    if (isUnset("HOME") && isUnset("USERPROFILE"))
        return "HOME and USERPROFILE are unset or empty";
    return std::string("the home folder '") + root + "' is not an absolute path";
}

} // namespace G2
