#pragma once
// The registration of every type the game's data may name: folders and
// prototypes of data items, the states and conditions of machines with the
// descriptors deciding which names each kind of machine takes, and the
// chunk types of map files. Nothing of that vocabulary exists before it.

#include "script/Machine.h"

namespace G2 {
class World;
}

// Once, during the start (after the video mode is set, before the data is
// loaded): the game world, then, in this order, the built-in and automaton
// prototypes, the symbols, the media types, the widget types, the character
// types, the map types and the states and conditions. Registries keep what
// they got for the run; a prototype name registered twice keeps its first
// prototype. Later calls do nothing.
void registerGameTypes();

// Its parts, in the order registerGameTypes runs them.
void registerMediaTypes();
void registerWidgetTypes();
void registerCharacterTypes();
void registerMapLayerTypes();
void registerStatesAndConditions();

// The one world that every stage widget shows and that levels are played in;
// null until registerGameTypes made it. It lives until exit.
G2::World* gameWorld();

// The machine descriptors the registration installs, and the view names of
// movies ("--", "frente", "izquierda", "derecha", "giro-a-izquierda",
// "giro-a-derecha"; null-terminated).
const TollbeckScript::MachineDescriptor* widgetMachineDescriptor();
const TollbeckScript::MachineDescriptor* actorMachineDescriptor();
const char* const* movieViewNames();
