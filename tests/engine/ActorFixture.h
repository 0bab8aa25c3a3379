#pragma once
// Actors, characters and recording states for the tests of the actor
// machine, the world and the engine's conditions. Built on EngineFakes.

#include <string>
#include <vector>

#include "EngineFakes.h"
#include "engine/Actor.h"
#include "engine/ActorMachine.h"
#include "engine/Character.h"
#include "engine/World.h"
#include "script/Condition.h"

namespace ActorFixture {

using G2::Actor;
using G2::Character;
using G2::World;
using TollbeckScript::Condition;
using TollbeckScript::Transition;

// An actor that stands where it is put.
class TestActor : public Actor {
public:
    TestActor(World* world, Character* character, Actor* owner, const float* position, int32_t label);
    Point2F position() const override { return at; }
    float angle() const override { return turn; }

    Point2F at{0.0f, 0.0f};
    float turn = 0.0f;
};

// A character whose actors are TestActors.
class TestCharacter : public Character {
public:
    Actor* createActor(World* world, Actor* owner, const float* position, int32_t label) override;
};

// A world that hears from a fixed point.
class ListeningWorld : public World {
public:
    using World::World;
    void listenerPosition(float* x, float* y) override;

    float listenerX = 0.0f;
    float listenerY = 0.0f;
};

// "Probe": logs "<actor label>:<probe label>.enter@<frame>" into the engine
// call log. On entry it can capture the held fire keys (answered to the key
// conditions' query 50) and send a message to the actor with a label.
class ProbeState : public Actor::State {
public:
    using Actor::State::State;
    bool copyFrom(const TollbeckScript::State& other) override;
    // Logs "<actor label>:<probe label>.refused@<game time>" when it refuses.
    bool canEnter(TollbeckScript::State* from, Condition* condition) override;
    void enter(TollbeckScript::State* from, Condition* condition) override;
    void* query(int32_t key, int32_t depth) override;

    std::string label = "?";
    bool accept = true;
    bool captures = false;
    int32_t sendTo = 0;
    int32_t message = 0;
    uint32_t captured = 0;
};

// "Heard": holds while the machine's actor has a message; logs
// "<actor label>:heard<message>@<frame>" when it does.
class HeardCondition : public Condition {
public:
    using Condition::Condition;
    bool test() override;
};

// States "ActorMachine", "SimpleActor", "VoidState", "Probe"; conditions
// "KeyOn", "KeyOff", "KeyActivity", "Timer", "StateEnter", "Heard".
const TollbeckScript::MachineDescriptor* testActorDescriptor();

// Registers the engine's actor types, key and timer conditions and the
// fakes above, once.
void registerActorFixtureTypes();

// An engine test with the actor descriptor installed and one world as the
// game's global node.
class ActorTest : public EngineFakes::EngineTest {
protected:
    ActorTest();
    ~ActorTest() override;

    // A TestActor of `character` at (x, y).
    TestActor* spawn(Character& character, Actor* owner = nullptr, int32_t label = 0, float x = 0, float y = 0);
    // A probe in `machine` with `label`.
    ProbeState* probe(TollbeckScript::Machine& machine, const char* label);
    // A transition from `from` to `to` holding one condition of `type`.
    template <class C> C* link(TollbeckScript::State* from, TollbeckScript::State* to, const char* type)
    {
        Transition* transition = from->addTransition(to);
        return transition ? TollbeckScript::tagCast<C>(transition->createCondition(type)) : nullptr;
    }
    // One game step at game clock `gameTime` (real time the same unless
    // given).
    void frameAt(uint32_t gameTime, uint32_t realTime = 0);
    // The log entries of the probes, in order.
    std::vector<std::string> probeLog() const;

    // Declared first, so it outlives the world's actors.
    TestCharacter character;
    World world{nullptr, nullptr};
};

} // namespace ActorFixture
