// What the running game plugs in: the demo session as the world's demo hook,
// which loads the demo a file list picked and plays it in the level it opens,
// and the values table's sources, through which CURRENT_PORTAL shows the
// portal last detected.

#include "game/GameContext.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../profiles/ProfileTestSupport.h"
#include "GameMachines.h"
#include "GameTestSupport.h"
#include "PhysicsFixture.h"
#include "engine/Emitter.h"
#include "engine/Game.h"
#include "engine/GlobalSignal.h"
#include "engine/states/SignalStates.h"
#include "foundation/FileDiskIO.h"
#include "foundation/FileSystem.h"
#include "game/DemoSession.h"
#include "game/GameMachine.h"
#include "game/LevelCatalogue.h"
#include "game/Portals.h"
#include "support/ScriptedInput.h"
#include "ui/TextListWidget.h"

using GameTest::LevelTree;
using GameTest::MessageCounter;
using GameTest::TestMachine;
using TKAL::InputEvent;

namespace {

constexpr uint32_t kUnoLabel = 101;
constexpr uint32_t kDosLabel = 102;

std::string ascii(const uint16_t* text)
{
    std::string out;
    for (; text && *text; ++text)
        out += char(*text);
    return out;
}

// Two recordable levels, a demo of each in the player's demo folder, a file
// list over that folder as the data names it and the world hooked to a session of the test's own.
class DemoPickTest : public GameTest::ProfileFixture {
protected:
    void SetUp() override
    {
        ProfileFixture::SetUp();
        for (G2::MapStack* map : {tree.map("Uno"), tree.map("Dos")})
            map->setRecordable(true);
        writeDemoOf("20110302100405", *tree.map("Uno"));
        writeDemoOf("20110302100406", *tree.map("Dos"));
        ASSERT_TRUE(writeFile("notes.txt"));
        // As the data names the player's recordings.
        list.setPattern("user:dd/*");
        pick.setPredefinedId(G2::LIST_SELECT);
        other.setPredefinedId(G2::LEVEL_EXIT);
        world.setDemoSession(&session);
        world.setPlayerRules(profile.get());
        session.setProfile(profile.get());
    }
    void TearDown() override
    {
        world.deactivate();
        world.setDemoSession(nullptr);
        world.setPlayerRules(nullptr);
        G2::Game::setInput(nullptr);
        setSelectedLevel(nullptr);
        ProfileFixture::TearDown();
    }

    void writeDemoOf(const char* name, const G2::MapStack& map, InputRecords records = {})
    {
        ASSERT_TRUE(makeDirectories(demoFolder().c_str()));
        DemoRecord demo{map.uidLow(), map.uidHigh(), 7, std::move(records)};
        FileDiskIO out((demoFolder() + "/" + name).c_str(), true);
        ASSERT_TRUE(writeDemo(demo, out));
    }
    bool writeFile(const char* name)
    {
        FileDiskIO out((demoFolder() + "/" + name).c_str(), true);
        return out.isOpen();
    }
    // A "ReceiveSignal" on `signal` that heard `signal` emitted with `data`,
    // was tested and left, as when its transition opened the level screen.
    G2::ConditionSignal& heard(G2::GlobalSignal& signal, G2::ListWidget* data)
    {
        auto& cause = *causes.emplace_back(std::make_unique<G2::ConditionSignal>("ReceiveSignal", nullptr));
        cause.setSignal(&signal);
        cause.activate(true);
        G2::globalEmitter().emit(signal.id(), static_cast<TollbeckScript::Scriptable*>(data));
        EXPECT_TRUE(cause.test());
        cause.activate(false);
        return cause;
    }

    LevelTree tree{{"Uno", 1, 0x11, 0x1, kUnoLabel}, {"Dos", 2, 0x22, 0x2, kDosLabel}};
    G2::FileListWidget list{nullptr};
    G2::GlobalSignal pick;
    G2::GlobalSignal other;
    std::vector<std::unique_ptr<G2::ConditionSignal>> causes;
    DemoSession session;
    G2::ImageStore store;
    World2D world{nullptr, &store};
};

TEST_F(DemoPickTest, APickedDemoIsLoadedAndPlaysInTheLevelTheScreenOpens)
{
    ASSERT_EQ(list.rowCount(), 3);
    ASSERT_TRUE(list.select(1));
    G2::ConditionSignal& cause = heard(pick, &list);
    EXPECT_EQ(pickingFileList(&cause), &list);

    world.activate(&cause);
    ASSERT_NE(session.demoRecord(), nullptr);
    EXPECT_EQ(session.demoRecord()->uid_low, 0x22u) << "the selected row's demo, not the first";
    EXPECT_EQ(world.map(), tree.map("Dos")) << "the demo's level is played";
    EXPECT_EQ(G2::Game::input(), &session.recorder());
    EXPECT_EQ(session.recorder().mode(), InputRecorder::Mode::Playback);
    EXPECT_TRUE(profile->demoMode());
    EXPECT_EQ(profile->levelGoldKeys(0, 0), 7) << "the demo's value in the demo slot";
    world.deactivate();
    EXPECT_NE(G2::Game::input(), &session.recorder());
    EXPECT_FALSE(profile->demoMode());
}

TEST_F(DemoPickTest, OnlyAFileListsPickLoadsADemo)
{
    G2::TextListWidget names(nullptr, nullptr, 0);
    names.setTextLines("20110302100405");
    names.select(0);
    list.select(0);
    G2::ConditionSignal armedOnly("ReceiveSignal", nullptr);
    armedOnly.setSignal(&pick);
    armedOnly.activate(true);
    struct Case {
        const char* what;
        TollbeckScript::Condition* cause;
    };
    const Case notPicks[] = {
        {"no cause", nullptr},
        {"another signal", &heard(other, &list)},
        {"a pick without a list", &heard(pick, nullptr)},
        {"a text list's pick", &heard(pick, &names)},
        {"nothing heard yet", &armedOnly},
    };
    for (const Case& c : notPicks) {
        EXPECT_EQ(pickingFileList(c.cause), nullptr) << c.what;
        EXPECT_FALSE(session.loadPickedDemo(c.cause)) << c.what;
        EXPECT_EQ(session.demoRecord(), nullptr) << c.what;
    }
    armedOnly.activate(false);
}

// A pick the game cannot replay is said, file and why, and opens a screen
// a player can leave as its band says: the world shows no level and the
// replay of nothing leaves on a key or a click, or by itself as a replay
// whose input ran out.
TEST_F(DemoPickTest, APickThatCannotBeReplayedIsSaidAndItsScreenLeavesOnAKeyAClickOrByItself)
{
    const InputEvent key = ScriptedInput::keyDown('a');
    const InputEvent click = ScriptedInput::buttonDown(1, 10, 20);
    // Records at 1, -1 and 3; a file listed and then removed.
    writeDemoOf("20110302100407", *tree.map("Uno"), {{1, key}, {uint32_t(-1), key}, {3, key}});
    writeDemoOf("20110302100408", *tree.map("Uno"));
    list.reset(false);
    ASSERT_EQ(list.rowCount(), 5);
    ASSERT_EQ(::unlink((demoFolder() + "/20110302100408").c_str()), 0);
    ScriptedInput real;
    std::vector<std::string> told;
    session.setNotice([&told](const std::string& text) { told.push_back(text); });
    // One frame of the game's pump.
    auto frame = [] {
        ++G2::Game::m_frame;
        TKAL::Input* input = G2::Game::input();
        input->beginFrame();
        InputEvent event = {0, 0, 0, 0, 0, 0};
        for (int i = 0; i < 100 && input->poll(event); ++i) {
        }
    };
    const int tail = int(DemoSession::kReplayTailMs / stepPeriodMs());
    struct Case {
        const char* what;
        int32_t row;
        std::string file;
        const char* why;
        std::optional<InputEvent> leave;
    };
    const Case cases[] = {
        {"a record before the start", 2, demoFolder() + "/20110302100407",
         "record 2 of 3 lies before the start (frame -1)", key},
        {"a file removed once listed", 3, demoFolder() + "/20110302100408", "it is missing", click},
        {"no demo", 4, demoFolder() + "/notes.txt", "its name is not a recording's", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        told.clear();
        G2::Game::setInput(&real);
        ASSERT_TRUE(list.select(c.row));
        G2::ConditionSignal& cause = heard(pick, &list);
        world.activate(&cause);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].rfind("the recording '" + c.file + "' cannot be replayed: " + c.why, 0), 0u) << told[0];
        EXPECT_EQ(session.demoRecord(), nullptr);
        EXPECT_EQ(world.map(), nullptr) << "no level";
        EXPECT_EQ(G2::Game::input(), &session.recorder()) << "the real input heard for the way out";

        MessageCounter menu(G2::GOTO_MENU);
        real.addIdleFrames(3);
        for (int i = 0; i < 3; ++i)
            frame();
        EXPECT_EQ(menu.count, 0) << "the screen shows before it goes";
        if (c.leave) {
            real.addFrame({*c.leave});
            frame();
            EXPECT_EQ(menu.count, 1) << "the press leaves";
        } else {
            for (int i = 3; i < tail; ++i)
                frame();
            EXPECT_EQ(menu.count, 1) << "left by itself, once";
        }
        world.deactivate();
        EXPECT_NE(G2::Game::input(), &session.recorder()) << "the real input is back";
        EXPECT_FALSE(session.replaying());
        EXPECT_EQ(session.inputMode(), DEMO_INPUT_NORMAL);
    }
}

// A pick that cannot be replayed shows no level; after it, Play plays the
// player's own level again, not the one played last.
TEST_F(DemoPickTest, AfterAPickThatCannotBeReplayedPlayPlaysThePlayersOwnLevel)
{
    G2::MapStack& uno = *tree.map("Uno");
    G2::MapStack& dos = *tree.map("Dos");
    // Level 1 finished, whose portal made level 2 current and selected it.
    profile->setLevelLocked(uno.uidLow(), uno.uidHigh(), false);
    profile->selectLevelRecord(dos.uidLow(), dos.uidHigh());
    setPlayingLevel(&uno);
    setSelectedLevel(&dos);
    ASSERT_TRUE(list.select(2)) << "notes.txt";
    world.activate(&heard(pick, &list));
    ASSERT_EQ(world.map(), nullptr) << "nothing replayed";
    world.deactivate();
    EXPECT_EQ(levelToPlayNext(), &dos) << "the player's level 2";
}

// The game's sources: CURRENT_PORTAL follows "ConditionPortalDetect", the
// protagonist values the body actors' slots.
class GameValuesTest : public PhysicsTest::LevelTest {
protected:
    GameValuesTest()
    {
        addShapeLayer(true).addShape(PhysicsTest::boxShape(
            100, 400, 200, 500,
            {SHAPE_PORTAL | SHAPE_SENSOR, SHAPE_DEFAULT_FRICTION, 0, 0,
             kDosLabel}));
        values.setSources(gameValueSources(world));
        values.setProfile(profile.get());
    }

    ProfileHome home;
    std::unique_ptr<UserProfile> profile = std::make_unique<UserProfile>();
    LevelTree tree{{"Uno", 1, 0x11, 0, kUnoLabel, "Primero"}, {"Dos", 2, 0x22, 0, kDosLabel, "Segundo"}};
    VorlaValues values;
};

TEST_F(GameValuesTest, CurrentPortalShowsThePortalLastDetected)
{
    std::vector<ShapePtr> shapes;
    shapes.push_back(PhysicsTest::circleShape(0, 0, 10));
    place(character(std::move(shapes), G2::ACTOR_ROTATING, true), 130, 489);
    start();
    Body2DActor& hero = *actor(0);
    TestMachine m(&hero);
    auto* detect = m.link<Body2DConditionPortalDetect>(m.state(), m.state(), "ConditionPortalDetect");
    detect->activate(true);
    EXPECT_EQ(ascii(values.getText(TEXT_CURRENT_PORTAL, 0)), "") << "none detected yet";

    detect->test();
    EXPECT_EQ(ascii(values.getText(TEXT_CURRENT_PORTAL, 0)), "Segundo");
    Physics::setTransform(*hero.body(), {4.0f, 4.89f}, 0.0f);
    frame();
    detect->test();
    EXPECT_EQ(ascii(values.getText(TEXT_CURRENT_PORTAL, 0)), "") << "left the portal";

    const VorlaValueSources sources = gameValueSources(world);
    EXPECT_EQ(sources.protagonist(0), &hero);
    EXPECT_EQ(sources.protagonist(1), nullptr);
}

// The start's pieces: the world plays by the profile whichever came first,
// and the finish leaves nothing that still points at them.
TEST(GameContextTest, TheWorldPlaysByTheProfileAndTheFinishTakesBothDown)
{
    ProfileHome home;
    DemoSession demo;
    G2::ImageStore store;
    G2::MapStack level(&store);
    const int32_t limits[4] = {0, 0, 800, 600};
    level.setLimits(limits);
    level.setUid(7, 8);
    level.setRecordable(true);

    TValues& before = currentValues();
    for (const bool profileFirst : {true, false}) {
        GameContext context(demo);
        useVorlaValues(context.values());
        EXPECT_FALSE(context.hasProfile());
        EXPECT_FALSE(context.hasWorld());
        EXPECT_EQ(context.lentWorld(), nullptr) << "no world to lend the registration";
        auto profile = std::make_unique<UserProfile>();
        profile->setLevelZoomed(7, 8, true);
        if (profileFirst)
            context.setProfile(std::move(profile));
        World2D& world = context.makeWorld(store);
        EXPECT_EQ(context.lentWorld(), &world) << "the world the registration lends";
        if (!profileFirst)
            context.setProfile(std::move(profile));
        world.viewSettings().m_zoom_min = 0.5f;
        world.setView(&level);
        world.activate(nullptr);
        EXPECT_TRUE(world.zoomedOut()) << profileFirst << ": the profile's zoom";
        EXPECT_EQ(context.values().getInt(VALUE_AVATAR, 0), 0) << "no protagonist";

        // Finished with the level still running: the world and its actors
        // go first, then the profile.
        context.finish();
        EXPECT_FALSE(context.hasWorld());
        EXPECT_EQ(context.lentWorld(), nullptr) << "a deleted world is lent no more";
        EXPECT_FALSE(context.hasProfile());
        EXPECT_EQ(context.values().getInt(VALUE_AVATAR, 0), 0) << "the values table lost the world";
        EXPECT_NE(&currentValues(), &context.values()) << "the engine reads the finished run's table no more";
        context.finish();
    }
    setCurrentValues(&before);
}

} // namespace

TEST(GameContextTest, TheValuesTableReadsTheContextsProfileUntilItIsCleared)
{
    ProfileHome home;
    DemoSession demo;
    GameContext context(demo);
    EXPECT_EQ(context.playerProfile(), nullptr);
    EXPECT_EQ(context.values().getInt(VALUE_MUSIC_VOLUME, 0), 0) << "no profile, no player values";
    UserProfile& profile = context.setProfile(std::make_unique<UserProfile>());
    EXPECT_EQ(context.playerProfile(), &profile);
    profile.setMusicVolume(37);
    EXPECT_EQ(context.values().getInt(VALUE_MUSIC_VOLUME, 0), 37);
    context.clearProfile();
    EXPECT_EQ(context.playerProfile(), nullptr);
    EXPECT_EQ(context.values().getInt(VALUE_MUSIC_VOLUME, 0), 0) << "the cleared profile is not read";
}
