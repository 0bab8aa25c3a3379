/*
 * Loads the input map into the engine's key bindings and keeps the debug access code that gates
 * its "debug" section. loadInputMap clears all bindings, parses the file that the game machine's
 * "input_map" names, then binds the keyboard, mouse and debug sections in that order. It reports
 * whether the file was found, whether it was read whole and whether the keyboard section bound
 * anything.
 */
#include "game/InputMap.h"

#include "engine/Game.h"
#include "foundation/IODomain.h"
#include "foundation/Properties.h"
#include "foundation/PropertiesParser.h"
#include "foundation/XLog2.h"
#include "game/GameMachine.h"
#include "game/UserProfile.h"

namespace {

std::optional<uint32_t>& accessCodeSetting()
{
    // An empty optional, set through setDebugAccessCode, locks the debug section for every
    // profile.
    static std::optional<uint32_t> code = kDefaultDebugAccessCode;
    return code;
}

void bindSection(const Properties& map, const char* name)
{
    if (const Property* section = map.find(name))
        G2::Game::loadKeyBindings(section, true);
}

} // namespace

void setDebugAccessCode(std::optional<uint32_t> code)
{
    accessCodeSetting() = code;
}

std::optional<uint32_t> debugAccessCode()
{
    return accessCodeSetting();
}

bool isDebugUnlocked(UserProfile* profile)
{
    const std::optional<uint32_t> code = accessCodeSetting();
    // Needs a code, a profile and an exact match of the profile's SPFN.
    return code && profile && profile->spfn() == *code;
}

InputMapRead loadInputMap(bool mouse, UserProfile* profile)
{
    G2::Game::clearKeyBindings();
    const char* path = initGameAux().inputMap();
    Properties map;
    InputMapRead read;
    // An empty name parses nothing: the map stays empty and found and whole stay true.
    if (*path) {
        // Mode 2: a writable file on disk counts as much as a packed one.
        read.found = currentIODomain()->exists(path, 2);
        PropertiesParser parser(path);
        // Faults come back through parse's result and errorCode(), which the next lines read.
        parser.setThrowOnError(false);
        // Parser warnings also make the read not whole.
        read.whole = parser.parse(map) && parser.warnings().empty();
        if (parser.errorCode() != 0)
            globalLog().log(LogLevel::Error, "Input map '%s': error %d in line %d", path, parser.errorCode(),
                            parser.line());
    }
    bindSection(map, "keyboard");
    // The bindings were cleared: all there are now came from the keyboard.
    read.keyboard = !*path || !G2::Game::keyBindings().keyMap().empty();
    if (mouse)
        bindSection(map, "mouse");
    if (isDebugUnlocked(profile))
        bindSection(map, "debug");
    return read;
}
