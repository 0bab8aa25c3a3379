#pragma once
// The actor fixture with the engine's own states and conditions registered
// and admitted by the actor machines, the counting and owners' world lent
// by the fixture's scope, and helpers that wire action states to transitions.

#include "ActorFixture.h"
#include "engine/WorldScope.h"
#include "script/Machine.h"

namespace StatesFixture {

using namespace ActorFixture;

// "Always": holds at every test.
class AlwaysCondition : public Condition {
public:
    using Condition::Condition;
    bool test() override { return true; }
};

// The fixture's states and conditions plus the engine's action states,
// signal, variable, music and actor conditions, and "Always".
const TollbeckScript::MachineDescriptor* statesDescriptor();

// Registers the fixture's types and the engine's states and conditions,
// once.
void registerStatesFixtureTypes();

class StatesTest : public ActorTest {
protected:
    StatesTest();
    ~StatesTest() override;

    // A new state of `type` in `machine`.
    template <class S> S* state(TollbeckScript::Machine& machine, const char* type)
    {
        return TollbeckScript::tagCast<S>(machine.createState(type));
    }
    // In `machine`: a probe "idle" (the initial state when it is the first)
    // with a transition to a new action state of `type` under `condition`
    // ("StateEnter": tried once, in the frame after the entry; "Always":
    // every frame). The action state is answered.
    template <class S> S* actionAfter(TollbeckScript::Machine& machine, const char* type,
                                      const char* condition = "StateEnter")
    {
        ProbeState* idle = probe(machine, "idle");
        S* action = state<S>(machine, type);
        link<Condition>(idle, action, condition);
        return action;
    }
    // An actor of the fixture's character with `pattern` as its machine.
    TestActor* actorRunning(TollbeckScript::Machine& pattern, int32_t label = 0, Actor* owner = nullptr);

private:
    // Registers the types and installs the descriptor before any machine
    // member is built.
    struct Install {
        Install();
    } m_install;

protected:
    // Lends the fixture's world to "CountActors" and "SetActorOwner".
    G2::WorldScope lending{&world};
    Actor::Machine pattern{nullptr};
};

} // namespace StatesFixture
