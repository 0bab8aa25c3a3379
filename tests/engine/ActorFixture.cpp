/*
 * Backs the actor tests with fakes and helpers. TestActor reports a fixed position and angle, and
 * TestCharacter spawns TestActors. ProbeState records entries and refusals in the EngineFakes call
 * log, can capture the held fire keys and can pass a message to another actor; HeardCondition
 * holds while its actor has a message. ActorTest registers every type once, installs the test
 * descriptor, starts both clocks at 1 and makes its world the global node; the destructor undoes
 * the descriptor and node. frameAt advances the game by one step, and probeLog filters the call
 * log down to the probes' entries.
 */
#include "ActorFixture.h"

#include <memory>

#include "engine/ActorProtos.h"
#include "engine/Game.h"
#include "engine/KeyBindings.h"
#include "engine/states/ConditionTimer.h"
#include "engine/states/KeyConditions.h"
#include "engine/states/VoidState.h"
#include "script/BuiltinConditions.h"
#include "script/MachineFactory.h"

namespace ActorFixture {

using EngineFakes::log;
using G2::Game;

namespace {

const char* const kStates[] = {"ActorMachine", "SimpleActor", "VoidState", "Probe", nullptr};
const char* const kConditions[] = {"KeyOn", "KeyOff", "KeyActivity", "Timer", "StateEnter", "Heard", nullptr};

// Logs use the actor's numeric label, or "none" when the machine's context is not an Actor.
std::string actorLabel(const TollbeckScript::Scriptable* context)
{
    const Actor* actor = TollbeckScript::tagCast<Actor>(context);
    return actor ? std::to_string(actor->label()) : "none";
}

} // namespace

// A null position leaves the actor at the origin; only the first two values are read, although
// spawn passes three.
TestActor::TestActor(World* world, Character* character, Actor* owner, const float* position, int32_t label)
    : Actor(world, character, owner, label)
{
    if (position)
        at = {position[0], position[1]};
}

Actor* TestCharacter::createActor(World* world, Actor* owner, const float* position, int32_t label)
{
    return new TestActor(world, this, owner, position, label);
}

void ListeningWorld::listenerPosition(float* x, float* y)
{
    *x = listenerX;
    *y = listenerY;
}

bool ProbeState::copyFrom(const TollbeckScript::State& other)
{
    // Probe settings are copied only from another ProbeState; `captured` is not copied, so a copy
    // starts with 0. The labels must survive copying, because each actor runs a copy of the
    // template and logs under those labels.
    if (auto* source = dynamic_cast<const ProbeState*>(&other)) {
        label = source->label;
        accept = source->accept;
        captures = source->captures;
        sendTo = source->sendTo;
        message = source->message;
    }
    return Actor::State::copyFrom(other);
}

bool ProbeState::canEnter(TollbeckScript::State*, Condition*)
{
    // Refusals are stamped with game time, while entries are stamped with the frame counter.
    if (!accept)
        log(actorLabel(context()) + ":" + label, ("refused@" + std::to_string(Game::m_game_time)).c_str());
    return accept;
}

void ProbeState::enter(TollbeckScript::State* from, Condition* condition)
{
    log(actorLabel(context()) + ":" + label, ("enter@" + std::to_string(Game::m_frame)).c_str());
    // Only the two fire-key bits held at the moment of entry are kept.
    if (captures)
        captured = Game::m_keys_current & (FIRE_LEFT | FIRE_RIGHT);
    const Actor* self = TollbeckScript::tagCast<Actor>(context());
    // The message goes to the first actor with label sendTo in the same world; a sendTo of 0, or a
    // state without an actor or a world, sends nothing.
    if (sendTo && self && self->world())
        if (Actor* receiver = self->world()->findByLabel(sendTo))
            receiver->setLastMessage(message);
    Actor::State::enter(from, condition);
}

void* ProbeState::query(int32_t key, int32_t depth)
{
    // The captured keys are answered only by a capturing probe; every other key and depth goes to
    // the base state.
    if (captures && key == G2::kQueryCapturedKeys)
        return &captured;
    return Actor::State::query(key, depth);
}

bool HeardCondition::test()
{
    const Actor* actor = TollbeckScript::tagCast<Actor>(context());
    // Without an actor or a message the condition fails silently; each frame in which it holds
    // adds a log entry.
    if (!actor || !actor->lastMessage())
        return false;
    log(actorLabel(actor), ("heard" + std::to_string(actor->lastMessage()) + "@" + std::to_string(Game::m_frame)).c_str());
    return true;
}

const TollbeckScript::MachineDescriptor* testActorDescriptor()
{
    // A single static descriptor, so every call returns the same pointer.
    static const TollbeckScript::MachineDescriptor descriptor{"ActorMachine", kStates, kConditions};
    return &descriptor;
}

void registerActorFixtureTypes()
{
    // The registrations go into global registries, and the guard makes every later fixture skip
    // them.
    static bool done = false;
    if (done)
        return;
    done = true;
    using namespace TollbeckScript;
    registerBuiltinPrototypes();
    Prototype::registerPrototype(TransitionProto::machineTransition());
    registerBuiltinConditions();
    G2::registerActorTypes();
    G2::registerVoidState();
    G2::registerKeyConditions();
    G2::registerTimerCondition();
    registerStateFactory(std::make_unique<StateFactoryX<ProbeState>>("Probe"));
    registerConditionFactory(std::make_unique<ConditionFactoryX<HeardCondition>>("Heard"));
}

ActorTest::ActorTest()
{
    registerActorFixtureTypes();
    Actor::Machine::setActorMachineDescriptor(testActorDescriptor());
    // Both clocks start at 1 for every test, whatever an earlier test left them at.
    Game::m_game_time = 1;
    Game::m_real_time = 1;
    Game::setGlobalNode(&world, nullptr);
}

ActorTest::~ActorTest()
{
    // Undoes the constructor in reverse order: first the global node, then the descriptor.
    Game::setGlobalNode(nullptr, nullptr);
    Actor::Machine::setActorMachineDescriptor(nullptr);
}

TestActor* ActorTest::spawn(Character& of, Actor* owner, int32_t label, float x, float y)
{
    // The z value is 0; the static_cast relies on `of` producing TestActors, as TestCharacter
    // does.
    const float position[3] = {x, y, 0.0f};
    return static_cast<TestActor*>(world.spawnActor(&of, owner, position, label));
}

ProbeState* ActorTest::probe(TollbeckScript::Machine& machine, const char* label)
{
    // Returns null when the machine's descriptor cannot create a "Probe"; the label is set only on
    // success.
    auto* state = dynamic_cast<ProbeState*>(machine.createState("Probe"));
    if (state)
        state->label = label;
    return state;
}

void ActorTest::frameAt(uint32_t gameTime, uint32_t realTime)
{
    // A realTime of 0 stands for "the same as gameTime", so frameAt(40) steps both clocks to 40.
    game.step(realTime ? realTime : gameTime, gameTime);
}

std::vector<std::string> ActorTest::probeLog() const
{
    std::vector<std::string> out;
    // rfind(prefix, 0) == 0 is a starts-with test; it drops the game's own "game." entries and
    // keeps everything else in order.
    for (const std::string& entry : EngineFakes::callLog())
        if (entry.rfind("game.", 0) != 0)
            out.push_back(entry);
    return out;
}

} // namespace ActorFixture
