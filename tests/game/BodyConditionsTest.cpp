// The conditions on body actors, tested after each frame of a running level
// as the actors' machines test them: sensors, water, impacts, distances,
// contacts with other actors and avatars.

#include "game/BodyConditions.h"

#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "GameMachines.h"
#include "PhysicsFixture.h"
#include "engine/Game.h"
#include "engine/MovieCharacter.h"

using namespace PhysicsTest;
using GameTest::TestMachine;

namespace {

// Runs a level and makes conditions whose state is kept each frame, as a running machine keeps it.
class ConditionTest : public LevelTest {
protected:
    // A condition of `type` on a transition of a machine driving `context`,
    // bound as an entered state binds it.
    template <class C> C* condition(const char* type, TollbeckScript::Scriptable* context)
    {
        // Each condition hangs on a self-loop of its own machine. The fixture owns the machine, so
        // the returned pointer lives as long as the test.
        machines.push_back(std::make_unique<TestMachine>(context));
        TestMachine& m = *machines.back();
        C* made = m.link<C>(m.state(), m.state(), type);
        // Arming with no source state and no extra data binds the condition to the machine's
        // context.
        made->arm(nullptr, nullptr);
        return made;
    }
    // The actor's centre moves to (x, y) pixels, at rest.
    static void moveTo(Body2DActor& a, float x, float y)
    {
        // Positions are given in pixels and the physics works at 0.01 scale, so (400, 300) pixels
        // becomes (4, 3). The body is woken so the next step acts on the new place.
        Physics::setTransform(*a.body(), {x * 0.01f, y * 0.01f}, 0.0f);
        Physics::setLinearVelocity(*a.body(), {0.0f, 0.0f});
        Physics::wakeUp(*a.body());
    }

    std::vector<std::unique_ptr<TestMachine>> machines;
};

} // namespace

TEST_F(ConditionTest, SensorDetectSeesTheEntryTheStayAndTheLeavingOfPlainSensors)
{
    // Only the first box is a plain sensor. The water box, the zone with a label of 7 and the
    // force field also carry SHAPE_SENSOR, but must not count as plain sensors.
    G2::ShapeMapLayer& layer = addShapeLayer(false);
    layer.addShape(boxShape(100, 100, 200, 200, {SHAPE_SENSOR}));
    layer.addShape(boxShape(300, 100, 400, 200, {SHAPE_WATER | SHAPE_SENSOR}));
    layer.addShape(boxShape(500, 100, 600, 200, {SHAPE_PORTAL | SHAPE_SENSOR, SHAPE_DEFAULT_FRICTION, 0, 0, 7}));
    layer.addShape(boxShape(700, 100, 790, 200, {SHAPE_FIELD | SHAPE_SENSOR}));
    place(ball(G2::ACTOR_FLOATING), 50, 150);
    start();
    Body2DActor& a = *actor(0);
    auto* entering = condition<Body2DConditionSensorDetect>("SensorDetect", &a);
    auto* leaving = condition<Body2DConditionSensorDetect>("SensorDetect", &a);
    // By default a detect condition fires on entry; edge settings of (false, true) make it fire on
    // leaving, (false, false) make it hold while touching, and (true, true) make it fire on either
    // edge.
    leaving->setEdges(false, true);
    auto* touching = condition<Body2DConditionSensorDetect>("ConditionWorldSensorEnter", &a);
    touching->setEdges(false, false);
    auto* either = condition<Body2DConditionSensorDetect>("SensorDetect", &a);
    either->setEdges(true, true);

    // Out, in for three frames, out for two, in again.
    const struct {
        float x;
        bool enter, leave, touch;
    } frames[] = {
        {50, false, false, false}, {150, true, false, true},   {150, false, false, true},
        {150, false, false, true}, {50, false, true, true},    {50, false, false, false},
        {150, true, false, true},
    };
    int n = 0;
    for (const auto& f : frames) {
        moveTo(a, f.x, 150);
        frame();
        EXPECT_EQ(entering->test(), f.enter) << "frame " << n;
        EXPECT_EQ(leaving->test(), f.leave) << "frame " << n;
        EXPECT_EQ(touching->test(), f.touch) << "frame " << n;
        EXPECT_EQ(either->test(), f.enter || f.leave) << "frame " << n;
        ++n;
    }

    // Water, a level zone and a force field are never plain sensors.
    moveTo(a, 50, 150);
    // Two frames outside let every edge flag settle before the other boxes are tried.
    frame(2);
    touching->setNegate(true);
    // The x values 350, 550 and 745 are the centres of the water, zone and field boxes. Negated
    // touching stays true on the first and second frame inside each.
    for (float x : {350.0f, 550.0f, 745.0f}) {
        moveTo(a, x, 150);
        frame();
        EXPECT_FALSE(entering->test()) << x;
        EXPECT_TRUE(touching->test()) << x << ": negated, nothing touched";
        frame();
        EXPECT_TRUE(touching->test()) << x;
    }
}

TEST_F(ConditionTest, SensorDetectFiltersByMapFlags)
{
    G2::ShapeMapLayer& layer = addShapeLayer(false);
    ShapePtr flagged = boxShape(100, 100, 200, 200, {SHAPE_SENSOR});
    flagged->mapFlags = 0x6;
    layer.addShape(std::move(flagged));
    place(ball(G2::ACTOR_FLOATING), 150, 150);
    start();
    Body2DActor& a = *actor(0);
    auto* sensor = condition<Body2DConditionSensorDetect>("SensorDetect", &a);
    sensor->setEdges(false, false);
    const struct {
        int32_t flags;
        bool holds;
    } cases[] = {{0, true}, {0x2, true}, {0x5, true}, {0x9, false}};
    for (const auto& c : cases) {
        sensor->setShapeFlags(c.flags);
        EXPECT_EQ(sensor->test(), c.holds) << c.flags;
    }
}

TEST_F(ConditionTest, WaterDetectTellsPartlyFromWhollyUnderAndSeesTheEdges)
{
    G2::ShapeMapLayer& layer = addShapeLayer(false);
    // The water spans y 200 to 500 pixels. At y 200 the ball's centre is on the surface, so it is
    // partly under; at y 300 it is wholly under.
    layer.addShape(boxShape(0, 200, 800, 500, {SHAPE_WATER}));
    // Not floating: a floating actor is never reckoned under water.
    place(ball(), 400, 100);
    start();
    Body2DActor& a = *actor(0);
    auto* partial = condition<Body2DConditionWaterDetect>("WaterDetect", &a);
    auto* whole = condition<Body2DConditionWaterDetect>("WaterDetect", &a);
    whole->setPartial(false);
    auto* goesIn = condition<Body2DConditionWaterDetect>("WaterDetect", &a);
    goesIn->setEdges(true, false);
    auto* comesOut = condition<Body2DConditionWaterDetect>("WaterDetect", &a);
    comesOut->setEdges(false, true);
    // Holds only after the actor has been wholly under for more than one frame: it is false on the
    // first frame at y 300 and true on the second.
    auto* under = condition<Body2DConditionUnderWaterTime>("UnderWaterTime", &a);

    const struct {
        float y;
        bool partial, whole, in, out, under;
    } frames[] = {
        {100, false, false, false, false, false}, {200, true, false, true, false, false},
        {200, true, false, false, false, false},  {300, true, true, false, false, false},
        {300, true, true, false, false, true},    {100, false, false, false, true, false},
    };
    int n = 0;
    for (const auto& f : frames) {
        moveTo(a, 400, f.y);
        frame();
        EXPECT_EQ(partial->test(), f.partial) << "frame " << n;
        EXPECT_EQ(whole->test(), f.whole) << "frame " << n;
        EXPECT_EQ(goesIn->test(), f.in) << "frame " << n;
        EXPECT_EQ(comesOut->test(), f.out) << "frame " << n;
        EXPECT_EQ(under->test(), f.under) << "frame " << n;
        ++n;
    }
}

TEST_F(ConditionTest, CollideWorldReadsTheLastStepOrTheImpulseRecordedOnTheWay)
{
    place(ball(), 400, 300);
    start();
    Body2DActor& a = *actor(0);
    TestMachine m(&a);
    TollbeckScript::State* air = m.state();
    TollbeckScript::State* landed = m.state();
    // The landing leads from air to landed. Both history conditions leave landed, so they can read
    // the impulse that led into it.
    auto* hit = m.link<Body2DConditionCollideWorld>(air, landed, "ConditionCollideWorld");
    auto* hard = m.link<Body2DConditionCollideWorld>(landed, m.state(), "ConditionCollideWorld");
    hard->setHistory(true);
    hard->setMinImpulse(0.01f);
    auto* soft = m.link<Body2DConditionCollideWorld>(landed, m.state(), "ConditionCollideWorld");
    soft->setHistory(true);
    soft->setMinImpulse(1e6f);
    auto* noHit = condition<Body2DConditionCollideWorld>("ConditionCollideWorld", &a);
    noHit->setNegate(true);
    auto* owner = condition<ConditionOwnerCollideWorld>("OwnerCollideWorld", &a);
    // Only the air-to-landed link is active, so it alone records impulses as frames run.
    hit->activate(true);

    // Landed has no entering condition yet, so there is no impulse to compare.
    EXPECT_FALSE(hard->test()) << "no condition on the way answers an impulse";
    int frames = 0;
    // The ball falls under gravity. The loop gives up after 100 frames, and the assert below
    // reports that case.
    while (!hit->test() && frames < 100) {
        EXPECT_TRUE(noHit->test());
        frame();
        ++frames;
    }
    ASSERT_LT(frames, 100) << "the ball lands";
    const float landing = hit->recordedImpulse();
    EXPECT_GT(landing, 0.01f);
    EXPECT_FALSE(noHit->test());
    // The ball has no owner, so the owner condition fails even though the ball has landed.
    EXPECT_FALSE(owner->test()) << "no owner";

    // Entered through the hit: the history compares the landing's impulse.
    landed->setEnteringCondition(hit);
    // Forty more frames change nothing, because history reads the impulse recorded at entry rather
    // than the current step.
    frame(40);
    EXPECT_TRUE(hard->test());
    EXPECT_FALSE(soft->test());
    // The query returns a pointer to the landing's recorded impulse.
    EXPECT_EQ(*static_cast<float*>(landed->query(kQueryWorldImpulse, 2)), landing);

    // Unbound: false, negated or not; history needs no actor.
    TestMachine bare;
    auto* unbound = bare.link<Body2DConditionCollideWorld>(bare.state(), bare.state(), "ConditionCollideWorld");
    unbound->setNegate(true);
    unbound->activate(true);
    // Without a body actor the live test is false even when negated.
    EXPECT_FALSE(unbound->test());
    unbound->setHistory(true);
    // History with nothing to compare gives false, and negating that gives true.
    EXPECT_TRUE(unbound->test()) << "no answer, negated";
}

TEST_F(ConditionTest, OwnerCollideWorldNeedsMoreThanTheMinimum)
{
    place(ball(), 400, 300);
    place(ball(), 100, 100);
    start();
    Body2DActor& falling = *actor(0);
    Body2DActor& child = *actor(1);
    // The child's condition reads the impulse of the falling ball that owns it.
    child.setOwner(&falling);
    auto* owner = condition<ConditionOwnerCollideWorld>("OwnerCollideWorld", &child);
    auto* own = condition<Body2DConditionCollideWorld>("ConditionCollideWorld", &falling);
    int frames = 0;
    while (!own->test() && frames < 100) {
        frame();
        ++frames;
    }
    const float impulse = own->recordedImpulse();
    owner->setMinImpulse(impulse);
    own->setMinImpulse(impulse);
    EXPECT_TRUE(own->test());
    // The owner test needs an impulse strictly above its minimum, while the actor's own test
    // passes at equal.
    EXPECT_FALSE(owner->test()) << "equal is not more";
    owner->setMinImpulse(impulse * 0.5f);
    EXPECT_TRUE(owner->test());
}

TEST_F(ConditionTest, FindActorMeasuresToTheNearestOfACharacterOrTheActorHandedOver)
{
    Body2DCharacter& balls = ball();
    Body2DCharacter& other = ball(G2::ACTOR_ROTATING | G2::ACTOR_FLOATING);
    place(balls, 100, 100);
    place(other, 400, 100);
    // Actor 2, at x 250, is 150 pixels from actor 0, a distance of 1.5 in the condition's units.
    // Actor 1, at x 400, is 3.0 away.
    place(other, 250, 100);
    start();
    Body2DActor& a = *actor(0);
    auto* near = condition<Body2DConditionFindActor>("ConditionFindActor", &a);
    near->setCharacter(&other);
    struct Case {
        float distance;
        bool nearOnly;
        bool holds;
    };
    // "Near" holds when the distance is at most the limit, so 1.5 passes and 1.4 fails. "Far"
    // holds only when it is greater, so 1.4 passes and 1.5 fails.
    const Case cases[] = {{1.5f, true, true}, {1.4f, true, false}, {1.4f, false, true}, {1.5f, false, false}};
    for (const Case& c : cases) {
        near->setDistance(c.distance);
        near->setNear(c.nearOnly);
        EXPECT_EQ(near->test(), c.holds) << c.distance << " " << c.nearOnly;
        EXPECT_EQ(near->target(), actor(2)) << "the nearer one";
    }
    // Its own character: itself at distance 0.
    near->setCharacter(&balls);
    near->setDistance(0.0f);
    near->setNear(true);
    EXPECT_TRUE(near->test());
    EXPECT_EQ(near->target(), &a);

    // Without a character: the actor the source state answered when armed.
    TestMachine m(&a);
    TollbeckScript::State* from = m.state();
    auto* found = m.link<Body2DConditionFindActor>(m.state(), from, "ConditionFindActor");
    auto* handed = m.link<Body2DConditionFindActor>(from, m.state(), "ConditionFindActor");
    found->setCharacter(&other);
    found->arm(nullptr, nullptr);
    ASSERT_TRUE(found->test());
    from->setEnteringCondition(found);
    // With no character, the condition measures to the actor the armed source state answers; here
    // that is actor 2, 1.5 away.
    handed->arm(from, nullptr);
    handed->setDistance(3.5f);
    EXPECT_TRUE(handed->test());
    EXPECT_EQ(handed->target(), actor(2));
    handed->setDistance(1.0f);
    EXPECT_FALSE(handed->test());

    // Handed nothing: holds only when looking for "far".
    auto* none = condition<Body2DConditionFindActor>("ConditionFindActor", &a);
    // Nothing handed over: "near" fails and "far" holds.
    EXPECT_FALSE(none->test());
    none->setNear(false);
    EXPECT_TRUE(none->test());
}

TEST_F(ConditionTest, CollideActorFiltersTouchingActorsByCharacterAndItemType)
{
    Body2DCharacter& plain = ball();
    Body2DCharacter& key = ball();
    key.setItemType(5);
    // Overlapping: the start's step finds the contacts.
    place(plain, 400, 300);
    place(plain, 415, 300);
    place(key, 385, 300);
    start();
    Body2DActor& a = *actor(0);
    ASSERT_EQ(a.touching().size(), 2u);
    auto* anyone = condition<Body2DConditionCollideActor>("ConditionCollideActor", &a);
    auto* keys = condition<Body2DConditionCollideActor>("ConditionCollideActor", &a);
    keys->setItemType(5);
    auto* doors = condition<Body2DConditionCollideActor>("ConditionCollideActor", &a);
    doors->setItemType(6);
    auto* plainOnly = condition<Body2DConditionCollideActor>("ConditionCollideActor", &a);
    plainOnly->setCharacter(&plain);
    EXPECT_TRUE(anyone->test());
    EXPECT_TRUE(keys->test());
    // Only actor 2, at x 385, has item type 5; no actor has type 6.
    EXPECT_EQ(keys->touched(), actor(2));
    EXPECT_FALSE(doors->test());
    EXPECT_TRUE(plainOnly->test());
    EXPECT_EQ(plainOnly->touched(), actor(1));
}

TEST_F(ConditionTest, TestTargetAvatarLooksAtTheDetectedActorWhileItIsInTheWorld)
{
    Body2DCharacter& balls = ball(G2::ACTOR_ROTATING | G2::ACTOR_FLOATING);
    place(balls, 100, 100);
    place(balls, 150, 100);
    start();
    Body2DActor& a = *actor(0);
    Body2DActor& b = *actor(1);
    b.setAvatar(3, 0);
    TestMachine m(&a);
    TollbeckScript::State* from = m.state();
    auto* found = m.link<Body2DConditionFindActor>(m.state(), from, "ConditionFindActor");
    auto* avatar = m.link<TestTargetAvatar>(from, m.state(), "TestTargetAvatar");
    avatar->setAvatar(3);

    // With nothing detected, the avatar compared is actor 0's own, which is not 3.
    EXPECT_FALSE(avatar->test()) << "nothing detected: its own avatar";
    avatar->setAvatar(0);
    EXPECT_TRUE(avatar->test());

    found->setCharacter(&balls);
    found->setDistance(100.0f);
    found->arm(nullptr, nullptr);
    // Moved far away, actor 0 is still the nearest ball of its character to itself, at distance 0.
    Physics::setTransform(*a.body(), {9.0f, 1.0f}, 0.0f);
    ASSERT_TRUE(found->test());
    ASSERT_EQ(found->target(), &a) << "itself, the nearest";
    Physics::setTransform(*a.body(), {1.0f, 1.0f}, 0.0f);
    from->setEnteringCondition(found);
    found->setCharacter(nullptr);
    *static_cast<G2::Actor**>(found->query(kQueryFoundActor, 0)) = &b;
    avatar->setAvatar(3);
    EXPECT_TRUE(avatar->test());
    EXPECT_EQ(avatar->target(), &b);

    // Gone from the world: false, negated or not.
    b.setParent(nullptr);
    avatar->setNegate(true);
    EXPECT_FALSE(avatar->test());
    EXPECT_EQ(avatar->target(), nullptr);
    b.setParent(&world);
}

TEST_F(ConditionTest, HasJointFindsAJointAndWithACharacterTheActorAtItsOtherEnd)
{
    Body2DCharacter& balls = ball();
    Body2DCharacter& anchors = ball(G2::ACTOR_ROTATING | G2::ACTOR_FLOATING);
    place(balls, 100, 300);
    place(anchors, 200, 300);
    place(balls, 400, 300);
    start();
    Body2DActor& a = *actor(0);
    auto* any = condition<Body2DConditionHasJoint>("HasJoint", &a);
    auto* none = condition<Body2DConditionHasJoint>("HasJoint", &a);
    none->setNegate(true);
    auto* toAnchor = condition<Body2DConditionHasJoint>("HasJoint", &a);
    toAnchor->setCharacter(&anchors);
    EXPECT_FALSE(any->test());
    EXPECT_TRUE(none->test());

    // Joined to the third actor only (a joint as the physics makes them).
    b2DistanceJointDef joint;
    // The first joint goes to actor 2, which is of the plain ball character, not the anchor
    // character.
    joint.Initialize(a.body(), actor(2)->body(), a.body()->GetPosition(), actor(2)->body()->GetPosition());
    a.body()->GetWorld()->CreateJoint(&joint);
    EXPECT_TRUE(any->test());
    EXPECT_FALSE(none->test());
    EXPECT_FALSE(toAnchor->test()) << "not to an actor of that character";
    // The same Box2D definition is reused, because CreateJoint takes its settings from it when
    // called.
    joint.Initialize(a.body(), actor(1)->body(), a.body()->GetPosition(), actor(1)->body()->GetPosition());
    a.body()->GetWorld()->CreateJoint(&joint);
    EXPECT_TRUE(toAnchor->test());
    // The query names the actor at the joint's other end.
    EXPECT_EQ(*static_cast<G2::Actor**>(toAnchor->query(kQueryFoundActor, 0)), actor(1));
}

TEST_F(ConditionTest, GroundAndUnboundConditions)
{
    // Placed just above the ground, the ball settles on it within ten frames.
    place(ball(), 400, 489);
    start();
    frame(10);
    Body2DActor& a = *actor(0);
    auto* ground = condition<Body2DConditionGround>("EnElSuelo", &a);
    EXPECT_TRUE(ground->test());
    ground->setNegate(true);
    EXPECT_FALSE(ground->test());

    // Context not a body actor: every test false, negated or not.
    TestMachine bare;
    TollbeckScript::State* s = bare.state();
    const char* types[] = {"EnElSuelo", "SensorDetect", "WaterDetect", "UnderWaterTime", "HasJoint",
                           "ConditionCollideActor", "ConditionFindActor", "TestTargetAvatar",
                           "OwnerCollideWorld", "ConditionCollideWorld"};
    for (const char* type : types) {
        TollbeckScript::Condition* c = bare.link(s, bare.state(), type);
        c->arm(s, nullptr);
        EXPECT_FALSE(c->test()) << type;
    }
    auto* negatedGround = bare.link<Body2DConditionGround>(s, bare.state(), "EnElSuelo");
    negatedGround->setNegate(true);
    EXPECT_FALSE(negatedGround->test());
}

TEST_F(ConditionTest, CopiesTakeTheAttributesOnly)
{
    place(ball(), 400, 300);
    start();
    auto* source = condition<Body2DConditionSensorDetect>("SensorDetect", actor(0));
    source->setShapeFlags(0x30);
    source->setEdges(false, true);
    auto* copy = condition<Body2DConditionSensorDetect>("SensorDetect", nullptr);
    // Only attributes are copied: the filter flags arrive, but the copy stays bound to no actor.
    ASSERT_TRUE(copy->copyFrom(*source));
    EXPECT_EQ(copy->shapeFlags(), 0x30);
    EXPECT_EQ(copy->boundActor(), nullptr);

    auto* world = condition<Body2DConditionCollideWorld>("ConditionCollideWorld", actor(0));
    for (int frames = 0; frames < 100 && !world->test(); ++frames)
        frame();
    ASSERT_NE(world->recordedImpulse(), 0.0f);
    auto* worldCopy = condition<Body2DConditionCollideWorld>("ConditionCollideWorld", nullptr);
    worldCopy->copyFrom(*world);
    // The impulse recorded by the source is state, not an attribute, so the copy starts at 0.
    EXPECT_EQ(worldCopy->recordedImpulse(), 0.0f);

    // A condition of another class has no attributes of this one to give.
    EXPECT_TRUE(copy->copyFrom(*world));
    EXPECT_EQ(copy->shapeFlags(), 0x30);
}
