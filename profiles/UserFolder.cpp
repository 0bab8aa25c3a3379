/*
 * Turns the state of the per-user folder into sentences for the player. userFolderProblem says why
 * the folder cannot be used and is empty when userFolderIsOwn holds. userFolderNote is non-empty
 * only when the folder is usable and USERPROFILE is TooLong, so at most one of the two ever has
 * text.
 */
#include "profiles/UserFolder.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/Paths.h"

namespace G2 {

namespace {

// Says that the variable, set, is too long for userFolder().
std::string tooLong(const char* variable)
{
    // Reads the variable again, so it must be set; both callers pass only a variable that
    // userFolderVariable reported TooLong.
    return std::string(variable) + " is too long: " + std::to_string(std::strlen(std::getenv(variable))) +
           " characters, at most " + std::to_string(kUserFolderMaxLength);
}

} // namespace

std::string userFolderProblem()
{
    if (userFolderIsOwn())
        return std::string();
    std::vector<const char*> tooLongOnes;
    // USERPROFILE is checked first, so only USERPROFILE can be named before a usable HOME, and the
    // two-name message lists USERPROFILE first.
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
    // Reached only when both variables are Unset.
    return "HOME and USERPROFILE are unset or empty";
}

std::string userFolderNote()
{
    if (!userFolderIsOwn() || userFolderVariable("USERPROFILE") != UserFolderVariable::TooLong)
        return std::string();
    return tooLong("USERPROFILE") + "; the home folder '" + userFolder() + "' of HOME is used in its place";
}

} // namespace G2
