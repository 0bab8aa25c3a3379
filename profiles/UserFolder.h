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
// keep theirs. Empty when a folder is at `folder` then (a link to one
// counts), else why not, in words for the player: unfollowableLink's when a
// link there leads nowhere (a link is never followed to make a folder), the
// system's reason otherwise.
std::string makeUserFolder(const std::string& folder);

// What is at `path` when it is a symbolic link that leads to no file, in
// words for the player: "a link to nothing ('<target>')" when nothing is
// where it points, "a link to '<target>' that cannot be followed (<the
// system's reason>)" otherwise; the target printed escaped. Empty for
// anything else.
std::string unfollowableLink(const std::string& path);

} // namespace G2
