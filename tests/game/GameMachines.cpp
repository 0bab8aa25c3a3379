/*
 * Builds test state machines over the game's state and condition types. registerGameMachineTypes
 * installs the factories once per program, and each TestMachine calls it on construction, so
 * state() and link() can create objects by type name right after. Both report a failed creation as
 * a non-fatal test failure naming the type, and still return the pointer, null included.
 */
#include "GameMachines.h"

#include <gtest/gtest.h>

#include <memory>

#include "GameTestSupport.h"
#include "engine/states/KeyConditions.h"
#include "game/BodyConditions.h"
#include "game/JumpStates.h"
#include "game/LevelConditions.h"
#include "game/PlayerItemStates.h"
#include "game/Portals.h"
#include "script/MachineFactory.h"

namespace GameTest {

namespace {

// Holds on every test, so a transition carrying it fires on the next step.
class AlwaysCondition : public TollbeckScript::Condition {
public:
    using Condition::Condition;
    bool test() override { return true; }
};

// Null-terminated, like kConditions; kDescriptor takes both lists as the machine's state and
// condition type names.
const char* const kStates[] = {
    "GtState",    "NextItem",     "PrevItem",   "SelectItem",   "ConsumeItem", "AddItemToPlayer",
    "AddAllItemsToPlayer", "StartDemo", "Preparando", "MouseReady", "Impulso", "Impulsando",
    "JumpSequence", "PortalSelect", "GoToPortal", nullptr};
const char* const kConditions[] = {"GtAlways",
                                   "KeyOn",
                                   "KeyOff",
                                   "RecordedSignal",
                                   "UnlockedLevel",
                                   "OpenLevel",
                                   "ConditionPortalDetect",
                                   "ConditionCollideWorld",
                                   "OwnerCollideWorld",
                                   "TestTargetAvatar",
                                   "ConditionCollideActor",
                                   "ConditionFindActor",
                                   "HasJoint",
                                   "ConditionWorldSensorEnter",
                                   "SensorDetect",
                                   "WaterDetect",
                                   "UnderWaterTime",
                                   "EnElSuelo",
                                   nullptr};
const TollbeckScript::MachineDescriptor kDescriptor = {"GtMachine", kStates, kConditions};

} // namespace

void registerGameMachineTypes()
{
    // The flag is set before the registrations run, so any later call returns at once and each
    // factory is registered at most once per program.
    static bool done = false;
    if (done)
        return;
    done = true;
    using namespace TollbeckScript;
    registerStateFactory(std::make_unique<StateFactoryX<State>>("GtState"));
    registerConditionFactory(std::make_unique<ConditionFactoryX<AlwaysCondition>>("GtAlways"));
    G2::registerKeyConditions();
    // These registrations take the shared context, so their factories are bound to it whatever
    // context a TestMachine is given.
    registerPlayerItemStates(sharedContext());
    registerLevelConditions(sharedContext());
    registerJumpStates();
    registerBodyConditions();
    registerPortals(sharedContext());
}

TestMachine::TestMachine(TollbeckScript::Scriptable* context) : machine(&kDescriptor, context, nullptr)
{
    registerGameMachineTypes();
}

TollbeckScript::State* TestMachine::state(const char* type)
{
    TollbeckScript::State* made = machine.createState(type);
    EXPECT_NE(made, nullptr) << type;
    return made;
}

TollbeckScript::Condition* TestMachine::link(TollbeckScript::State* from, TollbeckScript::State* to,
                                             const char* type)
{
    TollbeckScript::Transition* transition = from->addTransition(to);
    EXPECT_NE(transition, nullptr) << type;
    // When addTransition yields null, createCondition is skipped, so both expectations fail and
    // null is returned.
    TollbeckScript::Condition* made = transition ? transition->createCondition(type) : nullptr;
    EXPECT_NE(made, nullptr) << type;
    return made;
}

} // namespace GameTest
