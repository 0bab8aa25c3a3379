#pragma once
// Whether the player has a per-user folder of their own for the game's files.

#include <string>

namespace G2 {

// Why the per-user folder (userFolder() in foundation/Paths.h) cannot hold
// the player's files: HOME and USERPROFILE unset or empty, so that it would
// be ".", or a relative path; either would put the files inside the working
// directory, the data folder. Empty when it can: the root is absolute.
std::string userFolderProblem();

// True when the per-user folder is the player's own: the log, the start's
// lock and the profile files go there. Without one the game writes none of
// them and plays without saving.
bool hasUsableUserFolder();

} // namespace G2
