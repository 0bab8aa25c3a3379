#pragma once
// The input map: the file named by the game machine's "input_map", whose
// sections bind physical keys, mouse buttons, pointer edges and joystick
// inputs to game keys.

#include <cstdint>
#include <optional>

class UserProfile;

// The code that unlocks the "debug" section when the root profile file's
// "SPFN" holds it.
constexpr uint32_t kDefaultDebugAccessCode = 52049;

// The debug access code is a setting: kDefaultDebugAccessCode until set;
// none keeps the "debug" section locked whatever the profile holds.
void setDebugAccessCode(std::optional<uint32_t> code);
std::optional<uint32_t> debugAccessCode();

// True when `profile` is given and its "SPFN" equals the access code.
bool isDebugUnlocked(UserProfile* profile);

// What loadInputMap made of the file named; all true when none is named.
struct InputMapRead {
    // False when the file named is not there; then neither is it read
    // whole nor does its keyboard bind a key, both for that one cause.
    bool found = true;
    // False when the file is missing or was not read whole (a fault, a NUL
    // byte, a damaged packed file).
    bool whole = true;
    // False when no "keyboard" section bound a key (an empty file, a file
    // without one): the keyboard then does nothing in the game.
    bool keyboard = true;
};

// Removes every key binding, then reads the input-map file through the
// current file domain and binds its "keyboard" section, then "mouse" when
// `mouse` is set, then "debug" when isDebugUnlocked(profile). A missing file or
// section binds nothing; a file that does not parse binds what was read
// before the fault (logged).
InputMapRead loadInputMap(bool mouse, UserProfile* profile);
