#pragma once
// The three kinds of machine the game has and the state and condition names
// each admits, in the order the game documents them: widget machines, actor
// machines and the one game machine. A name listed here with no factory
// creates nothing where it is admitted. tests/game/MachineTypesTest holds
// these lists against the rows of the state and condition families.

#include <cstdint>

#include "script/Machine.h"

// Static descriptors, valid for the run. Registration installs the first two
// on the widget and actor machine classes; the game machine is built with
// the third.
const TollbeckScript::MachineDescriptor* widgetMachineDescriptor();
const TollbeckScript::MachineDescriptor* actorMachineDescriptor();
const TollbeckScript::MachineDescriptor* gameMachineDescriptor();

// One kind of machine: its admission bit (TollbeckScript::MachineAdmission)
// and its descriptor.
struct MachineKind {
    uint8_t admission;
    const TollbeckScript::MachineDescriptor* descriptor;
};

// The three kinds, widget machines first; `count` receives 3.
const MachineKind* machineKinds(int32_t& count);

// The admitted names that have no factory: "StateScript", "ConditionScript",
// "ConditionAnd", "ConditionOr" (null-terminated).
const char* const* namesWithoutFactory();
