/*
 * Names the game-key bits and the physical input codes so that input maps can be written as words.
 * parseActions turns a text of action names into a mask by way of gameKeyNames. find reads the
 * mask bound to a code in either of a KeyBindings' maps. Both tables end with a null row.
 */
#include "engine/KeyBindings.h"

#include "foundation/TextScan.h"

namespace {

// Words beyond this many parsed actions are not read.
constexpr int32_t kMaxActions = 32;

} // namespace

const NameValueTable* gameKeyNames()
{
    // POINTER_MOVED has no row, which leaves 31 names, one per remaining bit in ascending order.
    static const NameValueTable table[] = {
        {"MB_LEFT", MB_LEFT}, {"MB_MIDDLE", MB_MIDDLE}, {"MB_RIGHT", MB_RIGHT}, {"MB_WHEELUP", MB_WHEELUP},
        {"MB_WHEELDOWN", MB_WHEELDOWN}, {"START", START}, {"EXIT", EXIT}, {"VIEW_UP", VIEW_UP},
        {"VIEW_DOWN", VIEW_DOWN}, {"VIEW_LEFT", VIEW_LEFT}, {"VIEW_RIGHT", VIEW_RIGHT}, {"MOVE_UP", MOVE_UP},
        {"MOVE_DOWN", MOVE_DOWN}, {"MOVE_LEFT", MOVE_LEFT}, {"MOVE_RIGHT", MOVE_RIGHT}, {"FIRE_UP", FIRE_UP},
        {"FIRE_DOWN", FIRE_DOWN}, {"FIRE_LEFT", FIRE_LEFT}, {"FIRE_RIGHT", FIRE_RIGHT}, {"SELECT", SELECT},
        {"BACK", BACK}, {"NEXT", NEXT}, {"PREV", PREV}, {"ZOOM_IN", ZOOM_IN}, {"ZOOM_OUT", ZOOM_OUT},
        {"PAUSE", PAUSE}, {"MUTE", MUTE}, {"DEBUG1", DEBUG1}, {"DEBUG2", DEBUG2}, {"DEBUG3", DEBUG3},
        {"DEBUG4", static_cast<int32_t>(DEBUG4)},
        {nullptr, 0},
    };
    return table;
}

const NameValueTable* keyNames()
{
    static const NameValueTable table[] = {
        {"BACKSPACE", 8}, {"TAB", 9}, {"CLEAR", 12}, {"RETURN", 13}, {"PAUSE", 19}, {"ESCAPE", 27},
        {"SPACE", 32},
        {"0", 48}, {"1", 49}, {"2", 50}, {"3", 51}, {"4", 52},
        {"5", 53}, {"6", 54}, {"7", 55}, {"8", 56}, {"9", 57},
        {"A", 97}, {"B", 98}, {"C", 99}, {"D", 100}, {"E", 101}, {"F", 102}, {"G", 103},
        {"H", 104}, {"I", 105}, {"J", 106}, {"K", 107}, {"L", 108}, {"M", 109}, {"N", 110},
        {"O", 111}, {"P", 112}, {"Q", 113}, {"R", 114}, {"S", 115}, {"T", 116}, {"U", 117},
        {"V", 118}, {"W", 119}, {"X", 120}, {"Y", 121}, {"Z", 122},
        {"DELETE", 127},
        {"KP_0", 256}, {"KP_1", 257}, {"KP_2", 258}, {"KP_3", 259}, {"KP_4", 260},
        {"KP_5", 261}, {"KP_6", 262}, {"KP_7", 263}, {"KP_8", 264}, {"KP_9", 265},
        {"KP_PERIOD", 266}, {"KP_DIVIDE", 267}, {"KP_MULTIPLY", 268}, {"KP_MINUS", 269},
        {"KP_PLUS", 270}, {"KP_ENTER", 271}, {"KP_EQUALS", 272},
        {"UP", 273}, {"DOWN", 274}, {"RIGHT", 275}, {"LEFT", 276}, {"INSERT", 277},
        {"HOME", 278}, {"END", 279}, {"PAGEUP", 280}, {"PAGEDOWN", 281},
        {"F1", 282}, {"F2", 283}, {"F3", 284}, {"F4", 285}, {"F5", 286}, {"F6", 287},
        {"F7", 288}, {"F8", 289}, {"F9", 290}, {"F10", 291}, {"F11", 292}, {"F12", 293},
        {"F13", 294}, {"F14", 295}, {"F15", 296},
        {"LSHIFT", 304}, {"RSHIFT", 303}, {"LCTRL", 306}, {"RCTRL", 305}, {"RALT", 307},
        {"LALT", 308}, {"RMETA", 309}, {"LMETA", 310}, {"MODE", 313},
        {"MB_LEFT", 1025}, {"MB_MIDDLE", 1026}, {"MB_RIGHT", 1028}, {"MB_WHEELUP", 1032},
        {"MB_WHEELDOWN", 1040},
        {"M_MOVEDUP", 1124}, {"M_MOVEDDOWN", 1125}, {"M_MOVEDLEFT", 1126}, {"M_MOVEDRIGHT", 1127},
        {"J_BUT_A", 4352}, {"J_BUT_B", 4353}, {"J_BUT_X", 4354}, {"J_BUT_Y", 4355},
        {"J_BUT_LEFT", 4356}, {"J_BUT_RIGHT", 4357}, {"J_BUT_BACK", 4358}, {"J_BUT_START", 4359},
        {"J_BUT_K1", 4360}, {"J_BUT_K2", 4361}, {"J_BUT_HUP", 4362}, {"J_BUT_HDOWN", 4363},
        {"J_BUT_HLEFT", 4364}, {"J_BUT_HRIGHT", 4365}, {"J_BUT_K3", 4366},
        {"J_HAT_UP", 4609}, {"J_HAT_DOWN", 4612}, {"J_HAT_LEFT", 4616}, {"J_HAT_RIGHT", 4610},
        {"J_AXIS1A", 4864}, {"J_AXIS1B", 4865}, {"J_AXIS2A", 4866}, {"J_AXIS2B", 4867},
        {"J_AXIS3A", 4868}, {"J_AXIS3B", 4869}, {"J_AXIS4A", 4870}, {"J_AXIS4B", 4871},
        {"J_AXIS5A", 4872}, {"J_AXIS5B", 4873}, {"J_AXIS6A", 4874}, {"J_AXIS6B", 4875},
        {nullptr, 0},
    };
    return table;
}

uint32_t KeyBindings::find(const Map& map, int32_t code)
{
    auto it = map.find(code);
    // An unbound code and a code bound to mask 0 both give 0.
    return it == map.end() ? 0 : it->second;
}

uint32_t KeyBindings::parseActions(const char* text)
{
    int32_t actions[kMaxActions];
    // A null text is parsed as empty, which gives mask 0.
    const int32_t n = parseNamedValues(text ? text : "", actions, kMaxActions, gameKeyNames());
    uint32_t mask = 0;
    for (int32_t i = 0; i < n; ++i)
        mask |= static_cast<uint32_t>(actions[i]);
    return mask;
}
