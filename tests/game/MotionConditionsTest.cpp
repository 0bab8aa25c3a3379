// Conditions on a body's motion (stopped, moving, velocity ranges, speed and
// direction, angular velocity, angle) and on the lock of a level.

#include <gtest/gtest.h>

#include <memory>

#include "../profiles/ProfileTestSupport.h"
#include "GameTestSupport.h"
#include "MotionFixture.h"
#include "engine/maps/MapStack.h"
#include "game/MotionConditions.h"
#include "game/UserProfile.h"

namespace {

using namespace MotionTest;

// Angles here are set in radians, while AngleTest ranges are in turns, so 0.1 turns is 0.1 *
// kTwoPi radians.
constexpr float kTwoPi = 6.2831853f;

class MotionConditionsTest : public MotionLevel {
protected:
    MotionConditionsTest() { startEmpty(); }

    // Sets the body's linear velocity directly, with no stepping of the world in between.
    void setVelocity(Body2DActor& actor, float vx, float vy)
    {
        Physics::setLinearVelocity(*actor.body(), {vx, vy});
    }
};

TEST_F(MotionConditionsTest, RangeTestsHoldOnlyForABodyAndDefaultsNeverMatch)
{
    Body2DActor& actor = floater(400, 200);
    setVelocity(actor, 0.0f, 0.0f);
    const char* types[] = {"VelocityTest", "LinearVelocityTest", "AngularVelocityTest", "AngleTest"};
    for (const char* type : types) {
        // Default ranges are empty: never, and always once negated.
        TollbeckScript::Condition& plain = conditionFor<TollbeckScript::Condition>(&actor, type);
        EXPECT_FALSE(plain.test()) << type;
        TollbeckScript::Condition& negated = conditionFor<TollbeckScript::Condition>(&actor, type);
        TollbeckScript::Condition& orphan = conditionFor<TollbeckScript::Condition>(nullptr, type);
        for (TollbeckScript::Condition* c : {&negated, &orphan}) {
            // Only one of these casts matches each condition, so one loop can negate all four
            // types.
            if (auto* v = TollbeckScript::tagCast<ConditionVelocityTest>(c))
                v->setNegate(true);
            if (auto* v = TollbeckScript::tagCast<ConditionLinearVelocityTest>(c))
                v->setNegate(true);
            if (auto* v = TollbeckScript::tagCast<ConditionAngularVelocityTest>(c))
                v->setNegate(true);
            if (auto* v = TollbeckScript::tagCast<ConditionAngleTest>(c))
                v->setNegate(true);
        }
        EXPECT_TRUE(negated.test()) << type;
        // No body actor: false, negated or not.
        EXPECT_FALSE(orphan.test()) << type;
    }
}

TEST_F(MotionConditionsTest, VelocityTestOnOneAxisIgnoresTheOther)
{
    Body2DActor& actor = floater(400, 200);
    auto& test = conditionFor<ConditionVelocityTest>(&actor, "VelocityTest");
    // x must lie in -0.5..0.5. The y range 0..-1 has its minimum above its maximum and is not
    // checked, so vy of ±30 passes.
    test.setRanges(-0.5f, 0.5f, 0.0f, -1.0f);
    const struct {
        float vx, vy;
        bool holds;
    } cases[] = {{0.5f, 30.0f, true}, {-0.5f, -30.0f, true}, {0.0f, 0.0f, true}, {0.51f, 0.0f, false},
                 {-2.0f, 0.2f, false}};
    for (const auto& c : cases) {
        setVelocity(actor, c.vx, c.vy);
        EXPECT_EQ(test.test(), c.holds) << c.vx << "," << c.vy;
    }
}

TEST_F(MotionConditionsTest, LinearVelocityTestBySpeedOrByDirection)
{
    Body2DActor& actor = floater(400, 200);
    auto& atRest = conditionFor<ConditionLinearVelocityTest>(&actor, "LinearVelocityTest");
    // The arguments are speed min/max, then direction min/max in turns. A minimum above the
    // maximum leaves that part unchecked, so atRest tests speed only.
    atRest.setRanges(0.0f, 0.0f, 0.0f, -1.0f);
    auto& rightward = conditionFor<ConditionLinearVelocityTest>(&actor, "LinearVelocityTest");
    // rightward tests direction only, within a quarter turn either side of +x. For (2, -1.9),
    // atan2 gives about -0.76 rad, or -0.12 turns, which is inside.
    rightward.setRanges(0.0f, -1.0f, -0.25f, 0.25f);
    const struct {
        float vx, vy;
        bool rest, right;
    } cases[] = {
        {0.0f, 0.0f, true, true},   // no motion: speed 0, direction atan2(0, 0) = 0
        {1e-8f, 0.0f, true, true},  // a speed below the epsilon counts as 0
        {2.0f, -1.9f, false, true}, // up and right
        {0.0f, 3.0f, false, true},  // straight down: 0.25 turns, an end of the range
        {-0.1f, 0.0f, false, false},
        {-1.0f, -1.0f, false, false},
    };
    for (const auto& c : cases) {
        setVelocity(actor, c.vx, c.vy);
        EXPECT_EQ(atRest.test(), c.rest) << c.vx << "," << c.vy;
        EXPECT_EQ(rightward.test(), c.right) << c.vx << "," << c.vy;
    }
}

TEST_F(MotionConditionsTest, AngularVelocityTestReadsRadiansPerSecond)
{
    Body2DActor& actor = floater(400, 200);
    auto& spinning = conditionFor<ConditionAngularVelocityTest>(&actor, "AngularVelocityTest");
    // The range is in radians per second and is signed, so -1 falls outside 1..10.
    spinning.setRange(1.0f, 10.0f);
    Physics::setAngularVelocity(*actor.body(), 1.0f);
    EXPECT_TRUE(spinning.test());
    Physics::setAngularVelocity(*actor.body(), -1.0f);
    EXPECT_FALSE(spinning.test());
    spinning.setNegate(true);
    EXPECT_TRUE(spinning.test());
}

TEST_F(MotionConditionsTest, AngleTestCountsWholeTurns)
{
    Body2DActor& actor = floater(400, 200);
    auto& upright = conditionFor<ConditionAngleTest>(&actor, "AngleTest");
    upright.setRange(-0.1f, 0.1f);
    // The position is kept so that only the angle changes below.
    const Point2F at = bodyPositionOf(actor);
    const struct {
        float radians;
        bool holds;
    } cases[] = {{0.0f, true}, {0.1f * kTwoPi, true}, {0.11f * kTwoPi, false}, {kTwoPi, false}, {-kTwoPi, false}};
    for (const auto& c : cases) {
        Physics::setTransform(*actor.body(), at, c.radians);
        EXPECT_EQ(upright.test(), c.holds) << c.radians;
    }
}

TEST_F(MotionConditionsTest, StoppedCountsConsecutiveSlowTests)
{
    Body2DActor& actor = floater(400, 200);
    auto& stopped = conditionFor<Body2DConditionStopped>(&actor, "ConditionStopped");
    // 0.005 is under the default threshold and 0.02 over it. The default needs two consecutive
    // slow tests, so the condition holds from the second one on.
    setVelocity(actor, 0.0f, 0.005f);
    EXPECT_FALSE(stopped.test()); // default "min. ticks" 2
    EXPECT_TRUE(stopped.test());
    EXPECT_TRUE(stopped.test());
    setVelocity(actor, 0.0f, 0.02f);
    EXPECT_FALSE(stopped.test()); // a fast test restarts the count
    EXPECT_EQ(stopped.count(), 0);
    setVelocity(actor, 0.0f, 0.0f);
    EXPECT_FALSE(stopped.test());
    stopped.activate(false); // leaving or entering the state restarts it
    EXPECT_EQ(stopped.count(), 0);
    EXPECT_FALSE(stopped.test());
    EXPECT_TRUE(stopped.test());
}

TEST_F(MotionConditionsTest, MinimumTicksZeroOneAndTheExactThreshold)
{
    Body2DActor& actor = floater(400, 200);
    auto& always = conditionFor<Body2DConditionStopped>(&actor, "ConditionStopped");
    // With a minimum of 0 ticks the condition holds on every test, whatever the speed.
    always.setThreshold(0.01f, 0);
    auto& first = conditionFor<Body2DConditionStopped>(&actor, "ConditionStopped");
    first.setThreshold(0.01f, 1);
    auto& moving = conditionFor<Body2DConditionNotStopped>(&actor, "ConditionNotStopped");
    // NotStopped counts the opposite way: consecutive tests at a speed above its threshold.
    moving.setThreshold(0.01f, 1);

    setVelocity(actor, 5.0f, 0.0f);
    EXPECT_TRUE(always.test()); // moving or not
    EXPECT_FALSE(first.test());
    EXPECT_TRUE(moving.test());

    // Exactly at the threshold both kinds count the test.
    setVelocity(actor, -0.01f, 0.0f);
    EXPECT_TRUE(first.test());
    EXPECT_TRUE(moving.test());
    // Both the 5.0 test and the 0.01 test counted, which gives 2.
    EXPECT_EQ(moving.count(), 2);

    setVelocity(actor, 0.0f, 0.0f);
    // A speed of 0 is below the threshold and resets NotStopped's count.
    EXPECT_FALSE(moving.test());
    EXPECT_EQ(moving.count(), 0);
}

TEST_F(MotionConditionsTest, StoppedWithoutABodyActorNeverHoldsNorCounts)
{
    auto& stopped = conditionFor<Body2DConditionStopped>(nullptr, "ConditionStopped");
    // Even with a minimum of 0 ticks, having no body means false and no count.
    stopped.setThreshold(0.01f, 0);
    EXPECT_FALSE(stopped.test());
    EXPECT_EQ(stopped.count(), 0);
}

TEST_F(MotionConditionsTest, CopiesTakeTheSettingsNotTheCount)
{
    Body2DActor& actor = floater(400, 200);
    auto& source = conditionFor<Body2DConditionStopped>(&actor, "ConditionStopped");
    source.setThreshold(1.0f, 1);
    setVelocity(actor, 0.5f, 0.0f);
    EXPECT_TRUE(source.test());
    auto& copy = conditionFor<Body2DConditionNotStopped>(&actor, "ConditionNotStopped");
    // Threshold 1.0 and minimum 1 are copied from a Stopped into a NotStopped. The source's tick
    // count is not copied.
    EXPECT_TRUE(copy.copyFrom(source));
    EXPECT_EQ(copy.count(), 0);
    setVelocity(actor, 1.0f, 0.0f);
    // A speed of exactly 1.0 meets the copied threshold and counts on the first tick.
    EXPECT_TRUE(copy.test()); // threshold 1, one tick
}

class LevelTestCondition : public MotionConditionsTest {
protected:
    // The profile is created in the constructor and reset in the destructor, ahead of the member
    // destructors.
    LevelTestCondition() { profile = std::make_unique<UserProfile>(); }
    ~LevelTestCondition() override { profile.reset(); }

    ProfileHome home;
    GameTest::ContextProfile profile;
};

TEST_F(LevelTestCondition, HoldsOnlyForALevelUnlockedInTheCurrentSlot)
{
    G2::MapStack level(&store);
    // The uid is 0x1234 low, 0x5678 high, the pair the profile keys below use.
    level.setUid(0x1234, 0x5678);
    auto& test = conditionFor<ConditionLevelTest>(nullptr, "ConditionLevelTest");
    EXPECT_FALSE(test.test()); // no level
    test.setLevel(&level);
    EXPECT_FALSE(test.test()); // no record: locked
    profile->setLevelLocked(0x1234, 0x5678, false);
    EXPECT_TRUE(test.test());
    profile->setLevelLocked(0x1234, 0x5678, true);
    EXPECT_FALSE(test.test());
    profile.reset();
    // With the profile gone, the condition fails rather than reading a lock state.
    EXPECT_FALSE(test.test()); // no user profile
}

} // namespace
