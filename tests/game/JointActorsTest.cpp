// Joint characters and actors: rods, sliders and hinges to the owner's body
// or to the level, their axes, limits and motors, and the gears between two
// elements of one label, which never outlive either element or a body they
// move.

#include <gtest/gtest.h>

#include <cmath>

#include "MotionFixture.h"
#include "engine/World.h"
#include "game/JointActors.h"
#include "game/JointCharacters.h"
#include "game/PhysicsJoints.h"

namespace {

using namespace MotionTest;

constexpr float kPi = 3.14159265f;

// Helpers over MotionLevel that make the characters and actors used by the joint tests.
class JointActorsTest : public MotionLevel {
protected:
    // A character of class C whose box has no density: a static body.
    template <class C> C& anchoredBodyOf()
    {
        // Density 0 is set on shape 0, which is the box of the body.
        C& made = bodyOf<C>();
        made.shapeLayer().selectShape(0);
        made.shapeLayer().setShapeDensity(0.0f);
        return made;
    }
    RevoluteJointCharacter& gearedHinge(float ratio = 1.0f)
    {
        RevoluteJointCharacter& hinge = bodyOf<RevoluteJointCharacter>();
        // Enabling the gear turns on "gear_group" for the character, so its actors look for a
        // partner among elements with the same label.
        hinge.setGear(true, ratio);
        return hinge;
    }
    // Kills the actor and lets the world delete it.
    void remove(G2::Actor& actor)
    {
        // kill() only marks the actor; the world deletes it during the following frame.
        actor.kill();
        frame();
    }
};

TEST_F(JointActorsTest, PrismaticAxisComesFromTheDirection)
{
    struct Case {
        float dx, dy;
        Point2F axis;
    };
    // The direction is normalised: (3, 4) divided by 5 gives (0.6, 0.8). A zero direction falls
    // back to (0, 1).
    const Case cases[] = {{0, 0, {0.0f, 1.0f}}, {3, 4, {0.6f, 0.8f}}, {-5, 0, {-1.0f, 0.0f}}};
    startEmpty();
    for (const Case& c : cases) {
        // A new character per case, so each direction is set on a fresh one.
        PrismaticJointCharacter& slider = bodyOf<PrismaticJointCharacter>();
        slider.setDirection(c.dx, c.dy);
        auto* actor = spawn<PrismaticJointActor>(slider, 400, 200);
        ASSERT_NE(actor, nullptr);
        ASSERT_NE(actor->joint(), nullptr);
        EXPECT_EQ(actor->joinedBody(), world.physics()->groundBody());
        const Point2F axis = Physics::prismaticAxis(*actor->joint());
        EXPECT_NEAR(axis.x, c.axis.x, 1e-6f) << c.dx << "," << c.dy;
        EXPECT_NEAR(axis.y, c.axis.y, 1e-6f) << c.dx << "," << c.dy;
    }
}

TEST_F(JointActorsTest, ASliderWithoutDirectionFallsStraightDownWithinItsLimits)
{
    PrismaticJointCharacter& slider = bodyOf<PrismaticJointCharacter>();
    slider.setLimits(true, -0.5f, 1.0f);
    startEmpty();
    // Spawned at (400, 100) px, which is (4, 1) m. The default axis (0, 1) lets it slide 1 m down
    // to its upper limit at y = 2 m, and x stays at 4.
    auto* actor = spawn<PrismaticJointActor>(slider, 400, 100);
    frame(40);
    const Point2F at = bodyPositionOf(*actor);
    EXPECT_NEAR(at.x, 4.0f, 1e-3f);
    EXPECT_NEAR(at.y, 2.0f, 0.02f); // 1 m below the anchor: the upper limit
    EXPECT_NEAR(Physics::jointTranslation(*actor->joint()), 1.0f, 0.02f);
}

TEST_F(JointActorsTest, RevoluteLimitsAreTurnsAndHoldTheMotor)
{
    RevoluteJointCharacter& hinge = bodyOf<RevoluteJointCharacter>(G2::ACTOR_FLOATING);
    // Limits are in turns: ±0.25 turn becomes ±π/2 radians. The motor at speed 4 drives the hinge
    // to +π/2, and reversing the speed drives it to -π/2.
    hinge.setLimits(true, -0.25f, 0.25f);
    hinge.setMotor(true, 4.0f, 1.0f);
    startEmpty();
    auto* actor = spawn<RevoluteJointActor>(hinge, 400, 200);
    ASSERT_NE(actor->joint(), nullptr);
    EXPECT_TRUE(Physics::isLimitEnabled(*actor->joint()));
    const Point2F limits = Physics::jointLimits(*actor->joint());
    EXPECT_FLOAT_EQ(limits.x, -kPi / 2);
    EXPECT_FLOAT_EQ(limits.y, kPi / 2);
    frame(30);
    EXPECT_NEAR(Physics::jointAngle(*actor->joint()), kPi / 2, 0.05f); // a quarter turn, no further
    Physics::setMotorSpeed(*actor->joint(), -4.0f);
    frame(30);
    EXPECT_NEAR(Physics::jointAngle(*actor->joint()), -kPi / 2, 0.05f);
}

TEST_F(JointActorsTest, AHingeOnItsOwnerTurnsAboutTheOwnersOffset)
{
    // Zero density makes the owner static, so it does not move under the hinge.
    Body2DCharacter& base = anchoredBodyOf<Body2DCharacter>();
    RevoluteJointCharacter& hinge = bodyOf<RevoluteJointCharacter>();
    hinge.setAnchor(0.1f, 0.0f);
    startEmpty();
    Body2DActor* owner = spawn(base, 300, 200);
    auto* actor = spawn<RevoluteJointActor>(hinge, 350, 220, owner);
    ASSERT_NE(actor->joint(), nullptr);
    EXPECT_EQ(actor->joinedBody(), owner->body());
    // Joined-body anchor: the offset between the bodies; own anchor: the
    // character's point of the own body.
    const Point2F onOwner = Physics::jointAnchor1(*actor->joint());
    const Point2F onSelf = Physics::jointAnchor2(*actor->joint());
    // Traced: the owner-side anchor (3.5, 2.2) is the hinge's spawn point (350, 220) px in metres.
    // The own anchor adds the 0.1 m x offset from setAnchor, giving 3.6.
    EXPECT_NEAR(onOwner.x, 3.5f, 1e-5f);
    EXPECT_NEAR(onOwner.y, 2.2f, 1e-5f);
    EXPECT_NEAR(onSelf.x, 3.6f, 1e-5f);
    EXPECT_NEAR(onSelf.y, 2.2f, 1e-5f);
}

TEST_F(JointActorsTest, ADistanceJointKeepsItsSpawnLength)
{
    Body2DCharacter& ballCharacter = ball();
    DistanceJointCharacter& rod = bodyOf<DistanceJointCharacter>();
    // Anchor 1 is (0.1, 0) on the owner and anchor 2 is (0, -0.1) on the joint's own body.
    rod.setAnchors(0.1f, 0.0f, 0.0f, -0.1f);
    startEmpty();
    Body2DActor* owner = spawn(ballCharacter, 300, 300);
    auto* actor = spawn<DistanceJointActor>(rod, 380, 240, owner);
    ASSERT_NE(actor->joint(), nullptr);
    EXPECT_EQ(actor->joinedBody(), owner->body());
    // From (3.1, 3.0) to (3.8, 2.3): 0.7 x sqrt(2).
    const float length = 0.7f * std::sqrt(2.0f);
    // 0.7 × √2 is about 0.99 m, the spawn distance between the two anchors.
    EXPECT_NEAR(Physics::distanceLength(*actor->joint()), length, 1e-5f);
    frame(60); // both fall onto the floor and tumble
    // After 60 frames of falling and tumbling, the rod still holds its length within 0.02 m.
    EXPECT_NEAR(Physics::distanceCurrentLength(*actor->joint()), length, 0.02f);
}

TEST_F(JointActorsTest, WithoutABodyOwnerJointsGoToTheGround)
{
    DistanceJointCharacter& rod = bodyOf<DistanceJointCharacter>();
    // With no owner, anchor 1 is (0, -0.5) from the own position and anchor 2 is the own position,
    // so the rod starts 0.5 m long.
    rod.setAnchors(0.0f, -0.5f, 0.0f, 0.0f);
    startEmpty();
    auto* actor = spawn<DistanceJointActor>(rod, 200, 100, nullptr);
    EXPECT_EQ(actor->joinedBody(), world.physics()->groundBody());
    // Anchor 1 from the own position when there is no owner body.
    EXPECT_NEAR(Physics::distanceLength(*actor->joint()), 0.5f, 1e-5f);
}

TEST_F(JointActorsTest, JointCharactersMakeNoActorOutsideThePhysicsWorld)
{
    // A world built with no physics: each of the three joint characters refuses to make an actor.
    G2::World plain(nullptr, &store);
    const float at[3] = {0, 0, 0};
    EXPECT_EQ(bodyOf<DistanceJointCharacter>().createActor(&plain, nullptr, at, 0), nullptr);
    EXPECT_EQ(bodyOf<PrismaticJointCharacter>().createActor(&plain, nullptr, at, 0), nullptr);
    EXPECT_EQ(bodyOf<RevoluteJointCharacter>().createActor(&plain, nullptr, at, 0), nullptr);
}

TEST_F(JointActorsTest, GearsChainEachElementOfALabelToTheFirstFreeOneBefore)
{
    RevoluteJointCharacter& hinge = gearedHinge(2.0f);
    startEmpty();
    // The last spawn argument is the label. Each new element gears with the first earlier free
    // element of its label, so `second` gears with `first`, and `other` (label 8) stays alone.
    auto* first = spawn<RevoluteJointActor>(hinge, 200, 200, nullptr, 7);
    auto* other = spawn<RevoluteJointActor>(hinge, 300, 200, nullptr, 8);
    auto* second = spawn<RevoluteJointActor>(hinge, 400, 200, nullptr, 7);
    EXPECT_EQ(first->ownGear(), nullptr);
    EXPECT_EQ(other->ownGear(), nullptr);
    ASSERT_NE(second->ownGear(), nullptr);
    EXPECT_EQ(first->partnerGear(), second->ownGear());
    EXPECT_EQ(Physics::gearJoint1(*second->ownGear()), first->joint());
    EXPECT_EQ(Physics::gearJoint2(*second->ownGear()), second->joint());
    EXPECT_FLOAT_EQ(Physics::gearRatio(*second->ownGear()), 2.0f);
    // A second link is refused because `second` already owns a gear.
    EXPECT_FALSE(second->linkGear(1.0f)); // one own gear each
    // The first is a partner already: a third element, here a slider,
    // gears with the second.
    PrismaticJointCharacter& slider = bodyOf<PrismaticJointCharacter>();
    slider.setGear(true, 1.0f);
    // Any joint kind can take part: this slider gears with `second`, since `first` is already a
    // partner.
    auto* third = spawn<PrismaticJointActor>(slider, 600, 200, nullptr, 7);
    ASSERT_NE(third->ownGear(), nullptr);
    EXPECT_EQ(second->partnerGear(), third->ownGear());
    EXPECT_EQ(Physics::gearJoint1(*third->ownGear()), second->joint());
    // Without "gear_group" an element links nothing itself.
    RevoluteJointCharacter& plain = bodyOf<RevoluteJointCharacter>();
    auto* loose = spawn<RevoluteJointActor>(plain, 700, 200, nullptr, 7);
    EXPECT_EQ(loose->ownGear(), nullptr);
    EXPECT_EQ(loose->partnerGear(), nullptr);
}

TEST_F(JointActorsTest, AGearTurnsThePartnerByTheRatio)
{
    RevoluteJointCharacter& driver = bodyOf<RevoluteJointCharacter>(G2::ACTOR_FLOATING);
    // The driver's motor has speed 1 and a strong torque of 1000. The ratio 2 on `driven` keeps a1
    // + 2·a2 at zero, so for example a1 = 0.2 gives a2 = -0.1.
    driver.setMotor(true, 1.0f, 1000.0f);
    RevoluteJointCharacter& driven = gearedHinge(2.0f);
    driven.setActorFlags(G2::ACTOR_FLOATING);
    startEmpty();
    auto* first = spawn<RevoluteJointActor>(driver, 200, 200, nullptr, 3);
    auto* second = spawn<RevoluteJointActor>(driven, 400, 200, nullptr, 3);
    ASSERT_NE(second->ownGear(), nullptr);
    frame(10);
    const float a1 = Physics::jointAngle(*first->joint());
    const float a2 = Physics::jointAngle(*second->joint());
    EXPECT_GT(std::fabs(a1), 0.1f);
    EXPECT_NEAR(a1 + 2.0f * a2, 0.0f, 0.02f);
}

TEST_F(JointActorsTest, DestroyingEitherElementLeavesTheOtherWithoutGear)
{
    RevoluteJointCharacter& hinge = gearedHinge();
    // Both removal orders are run, each in a level restarted by startEmpty.
    for (bool firstGoes : {true, false}) {
        startEmpty();
        auto* first = spawn<RevoluteJointActor>(hinge, 200, 200, nullptr, 5);
        auto* second = spawn<RevoluteJointActor>(hinge, 400, 200, nullptr, 5);
        ASSERT_NE(second->ownGear(), nullptr);
        RevoluteJointActor* stays = firstGoes ? second : first;
        remove(firstGoes ? *first : *second);
        EXPECT_EQ(stays->ownGear(), nullptr) << firstGoes;
        EXPECT_EQ(stays->partnerGear(), nullptr) << firstGoes;
        ASSERT_NE(stays->joint(), nullptr);
        // The surviving body's first joint edge is its own joint again, which shows the gear's
        // edge is gone from the body.
        EXPECT_EQ(Physics::firstJointEdge(*stays->body()) ? Physics::edgeJoint(*Physics::firstJointEdge(*stays->body()))
                                                           : nullptr,
                  stays->joint());
        frame(3);
        // The freed partner may pair again.
        auto* again = spawn<RevoluteJointActor>(hinge, 600, 200, nullptr, 5);
        EXPECT_NE(again->ownGear(), nullptr) << firstGoes;
        frame();
    }
}

TEST_F(JointActorsTest, AnOwnerThatGoesFirstTakesTheJointAndItsGearsAlong)
{
    Body2DCharacter& base = anchoredBodyOf<Body2DCharacter>();
    RevoluteJointCharacter& hinge = gearedHinge();
    startEmpty();
    Body2DActor* owner = spawn(base, 200, 200);
    // `first` hangs on the static owner and `second` on the ground, so the gear links a joint that
    // depends on the owner's body.
    auto* first = spawn<RevoluteJointActor>(hinge, 220, 200, owner, 4);
    auto* second = spawn<RevoluteJointActor>(hinge, 400, 200, nullptr, 4);
    ASSERT_NE(second->ownGear(), nullptr);
    // The owner goes (the hinge stays, without owner); its body takes the
    // first hinge's joint along, and so the gear.
    remove(*owner);
    EXPECT_EQ(first->owner(), nullptr);
    EXPECT_EQ(first->joint(), nullptr);
    EXPECT_EQ(first->partnerGear(), nullptr);
    EXPECT_EQ(second->ownGear(), nullptr);
    EXPECT_NE(second->joint(), nullptr);
    frame(5); // a gear left behind would read the freed body here
}

TEST_F(JointActorsTest, GearsNeedBothJointsAgainstAFixedBody)
{
    Body2DCharacter& free = ball();
    Body2DCharacter& fixed = anchoredBodyOf<Body2DCharacter>();
    RevoluteJointCharacter& hinge = gearedHinge();
    startEmpty();
    // Against moving owners: refused.
    spawn<RevoluteJointActor>(hinge, 100, 100, spawn(free, 100, 100), 1);
    auto* refused = spawn<RevoluteJointActor>(hinge, 200, 100, spawn(free, 200, 100), 1);
    EXPECT_NE(refused->joint(), nullptr);
    EXPECT_EQ(refused->ownGear(), nullptr);
    // Against a fixed owner and the ground: made.
    spawn<RevoluteJointActor>(hinge, 300, 100, spawn(fixed, 300, 100), 2);
    auto* made = spawn<RevoluteJointActor>(hinge, 400, 100, nullptr, 2);
    EXPECT_NE(made->ownGear(), nullptr);
    // An element whose own body has no mass cannot be geared (the library
    // would abort), on either side.
    RevoluteJointCharacter& still = anchoredBodyOf<RevoluteJointCharacter>();
    still.setGear(true, 1.0f);
    spawn<RevoluteJointActor>(still, 500, 100, nullptr, 3);
    auto* beside = spawn<RevoluteJointActor>(hinge, 600, 100, nullptr, 3);
    EXPECT_NE(beside->joint(), nullptr);
    EXPECT_EQ(beside->ownGear(), nullptr);
    auto* fixedSecond = spawn<RevoluteJointActor>(still, 700, 100, nullptr, 3);
    EXPECT_NE(fixedSecond->joint(), nullptr);
    EXPECT_EQ(fixedSecond->ownGear(), nullptr);
    frame(2);
}

TEST_F(JointActorsTest, ReversedLimitsAreTakenInOrder)
{
    PrismaticJointCharacter& slider = bodyOf<PrismaticJointCharacter>();
    // The limits are given high first, and the joint stores them low first.
    slider.setLimits(true, 1.0f, -0.5f);
    startEmpty();
    auto* actor = spawn<PrismaticJointActor>(slider, 400, 100);
    ASSERT_NE(actor->joint(), nullptr);
    const Point2F limits = Physics::jointLimits(*actor->joint());
    EXPECT_FLOAT_EQ(limits.x, -0.5f);
    EXPECT_FLOAT_EQ(limits.y, 1.0f);
}

TEST_F(JointActorsTest, NonFiniteSettingsMakeNoJoint)
{
    PrismaticJointCharacter& slider = bodyOf<PrismaticJointCharacter>();
    // A NaN limit and an infinite motor speed: both actors are still spawned, but neither gets a
    // joint. The frames after that run with the joint-less actors.
    slider.setLimits(true, NAN, 1.0f);
    RevoluteJointCharacter& hinge = bodyOf<RevoluteJointCharacter>();
    hinge.setMotor(true, INFINITY, 10.0f);
    startEmpty();
    auto* sliding = spawn<PrismaticJointActor>(slider, 400, 100);
    auto* turning = spawn<RevoluteJointActor>(hinge, 200, 100);
    ASSERT_NE(sliding, nullptr);
    EXPECT_EQ(sliding->joint(), nullptr);
    EXPECT_EQ(turning->joint(), nullptr);
    frame(2);
}

} // namespace
