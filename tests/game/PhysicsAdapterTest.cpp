// The Box2D adapter: the older interface's behaviour on Box2D 2.4.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "game/PhysicsAdapter.h"

namespace {

using Physics::ContactPoint;
using Physics::ContactResult;

// One listener callback as recorded; impulse is filled only for solver results and is 0 for adds
// and removes.
struct Event {
    char kind; // 'A'dd, 'R'emove, 'S'olve
    Physics::Shape* shape1;
    Physics::Shape* shape2;
    Point2F normal;
    float impulse;
};

class RecordingListener : public Physics::ContactListener {
public:
    std::vector<Event> events;
    // When set, each Add tries to create a body mid-step, and createdInside records whether that
    // was allowed.
    Physics::World* world = nullptr; // tries to create a body from inside a callback
    bool createdInside = false;

    void Add(const ContactPoint& p) override
    {
        events.push_back({'A', p.shape1, p.shape2, p.normal, 0.0f});
        if (world && world->createBody(Physics::BodyDef{}))
            createdInside = true;
    }
    void Remove(const ContactPoint& p) override { events.push_back({'R', p.shape1, p.shape2, p.normal, 0.0f}); }
    void Result(const ContactResult& r) override
    {
        events.push_back({'S', r.shape1, r.shape2, r.normal, r.normalImpulse});
    }
    int count(char kind) const
    {
        int n = 0;
        for (const Event& e : events)
            n += e.kind == kind;
        return n;
    }
};

// The world box; the frozen-body test lowers its bottom to catch a falling ball.
Physics::Bounds levelBox()
{
    return {{-10.0f, -10.0f}, {10.0f, 10.0f}};
}

// A floor: a wide box on the ground body with its top at y = 0 (y points down).
Physics::Shape* addFloor(Physics::World& world, bool sensor = false)
{
    // Ten units wide and one deep, spanning y 0 to 1, so a ball has to fall past 1.25 to clear it.
    Physics::PolygonDef floor;
    floor.vertices[0] = {-5.0f, 0.0f};
    floor.vertices[1] = {5.0f, 0.0f};
    floor.vertices[2] = {5.0f, 1.0f};
    floor.vertices[3] = {-5.0f, 1.0f};
    floor.vertexCount = 4;
    // A sensor floor reports touches but pushes nothing, so balls fall through it.
    floor.isSensor = sensor;
    return world.createShape(world.groundBody(), floor);
}

Physics::Body* addBall(Physics::World& world, Point2F at, float density, Physics::Shape** shape = nullptr)
{
    Physics::BodyDef def;
    def.position = at;
    Physics::Body* body = world.createBody(def);
    Physics::CircleDef circle;
    circle.radius = 0.25f;
    circle.density = density;
    Physics::Shape* created = world.createShape(body, circle);
    if (shape)
        *shape = created;
    // Mass comes from the shapes' density once they exist: radius 0.25 at density 1 gives π·0.0625
    // ≈ 0.196, and density 0 leaves the body static.
    world.setMassFromShapes(body);
    return body;
}

TEST(PhysicsAdapter, PolygonsTheLibraryWouldAbortOnAreRefused)
{
    struct Case {
        const char* what;
        std::vector<Point2F> points;
        bool usable;
    };
    // The cases bound the weld distance: points 0.01 apart pass while 0.001 apart fail. Winding
    // does not matter, eight corners pass and nine fail, and collinear, repeated, too few or NaN
    // points fail.
    const std::vector<Case> cases = {
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, true},
        {"eight corners", {{0, 0}, {1, 0}, {2, 1}, {2, 2}, {1, 3}, {0, 3}, {-1, 2}, {-1, 1}}, true},
        {"one pixel apart", {{0, 0}, {0.01f, 0}, {0, 0.01f}}, true},
        {"clockwise", {{0, 0}, {0, 1}, {1, 0}}, true},
        {"collinear", {{0, 0}, {1, 0}, {2, 0}}, false},
        {"two points", {{0, 0}, {1, 0}}, false},
        {"repeated point", {{0, 0}, {1, 0}, {1, 0}}, false},
        {"closer than the weld", {{0, 0}, {0.001f, 0}, {0, 0.001f}}, false},
        {"flat box", {{0, 0}, {1, 0}, {1, 0}, {0, 0}}, false},
        {"nine points", {{0, 0}, {1, 0}, {2, 1}, {2, 2}, {1, 3}, {0, 3}, {-1, 2}, {-1, 1}, {0, -1}}, false},
        {"not a number", {{0, 0}, {1, 0}, {0, std::numeric_limits<float>::quiet_NaN()}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Physics::isUsablePolygon(c.points.data(), int32_t(c.points.size())), c.usable) << c.what;

    Physics::World world(levelBox(), {0, 9.8f}, true);
    Physics::PolygonDef line;
    line.vertices[0] = {0, 0};
    line.vertices[1] = {1, 0};
    line.vertices[2] = {2, 0};
    line.vertexCount = 3;
    // Refused shapes come back from createShape as nullptr: a collinear polygon here and a
    // negative radius below.
    EXPECT_EQ(world.createShape(world.groundBody(), line), nullptr);
    Physics::CircleDef negative;
    negative.radius = -1.0f;
    EXPECT_EQ(world.createShape(world.groundBody(), negative), nullptr);

    // A small heavy circle far from a moving body's origin: its inertia
    // about the centre of mass cancels to nothing in float.
    Physics::Body* body = world.createBody(Physics::BodyDef{});
    Physics::CircleDef far;
    far.localPosition = {-285.28f, -285.28f};
    far.radius = 0.01f;
    far.density = 8.0f;
    EXPECT_EQ(world.createShape(body, far), nullptr);
    far.localPosition = {0.5f, 0.0f};
    EXPECT_NE(world.createShape(body, far), nullptr) << "near the origin it is fine";
    far.density = 0.0f;
    far.localPosition = {-285.28f, -285.28f};
    EXPECT_NE(world.createShape(world.groundBody(), far), nullptr) << "the ground never moves";
}

TEST(PhysicsAdapter, MassFromShapesMakesBodiesWithoutDensityStatic)
{
    Physics::World world(levelBox(), {0, 9.8f}, true);
    Physics::Body* heavy = addBall(world, {0, 0}, 1.0f);
    Physics::Body* light = addBall(world, {1, 0}, 0.0f);
    // A body with no shapes is left static by setMassFromShapes; the count of 4 includes the
    // ground body.
    Physics::Body* empty = world.createBody(Physics::BodyDef{});
    world.setMassFromShapes(empty);
    EXPECT_FALSE(Physics::isStatic(*heavy));
    EXPECT_NEAR(Physics::bodyMass(*heavy), 3.14159f * 0.25f * 0.25f, 1e-4f);
    EXPECT_TRUE(Physics::isStatic(*light));
    EXPECT_TRUE(Physics::isStatic(*empty));
    EXPECT_TRUE(Physics::isStatic(*world.groundBody()));
    EXPECT_EQ(world.bodyCount(), 4);

    // A static body stays where it is.
    for (int i = 0; i < 10; ++i)
        world.step(0.06f, 36);
    // Exact equality: after ten 0.06 s steps a static body has not moved at all, while the heavy
    // ball has fallen more than 0.1 (positive y is down).
    EXPECT_EQ(Physics::bodyPosition(*light).y, 0.0f);
    EXPECT_GT(Physics::bodyPosition(*heavy).y, 0.1f);
}

TEST(PhysicsAdapter, ContactsAreReportedPerShapePairWithTheSolverPushes)
{
    Physics::World world(levelBox(), {0, 9.8f}, true);
    RecordingListener listener;
    world.setContactListener(&listener);
    Physics::Shape* floor = addFloor(world);
    Physics::Shape* ballShape = nullptr;
    // Starting at y −1, the ball falls onto the floor top at 0 and settles with its centre one
    // radius, 0.25, above it. One add and no remove show a single lasting contact.
    Physics::Body* ball = addBall(world, {0, -1.0f}, 1.0f, &ballShape);
    for (int i = 0; i < 40; ++i)
        world.step(0.06f, 36);

    ASSERT_EQ(listener.count('A'), 1);
    EXPECT_EQ(listener.count('R'), 0);
    ASSERT_GT(listener.count('S'), 0);
    for (const Event& e : listener.events) {
        if (e.kind != 'S')
            continue;
        // The normal points from shape1 to shape2: down from the ball to the
        // floor, or up from the floor to the ball.
        const float down = e.shape1 == ballShape ? 1.0f : -1.0f;
        EXPECT_TRUE((e.shape1 == ballShape && e.shape2 == floor) || (e.shape1 == floor && e.shape2 == ballShape));
        EXPECT_NEAR(e.normal.y, down, 1e-4f);
        // Solver impulses along the normal only push the shapes apart, never pull them together.
        EXPECT_GE(e.impulse, 0.0f);
    }
    EXPECT_NEAR(Physics::bodyPosition(*ball).y, -0.25f, 0.02f);

    // Destroying a body ends its contacts first.
    EXPECT_TRUE(world.destroyBody(ball));
    EXPECT_EQ(listener.count('R'), 1);
    // The ground body cannot be destroyed, so destroyBody returns false.
    EXPECT_FALSE(world.destroyBody(world.groundBody()));
}

TEST(PhysicsAdapter, SensorsAreCrossedWithoutPushes)
{
    Physics::World world(levelBox(), {0, 9.8f}, true);
    RecordingListener listener;
    world.setContactListener(&listener);
    addFloor(world, true);
    Physics::Body* ball = addBall(world, {0, -1.0f}, 1.0f);
    for (int i = 0; i < 30; ++i)
        world.step(0.06f, 36);
    // The sensor gives one add on entry and one remove on exit with no solver results, and the
    // ball ends below the floor's bottom face at y 1.
    EXPECT_EQ(listener.count('A'), 1);
    EXPECT_EQ(listener.count('R'), 1);
    EXPECT_EQ(listener.count('S'), 0);
    EXPECT_GT(Physics::bodyPosition(*ball).y, 1.5f);
}

TEST(PhysicsAdapter, BodiesLeavingTheWorldBoxStopAndLoseTheirContacts)
{
    // This box ends at y 3, below the floor, so the ball falls through the sensor and out of the
    // box.
    Physics::World world({{-10.0f, -10.0f}, {10.0f, 3.0f}}, {0, 9.8f}, true);
    RecordingListener listener;
    world.setContactListener(&listener);
    addFloor(world, true);
    Physics::Body* ball = addBall(world, {0, -1.0f}, 1.0f);
    int steps = 0;
    while (!Physics::isFrozen(*ball) && steps < 100) {
        world.step(0.06f, 36);
        ++steps;
    }
    ASSERT_TRUE(Physics::isFrozen(*ball));
    const float stoppedAt = Physics::bodyPosition(*ball).y;
    EXPECT_GT(stoppedAt, 3.0f);
    world.step(0.06f, 36);
    // A frozen body no longer moves, and every add was matched by a remove once it left the box.
    EXPECT_EQ(Physics::bodyPosition(*ball).y, stoppedAt);
    EXPECT_EQ(listener.count('A'), listener.count('R'));
}

TEST(PhysicsAdapter, NothingIsCreatedWhileTheWorldSteps)
{
    Physics::World world(levelBox(), {0, 9.8f}, true);
    RecordingListener listener;
    listener.world = &world;
    world.setContactListener(&listener);
    addFloor(world);
    // At y −0.5 with radius 0.25 the ball's bottom sits at −0.25, just above the floor top, so
    // contact comes within a few steps.
    addBall(world, {0, -0.5f}, 1.0f);
    for (int i = 0; i < 10; ++i)
        world.step(0.06f, 36);
    ASSERT_GT(listener.count('A'), 0);
    // createBody failed inside every Add; unlocked again after stepping, the world holds only the
    // ground and the ball.
    EXPECT_FALSE(listener.createdInside);
    EXPECT_FALSE(world.isLocked());
    EXPECT_EQ(world.bodyCount(), 2);
}

TEST(PhysicsAdapter, BodyOperationsOfTheOlderInterface)
{
    Physics::World world(levelBox(), {0, 0}, true);
    Physics::Body* ball = addBall(world, {1, 2}, 1.0f);
    int tag = 0;
    EXPECT_EQ(Physics::bodyUserData(*ball), nullptr);
    Physics::setTransform(*ball, {3, 4}, 0.5f);
    EXPECT_EQ(Physics::bodyPosition(*ball).x, 3.0f);
    EXPECT_EQ(Physics::bodyAngle(*ball), 0.5f);
    Physics::putToSleep(*ball);
    EXPECT_TRUE(Physics::isSleeping(*ball));
    // An impulse equal to the mass along x, applied at the centre of mass, gives a velocity of 1
    // and wakes the sleeping body.
    Physics::applyImpulse(*ball, {Physics::bodyMass(*ball), 0}, Physics::worldCenter(*ball));
    EXPECT_FALSE(Physics::isSleeping(*ball));
    EXPECT_NEAR(Physics::linearVelocity(*ball).x, 1.0f, 1e-5f);
    Physics::setAngularVelocity(*ball, 2.0f);
    EXPECT_EQ(Physics::angularVelocity(*ball), 2.0f);

    Physics::BodyDef def;
    def.userData = &tag;
    // A body can be created asleep and carries the def's user data; a shape carries its own user
    // data the same way.
    def.isSleeping = true;
    Physics::Body* tagged = world.createBody(def);
    EXPECT_EQ(Physics::bodyUserData(*tagged), &tag);
    EXPECT_TRUE(Physics::isSleeping(*tagged));
    Physics::CircleDef circle;
    circle.userData = &tag;
    Physics::Shape* shape = world.createShape(tagged, circle);
    EXPECT_EQ(Physics::shapeUserData(*shape), &tag);
    EXPECT_EQ(Physics::shapeBody(*shape), tagged);
    // The tagged body has exactly this one shape, so iteration ends after it with nullptr.
    EXPECT_EQ(Physics::firstShape(*tagged), shape);
    EXPECT_EQ(Physics::nextShape(*shape), nullptr);
}

} // namespace
