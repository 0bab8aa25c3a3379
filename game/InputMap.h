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

// Removes every key binding, then reads the input-map file through the
// current file domain and binds its "keyboard" section, then "mouse" when
// `mouse` is set, then "debug" when isDebugUnlocked(profile). A missing file or
// section binds nothing; a file that does not parse binds what was read
// before the fault (logged). False when a file is named and it is missing or
// was not read whole (a fault, a NUL byte, a damaged packed file).
bool loadInputMap(bool mouse, UserProfile* profile);
