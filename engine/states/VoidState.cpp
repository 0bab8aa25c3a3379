/*
 * Describes "VoidState" as a machine type; voidStateRows only builds the one-row table, and
 * registerVoidState hands it to the registry.
 */
#include "engine/states/VoidState.h"

#include "foundation/TypeTag.h"
#include "script/MachineTypes.h"

namespace G2 {

DEFINE_TYPE_TAG(VoidState, TollbeckScript::State, "VoidState")

namespace {

using namespace TollbeckScript;

// Both machine kinds, widget and actor, may use the state.
constexpr MachineTypeRow kVoidStateRows[] = {
    stateRow<VoidState>("VoidState", ADMITTED_BY_WIDGET_MACHINES | ADMITTED_BY_ACTOR_MACHINES),
};

} // namespace

MachineTypeRows voidStateRows()
{
    return machineTypeRows(kVoidStateRows);
}

void registerVoidState()
{
    registerMachineTypes(voidStateRows());
}

} // namespace G2
