#pragma once
// The registration of every type the game's data may name: folders and
// prototypes of data items, the states and conditions of machines with the
// descriptors deciding which names each kind of machine takes, and the
// chunk types of map files. Nothing of that vocabulary exists before it.

#include "game/MachineDescriptors.h"
#include "script/Machine.h"

namespace G2 {
class World;
}

namespace TollbeckScript {
struct MachineTypeRows;
}

class GameContext;

// During the start (after the video mode is set and the profile made, before
// the data is loaded). The first call makes the context's world, then
// registers, in this order, the built-in and automaton prototypes, the
// symbols, the media types, the widget types, the character types, the map
// types and the states and conditions; registries keep what they got for the
// run, and a prototype name registered twice keeps its first prototype.
// Every call (a later one with a context that has no world yet makes it)
// binds the registered parts that read the game's pieces (the stage
// prototype and the factories of the states and conditions that reach the
// world, the player or the demo session, which read them from `context`
// when they act; the current values table) to `context`, which must outlive
// their use. A later call enters no factory again: it binds the same ones.
void registerGameTypes(GameContext& context);

// Its parts, in the order registerGameTypes runs them.
void registerMediaTypes(GameContext& context);
void registerWidgetTypes(GameContext& context);
void registerCharacterTypes();
void registerMapLayerTypes();
void registerStatesAndConditions(GameContext& context);
// The prototype "GameMachine", the "GameState" state factory bound to
// `context` (which must outlive it) and prototype; registerWidgetTypes runs
// it. Later calls do nothing.
void registerGameMachineTypes(GameContext& context);

// One family of state and condition classes and its rows
// (script/MachineTypes.h).
struct MachineTypeFamily {
    const char* name;
    TollbeckScript::MachineTypeRows (*rows)();
};

// The families in the order registerStatesAndConditions registers them;
// `count` receives their number. Static data.
const MachineTypeFamily* machineTypeFamilies(int32_t& count);

// The view names of movies ("--", "frente", "izquierda", "derecha",
// "giro-a-izquierda", "giro-a-derecha"; null-terminated).
const char* const* movieViewNames();
