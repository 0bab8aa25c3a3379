// States that move a body directly: pushes and their changes, shots,
// kinematic moves, sine swings, placements, stops, rest, and kills.

#include <gtest/gtest.h>

#include <cmath>

#include "MotionFixture.h"
#include "engine/Game.h"
#include "foundation/Random.h"
#include "game/MovementStates.h"

namespace {

using namespace MotionTest;

constexpr float kPi = 3.14159265f;
constexpr float kStepSeconds = 0.06f; // tick 40 ms x velocidad 1.5

// The constructor starts an empty level for each test; states made by stateFor then drive floaters
// of that level.
class MovementStatesTest : public MotionLevel {
protected:
    MovementStatesTest() { startEmpty(); }

    // A floating ball at rest after a settling frame.
    Body2DActor& restingFloater()
    {
        Body2DActor& actor = floater(400, 200);
        // One frame lets the newly spawned ball settle before its velocity is zeroed, so each test
        // starts from rest.
        frame();
        Physics::setLinearVelocity(*actor.body(), {0.0f, 0.0f});
        return actor;
    }
    float massOf(const Body2DActor& actor) const { return Physics::bodyMass(*actor.body()); }
};

TEST_F(MovementStatesTest, PushSteersTowardItsVelocityWithAConstantForce)
{
    Body2DActor& actor = restingFloater();
    auto& push = stateFor<Body2DStatePush>(actor, "Empujando");
    push.setVelocity(2.0f);
    push.setDirection(0.25f);
    push.setForce(5.0f);
    // The target velocity is 2 at direction 0.25 turn, that is (0, 2). One step of force F on mass
    // m changes the velocity by F / m * kStepSeconds.
    push.step();
    frame();
    // A force (0, 5) for one step: straight down.
    const Point2F v = velocityOf(actor);
    EXPECT_NEAR(v.x, 0.0f, 1e-4f);
    EXPECT_NEAR(v.y, 5.0f / massOf(actor) * kStepSeconds, 1e-3f);
    // Past the target velocity it pushes back up with the same size.
    push.step();
    frame();
    EXPECT_NEAR(velocityOf(actor).y, v.y - 5.0f / massOf(actor) * kStepSeconds, 1e-3f);
}

TEST_F(MovementStatesTest, APushAtItsTargetVelocityBarelyPushes)
{
    Body2DActor& actor = restingFloater();
    auto& push = stateFor<Body2DStatePush>(actor, "Empujando");
    push.setVelocity(2.0f);
    push.setDirection(0.0f);
    push.setForce(5.0f);
    // The body already moves at (2, 0), the target velocity for direction 0, so the difference is
    // zero.
    Physics::setLinearVelocity(*actor.body(), {2.0f, 0.0f});
    push.step(); // the difference is below the epsilon: scaled raw, not made unit
    frame();
    EXPECT_NEAR(velocityOf(actor).x, 2.0f, 1e-4f);
}

TEST_F(MovementStatesTest, PushChangesByOperation)
{
    Body2DActor& actor = restingFloater();
    auto& push = stateFor<Body2DStatePush>(actor, "Empujando");
    auto& change = stateFor<Body2DStatePushChange>(actor, "CambiaEmpuje");
    const struct {
        int32_t op;
        float direction, force;
        float wantDirection, wantForce;
    } cases[] = {
        {PUSH_MULT, -1.0f, 2.0f, -0.25f, 10.0f},
        {PUSH_ADD, 0.25f, 1.0f, 0.5f, 6.0f},
        {PUSH_SET, 0.1f, 3.0f, 0.1f, 3.0f},
        {PUSH_NONE, 9.0f, 9.0f, 0.25f, 5.0f},
        {7, 9.0f, 9.0f, 0.25f, 5.0f}, // an op the data does not name: nothing
    };
    // The same push is reset before every case, because each change edits it in place.
    for (const auto& c : cases) {
        push.setVelocity(2.0f);
        push.setDirection(0.25f);
        push.setForce(5.0f);
        change.setChange(c.op, c.direction, c.force);
        // canEnter applies the change to the state being left and refuses entry. Mult gives 0.25 *
        // -1 = -0.25 and 5 * 2 = 10. Add gives 0.25 + 0.25 = 0.5 and 5 + 1 = 6. Set replaces both
        // values. None and op 7 leave 0.25 and 5.
        EXPECT_FALSE(change.canEnter(&push, nullptr));
        EXPECT_FLOAT_EQ(push.direction(), c.wantDirection) << c.op;
        EXPECT_FLOAT_EQ(push.force(), c.wantForce) << c.op;
        EXPECT_FLOAT_EQ(push.velocity(), 2.0f) << c.op;
    }
    // Left from anything but a push: nothing to change.
    auto& other = stateFor<Body2DStateShoot>(actor, "Dispara");
    change.setChange(PUSH_SET, 0.5f, 0.5f);
    EXPECT_FALSE(change.canEnter(&other, nullptr));
    EXPECT_FALSE(change.canEnter(nullptr, nullptr));
}

TEST_F(MovementStatesTest, RandomPushDrawsDirectionThenForce)
{
    Body2DActor& actor = restingFloater();
    auto& push = stateFor<Body2DStatePush>(actor, "Empujando");
    auto& random = stateFor<Body2DStatePushRandom>(actor, "RandomEmpuje");
    // Defaults: Set, direction 0..1 turns, force 0, the global generator.
    globalRandom.setSeed(77);
    Random expected;
    expected.setSeed(77);
    const double direction = expected.nextRange(0.0, 1.0) * 6.283185307179586;
    EXPECT_FALSE(random.canEnter(&push, nullptr));
    EXPECT_FLOAT_EQ(push.direction(), static_cast<float>(direction)); // 2 pi times the draw
    EXPECT_GE(push.direction(), 0.0f);
    EXPECT_LT(push.direction(), 2 * kPi);
    EXPECT_FLOAT_EQ(push.force(), 0.0f);
    // The comma expression makes a second draw on `expected` before reading its seed. The force is
    // drawn even from the zero-width range 0..0.
    EXPECT_EQ(globalRandom.seed(), (expected.nextUnit(), expected.seed())); // two draws
    // With the actor's generator and Add.
    random.setGlobalGenerator(false);
    // Add, with direction 0..0 and force 2..2, turns the force 0 left by the first entry into 2.
    random.setRanges(PUSH_ADD, 0.0f, 0.0f, 2.0f, 2.0f);
    const int32_t globalSeed = globalRandom.seed();
    const int32_t ownSeed = actor.randomGenerator()->seed();
    EXPECT_FALSE(random.canEnter(&push, nullptr));
    EXPECT_FLOAT_EQ(push.force(), 2.0f);
    // Only the actor's generator advances now; the global seed stays where it was.
    EXPECT_EQ(globalRandom.seed(), globalSeed);
    EXPECT_NE(actor.randomGenerator()->seed(), ownSeed);
}

TEST_F(MovementStatesTest, ShootGivesOneImpulseOfTheDrawnForce)
{
    Body2DActor& actor = restingFloater();
    auto& still = stateFor<Body2DStateShoot>(actor, "Dispara"); // default force range (0, 0)
    // With the force range 0..0, entry is refused and the shot counts as made without moving the
    // body.
    EXPECT_FALSE(still.canEnter(nullptr, nullptr));
    EXPECT_TRUE(still.shot());
    EXPECT_FLOAT_EQ(velocityOf(actor).x, 0.0f);
    EXPECT_FLOAT_EQ(velocityOf(actor).y, 0.0f);

    auto& shoot = stateFor<Body2DStateShoot>(actor, "Dispara");
    shoot.setRanges(0.0f, 1.0f, 3.0f, 3.0f);
    shoot.step(); // not shot yet: the first step shoots
    const Point2F v = velocityOf(actor);
    // An impulse changes momentum, so speed times mass equals the drawn force 3.
    EXPECT_NEAR(std::hypot(v.x, v.y) * massOf(actor), 3.0f, 1e-4f);
    shoot.step(); // once per instance
    EXPECT_FLOAT_EQ(velocityOf(actor).x, v.x);
    EXPECT_FLOAT_EQ(velocityOf(actor).y, v.y);
}

TEST_F(MovementStatesTest, AShootingFirstStateShootsWhenTheActorStarts)
{
    // A pattern machine without an actor becomes the character's template, so the spawned actor
    // copies it with Dispara as its first state.
    G2::Actor::Machine pattern(nullptr);
    auto* shoot = TollbeckScript::tagCast<Body2DStateShoot>(pattern.createState("Dispara"));
    ASSERT_NE(shoot, nullptr);
    shoot->setRanges(0.25f, 0.25f, 1.0f, 1.0f); // straight down
    Body2DCharacter& shooter = ball(G2::ACTOR_FLOATING);
    shooter.setMachineTemplate(&pattern);
    Body2DActor* actor = spawn(shooter, 400, 100);
    frame();
    // Direction 0.25 turn points down and the force is 1, so the downward momentum is close to 1
    // after the first frame.
    EXPECT_NEAR(velocityOf(*actor).y * massOf(*actor), 1.0f, 0.05f);
    EXPECT_NEAR(velocityOf(*actor).x, 0.0f, 1e-4f);
    world.finish(); // the actor's copy goes before the pattern
}

TEST_F(MovementStatesTest, MoveShiftsTheBodyEveryStepAsABullet)
{
    Body2DActor& actor = restingFloater();
    auto& move = stateFor<Body2DMove>(actor, "Move");
    // Each step shifts the position by (0.1, -0.05) and the angle by 0.2, whatever the time, so
    // two steps give (0.2, -0.1) and 0.4.
    move.setMotion(0.1f, -0.05f, 0.2f);
    const Point2F at = bodyPositionOf(actor);
    // The body is put to sleep first, so the test shows that moving wakes it.
    Physics::putToSleep(*actor.body());
    move.step();
    move.step();
    EXPECT_NEAR(bodyPositionOf(actor).x, at.x + 0.2f, 1e-5f);
    EXPECT_NEAR(bodyPositionOf(actor).y, at.y - 0.1f, 1e-5f);
    EXPECT_NEAR(Physics::bodyAngle(*actor.body()), 0.4f, 1e-5f);
    EXPECT_TRUE(Physics::isBullet(*actor.body()));
    EXPECT_FALSE(Physics::isSleeping(*actor.body()));
}

TEST_F(MovementStatesTest, SenoideSwingsAboutItsEntryPosition)
{
    Body2DActor& actor = restingFloater();
    auto& sine = stateFor<Body2DSenoide>(actor, "Senoide");
    // Each wave is period, amplitude and phase: x swings 0.5 with a 2 s period, and the angle has
    // a 1 s period.
    const float x[3] = {2.0f, 0.5f, 0.0f};
    const float y[3] = {-1.0f, 0.5f, 0.0f}; // no period: still
    const float angle[3] = {1.0f, 0.25f, 0.0f};
    sine.setWaves(x, y, angle);
    const Point2F origin = bodyPositionOf(actor);
    // 0xFFFFFF00 is 256 ms below 2^32, so from the 500 ms case on the clock has wrapped, and the
    // swing must still see the elapsed time.
    G2::Game::m_game_time = 0xFFFFFF00u; // the clock wraps during the swing
    sine.enter(nullptr, nullptr);
    const struct {
        uint32_t ms;
        float dx, da;
    } cases[] = {{0, 0.0f, 0.0f}, {250, 0.5f * 0.70710678f, kPi / 4}, {500, 0.5f, 0.0f}, {1000, 0.0f, 0.0f},
                 {1500, -0.5f, 0.0f}, {1750, -0.5f * 0.70710678f, -kPi / 4}};
    for (const auto& c : cases) {
        G2::Game::m_game_time = 0xFFFFFF00u + c.ms;
        sine.step();
        EXPECT_NEAR(bodyPositionOf(actor).x, origin.x + c.dx, 1e-4f) << c.ms;
        EXPECT_NEAR(bodyPositionOf(actor).y, origin.y, 1e-5f) << c.ms;
        EXPECT_NEAR(Physics::bodyAngle(*actor.body()), c.da, 1e-4f) << c.ms;
    }
    EXPECT_TRUE(Physics::isBullet(*actor.body()));
    // A new entry starts again from where the body is then.
    G2::Game::m_game_time = 5000;
    sine.enter(nullptr, nullptr);
    const Point2F now = bodyPositionOf(actor);
    G2::Game::m_game_time = 5500;
    sine.step();
    EXPECT_NEAR(bodyPositionOf(actor).x, now.x + 0.5f, 1e-4f);
}

TEST_F(MovementStatesTest, PositionSetsWhatItsFlagsNameAndAlwaysWakes)
{
    Body2DActor& actor = restingFloater();
    auto& position = stateFor<Body2DPosition>(actor, "Position");
    const Point2F at = bodyPositionOf(actor);
    Physics::putToSleep(*actor.body());
    // Flags 0 sets nothing, yet the step still wakes the sleeping body.
    position.setPlacement(0, 1.0f, 1.0f, 1.0f);
    position.step();
    EXPECT_FLOAT_EQ(bodyPositionOf(actor).x, at.x);
    EXPECT_FLOAT_EQ(bodyPositionOf(actor).y, at.y);
    EXPECT_FALSE(Physics::isSleeping(*actor.body()));
    // POSITION moves the body to (1, 1.5) and keeps the angle at 0; ANGLE then sets only the
    // angle, leaving the position at (1, 1.5).
    position.setPlacement(Body2DPosition::POSITION, 1.0f, 1.5f, 1.0f);
    position.step();
    EXPECT_FLOAT_EQ(bodyPositionOf(actor).x, 1.0f);
    EXPECT_FLOAT_EQ(Physics::bodyAngle(*actor.body()), 0.0f);
    position.setPlacement(Body2DPosition::ANGLE, 3.0f, 3.0f, 0.5f);
    position.step();
    EXPECT_FLOAT_EQ(bodyPositionOf(actor).y, 1.5f);
    EXPECT_FLOAT_EQ(Physics::bodyAngle(*actor.body()), 0.5f);
    EXPECT_FALSE(Physics::isBullet(*actor.body()));
}

TEST_F(MovementStatesTest, StopZeroesVelocitiesWithoutWaking)
{
    Body2DActor& actor = restingFloater();
    auto& stop = stateFor<Body2DStop>(actor, "Stop");
    Physics::setLinearVelocity(*actor.body(), {1.0f, -2.0f});
    Physics::setAngularVelocity(*actor.body(), 3.0f);
    // canEnter zeroes both velocities and refuses entry.
    EXPECT_FALSE(stop.canEnter(nullptr, nullptr));
    EXPECT_FLOAT_EQ(velocityOf(actor).x, 0.0f);
    EXPECT_FLOAT_EQ(velocityOf(actor).y, 0.0f);
    EXPECT_FLOAT_EQ(Physics::angularVelocity(*actor.body()), 0.0f);
    // On the second call a sleeping body stays asleep.
    Physics::putToSleep(*actor.body());
    stop.canEnter(nullptr, nullptr);
    EXPECT_TRUE(Physics::isSleeping(*actor.body()));
}

TEST_F(MovementStatesTest, RestKeepsTheBodyUprightAndItsCopiesAlwaysDo)
{
    Body2DActor& actor = restingFloater();
    const Point2F at = bodyPositionOf(actor);
    // The body is made a bullet before entry so that leave can show the setting comes back.
    Physics::setBullet(*actor.body(), true);
    auto& rest = stateFor<Body2DStateIdle>(actor, "EnReposo");
    Physics::setTransform(*actor.body(), at, 0.7f);
    // Entry stands the body upright at angle 0 and clears the bullet setting.
    rest.enter(nullptr, nullptr);
    EXPECT_FLOAT_EQ(Physics::bodyAngle(*actor.body()), 0.0f);
    EXPECT_FALSE(Physics::isBullet(*actor.body()));
    Physics::setTransform(*actor.body(), at, -0.5f); // within the tolerance
    rest.step();
    EXPECT_FLOAT_EQ(Physics::bodyAngle(*actor.body()), -0.5f);
    // -0.7 is outside the tolerance, so the step stands the body up again.
    Physics::setTransform(*actor.body(), at, -0.7f);
    rest.step();
    EXPECT_FLOAT_EQ(Physics::bodyAngle(*actor.body()), 0.0f);
    Physics::putToSleep(*actor.body());
    // Leaving restores the bullet setting and wakes the body.
    rest.leave(nullptr, nullptr);
    EXPECT_TRUE(Physics::isBullet(*actor.body()));
    EXPECT_FALSE(Physics::isSleeping(*actor.body()));

    // Without "fisica" the entry puts the body to sleep; a copy of such a
    // state has "fisica" again.
    auto& sleeper = stateFor<Body2DStateIdle>(actor, "EnReposo");
    sleeper.setPhysical(false);
    Physics::setTransform(*actor.body(), at, 0.7f);
    // Entry without fisica puts the body to sleep and leaves its 0.7 angle as it is.
    sleeper.enter(nullptr, nullptr);
    EXPECT_TRUE(Physics::isSleeping(*actor.body()));
    EXPECT_FLOAT_EQ(Physics::bodyAngle(*actor.body()), 0.7f);
    auto& copy = stateFor<Body2DStateIdle>(actor, "EnReposo");
    // copyFrom reports success and sets fisica back to true.
    EXPECT_TRUE(copy.copyFrom(sleeper));
    EXPECT_TRUE(copy.physical());
}

TEST_F(MovementStatesTest, KillTakesTheFoundActorAndAlwaysAccepts)
{
    Body2DActor& actor = restingFloater();
    Body2DActor& victim = floater(200, 200);
    auto& kill = stateFor<Body2DStateKill>(actor, "Mata");
    FoundCondition condition;
    // Kill accepts every entry; a condition that finds nothing kills nobody.
    EXPECT_TRUE(kill.canEnter(nullptr, &condition)); // nothing found
    EXPECT_TRUE(kill.canEnter(nullptr, nullptr));
    int notAnActor = 0;
    condition.found = &notAnActor; // never followed: not an actor of the world
    EXPECT_TRUE(kill.canEnter(nullptr, &condition));
    condition.found = &victim;
    EXPECT_TRUE(kill.canEnter(nullptr, &condition));
    // The condition is asked at depth 2, and only the found actor is marked dead.
    EXPECT_EQ(condition.askedDepth, 2);
    EXPECT_TRUE(victim.hasFlags(G2::NODE_DEAD));
    EXPECT_FALSE(actor.hasFlags(G2::NODE_DEAD));
}

TEST_F(MovementStatesTest, StatesLeaveAnActorWithoutBodyAlone)
{
    clearMap(); // the level ends: no physics, so actors get no body
    Body2DActor* bodiless = spawn(ball(), 100, 100);
    ASSERT_NE(bodiless, nullptr);
    ASSERT_EQ(bodiless->body(), nullptr);
    // Each state must return without touching physics when the actor has no body. Stop and Dispara
    // refuse entry, and the shot stays unmade.
    stateFor<Body2DStatePush>(*bodiless, "Empujando").step();
    stateFor<Body2DMove>(*bodiless, "Move").step();
    stateFor<Body2DSenoide>(*bodiless, "Senoide").step();
    stateFor<Body2DPosition>(*bodiless, "Position").step();
    stateFor<Body2DStateIdle>(*bodiless, "EnReposo").enter(nullptr, nullptr);
    EXPECT_FALSE(stateFor<Body2DStop>(*bodiless, "Stop").canEnter(nullptr, nullptr));
    auto& shoot = stateFor<Body2DStateShoot>(*bodiless, "Dispara");
    EXPECT_FALSE(shoot.canEnter(nullptr, nullptr));
    EXPECT_FALSE(shoot.shot());
}

} // namespace
