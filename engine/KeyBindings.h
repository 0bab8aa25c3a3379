#pragma once
// Game keys (abstract actions) and the bindings of physical inputs to them.

#include <cstdint>
#include <map>

#include "foundation/ValueType.h"

// Bits of the game-key mask; the names are the input-map vocabulary.
enum GameKeys : uint32_t {
    MB_LEFT = 0x1,
    MB_MIDDLE = 0x2,
    MB_RIGHT = 0x4,
    MB_WHEELUP = 0x8,
    MB_WHEELDOWN = 0x10,
    POINTER_MOVED = 0x20, // unnamed in maps: set by every motion event of the frame
    START = 0x40,
    EXIT = 0x80,
    VIEW_UP = 0x100,
    VIEW_DOWN = 0x200,
    VIEW_LEFT = 0x400,
    VIEW_RIGHT = 0x800,
    MOVE_UP = 0x1000,
    MOVE_DOWN = 0x2000,
    MOVE_LEFT = 0x4000,
    MOVE_RIGHT = 0x8000,
    FIRE_UP = 0x10000,
    FIRE_DOWN = 0x20000,
    FIRE_LEFT = 0x40000,
    FIRE_RIGHT = 0x80000,
    SELECT = 0x100000,
    BACK = 0x200000,
    NEXT = 0x400000,
    PREV = 0x800000,
    ZOOM_IN = 0x1000000,
    ZOOM_OUT = 0x2000000,
    PAUSE = 0x4000000,
    MUTE = 0x8000000,
    DEBUG1 = 0x10000000,
    DEBUG2 = 0x20000000,
    DEBUG3 = 0x40000000,
    DEBUG4 = 0x80000000,
};

// The mouse-button bits that button events write straight into the mask.
constexpr uint32_t kMouseButtonKeys = MB_LEFT | MB_MIDDLE | MB_RIGHT | MB_WHEELUP | MB_WHEELDOWN;

// Physical codes beyond the platform key symbols (which stay below 1024).
enum PhysicalCode : int32_t {
    CODE_MOUSE_BASE = 1024,      // + button mask
    CODE_POINTER_TOP = 1124,
    CODE_POINTER_BOTTOM = 1125,
    CODE_POINTER_LEFT = 1126,
    CODE_POINTER_RIGHT = 1127,
    CODE_JOY_BUTTON_BASE = 4352, // + button
    CODE_JOY_HAT_BASE = 4608,    // + hat bit
    CODE_JOY_AXIS_BASE = 4864,   // + 2 x axis at the negative end, + 1 at the positive
};

// The action names in mask order (31 rows, then a null row).
const NameValueTable* gameKeyNames();
// The key names with their physical codes (134 rows, then a null row).
const NameValueTable* keyNames();

// Two maps from a physical code to a game-key mask; a code has at most one
// entry and binding it again replaces the mask.
class KeyBindings {
public:
    using Map = std::map<int32_t, uint32_t>;

    void bindKey(int32_t code, uint32_t mask) { m_key_map[code] = mask; }
    void unbindKey(int32_t code) { m_key_map.erase(code); }
    void clearKeys() { m_key_map.clear(); }
    void bindMouseButton(int32_t buttonMask, uint32_t mask) { m_button_map[buttonMask] = mask; }

    // The mask bound to `code`, or 0.
    static uint32_t find(const Map& map, int32_t code);
    // The OR of the action names in `text` (names separated by anything but
    // letters, digits and '_'; an action matches a word it is a prefix of;
    // unknown words are skipped; at most 32 actions).
    static uint32_t parseActions(const char* text);

    Map& keyMap() { return m_key_map; }
    Map& buttonMap() { return m_button_map; }

private:
    Map m_key_map;
    Map m_button_map;
};
