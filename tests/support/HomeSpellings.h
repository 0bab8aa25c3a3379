#pragma once
// HOME texts that name a folder other than their tidied form does, or the
// same one in another spelling, each laid out below a temporary root; and a
// check that an action made nothing outside the folder the system reads.

#include <string>
#include <vector>

// One way to spell a player's home.
struct HomeSpelling {
    const char* name;
    // What HOME holds.
    std::string text;
    // The folder the system reads that text as.
    std::string folder;
    // Whether a lexical tidying of the text names another folder.
    bool tidiedElsewhere;
};

// Lays out below `root` (an empty folder) the homes the table names and
// returns them: a folder whose name holds a backslash, "link/.." through a
// link to a folder elsewhere, a trailing '/', a doubled '/' and a "."
// component.
std::vector<HomeSpelling> homeSpellings(const std::string& root);

// Every path below `root`, links not followed, sorted.
std::vector<std::string> pathsBelow(const std::string& root);

// The paths below `root` not in `before` other than `folder` and what lies
// in it: what was made elsewhere than in the player's home.
std::vector<std::string> madeOutside(const std::string& root, const std::vector<std::string>& before,
                                     const std::string& folder);
