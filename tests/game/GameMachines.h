#pragma once
// A machine for the game's states and conditions in tests: any context, the
// plain state "GtState", the condition "GtAlways", and every state and
// condition type of the game's behaviour, registered once.

#include <cstdint>

#include "script/Condition.h"
#include "script/Machine.h"
#include "script/State.h"

namespace GameTest {

// Registers "GtState", "GtAlways" and the game's states and conditions that
// the machine admits, once.
void registerGameMachineTypes();

class TestMachine {
public:
    // `context` (may be null) is what the states and conditions drive.
    explicit TestMachine(TollbeckScript::Scriptable* context = nullptr);

    // A new state of `type` (the plain "GtState" by default).
    TollbeckScript::State* state(const char* type = "GtState");
    template <class S> S* state(const char* type) { return TollbeckScript::tagCast<S>(state(type)); }
    // A new condition of `type` on a new transition from `from` to `to`.
    TollbeckScript::Condition* link(TollbeckScript::State* from, TollbeckScript::State* to, const char* type);
    template <class C> C* link(TollbeckScript::State* from, TollbeckScript::State* to, const char* type)
    {
        return TollbeckScript::tagCast<C>(link(from, to, type));
    }
    void step() { machine.step(); }
    TollbeckScript::State* current() const { return machine.currentState(); }

    TollbeckScript::Machine machine;
};

} // namespace GameTest
