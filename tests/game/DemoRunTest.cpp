// A recorded play of a level replays to the same end: the creature charges
// a jump with a key, jumps into a portal, and the demo of that play, read
// back from its file, reaches the same portal on the same frame with every
// body where it was.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../profiles/ProfileTestSupport.h"
#include "GameMachines.h"
#include "GameTestSupport.h"
#include "PhysicsFixture.h"
#include "engine/Game.h"
#include "engine/KeyBindings.h"
#include "engine/states/KeyConditions.h"
#include "game/DemoSession.h"
#include "game/JumpStates.h"
#include "game/LevelCatalogue.h"
#include "game/WorldValues.h"
#include "support/ScriptedInput.h"

using namespace PhysicsTest;
using GameTest::LevelSpec;
using GameTest::LevelTree;
using GameTest::TestMachine;

namespace {

constexpr int kJumpKey = 'd';
constexpr uint32_t kPortalLabel = 102;
constexpr int kMaxFrames = 300;

// The world's demo hooks on a session of the test's own.
class SessionHooks : public LevelDemoSession {
public:
    explicit SessionHooks(DemoSession& session) : m_session(session) {}
    bool loadPickedDemo(TollbeckScript::Condition*) override { return false; }
    bool levelStarted(G2::MapStack& map) override { return m_session.levelStarted(map); }
    bool levelFinished(G2::MapStack& map) override { return m_session.levelFinished(map); }

private:
    DemoSession& m_session;
};

// Where a play ended.
struct RunEnd {
    int frames = 0;
    G2::MapStack* portal = nullptr;
    std::vector<Point2F> positions;
    std::vector<float> angles;
};

// The first level: the creature on the floor at x 100, a ball resting
// further on, a portal to "Dos" from x 380 on; recordable and playable.
class DemoRun : public LevelTest {
protected:
    DemoRun()
    {
        map.setUid(0x11, 0x1);
        map.setRecordable(true);
        map.setPlayable(true);
        addShapeLayer(true).addShape(
            boxShape(380, 300, 700, 500, {SHAPE_PORTAL | SHAPE_SENSOR, SHAPE_DEFAULT_FRICTION, 0, 0, kPortalLabel}));
        std::vector<ShapePtr> shapes;
        shapes.push_back(circleShape(0, 0, 10));
        place(character(std::move(shapes), G2::ACTOR_ROTATING, true), 100, 489);
        place(ball(), 250, 489);
        world.setDemoSession(&hooks);
        world.setPlayerRules(profile.get());
        session.setProfile(profile.get());
        session.setClock([] { return GameTest::localTimeAt(2011, 3, 2, 10, 4, 5); });
        G2::Game::bindKey(kJumpKey, FIRE_RIGHT);
    }
    ~DemoRun() override
    {
        world.finish();
        // The hooks go before the fixture's own finish.
        world.setDemoSession(nullptr);
        world.setPlayerRules(nullptr);
        G2::Game::unbindKey(kJumpKey);
        G2::Game::setInput(nullptr);
        setSelectedLevel(nullptr);
    }

    // The creature's behaviour: a held jump key charges "Preparando", its
    // release jumps ("Impulsando"), and in any state a portal ends the level.
    void buildMachine()
    {
        m_machine = std::make_unique<TestMachine>(actor(0));
        TestMachine& m = *m_machine;
        TollbeckScript::State* idle = m.state();
        TollbeckScript::State* ready = m.state("Preparando");
        auto* jumping = m.state<Body2DStateImpulse>("Impulsando");
        jumping->setForce(0.006f, 0.006f);
        TollbeckScript::State* portal = m.state("PortalSelect");
        m.link<G2::ConditionKeyOn>(idle, ready, "KeyOn")->setKeys(FIRE_RIGHT);
        auto* release = m.link<G2::ConditionKeyOff>(ready, jumping, "KeyOff");
        release->setKeys(FIRE_LEFT | FIRE_RIGHT);
        release->setHistory(true);
        for (TollbeckScript::State* from : {idle, ready, static_cast<TollbeckScript::State*>(jumping)})
            m.link(from, portal, "GtAlways");
        m.machine.setInitialState(idle);
    }

    // Starts the level on frame `startFrame` and plays it as the game does
    // (input pump, world, the creature's machine) until the creature is in a
    // portal; the end is taken before the level finishes.
    RunEnd play(int32_t startFrame)
    {
        G2::Game::m_frame = startFrame;
        G2::Game::m_real_time = G2::Game::m_game_time = 1000;
        start();
        buildMachine();
        RunEnd end;
        while (end.frames < kMaxFrames && !selectedLevel()) {
            ++G2::Game::m_frame;
            ++end.frames;
            EXPECT_EQ(game.pumpInput(), 0);
            frame();
            m_machine->step();
        }
        end.portal = selectedLevel();
        for (Body2DActor* a : actors()) {
            end.positions.push_back(a->position());
            end.angles.push_back(Physics::bodyAngle(*a->body()));
        }
        // The machine goes before the actor it drives.
        m_machine.reset();
        world.finish();
        return end;
    }

    ProfileHome home;
    std::unique_ptr<UserProfile> profile = std::make_unique<UserProfile>();
    LevelTree tree{{"Uno", 1, 0x11, 0x1, 101}, {"Dos", 2, 0x22, 0x2, kPortalLabel}};
    DemoSession session;
    SessionHooks hooks{session};
    GameTest::TestGame game;
    ScriptedInput real;

private:
    std::unique_ptr<TestMachine> m_machine;
};

} // namespace

TEST_F(DemoRun, ARecordedJumpIntoThePortalPlaysBackToTheSameEnd)
{
    // Wait, charge for 20 frames, jump; then nothing more.
    real.addIdleFrames(5);
    real.addFrame({ScriptedInput::keyDown(kJumpKey)});
    real.addIdleFrames(19);
    real.addFrame({ScriptedInput::keyUp(kJumpKey)});
    G2::Game::setInput(&real);
    ASSERT_TRUE(session.setInputMode(DEMO_INPUT_RECORD));
    const RunEnd recorded = play(500);
    ASSERT_EQ(recorded.portal, tree.map("Dos")) << "the jump reaches the portal";
    EXPECT_GT(recorded.frames, 26) << "only after the release";
    ASSERT_FALSE(session.lastWrittenPath().empty());
    const std::string& path = session.lastWrittenPath();
    const std::string name = path.substr(path.rfind('/') + 1);
    EXPECT_EQ(name, "20110302100405");

    // The played level without input stays where it is.
    setSelectedLevel(nullptr);
    ScriptedInput idle;
    G2::Game::setInput(&idle);
    const RunEnd still = play(500);
    EXPECT_FALSE(demoPlayed()) << "no playback";
    EXPECT_EQ(still.portal, nullptr);
    EXPECT_EQ(still.frames, kMaxFrames);

    // The demo from its file, started on another frame.
    setSelectedLevel(nullptr);
    ASSERT_TRUE(session.loadDemo(name.c_str()));
    setSelectedLevel(nullptr);
    setDemoPlayed(false);
    const RunEnd replayed = play(9000);
    EXPECT_TRUE(demoPlayed()) << "the end of a playback";
    EXPECT_EQ(replayed.portal, recorded.portal);
    EXPECT_EQ(replayed.frames, recorded.frames);
    ASSERT_EQ(replayed.positions.size(), recorded.positions.size());
    for (size_t i = 0; i < recorded.positions.size(); ++i) {
        EXPECT_EQ(replayed.positions[i].x, recorded.positions[i].x) << i;
        EXPECT_EQ(replayed.positions[i].y, recorded.positions[i].y) << i;
        EXPECT_EQ(replayed.angles[i], recorded.angles[i]) << i;
    }
    EXPECT_NE(G2::Game::input(), &session.recorder()) << "the platform input is back";
}
