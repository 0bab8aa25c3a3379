// The game's type registration as the start runs it (a display exists, no
// video mode yet): the world it makes, the names each kind of machine
// creates or refuses, the prototypes the data names, and a name registered
// twice keeping its first prototype.

#include <gtest/gtest.h>

#include <SDL.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "../GameTestSupport.h"
#include "bindings/GameValues.h"
#include "engine/states/ActorConditions.h"
#include "game/BodyConditions.h"
#include "game/DemoSession.h"
#include "game/TypeRegistration.h"
#include "game/World2D.h"
#include "script/Condition.h"
#include "script/FolderProto.h"
#include "script/Machine.h"
#include "script/MachineFactory.h"
#include "script/MachineTypes.h"
#include "script/Prototype.h"
#include "script/State.h"
#include "ui/StageWidget.h"

using TollbeckScript::MachineDescriptor;
using TollbeckScript::Prototype;

namespace {

// Runs registration once per suite on the shared context, after video is initialised but before
// any video mode is set, as the game's start does.
class TypeRegistrationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE)) << SDL_GetError();
        registerGameTypes(GameTest::sharedContext());
    }
};

// Every name a descriptor lists is created exactly when a factory exists
// under it; the names this build has are among them, and names of another
// kind of machine are refused.
void expectDescriptorHonoured(const MachineDescriptor& descriptor, const std::vector<std::string>& builtStates,
                              const std::vector<std::string>& builtConditions,
                              const std::vector<std::string>& foreign)
{
    // A bare machine of the given kind, made only to create states and conditions against its
    // descriptor.
    TollbeckScript::Machine machine(&descriptor, nullptr, nullptr);
    // "VoidState" gives the conditions a transition to live in; a descriptor that cannot make it
    // fails here for that kind.
    TollbeckScript::State* source = machine.createState("VoidState");
    ASSERT_NE(nullptr, source) << descriptor.name;
    // A transition from the state to itself; its condition group is the one each condition name is
    // tried against.
    TollbeckScript::Conditions& group = *source->addTransition(source);
    // The descriptor's lists are null-terminated. A name listed without a factory must come back
    // null, and a name with a factory must be made.
    for (const char* const* name = descriptor.states; *name; ++name) {
        const bool made = machine.createState(*name) != nullptr;
        EXPECT_EQ(TollbeckScript::findStateFactory(*name) != nullptr, made) << descriptor.name << " " << *name;
    }
    for (const char* const* name = descriptor.conditions; *name; ++name) {
        const bool made = group.createCondition(*name) != nullptr;
        group.deleteConditions(); // single-instance names would refuse a second
        EXPECT_EQ(TollbeckScript::findConditionFactory(*name) != nullptr, made) << descriptor.name << " " << *name;
    }
    // No deleteConditions runs between these, so the conditions made in this loop stay in the
    // group together.
    for (const std::string& name : builtStates)
        EXPECT_NE(nullptr, machine.createState(name.c_str())) << descriptor.name << " " << name;
    for (const std::string& name : builtConditions)
        EXPECT_NE(nullptr, group.createCondition(name.c_str())) << descriptor.name << " " << name;
    // Names another kind of machine can make, which must be refused both as a state and as a
    // condition here.
    for (const std::string& name : foreign) {
        EXPECT_EQ(nullptr, machine.createState(name.c_str())) << descriptor.name << " " << name;
        EXPECT_EQ(nullptr, group.createCondition(name.c_str())) << descriptor.name << " " << name;
    }
}

// Every registered factory by kind and name.
std::map<std::string, const void*> registeredFactories()
{
    // Keys carry the kind, so a state and a condition with the same name stay apart. The values
    // are factory addresses, so comparing two maps checks for the same factory objects, not only
    // the same names.
    std::map<std::string, const void*> factories;
    std::vector<const char*> names;
    TollbeckScript::listStateFactoryNames(names);
    for (const char* name : names)
        factories[std::string("state ") + name] = TollbeckScript::findStateFactory(name);
    names.clear();
    TollbeckScript::listConditionFactoryNames(names);
    for (const char* name : names)
        factories[std::string("condition ") + name] = TollbeckScript::findConditionFactory(name);
    return factories;
}

// A "CountActors" condition on an actor machine, as the data makes one.
struct CountingMachine {
    // count stays null if the machine refuses "CountActors" or tagCast finds another type; callers
    // assert on that.
    CountingMachine()
    {
        TollbeckScript::State* source = machine.createState("VoidState");
        count = TollbeckScript::tagCast<G2::ConditionCountActors>(
            source->addTransition(source)->createCondition("CountActors"));
    }
    // Members are initialised before the constructor body runs, so the machine exists when the
    // body uses it.
    TollbeckScript::Machine machine{actorMachineDescriptor(), nullptr, nullptr};
    G2::ConditionCountActors* count = nullptr;
};

// A stage widget made now from the registered prototype, with its item.
struct MadeStage {
    // The item is made from whatever "StageWidget" prototype is registered at this moment, so the
    // widget reflects the context bound now.
    MadeStage() : item(Prototype::find("StageWidget")->newItem(nullptr, "view", nullptr))
    {
        stage = item ? TollbeckScript::tagCast<G2::StageWidget>(item->object()) : nullptr;
    }
    // Releases the item newItem returned.
    ~MadeStage()
    {
        if (item)
            item->release();
    }
    TollbeckScript::Item* item;
    G2::StageWidget* stage;
};

// Binds the shared context again when a test's own run is over.
struct SharedRunAgain {
    // Declared after the run's context in the test, it is destroyed before that context. The
    // shared context is then bound again even when an ASSERT ends the test early.
    ~SharedRunAgain() { registerGameTypes(GameTest::sharedContext()); }
};

TEST_F(TypeRegistrationTest, TheGameHasOneWorldForItsStagesAndActors)
{
    GameContext& context = GameTest::sharedContext();
    ASSERT_TRUE(context.hasWorld());
    World2D* world = &context.world();
    // Registering again on the same context must keep the world it already has.
    registerGameTypes(context);
    EXPECT_EQ(world, &context.world()) << "a second call changes nothing";
}

// A second run of the game in the process binds the factories the first
// entered, and what reads the game reads the new run's context; once that
// run has finished nothing reaches into it: "CountActors" finds no world
// and refuses, and neither the engine's values table nor a new stage widget
// is the finished run's.
TEST_F(TypeRegistrationTest, ARestartRebindsTheSameFactoriesAndAFinishedRunIsReachedNoMore)
{
    const std::map<std::string, const void*> entered = registeredFactories();
    // The context refers to this demo session, which is declared first so that it outlives the
    // context.
    DemoSession demo;
    GameContext run(demo);
    SharedRunAgain again;
    registerGameTypes(run);
    // Equal addresses show that the second registration reused the factories from the first
    // instead of creating new ones.
    EXPECT_EQ(registeredFactories(), entered) << "bound again, not entered again";
    ASSERT_TRUE(run.hasWorld());
    // The engine's values table follows the context registered last.
    EXPECT_EQ(&currentValues(), &run.values());
    CountingMachine before;
    ASSERT_NE(before.count, nullptr);
    EXPECT_EQ(before.count->boundWorld(), &run.world());
    EXPECT_TRUE(before.count->test()) << "0..0: no actor in the new run's world";
    {
        MadeStage made;
        ASSERT_NE(made.stage, nullptr);
        EXPECT_EQ(made.stage->world(), &run.world());
    }

    // Finishing must unbind conditions that were already made, not only new ones; "before" was
    // bound to the live world.
    run.finish();
    CountingMachine after;
    ASSERT_NE(after.count, nullptr);
    // Both conditions, old and new, must now have no world and fail their test.
    for (G2::ConditionCountActors* count : {before.count, after.count}) {
        EXPECT_EQ(count->boundWorld(), nullptr);
        EXPECT_FALSE(count->test()) << "no world: no count";
    }
    EXPECT_NE(&currentValues(), &run.values());
    // A widget made after the finish must get no world at all, rather than the finished one.
    MadeStage made;
    ASSERT_NE(made.stage, nullptr);
    EXPECT_EQ(made.stage->world(), nullptr);
}

TEST_F(TypeRegistrationTest, WidgetMachinesCreateTheirNamesAndRefuseOthers)
{
    // The widget machine can make widget-only names such as "WidgetReset", but must refuse actor
    // names, "GameState" and the actor-only conditions.
    expectDescriptorHonoured(*widgetMachineDescriptor(),
                             {"WidgetMachine", "WidgetControl", "StateSignal", "SetVar", "WidgetGoTo", "VoidState",
                              "SetCameraMode", "WidgetReset", "PlayMusic", "WidgetPopUp", "StageWidgetPause",
                              "WidgetSetScroll"},
                             {"StateEnter", "Timer", "ReceiveSignal", "KeyOn", "KeyOff", "KeyActivity",
                              "StateFinished", "TestVar", "And", "Or", "Not", "WidgetClick", "PlayingMusic",
                              "WidgetTestScroll"},
                             {"SimpleActor", "Muere", "GameState", "CountActors", "ReceiveMessage"});
}

TEST_F(TypeRegistrationTest, ActorMachinesCreateTheirNamesAndRefuseOthers)
{
    // The actor machine's lists are much longer. Its foreign names are the widget-only states and
    // conditions plus "GameState".
    expectDescriptorHonoured(*actorMachineDescriptor(),
                             {"ActorMachine", "SimpleActor", "SimpleMovie", "Muere", "Crea", "SpritePosition",
                              "SpriteGoTo", "SpriteMueve", "SpriteRandom", "StateSignal", "WidgetControl",
                              "ResetMovie", "SetVar", "SetAvatar", "PlayMusic", "SetActorTimer", "SetActorFlags",
                              "UnlockProfile", "SendMessage", "WidgetGoTo", "VoidState", "SetActorOwner",
                              "SetCameraMode", "SetAudio", "SpriteMouse", "WidgetPopUp", "Impulsando",
                              "Preparando", "Impulso", "JumpSequence", "MouseReady", "PortalSelect", "GoToPortal",
                              "StartDemo", "AddItemToPlayer", "NextItem", "EnReposo", "Empujando", "Stop", "Mata",
                              "SigueCamino", "InvierteCamino", "RailsControl"},
                             {"StateEnter", "StateFinished", "Timer", "ReceiveSignal", "ReceiveMessage", "KeyOn",
                              "KeyOff", "KeyActivity", "CountActors", "ConditionMovieStopped", "WidgetClick",
                              "TestScene", "TestVar", "TestItem", "ActorTimerExpired", "And", "Or", "Not",
                              "AvatarExpired", "HasHelp", "PlayingMusic", "AudioTest", "EnElSuelo",
                              "ConditionPortalDetect", "ConditionWorldSensorEnter", "SensorDetect", "WaterDetect",
                              "ConditionCollideWorld", "RecordedSignal", "UnlockedLevel", "OpenLevel",
                              "ConditionStopped", "VelocityTest", "HasJoint"},
                             {"WidgetReset", "WidgetSetScroll", "StageWidgetPause", "GameState",
                              "WidgetTestScroll"});
}

TEST_F(TypeRegistrationTest, TheWorldSensorEnterConditionIsTheSensorCondition)
{
    TollbeckScript::Machine machine(actorMachineDescriptor(), nullptr, nullptr);
    TollbeckScript::State* source = machine.createState("VoidState");
    ASSERT_NE(nullptr, source);
    TollbeckScript::Condition* sensor = source->addTransition(source)->createCondition("ConditionWorldSensorEnter");
    // A non-null tagCast shows that the object made under this name is a
    // Body2DConditionSensorDetect.
    EXPECT_NE(nullptr, TollbeckScript::tagCast<Body2DConditionSensorDetect>(sensor));
}

TEST_F(TypeRegistrationTest, ThePrototypesTheDataNamesExist)
{
    // Only presence is checked: each name must find some prototype, whatever its class.
    const char* const names[] = {
        "Item", "Automaton", "State", "Transition", "MachineTransition", "SYMBOLS", "Symbol", "Enum",
        "Resource", "AudioClip", "Music", "AUDIOS", "FONTS", "HelpChunk", "HELPS", "Font", "IMAGES", "ClipImage",
        "GradientImage", "TransformImage", "MOVIES", "Movie", "Style", "Frame", "STYLES", "LFrame", "SmartFrame",
        "ButtonStyle", "PushButtonStyle", "SCREENS", "Widget", "CloneWidget", "ButtonWidget", "StackWidget",
        "ButtonGroupWidget", "WidgetGroupWidget", "PushButtonWidget", "LabelWidget", "LabelIntWidget",
        "TextWidget", "FormaTextWidget", "ImageWidget", "MovieWidget", "EditWidget", "ScrollWidget", "ListWidget",
        "TableWidget", "TextListWidget", "FileListWidget", "ComboBoxWidget", "ProgressFrameWidget", "SpringWidget",
        "StageWidget", "GameMachine", "GameState", "SIGNALS", "Signal", "CHARACTERS", "Character",
        "CharacterCamera", "CharacterParticleEmitter", "CharacterSprite", "CharacterBody", "RevoluteJoint",
        "PrismaticJoint", "DistanceJoint", "CharacterText",
        "CharacterInt", "STAGES", "MapStack", "ImageMapLayer", "ActorMapLayer", "ShapeMapLayer", "PathMapLayer",
        "CONTROLS", "WidgetMachine", "BEHAVIOURS", "ActorMachine", "VoidState", "UnlockProfile", "WidgetControl",
        "WidgetPopUp", "StageWidgetPause", "SetCameraMode"};
    for (const char* name : names)
        EXPECT_NE(nullptr, Prototype::find(name)) << name;
}

// The factories are exactly the names the machines list (less those listed
// without a factory), and each family row is among them, under its kind: a
// registration outside the rows and lists fails here, a disagreement between
// rows and lists in MachineTypesTest.
TEST_F(TypeRegistrationTest, TheFactoriesAreTheListedNamesAndEveryRowIsOne)
{
    int32_t kindCount = 0;
    // Returns the kinds array and writes its length through kindCount.
    const MachineKind* kinds = machineKinds(kindCount);
    std::set<std::string> listedStates;
    std::set<std::string> listedConditions;
    for (int32_t k = 0; k < kindCount; ++k) {
        for (const char* const* name = kinds[k].descriptor->states; *name; ++name)
            listedStates.insert(*name);
        for (const char* const* name = kinds[k].descriptor->conditions; *name; ++name)
            listedConditions.insert(*name);
    }
    // Names listed with no factory behind them are taken out of both sets, so the sets below hold
    // only names that must have factories.
    for (const char* const* name = namesWithoutFactory(); *name; ++name) {
        listedStates.erase(*name);
        listedConditions.erase(*name);
    }
    std::vector<const char*> names;
    TollbeckScript::listStateFactoryNames(names);
    // Set equality fails both for a registered factory that no machine lists and for a listed name
    // that has no factory.
    EXPECT_EQ(listedStates, std::set<std::string>(names.begin(), names.end()));
    names.clear();
    TollbeckScript::listConditionFactoryNames(names);
    EXPECT_EQ(listedConditions, std::set<std::string>(names.begin(), names.end()));

    int32_t familyCount = 0;
    const MachineTypeFamily* families = machineTypeFamilies(familyCount);
    for (int32_t f = 0; f < familyCount; ++f) {
        // A family without a rows function has nothing to check.
        if (!families[f].rows)
            continue;
        // The kind of each row decides which registry must hold its name.
        for (const TollbeckScript::MachineTypeRow& row : families[f].rows()) {
            if (row.kind == TollbeckScript::MachineTypeKind::State)
                EXPECT_NE(nullptr, TollbeckScript::findStateFactory(row.name)) << families[f].name << " " << row.name;
            else
                EXPECT_NE(nullptr, TollbeckScript::findConditionFactory(row.name))
                    << families[f].name << " " << row.name;
        }
    }
}

TEST_F(TypeRegistrationTest, ANameRegisteredTwiceKeepsItsFirstPrototype)
{
    // The pointer is kept so it can be compared after the second registration.
    Prototype* screens = Prototype::find("SCREENS");
    ASSERT_NE(nullptr, screens);
    // Static so that it lives past this test, because registerPrototype is handed a reference to
    // it. Its second argument repeats the name "SCREENS".
    static TollbeckScript::FolderProto impostor("Font", "SCREENS", 0);
    Prototype::registerPrototype(impostor);
    // The first registration under a name wins, so lookup still returns the original prototype.
    EXPECT_EQ(screens, Prototype::find("SCREENS"));
}

} // namespace
