#pragma once
// "VoidState": a state that does nothing of its own, for machines that only
// wait on their transitions.

#include "foundation/TypeTag.h"
#include "script/State.h"

namespace TollbeckScript {
struct MachineTypeRows;
}

namespace G2 {

// The base state's enter, leave, step and accept check, under its own tag.
class VoidState : public TollbeckScript::State {
public:
    using State::State;

    DECLARE_TYPE_TAG();
};

// The row of "VoidState", a plain state prototype (script/MachineTypes.h).
TollbeckScript::MachineTypeRows voidStateRows();
// Registers the row, once.
void registerVoidState();

} // namespace G2
