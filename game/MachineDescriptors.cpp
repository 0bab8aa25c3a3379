/*
 * Holds the fixed name lists of the three machine kinds and hands them out through plain
 * accessors. Each descriptor pairs a machine name with a null-terminated list of admitted state
 * names and another of condition names. kMachineKinds pairs each descriptor with its admission
 * bit, widget machines first, actor machines second, the game machine third. All data has static
 * storage, so every returned pointer stays valid for the run and the accessors can be called in
 * any order.
 */
#include "game/MachineDescriptors.h"

#include "script/MachineTypes.h"

using TollbeckScript::MachineDescriptor;

namespace {

// Readers walk each list until the nullptr, so the terminator must stay the last entry when names
// are added; the first entry is the machine's own state name.
const char* const kWidgetMachineStates[] = {
    "WidgetMachine", "WidgetControl", "StateSignal", "SetVar", "WidgetGoTo", "VoidState", "StartDemo",
    "SetCameraMode", "WidgetReset", "PlayMusic", "WidgetPopUp", "StageWidgetPause", "WidgetSetScroll",
    "StateScript", nullptr};
// Widget machines spell their combinators "And", "Or" and "Not".
const char* const kWidgetMachineConditions[] = {
    "StateEnter", "Timer", "ReceiveSignal", "KeyOn", "KeyOff", "KeyActivity", "StateFinished", "TestVar", "And",
    "Or", "Not", "WidgetClick", "RecordedSignal", "PlayingMusic", "WidgetTestScroll", "ConditionScript", nullptr};

// A name may be admitted by more than one kind: "StateSignal", "SetVar", "PlayMusic" and others
// appear in the widget list too.
const char* const kActorMachineStates[] = {
    "ActorMachine", "SimpleActor", "SimpleMovie", "Impulsando", "Preparando", "Muere", "Crea", "EnReposo",
    "SigueCamino", "InvierteCamino", "TeclaCamino", "Impulso", "Empujando", "CambiaEmpuje", "RandomEmpuje",
    "PortalSelect", "GoToPortal", "SpritePosition", "SpriteGoTo", "SpriteMueve", "SpriteRandom", "StateSignal",
    "Mata", "WidgetControl", "FindActor", "ResetMovie", "RailsControl", "SetVar", "SetAvatar", "PlayMusic",
    "AddAllItemsToPlayer", "SetActorTimer", "SetActorFlags", "UnlockProfile", "StartDemo", "Stop", "Move",
    "Position", "Senoide", "SendMessage", "Dispara", "AddItemToPlayer", "NextItem", "PrevItem", "SelectItem",
    "ConsumeItem", "WidgetGoTo", "VoidState", "SetActorOwner", "SetCameraMode", "SetAudio", "SpriteMouse",
    "MouseReady", "JumpSequence", "WidgetPopUp", "StateScript", nullptr};
const char* const kActorMachineConditions[] = {
    "StateEnter", "StateFinished", "Timer", "ReceiveSignal", "ReceiveMessage", "KeyOn", "KeyOff", "KeyActivity",
    "ConditionStopped", "ConditionNotStopped", "CountActors", "ConditionCollideWorld", "OwnerCollideWorld",
    "ConditionCollideActor", "ConditionWorldSensorEnter", "ConditionPortalDetect", "ConditionLevelTest",
    "ConditionFindActor", "ConditionMovieStopped", "HasJoint", "WidgetClick", "TestScene", "TestVar", "TestItem",
    "TestTargetAvatar", "OpenLevel", "UnlockedLevel", "ActorTimerExpired", "WaterDetect", "SensorDetect",
    "EnElSuelo", "And", "Or", "Not", "UnderWaterTime", "AvatarExpired", "HasHelp", "VelocityTest",
    "LinearVelocityTest", "AngularVelocityTest", "AngleTest", "RecordedSignal", "PlayingMusic", "AudioTest",
    "ConditionScript", nullptr};

// The game machine admits exactly one state name.
const char* const kGameMachineStates[] = {"GameState", nullptr};
// Here the combinators are "ConditionAnd" and "ConditionOr", and there is no "Not"; both names are
// also in kNamesWithoutFactory, so admitting them creates nothing.
const char* const kGameMachineConditions[] = {
    "StateEnter", "CountActors", "KeyActivity", "KeyOff",        "KeyOn",       "ReceiveSignal",   "Timer",
    "TestVar",    "ConditionAnd", "ConditionOr", "RecordedSignal", "PlayingMusic", "ConditionScript", nullptr,
};

// Each descriptor holds its arrays by address, so the arrays must be defined above it.
const MachineDescriptor kWidgetMachineDescriptor{"WidgetMachine", kWidgetMachineStates, kWidgetMachineConditions};
const MachineDescriptor kActorMachineDescriptor{"ActorMachine", kActorMachineStates, kActorMachineConditions};
const MachineDescriptor kGameMachineDescriptor{"GameMachine", kGameMachineStates, kGameMachineConditions};

// The order of these rows is the order machineKinds hands out.
const MachineKind kMachineKinds[] = {
    {TollbeckScript::ADMITTED_BY_WIDGET_MACHINES, &kWidgetMachineDescriptor},
    {TollbeckScript::ADMITTED_BY_ACTOR_MACHINES, &kActorMachineDescriptor},
    {TollbeckScript::ADMITTED_BY_GAME_MACHINE, &kGameMachineDescriptor},
};

// Null-terminated like the name lists; callers stop at the nullptr.
const char* const kNamesWithoutFactory[] = {"StateScript", "ConditionScript", "ConditionAnd", "ConditionOr",
                                            nullptr};

} // namespace

const MachineDescriptor* widgetMachineDescriptor()
{
    return &kWidgetMachineDescriptor;
}

const MachineDescriptor* actorMachineDescriptor()
{
    return &kActorMachineDescriptor;
}

const MachineDescriptor* gameMachineDescriptor()
{
    return &kGameMachineDescriptor;
}

const MachineKind* machineKinds(int32_t& count)
{
    // The count comes from the array size at compile time: three rows give 3, and adding a row
    // updates it without another change.
    count = static_cast<int32_t>(sizeof kMachineKinds / sizeof kMachineKinds[0]);
    return kMachineKinds;
}

const char* const* namesWithoutFactory()
{
    return kNamesWithoutFactory;
}
