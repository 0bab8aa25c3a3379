#pragma once
// Why the player has no per-user folder of their own for the game's files,
// in words for the player; whether they have one is userFolderIsOwn
// (foundation/Paths.h): the log, the start's lock, the profile files and the
// recordings go there, and without one the game writes none of them. And
// how the folder is made, at the first start or once it was removed.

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

// Makes the per-user folder `folder` ("<root>/.tollbeck/<application>") when
// it is missing, with its parents: the user's root too (a fresh home), the
// game's own two folders with mode 0700, private to the user; existing ones
// keep theirs. 0 when a folder is at `folder` then (a link to one counts),
// else the errno that tells why not.
int makeUserFolder(const std::string& folder);

} // namespace G2
