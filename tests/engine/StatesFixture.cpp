/*
 * Defines the states fixture, which lets tests run actor machines with the engine's own states and
 * conditions. It builds one descriptor that lists every state and condition type the actor
 * machines accept, and it registers the engine's types plus "Always" once per process. Install
 * does that registration and installs the descriptor before any member machine is built. Each
 * StatesTest then re-registers the actor conditions and action states with its own lent world
 * scope, and on teardown sets them back to null and disposes the world's children.
 */
#include "StatesFixture.h"

#include <memory>

#include "engine/states/ActorActionStates.h"
#include "engine/states/ActorConditions.h"
#include "engine/states/MusicStates.h"
#include "engine/states/SignalStates.h"
#include "engine/states/SpriteStates.h"
#include "engine/states/VariableStates.h"
#include "script/MachineFactory.h"

namespace StatesFixture {

namespace {

// Both lists end in nullptr and reach the descriptor as bare pointers, with no count.
const char* const kStates[] = {"ActorMachine", "SimpleActor", "VoidState", "Probe", "SendMessage",
                               "SetActorOwner", "SetAudio", "SetActorFlags", "SetActorTimer", "Crea",
                               "Muere", "StateSignal", "SetVar", "PlayMusic", "SpritePosition", "SpriteMouse",
                               "SpriteGoTo", "SpriteMueve", "SpriteRandom", nullptr};
const char* const kConditions[] = {"KeyOn", "KeyOff", "KeyActivity", "Timer", "StateEnter", "Heard",
                                   "AudioTest", "TestScene", "CountActors", "ReceiveMessage",
                                   "ActorTimerExpired", "ReceiveSignal", "TestVar", "TestItem",
                                   "PlayingMusic", "Always", nullptr};

} // namespace

const TollbeckScript::MachineDescriptor* statesDescriptor()
{
    static const TollbeckScript::MachineDescriptor descriptor{"ActorMachine", kStates, kConditions};
    return &descriptor;
}

void registerStatesFixtureTypes()
{
    // A function-local flag, so every fixture after the first returns at once and no type is
    // registered twice.
    static bool done = false;
    if (done)
        return;
    done = true;
    registerActorFixtureTypes();
    // Registered first with no world; each StatesTest registers them again with its own scope.
    G2::registerActorConditions(nullptr);
    G2::registerActorActionStates(nullptr);
    G2::registerSignalStates();
    G2::registerVariableStates();
    G2::registerMusicStates();
    G2::registerSpriteStates();
    TollbeckScript::registerConditionFactory(
        std::make_unique<TollbeckScript::ConditionFactoryX<AlwaysCondition>>("Always"));
}

StatesTest::Install::Install()
{
    registerStatesFixtureTypes();
    Actor::Machine::setActorMachineDescriptor(statesDescriptor());
}

StatesTest::StatesTest()
{
    G2::registerActorConditions(&lending);
    G2::registerActorActionStates(&lending);
}

StatesTest::~StatesTest()
{
    // Set back to null so the registrations stop pointing at this fixture's scope, which is
    // destroyed with the fixture.
    G2::registerActorConditions(nullptr);
    G2::registerActorActionStates(nullptr);
    G2::Node::disposeChildren(&world, 0);
}

TestActor* StatesTest::actorRunning(TollbeckScript::Machine& machine, int32_t label, Actor* owner)
{
    // The template is set on the shared character right before the spawn, so the spawned actor
    // runs `machine`; a later call replaces it for later spawns.
    character.setMachineTemplate(&machine);
    return spawn(character, owner, label);
}

} // namespace StatesFixture
