#pragma once
// Why the player has no per-user folder of their own for the game's files,
// in words for the player; whether they have one is userFolderIsOwn
// (foundation/Paths.h): the log, the start's lock, the profile files and the
// recordings go there, and without one the game writes none of them. How
// the folder is made is makeUserFolder's (foundation/Paths.h).

#include <string>

namespace G2 {

// Why the per-user folder (userFolder() in foundation/Paths.h) cannot hold
// the player's files: HOME and USERPROFILE unset, empty or too long, so that
// it would be ".", or a relative path; either would put the files inside the
// working directory, the data folder. Empty when it can (userFolderIsOwn).
std::string userFolderProblem();

// Why the per-user folder is not where the player may look for it, while it
// can hold their files: USERPROFILE is too long and HOME is used in its
// place. Empty otherwise.
std::string userFolderNote();

} // namespace G2
