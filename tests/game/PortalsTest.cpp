// Portals at the end of a level: the creature standing in a level zone, the
// result the finish keeps in the player's profile, the signals it sends, the
// once-per-entry report and the placing on the current level's portal.

#include "game/Portals.h"

#include <memory>

#include "../profiles/ProfileTestSupport.h"
#include "GameMachines.h"
#include "GameTestSupport.h"
#include "PhysicsFixture.h"
#include "engine/Game.h"
#include "engine/GlobalSignal.h"
#include "game/DemoSession.h"
#include "game/GameMachine.h"
#include "game/GameState.h"
#include "game/LevelCatalogue.h"
#include "game/LevelConditions.h"
#include "game/TypeRegistration.h"
#include "game/WorldValues.h"
#include "script/ReferenceController.h"

using namespace PhysicsTest;
using GameTest::LevelSpec;
using GameTest::LevelTree;
using GameTest::MessageCounter;
using GameTest::TestMachine;

namespace {

// A portal shape carries one of these labels, and the level in the tree with the same label is
// where that portal leads.
constexpr uint32_t kUnoLabel = 101;
constexpr uint32_t kDosLabel = 102;

// The level being played, "Uno", with two portals in its zone layer: to
// "Dos" (x 100..200) and back to "Uno" (x 600..700), both y 400..500; a
// player in a private home.
class PortalTest : public LevelTest {
protected:
    PortalTest()
    {
        G2::ShapeMapLayer& zones = addShapeLayer(true);
        // Both portals are sensor boxes flagged as portals in a zone layer; the first leads to
        // Dos, the second back to Uno.
        zones.addShape(boxShape(100, 400, 200, 500, {SHAPE_PORTAL | SHAPE_SENSOR, SHAPE_DEFAULT_FRICTION, 0, 0,
                                                     kDosLabel}));
        zones.addShape(boxShape(600, 400, 700, 500, {SHAPE_PORTAL | SHAPE_SENSOR, SHAPE_DEFAULT_FRICTION, 0, 0,
                                                     kUnoLabel}));
        // These registrations let TestMachine create PortalSelect, GoToPortal and the portal
        // conditions by name.
        GameTest::registerTreePrototypes();
        ::registerGameMachineTypes(GameTest::sharedContext());
        // The world takes its player rules from this profile; the destructor clears them while the
        // profile is still alive.
        world.setPlayerRules(profile.get());
    }
    ~PortalTest() override
    {
        // Teardown puts back the global selection, playing level, level time and demo input mode
        // that the tests change.
        leaveGameState();
        setSelectedLevel(nullptr);
        setPlayingLevel(nullptr);
        setLevelTime(0);
        GameTest::demoSession().setInputMode(DEMO_INPUT_NORMAL);
        world.setPlayerRules(nullptr);
    }

    // Creatures resting in the portals, each with a machine: a protagonist
    // and another actor in the portal to "Dos", a protagonist in the one to
    // "Uno".
    void creatures()
    {
        std::vector<ShapePtr> shapes;
        shapes.push_back(circleShape(0, 0, 10));
        // One protagonist character is placed twice, so creatures 0 and 2 share it; the ball
        // between them is not a protagonist.
        Body2DCharacter& hero = character(std::move(shapes), G2::ACTOR_ROTATING, true);
        // At y 489 a radius-10 circle sits at the floor top, 500, and inside the portals' y range
        // of 400 to 500; x 130 and 180 lie in the Dos portal, 650 in the Uno one.
        place(hero, 130, 489);
        place(ball(), 180, 489);
        place(hero, 650, 489);
        // The tests rely on actor(i) being the i-th placement once start() has stepped the world.
        start();
        for (size_t i = 0; i < 3; ++i)
            machines.push_back(std::make_unique<TestMachine>(actor(i)));
    }
    template <class S> S* state(size_t creature, const char* type) { return machines[creature]->state<S>(type); }
    // The game machine in a state of its own, with or without "record_test".
    void enterGameState(bool recordTest)
    {
        // Any earlier GameState is removed first, so this can be called again inside a loop of
        // cases.
        leaveGameState();
        TollbeckScript::Machine& game = gameMachine();
        m_state = TollbeckScript::tagCast<GameState>(game.createState("GameState"));
        ASSERT_NE(m_state, nullptr);
        m_state->setRecordTest(recordTest);
        // One step takes the requested transition; GAME_STOP_REQUEST is cleared after it, so the
        // game is not left asking to stop.
        game.requestTransition(m_state, nullptr);
        game.step();
        ASSERT_EQ(game.currentState(), m_state);
        G2::Game::clearFlags(G2::GAME_STOP_REQUEST);
    }
    void leaveGameState()
    {
        if (!m_state)
            return;
        // The machine is stopped before the state it is in is deleted.
        gameMachine().stop();
        gameMachine().deleteState(m_state);
        m_state = nullptr;
        G2::Game::clearFlags(G2::GAME_STOP_REQUEST);
    }
    // The name must be one of the tree's levels, Uno or Dos.
    G2::MapStack& level(const char* name) { return *tree.map(name); }

    ProfileHome home;
    GameTest::ContextProfile profile = std::make_unique<UserProfile>();
    // 0x11 and 0x22 are the level ids that the profile calls below take and that
    // currentLevelId().low reads back.
    LevelTree tree{{"Uno", 1, 0x11, 0, kUnoLabel, "Primero"}, {"Dos", 2, 0x22, 0, kDosLabel, "Segundo"}};
    std::vector<std::unique_ptr<TestMachine>> machines;

private:
    GameState* m_state = nullptr;
};

} // namespace

TEST_F(PortalTest, PortalSelectKeepsTheRecordAndSelectsThePortalsLevel)
{
    G2::MapStack& uno = level("Uno");
    G2::MapStack& dos = level("Dos");
    creatures();
    setPlayingLevel(&uno);
    enterGameState(true);
    auto* portal = state<Body2DStatePortal>(0, "PortalSelect");
    struct Case {
        const char* what;
        uint32_t time;
        bool recording;
        uint32_t record;
        bool announced; // LEVEL_RECORD, else LEVEL_SELECTED
    };
    // The cases run in order on one profile. 500 sets the first record quietly; 400 beats it and
    // announces LEVEL_RECORD; an equal 400 and a slower 450 leave 400 and only select. 300 while
    // recording becomes the record without an announcement.
    const Case cases[] = {
        {"first finish", 500, false, 500, false}, {"beaten", 400, false, 400, true},
        {"equal", 400, false, 400, false},        {"slower", 450, false, 400, false},
        {"beaten, recording", 300, true, 300, false},
    };
    for (const Case& c : cases) {
        MessageCounter selected(G2::LEVEL_SELECTED);
        MessageCounter record(G2::LEVEL_RECORD);
        // The selection is cleared in each case, so finding Dos selected shows that this finish
        // chose it.
        setSelectedLevel(nullptr);
        setLevelTime(c.time);
        portal->setInputRecording(c.recording);
        // The hero stands in the portal to Dos; canEnter does the finish, unlocks Uno, selects Dos
        // and still refuses entry.
        EXPECT_FALSE(portal->canEnter(nullptr, nullptr)) << c.what;
        EXPECT_EQ(selectedLevel(), &dos) << c.what;
        EXPECT_EQ(profile->levelRecordTime(uno.uidLow(), uno.uidHigh()), c.record) << c.what;
        EXPECT_FALSE(profile->isLevelLocked(uno.uidLow(), uno.uidHigh())) << c.what << ": unlocked";
        EXPECT_EQ(record.count, c.announced ? 1 : 0) << c.what;
        EXPECT_EQ(selected.count, c.announced ? 0 : 1) << c.what;
        // A recording portal switches the demo session to record input; otherwise input stays
        // normal.
        EXPECT_EQ(GameTest::demoSession().inputMode(), c.recording ? DEMO_INPUT_RECORD : DEMO_INPUT_NORMAL) << c.what;
    }
}

TEST_F(PortalTest, ARecordedPlayNeverAnnouncesARecordNorKeepsOne)
{
    G2::MapStack& uno = level("Uno");
    creatures();
    setPlayingLevel(&uno);
    enterGameState(true);
    auto* portal = state<Body2DStatePortal>(0, "PortalSelect");
    // Two recordings of the level, the second faster.
    profile->setDemoMode(true);
    for (uint32_t time : {500u, 400u}) {
        MessageCounter selected(G2::LEVEL_SELECTED);
        MessageCounter record(G2::LEVEL_RECORD);
        setSelectedLevel(nullptr);
        setLevelTime(time);
        EXPECT_FALSE(portal->canEnter(nullptr, nullptr));
        EXPECT_EQ(record.count, 0) << time;
        EXPECT_EQ(selected.count, 1) << time;
        EXPECT_EQ(profile->levelRecordTime(uno.uidLow(), uno.uidHigh()), 0u)
            << time << ": the record shown is the player's, not the recorded time";
    }
    profile->setDemoMode(false);
    EXPECT_EQ(profile->levelRecordTime(uno.uidLow(), uno.uidHigh()), 0u);
    EXPECT_TRUE(profile->isLevelLocked(uno.uidLow(), uno.uidHigh()));
}

TEST_F(PortalTest, WithoutARecordTestAPortalOnlySelects)
{
    G2::MapStack& uno = level("Uno");
    creatures();
    struct Case {
        const char* what;
        size_t creature;
        bool recordTest;
        G2::MapStack* playing;
    };
    // Each case lacks one thing the record needs: a protagonist, the record_test flag, or a
    // playing level. The portal still selects Dos and sends LEVEL_SELECTED, but Uno keeps no time
    // and stays locked.
    const Case cases[] = {
        {"non-protagonist", 1, true, &uno},
        {"no record_test", 0, false, &uno},
        {"nothing played", 0, true, nullptr},
    };
    for (const Case& c : cases) {
        setSelectedLevel(nullptr);
        setPlayingLevel(c.playing);
        // The previous case's GameState is deleted here, so each case gets a fresh one with its
        // own flag.
        enterGameState(c.recordTest);
        MessageCounter selected(G2::LEVEL_SELECTED);
        setLevelTime(100);
        EXPECT_FALSE(state<Body2DStatePortal>(c.creature, "PortalSelect")->canEnter(nullptr, nullptr)) << c.what;
        EXPECT_EQ(selectedLevel(), &level("Dos")) << c.what;
        EXPECT_EQ(selected.count, 1) << c.what;
        EXPECT_EQ(profile->levelRecordTime(uno.uidLow(), uno.uidHigh()), 0u) << c.what;
        EXPECT_TRUE(profile->isLevelLocked(uno.uidLow(), uno.uidHigh())) << c.what;
    }
}

TEST_F(PortalTest, APortalBackToTheSameLevelRecordsTheTimeAndLeavesTheLockAlone)
{
    G2::MapStack& uno = level("Uno");
    creatures();
    setPlayingLevel(&uno);
    enterGameState(true);
    setLevelTime(700);
    // Creature 2 stands in the portal labelled kUnoLabel, so it selects Uno itself; 700 is kept as
    // Uno's record, but Uno stays locked.
    EXPECT_FALSE(state<Body2DStatePortal>(2, "PortalSelect")->canEnter(nullptr, nullptr));
    EXPECT_EQ(selectedLevel(), &uno);
    EXPECT_EQ(profile->levelRecordTime(uno.uidLow(), uno.uidHigh()), 700u);
    EXPECT_TRUE(profile->isLevelLocked(uno.uidLow(), uno.uidHigh()));

    // Out of every zone: nothing at all.
    MessageCounter selected(G2::LEVEL_SELECTED);
    setSelectedLevel(nullptr);
    // Body positions are pixels over 100, so (4.0, 4.89) is x 400, y 489: between the portals at
    // 100 to 200 and 600 to 700, at the same resting height.
    Physics::setTransform(*actor(2)->body(), {4.0f, 4.89f}, 0.0f);
    // A frame has to pass before the actor's zone reflects the move.
    frame();
    ASSERT_EQ(actor(2)->zoneLevel(), nullptr);
    EXPECT_FALSE(state<Body2DStatePortal>(2, "PortalSelect")->canEnter(nullptr, nullptr));
    EXPECT_EQ(selectedLevel(), nullptr);
    EXPECT_EQ(selected.count, 0);
}

namespace {

// Remembers the data of the last message of one id on the global emitter.
class DataReceiver : public G2::Receiver {
public:
    // Each message on `id` adds one to the count and keeps that message's data pointer.
    explicit DataReceiver(int32_t id) { G2::globalEmitter().subscribe(this, id, 0); }
    int onMessage(int32_t, void*, void* message) override
    {
        ++count;
        data = message;
        return 0;
    }
    int count = 0;
    void* data = nullptr;
};

} // namespace

TEST_F(PortalTest, AFinishedLevelCountsAndEmitsItsSignalWithTheLevel)
{
    static G2::GlobalSignal::Proto signalProto(G2::predefinedSignals());
    // Registering the Signal prototype lets find("Signal") below create the item.
    TollbeckScript::Prototype::registerPrototype(signalProto);
    G2::MapStack& uno = level("Uno");
    // The level names a signal item, as "signal(SEND)" = "..." in its data
    // does; the level holds the item from here on.
    TollbeckScript::Item* signalItem = TollbeckScript::Prototype::find("Signal")->newItem(nullptr, "fin", nullptr);
    auto* signal = TollbeckScript::tagCast<G2::GlobalSignal>(signalItem->object());
    ASSERT_NE(signal, nullptr);
    TollbeckScript::Item* levelItem = uno.item();
    const int32_t attribute = levelItem->findAttribute("signal(SEND)");
    auto* controller = dynamic_cast<TollbeckScript::ReferenceController*>(levelItem->attributeController(attribute));
    ASSERT_NE(controller, nullptr);
    // The item is assigned through the attribute's ReferenceController, as parsing the level's
    // data would do, so uno.signal() then returns the object.
    controller->assign(levelItem, levelItem->attributeContext(attribute), signalItem);
    signalItem->release();
    ASSERT_EQ(uno.signal(), signal);

    creatures();
    setPlayingLevel(&uno);
    enterGameState(true);
    auto* hero = state<Body2DStatePortal>(0, "PortalSelect");
    auto* other = state<Body2DStatePortal>(1, "PortalSelect");
    // The condition links the hero's idle state to itself and watches the signal; with the range
    // 1..1 it is true only while the recorded count is exactly 1.
    auto* once = machines[0]->link<ConditionRecordedSignal>(machines[0]->state(), machines[0]->state(),
                                                            "RecordedSignal");
    ASSERT_NE(once, nullptr);
    once->setSignal(signal);
    once->setRange(1, 1);
    struct Case {
        const char* what;
        Body2DStatePortal* portal;
        int32_t predefined; // 0: the running number
        int32_t counted;    // under the signal's id after the step
        int emitted;
        bool recordedOnce;
    };
    // The cases share one profile in order. The first hero finish counts 1 and emits. The ball
    // adds nothing and emits nothing. The second finish makes 2, which fails the 1..1 condition. A
    // predefined id gives the signal a new id, whose count starts at 1 again.
    const Case cases[] = {
        {"first finish", hero, 0, 1, 1, true},
        {"a non-protagonist finishes nothing", other, 0, 1, 0, true},
        {"second finish", hero, 0, 2, 1, false},
        {"a predefined id counts apart", hero, G2::LEVEL_SUCCESS, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A predefined id of 0 leaves the running number; any other value becomes the id, which is
        // why the receiver subscribes only after this line.
        signal->setPredefinedId(c.predefined);
        DataReceiver received(signal->id());
        setLevelTime(500);
        EXPECT_FALSE(c.portal->canEnter(nullptr, nullptr));
        EXPECT_EQ(profile->signalCount(signal->id()), c.counted);
        EXPECT_EQ(received.count, c.emitted);
        if (c.emitted) {
            EXPECT_EQ(received.data, &uno) << "the level is the signal's data";
        }
        EXPECT_EQ(once->test(), c.recordedOnce);
    }
}

TEST_F(PortalTest, PortalDetectReportsEachEntryOnce)
{
    // "Dos" is open to play.
    profile->setLevelLocked(0x11, 0, false);
    creatures();
    Body2DActor& hero = *actor(0);
    TestMachine& m = *machines[0];
    // Two instances share one machine: detect enters a portal in MODE_DETECT, while report keeps
    // its default mode and only reports.
    auto* detect = m.link<Body2DConditionPortalDetect>(m.state(), m.state(), "ConditionPortalDetect");
    detect->setMode(Body2DConditionPortalDetect::MODE_DETECT);
    auto* report = m.link<Body2DConditionPortalDetect>(m.state(), m.state(), "ConditionPortalDetect");
    // Activation arms detect, so its first test reports the Dos portal the hero stands in.
    detect->activate(true);

    EXPECT_TRUE(detect->test());
    EXPECT_EQ(currentPortal(), &level("Dos"));
    EXPECT_EQ(profile->currentLevelId().low, 0x22u) << "the portal's level is the player's";
    // Staying in the same portal over three frames never reports it again.
    for (int i = 0; i < 3; ++i) {
        frame();
        EXPECT_FALSE(detect->test()) << "still in the same portal";
    }
    // Leaving re-arms it; another instance shares what was reported.
    Physics::setTransform(*hero.body(), {4.0f, 4.89f}, 0.0f);
    frame();
    EXPECT_FALSE(detect->test());
    EXPECT_EQ(currentPortal(), nullptr);
    // At x 650 the hero is in the portal back to Uno; report notes the entry and answers false,
    // and the current level id becomes Uno's 0x11.
    Physics::setTransform(*hero.body(), {6.5f, 4.89f}, 0.0f);
    frame();
    EXPECT_FALSE(report->test()) << "reports without detect";
    EXPECT_EQ(profile->currentLevelId().low, 0x11u);
    // The entry is remembered across instances, so detect treats it as already reported until an
    // activation clears it.
    EXPECT_FALSE(detect->test()) << "already reported by the other";
    report->activate(false);
    EXPECT_TRUE(detect->test()) << "an activation forgets the last report";

    // Not a body actor: false.
    TestMachine bare;
    auto* unbound = bare.link<Body2DConditionPortalDetect>(bare.state(), bare.state(), "ConditionPortalDetect");
    unbound->setMode(Body2DConditionPortalDetect::MODE_DETECT);
    unbound->activate(true);
    EXPECT_FALSE(unbound->test());
}

TEST_F(PortalTest, AClosedLevelNeverBecomesThePlayersCurrentLevel)
{
    G2::MapStack& uno = level("Uno");
    G2::MapStack& dos = level("Dos");
    creatures();
    // Uno becomes the current level; with Uno still locked, the portal to Dos counts as closed.
    profile->selectLevelRecord(0x11, 0);
    TestMachine& m = *machines[0];
    auto* detect = m.link<Body2DConditionPortalDetect>(m.state(), m.state(), "ConditionPortalDetect");
    detect->setMode(Body2DConditionPortalDetect::MODE_DETECT);
    detect->activate(true);

    // On the level select (an unlabelled creature) the closed portal is
    // reported but not entered, and "Play" or the next start plays level 1.
    EXPECT_FALSE(detect->test());
    EXPECT_EQ(currentPortal(), &dos);
    EXPECT_EQ(profile->currentLevelId().low, 0x11u);
    profile->progress().selectProfileLevel();
    EXPECT_EQ(selectedLevel(), &uno);
    // A profile saved with a closed current level starts on level 1 too.
    profile->selectLevelRecord(0x22, 0);
    profile->progress().selectProfileLevel();
    EXPECT_EQ(selectedLevel(), &uno);
    profile->selectLevelRecord(0x11, 0);

    // In level 1 (the creature carries its label) the portal to level 2 is
    // entered; the finish opens level 2, which then becomes current.
    actor(0)->setLabel(static_cast<int32_t>(kUnoLabel));
    // Activating again forgets the report made above, so the same portal can be entered.
    detect->activate(true);
    EXPECT_TRUE(detect->test());
    EXPECT_EQ(profile->currentLevelId().low, 0x11u) << "still closed";
    setPlayingLevel(&uno);
    enterGameState(true);
    setLevelTime(300);
    EXPECT_FALSE(state<Body2DStatePortal>(0, "PortalSelect")->canEnter(nullptr, nullptr));
    EXPECT_EQ(selectedLevel(), &dos);
    EXPECT_EQ(profile->currentLevelId().low, 0x22u);

    // Open now: the level select enters it.
    actor(0)->setLabel(0);
    // Uno is current again but now unlocked, so the level select enters Dos and Dos becomes
    // current.
    profile->selectLevelRecord(0x11, 0);
    detect->activate(true);
    EXPECT_TRUE(detect->test());
    EXPECT_EQ(profile->currentLevelId().low, 0x22u);
}

// On a recording's level select (the detection leads to a "PortalSelect"
// with "input_recording") an open portal is entered to be recorded, and
// the player's current level stays theirs; a closed one is not entered.
TEST_F(PortalTest, APortalThatChoosesARecordingLeavesThePlayersCurrentLevel)
{
    creatures();
    profile->selectLevelRecord(0x11, 0);
    TestMachine& m = *machines[0];
    auto* recorded = state<Body2DStatePortal>(0, "PortalSelect");
    recorded->setInputRecording(true);
    auto* detect = m.link<Body2DConditionPortalDetect>(m.state(), recorded, "ConditionPortalDetect");
    detect->setMode(Body2DConditionPortalDetect::MODE_DETECT);

    // With Uno locked, Dos is closed and not entered; after unlocking, the activated detect enters
    // it while the profile's current level stays Uno.
    detect->activate(true);
    EXPECT_FALSE(detect->test()) << "closed";
    profile->setLevelLocked(0x11, 0, false);
    detect->activate(true);
    EXPECT_TRUE(detect->test()) << "open: entered";
    EXPECT_EQ(currentPortal(), &level("Dos"));
    EXPECT_EQ(profile->currentLevelId().low, 0x11u) << "the player's own level";
}

TEST_F(PortalTest, GoToPortalPlacesTheCreatureOnThePortalOfThePlayersLevel)
{
    // The level-select map: the portals lie in its first shape layer.
    shapes().addShape(boxShape(300, 100, 340, 140, {SHAPE_PORTAL | SHAPE_SENSOR, SHAPE_DEFAULT_FRICTION, 0, 0,
                                                    kDosLabel}));
    creatures();
    Body2DActor& hero = *actor(2);
    auto* go = state<Body2DGoToPortal>(2, "GoToPortal");
    // With no current level chosen, creature 2 stays at its placement x of 650.
    go->enter(nullptr, nullptr);
    EXPECT_NEAR(Physics::bodyPosition(*hero.body()).x, 6.5f, 1e-4f) << "no current level: stays";

    profile->selectLevelRecord(0x22, 0);
    // Dos becomes current, and the hero is tilted by 0.4, so the test also shows that the
    // placement resets the angle to 0.
    Physics::setTransform(*hero.body(), {6.5f, 4.89f}, 0.4f);
    go->enter(nullptr, nullptr);
    EXPECT_NEAR(Physics::bodyPosition(*hero.body()).x, 3.2f, 1e-4f);
    EXPECT_NEAR(Physics::bodyPosition(*hero.body()).y, 1.2f, 1e-4f);
    EXPECT_EQ(Physics::bodyAngle(*hero.body()), 0.0f);

    Physics::setTransform(*hero.body(), {6.5f, 4.89f}, 0.0f);
    // With y_adjust off, only x moves to the portal centre.
    go->setYAdjust(false);
    go->enter(nullptr, nullptr);
    EXPECT_NEAR(Physics::bodyPosition(*hero.body()).x, 3.2f, 1e-4f);
    EXPECT_NEAR(Physics::bodyPosition(*hero.body()).y, 4.89f, 1e-4f) << "keeps its height";

    // A copy keeps "y_adjust".
    auto* copy = state<Body2DGoToPortal>(1, "GoToPortal");
    // copyFrom carries y_adjust off to creature 1's state, so that creature jumps to the portal's
    // x but stays at 4.89.
    ASSERT_TRUE(copy->copyFrom(*go));
    Physics::setTransform(*actor(1)->body(), {1.8f, 4.89f}, 0.0f);
    copy->enter(nullptr, nullptr);
    EXPECT_NEAR(Physics::bodyPosition(*actor(1)->body()).y, 4.89f, 1e-4f);
}
