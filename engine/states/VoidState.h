#pragma once
// "VoidState": a state that does nothing of its own, for machines that only
// wait on their transitions.

#include "foundation/TypeTag.h"
#include "script/State.h"

namespace G2 {

// The base state's enter, leave, step and accept check, under its own tag.
class VoidState : public TollbeckScript::State {
public:
    using State::State;

    DECLARE_TYPE_TAG();
};

// The "VoidState" state factory and its plain state prototype; part of the
// game's type registration. Later calls do nothing.
void registerVoidState();

} // namespace G2
