// Path following over the map's path layer, its reversal and key choice,
// pursuit of a found actor, and the motor control of joint actors.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "MotionFixture.h"
#include "engine/Game.h"
#include "engine/KeyBindings.h"
#include "engine/maps/PathMapLayer.h"
#include "game/JointActors.h"
#include "game/JointCharacters.h"
#include "game/PathStates.h"
#include "game/PhysicsJoints.h"

namespace {

using namespace MotionTest;

// The bit marked on stop nodes and passed to follower as the stop flags.
constexpr int32_t kStopFlag = 0x10;
// The seconds one frame() advances the world; the pursuit test divides by it to turn a velocity
// change into a force, F = m·Δv/Δt.
constexpr float kStepSeconds = 0.06f;

class PathStatesTest : public MotionLevel {
protected:
    PathStatesTest() { startEmpty(); }
    // m_keys_current is static and shared by every test, so it is cleared to keep a held key from
    // leaking into the next test.
    ~PathStatesTest() override { G2::Game::m_keys_current = 0; }

    // A path layer in the map: nodes at the pixel positions given, linked
    // as a chain in that order.
    G2::PathMapLayer& chain(std::initializer_list<std::pair<int16_t, int16_t>> nodes)
    {
        // The map takes ownership of the layer; the returned reference stays valid for as long as
        // the map holds it.
        auto layer = std::make_unique<G2::PathMapLayer>();
        G2::PathMapLayer& made = *layer;
        map.addLayer(std::move(layer));
        for (const auto& [x, y] : nodes)
            made.addNode(x, y);
        // Links node i−1 to node i, so n nodes make a chain of n−1 links in the order given.
        for (int32_t i = 1; i < made.count(); ++i)
            EXPECT_TRUE(made.linkNodes(i - 1, i));
        return made;
    }
    // Steps the state and the world until the followed node changes, at
    // most `frames` times; the new current node (or the old one).
    uint16_t runToNextNode(Body2DStateFollowPath& follow, int frames = 200)
    {
        // The node is captured before looping; on timeout the old node comes back, so a stalled
        // follower fails the caller's comparison instead of hanging.
        const uint16_t from = follow.path().currentNode();
        for (int i = 0; i < frames && follow.path().currentNode() == from; ++i) {
            follow.step();
            frame();
        }
        return follow.path().currentNode();
    }
    Body2DStateFollowPath& follower(Body2DActor& actor, int32_t mode, int32_t stopFlags = 0)
    {
        auto& follow = stateFor<Body2DStateFollowPath>(actor, "SigueCamino");
        // Steering and stop flags are set before enter, which starts the cursor from the actor's
        // position.
        follow.setSteering(0.2f, 0.25f, mode, stopFlags);
        follow.enter(nullptr, nullptr);
        return follow;
    }
};

TEST_F(PathStatesTest, PingPongShuttlesAlongTheChain)
{
    chain({{100, 200}, {300, 200}, {500, 200}});
    // At 110 px the nearest node is N0, so the follower starts toward N1, then visits 2, 1, 0, 1,
    // 2 as ping-pong turns it at each end.
    Body2DActor& actor = floater(110, 200);
    auto& follow = follower(actor, Body2DStateFollowPath::PING_PONG);
    ASSERT_TRUE(follow.path().isActive());
    EXPECT_EQ(follow.path().currentNode(), 1);
    std::vector<uint16_t> visited;
    for (int i = 0; i < 5; ++i)
        visited.push_back(runToNextNode(follow));
    EXPECT_EQ(visited, (std::vector<uint16_t>{2, 1, 0, 1, 2}));
}

TEST_F(PathStatesTest, WithoutPingPongTheBodyStopsAtTheLastNode)
{
    chain({{100, 200}, {300, 200}, {500, 200}});
    Body2DActor& actor = floater(110, 200);
    auto& follow = follower(actor, 0);
    EXPECT_EQ(runToNextNode(follow), 2);
    for (int i = 0; i < 200 && !follow.path().arrived(); ++i) {
        follow.step();
        frame();
    }
    ASSERT_TRUE(follow.path().arrived());
    // Once arrived, a step zeroes the velocity, and the body rests near N2: 500 px is 5.0 in world
    // units.
    follow.step();
    EXPECT_FLOAT_EQ(velocityOf(actor).x, 0.0f);
    EXPECT_FLOAT_EQ(velocityOf(actor).y, 0.0f);
    EXPECT_NEAR(bodyPositionOf(actor).x, 5.0f, 0.25f);
}

TEST_F(PathStatesTest, AStopNodeWaitsForAViewKey)
{
    G2::PathMapLayer& path = chain({{100, 200}, {300, 200}, {500, 200}});
    path.selectNode(1);
    // The node carries another bit besides the stop flag and still stops the follower.
    path.setNodeFlags(kStopFlag | 0x1);
    Body2DActor& actor = floater(110, 200);
    auto& follow = follower(actor, Body2DStateFollowPath::PING_PONG, kStopFlag);
    auto& keyPath = stateFor<Body2DStateKeyPath>(actor, "TeclaCamino");
    for (int i = 0; i < 200 && follow.path().moving(); ++i) {
        follow.step();
        frame();
    }
    ASSERT_FALSE(follow.path().moving());
    EXPECT_EQ(follow.path().currentNode(), 1);
    follow.step();
    EXPECT_FLOAT_EQ(velocityOf(actor).x, 0.0f);
    // No key, or a key along no link: it stays.
    EXPECT_FALSE(keyPath.canEnter(&follow, nullptr));
    G2::Game::m_keys_current = VIEW_UP;
    EXPECT_FALSE(keyPath.canEnter(&follow, nullptr));
    EXPECT_FALSE(follow.path().moving());
    // canEnter never reports entry, but with a key along a link it turns the cursor onto that link
    // as a side effect: right sends it from N1 toward N2.
    G2::Game::m_keys_current = VIEW_RIGHT;
    EXPECT_FALSE(keyPath.canEnter(&follow, nullptr));
    EXPECT_TRUE(follow.path().moving());
    EXPECT_EQ(follow.path().currentNode(), 2);
    EXPECT_EQ(runToNextNode(follow), 1); // on, and back by PingPong
}

TEST_F(PathStatesTest, InvertTurnsTheFollowerBackHalfway)
{
    chain({{100, 200}, {300, 200}, {500, 200}});
    Body2DActor& actor = floater(110, 200);
    auto& follow = follower(actor, Body2DStateFollowPath::PING_PONG);
    auto& invert = stateFor<Body2DStateInvertPath>(actor, "InvierteCamino");
    ASSERT_EQ(runToNextNode(follow), 2);
    // Runs until the body is past x 4.0, between N1 at 3.0 and N2 at 5.0.
    for (int i = 0; i < 200 && bodyPositionOf(actor).x < 4.0f; ++i) {
        follow.step();
        frame();
    }
    // canEnter swaps the link to (2, 1) and aims back at N1 at 3.0 while still returning false, so
    // the follower carries on past N1 to node 0.
    EXPECT_FALSE(invert.canEnter(&follow, nullptr));
    EXPECT_EQ(follow.path().currentNode(), 1);
    EXPECT_EQ(follow.path().previousNode(), 2);
    EXPECT_FLOAT_EQ(follow.path().target().x, 3.0f);
    EXPECT_EQ(runToNextNode(follow), 0);
    // From anything but a path follower: nothing.
    EXPECT_FALSE(invert.canEnter(&invert, nullptr));
}

TEST_F(PathStatesTest, WithoutAPathLayerTheFollowerIdles)
{
    Body2DActor& actor = floater(110, 200);
    auto& follow = follower(actor, Body2DStateFollowPath::PING_PONG);
    EXPECT_FALSE(follow.path().isActive());
    // With no path layer the step leaves the body alone, so the velocity set here survives one
    // step and frame.
    Physics::setLinearVelocity(*actor.body(), {1.0f, 0.0f});
    follow.step();
    frame();
    EXPECT_NEAR(velocityOf(actor).x, 1.0f, 1e-4f);
}

TEST_F(PathStatesTest, PursuitPushesTowardOrAwayFromTheFoundActor)
{
    Body2DActor& actor = floater(400, 200);
    Body2DActor& target = floater(400, 100); // above
    frame();
    Physics::setLinearVelocity(*actor.body(), {0.0f, 0.0f});
    auto& flee = stateFor<Body2DStateFindActor>(actor, "FindActor");
    // Force 3 with no offset; the true makes the push point away from the target, as the force
    // check below shows.
    flee.setPursuit(3.0f, true, 0.0f, 0.0f);
    FoundCondition condition;
    condition.found = &target;
    flee.enter(nullptr, &condition);
    // enter keeps the condition's found actor, and queryWord returns that actor.
    EXPECT_EQ(condition.askedDepth, 2);
    EXPECT_EQ(flee.queryWord(), &target);
    flee.step();
    // Mass times the velocity change over one frame's seconds recovers the applied force: 0 across
    // and +3 along y, which is down and away from the target above.
    const float mass = Physics::bodyMass(*actor.body());
    const Point2F before = velocityOf(actor);
    frame();
    const Point2F v = velocityOf(actor);
    // A force of 3 away from the target: down.
    EXPECT_NEAR((v.x - before.x) * mass / kStepSeconds, 0.0f, 1e-3f);
    EXPECT_NEAR((v.y - before.y) * mass / kStepSeconds, 3.0f, 1e-2f);

    // The target gone: nothing more.
    target.kill();
    // One frame after the kill the step finds no target and applies no force, so the y velocity
    // stays 0.
    frame();
    Physics::setLinearVelocity(*actor.body(), {0.0f, 0.0f});
    flee.step();
    frame();
    EXPECT_NEAR(velocityOf(actor).y, 0.0f, 1e-4f);
}

TEST_F(PathStatesTest, PursuitAimsAtTheTargetPlusTheOffset)
{
    Body2DActor& actor = floater(400, 200);
    Body2DActor& target = floater(300, 200);
    frame();
    Physics::setLinearVelocity(*actor.body(), {0.0f, 0.0f});
    auto& chase = stateFor<Body2DStateFindActor>(actor, "FindActor");
    // Without fleeing the push goes toward the aim point; only its direction is checked, with x
    // unchanged and y growing.
    chase.setPursuit(1.0f, false, 1.0f, 1.0f); // aims at (4, 3): straight down
    FoundCondition condition;
    condition.found = &target;
    chase.enter(nullptr, &condition);
    chase.step();
    frame();
    const Point2F v = velocityOf(actor);
    EXPECT_NEAR(v.x, 0.0f, 1e-4f);
    EXPECT_GT(v.y, 0.0f);
}

class RailsControlTest : public PathStatesTest {
protected:
    // Builds the joint character J with its motor on, starting at speed 2.0, which the multiply
    // case then reverses, and spawns it; both the actor and its joint must exist.
    template <class J> GearElementActor& motorised()
    {
        J& character = bodyOf<J>(G2::ACTOR_FLOATING);
        character.setMotor(true, 2.0f, 10.0f);
        GearElementActor* actor = spawn<GearElementActor>(character, 400, 200);
        EXPECT_NE(actor, nullptr);
        EXPECT_NE(actor->joint(), nullptr);
        return *actor;
    }
};

TEST_F(RailsControlTest, OperationsOnTheMotorSpeed)
{
    for (GearElementActor* actor :
         {&motorised<PrismaticJointCharacter>(), &motorised<RevoluteJointCharacter>()}) {
        auto& rails = stateFor<RailsControlState>(*actor, "RailsControl");
        Physics::Joint& joint = *actor->joint();
        // Cases run in order on one joint, each from the speed the last one left: 2 × −1 = −2, −2
        // + 0.5 = −1.5, then set to 3; an op of 5 matches none and keeps 3, while enable false
        // turns the motor off.
        const struct {
            bool enable;
            float speed;
            int32_t op;
            float want;
        } cases[] = {
            {true, -1.0f, RailsControlState::OP_MULT, -2.0f}, // reverses
            {true, 0.5f, RailsControlState::OP_ADD, -1.5f},
            {true, 3.0f, RailsControlState::OP_SET, 3.0f},
            {false, 9.0f, 5, 3.0f}, // another op leaves the speed; the motor goes off
        };
        for (const auto& c : cases) {
            // The body is put to sleep before each case, so the awake check shows that canEnter
            // applied the change and woke it.
            Physics::putToSleep(*actor->body());
            rails.setMotor(c.enable, c.speed, c.op);
            EXPECT_FALSE(rails.canEnter(nullptr, nullptr));
            EXPECT_FLOAT_EQ(Physics::motorSpeed(joint), c.want) << c.op;
            EXPECT_EQ(Physics::isMotorEnabled(joint), c.enable) << c.op;
            EXPECT_FALSE(Physics::isSleeping(*actor->body())) << c.op;
        }
    }
}

// Without a joint, canEnter touches nothing: the sleeping body stays asleep.
TEST_F(RailsControlTest, AnActorWithoutJointKeepsStill)
{
    Body2DActor& actor = floater(400, 200);
    auto& rails = stateFor<RailsControlState>(actor, "RailsControl");
    Physics::putToSleep(*actor.body());
    EXPECT_FALSE(rails.canEnter(nullptr, nullptr));
    EXPECT_TRUE(Physics::isSleeping(*actor.body()));
}

} // namespace
