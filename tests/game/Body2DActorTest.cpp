// Body actors in a running level: the contact records the world's routing
// fills, and the effects their update draws from them (ground, water, force
// fields, zones, floating, swimming, protagonist slots).

#include <cmath>

#include "PhysicsFixture.h"
#include "engine/DisplayLayer.h"
#include "engine/Game.h"
#include "game/GameMachine.h"
#include "platform/media/Movie.h"

using namespace PhysicsTest;

namespace {

// Level fixture with helpers that read and set an actor's linear velocity through its physics
// body.
class BodyTest : public LevelTest {
protected:
    // A ball of radius 10 with a ground sensor just below it.
    Body2DCharacter& footedBall()
    {
        std::vector<ShapePtr> shapes;
        shapes.push_back(circleShape(0, 0, 10));
        // Shape 1 is the one whose contacts count as ground (shape 0's do not); its box spans y 8
        // to 12, just past the circle's bottom at 10.
        shapes.push_back(boxShape(-4, 8, 4, 12, {SHAPE_WATER}));
        return character(std::move(shapes));
    }
    Point2F velocity(const Body2DActor& a) const { return Physics::linearVelocity(*a.body()); }
    void setVelocity(Body2DActor& a, Point2F v) { Physics::setLinearVelocity(*a.body(), v); }
};

TEST_F(BodyTest, ARestingBallStandsOnGroundUntilItMovesVertically)
{
    // Placed at y 470 in level pixels; after 30 frames it rests near 490.
    place(footedBall(), 300, 470);
    start();
    Body2DActor& a = *actor(0);
    EXPECT_EQ(0u, a.contactFlags()) << "still in the air";
    frame(30);
    EXPECT_NEAR(490.0f, a.position().y, 1.0f);
    EXPECT_EQ(BODY_TOUCHING_GROUND | BODY_ON_GROUND, a.contactFlags());
    EXPECT_EQ(1, a.groundContacts());

    // Off the ground upward: the flag goes at once, the contact when the
    // next step finds the shapes apart.
    setVelocity(a, {0.0f, -4.0f});
    frame();
    EXPECT_EQ(BODY_TOUCHING_GROUND, a.contactFlags());
    frame();
    EXPECT_EQ(BODY_TOUCHING_GROUND, a.contactFlags()) << "counted before the release";
    EXPECT_EQ(0, a.groundContacts());
    frame();
    EXPECT_EQ(0u, a.contactFlags());
    // ...and falling fast.
    frame(40);
    ASSERT_NE(0u, a.contactFlags() & BODY_ON_GROUND);
    // Physics positions are in metres at 100 pixels each: (3, 1) is (300, 100) in the level, so
    // the ball drops again from high up.
    Physics::setTransform(*a.body(), {3.0f, 1.0f}, 0.0f);
    Physics::wakeUp(*a.body());
    frame(4);
    EXPECT_GT(velocity(a).y, 1.0f);
    EXPECT_EQ(0u, a.contactFlags() & BODY_ON_GROUND);
}

TEST_F(BodyTest, AGroundContactWithinOneStepStillCountsForThatUpdate)
{
    Body2DCharacter& feet = footedBall();
    place(feet, 300, 100);
    start();
    Body2DActor& a = *actor(0);
    const Shape* sensor = feet.shapeLayer().shapeAt(1);
    const Shape* floor = shapes().shapeAt(0);
    // Calls the contact routing directly. A contact that begins and ends before the update still
    // sets TOUCHING for that update, while the count is back to 0.
    a.addWorldContact(sensor, floor);
    a.removeWorldContact(sensor, floor);
    a.update();
    EXPECT_EQ(BODY_TOUCHING_GROUND, a.contactFlags() & BODY_TOUCHING_GROUND);
    EXPECT_EQ(0, a.groundContacts());
    // The next update sees no contact and clears the flag.
    a.update();
    EXPECT_EQ(0u, a.contactFlags() & BODY_TOUCHING_GROUND);

    // Contacts of the ball's solid shape are no ground contacts.
    a.addWorldContact(feet.shapeLayer().shapeAt(0), floor);
    a.update();
    EXPECT_EQ(0u, a.contactFlags() & BODY_TOUCHING_GROUND);
}

TEST_F(BodyTest, ForceFieldsPushWithTheAverageOfThoseTouched)
{
    // Friction 0 and restitution 255 push with (50, -50). The ball is heavy
    // enough for the push to stay below the physics' speed limit.
    const ShapeSpec push{SHAPE_FIELD, 0, 255};
    std::vector<ShapePtr> big;
    big.push_back(circleShape(0, 0, 50));
    Body2DCharacter& floating = character(std::move(big), G2::ACTOR_FLOATING);
    std::vector<ShapePtr> bigHard;
    bigHard.push_back(circleShape(0, 0, 50));
    Body2DCharacter& hardFloating = character(std::move(bigHard), G2::ACTOR_FLOATING | G2::ACTOR_HARD_MODE);
    // Each call clears the map, lays the given number of overlapping fields, places the character,
    // starts, runs one frame and finishes the world, so every measurement starts from the same
    // setup.
    auto speedAfterAFrame = [&](int fields, Body2DCharacter& thing) {
        clearMap();
        G2::ShapeMapLayer& layer = addShapeLayer(false);
        for (int i = 0; i < fields; ++i)
            layer.addShape(boxShape(0, 0, 800, 400, push));
        place(thing, 400, 200);
        start();
        frame();
        const Point2F v = velocity(*actor(0));
        world.finish();
        return v;
    };
    const Point2F one = speedAfterAFrame(1, floating);
    // The expected mass is π × 0.5² ≈ 0.785, the area of a 0.5 m circle; one step of the push 50
    // changes the speed by 50 / 0.785 × dt.
    const float mass = 3.14159265f * 0.5f * 0.5f;
    const float dt = framePhysicsStep().dt;
    EXPECT_NEAR(50.0f / mass * dt, one.x, 0.01f);
    // The start's own step fell a step before the first update floated it.
    EXPECT_NEAR(-50.0f / mass * dt + float(gameParameters().gravedad) * dt, one.y, 0.01f);
    const Point2F two = speedAfterAFrame(2, floating);
    EXPECT_FLOAT_EQ(one.x, two.x) << "the average, not the sum";
    EXPECT_FLOAT_EQ(one.y, two.y);
    const Point2F hard = speedAfterAFrame(1, hardFloating);
    EXPECT_FLOAT_EQ(0.0f, hard.x) << "hard mode feels no field";
}

TEST_F(BodyTest, SensorEntriesCountTwoTouchedFramesPerFrame)
{
    G2::ShapeMapLayer& layer = addShapeLayer(false);
    layer.addShape(boxShape(0, 0, 800, 400, {SHAPE_SENSOR}));
    place(ball(G2::ACTOR_FLOATING), 400, 200);
    start();
    Body2DActor& a = *actor(0);
    const SensorEntry* entry = a.sensorEntry(layer.shapeAt(0));
    ASSERT_NE(nullptr, entry) << "the contact began in the start's step";
    EXPECT_EQ(1, entry->contacts);
    EXPECT_EQ(0, entry->touchedFrames);
    frame();
    EXPECT_EQ(2, a.sensorEntry(layer.shapeAt(0))->touchedFrames);
    // The floor shape has no sensor entry.
    EXPECT_EQ(nullptr, a.sensorEntry(shapes().shapeAt(0)));
}

TEST_F(BodyTest, WaterTakesTheHighestSurfaceAndZonesNameTheirLevel)
{
    G2::MapStack elsewhere;
    elsewhere.setLevelLabel(4242);
    G2::ShapeMapLayer& layer = addShapeLayer(false);
    layer.addShape(boxShape(0, 350, 800, 500, {SHAPE_WATER}));
    // Both boxes are water; the second's surface at 300 is above the first's at 350 and is taken.
    // It is also a portal to the stack labelled 4242, which is how zoneLevel finds elsewhere.
    layer.addShape(boxShape(0, 300, 800, 500, {SHAPE_WATER | SHAPE_PORTAL, 191, 0, 0, 4242}));
    place(ball(), 400, 380);
    start();
    Body2DActor& a = *actor(0);
    EXPECT_TRUE(a.inWater());
    EXPECT_FLOAT_EQ(300.0f, a.waterLevel());
    // 300 pixels are 3 metres at 100 pixels per metre.
    EXPECT_FLOAT_EQ(3.0f, a.waterLevelMetres());
    EXPECT_EQ(&elsewhere, a.zoneLevel());
    EXPECT_TRUE(a.underWater());
    EXPECT_EQ(G2::Game::m_game_time, a.submergedSince());

    // Out of the water: the level reads "none".
    Physics::setTransform(*a.body(), {4.0f, 1.0f}, 0.0f);
    frame();
    EXPECT_FALSE(a.inWater());
    EXPECT_TRUE(a.wasInWater());
    EXPECT_EQ(nullptr, a.zoneLevel());
    // With no water the level reads kNoWaterLevel, converted back to pixels.
    EXPECT_FLOAT_EQ(kNoWaterLevel / 0.01f, a.waterLevel());
    elsewhere.setLevelLabel(0);
}

TEST_F(BodyTest, ABoxFloatsAtTheSurface)
{
    G2::ShapeMapLayer& layer = addShapeLayer(false);
    layer.addShape(boxShape(0, 300, 800, 500, {SHAPE_WATER}));
    // Buoyancy is "densidad agua " x the area below the surface, against a
    // weight of density x area x gravity: a density of 0.1 floats about half
    // under, its centre near the surface whichever way it turns.
    std::vector<ShapePtr> crate;
    crate.push_back(boxShape(-20, -30, 20, 30, {0, 191, 0, 1}));
    place(character(std::move(crate)), 400, 250);
    start();
    Body2DActor& a = *actor(0);
    frame(300);
    EXPECT_TRUE(a.inWater());
    EXPECT_FALSE(a.underWater());
    const GameParameters& water = gameParameters();
    // The share under water is density × gravity over water density; it must stay below 1 for the
    // box to float.
    const float underShare = 0.1f * float(water.gravedad) / water.water_density;
    ASSERT_LT(underShare, 1.0f);
    // After 300 frames the box has settled with its centre within 2 px of the surface and nearly
    // no vertical speed.
    EXPECT_NEAR(300.0f, a.position().y, 2.0f);
    EXPECT_LT(std::fabs(velocity(a).y), 0.05f);
}

TEST_F(BodyTest, FloatingAndSwimmingActorsInWater)
{
    G2::ShapeMapLayer& layer = addShapeLayer(false);
    layer.addShape(boxShape(0, 100, 800, 500, {SHAPE_WATER}));
    place(ball(G2::ACTOR_FLOATING), 200, 300);
    place(ball(G2::ACTOR_SWIMMING | G2::ACTOR_ROTATING), 600, 300);
    start();
    Body2DActor& floating = *actor(0);
    Body2DActor& swimming = *actor(1);
    setVelocity(floating, {1.0f, 0.5f});
    // Turned to 1 rad and spinning at 2 rad/s, the swimming ball must be back at angle 0 after one
    // frame.
    Physics::setTransform(*swimming.body(), Physics::bodyPosition(*swimming.body()), 1.0f);
    Physics::setAngularVelocity(*swimming.body(), 2.0f);
    frame();
    EXPECT_TRUE(floating.inWater());
    EXPECT_FLOAT_EQ(1.0f, velocity(floating).x) << "no drag";
    EXPECT_NEAR(0.5f, velocity(floating).y, 1e-5f) << "no buoyancy either";
    EXPECT_EQ(0.0f, swimming.angle()) << "kept upright while in water";
}

TEST_F(BodyTest, ProtagonistsTakeTheFourSlots)
{
    std::vector<ShapePtr> shapes;
    shapes.push_back(circleShape(0, 0, 10));
    Body2DCharacter& hero = character(std::move(shapes), G2::ACTOR_ROTATING, true);
    for (int i = 0; i < 5; ++i)
        place(hero, int16_t(100 + 100 * i), 100);
    start();
    std::vector<Body2DActor*> all = actors();
    ASSERT_EQ(5u, all.size());
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(all[size_t(i)], world.protagonist(i));
        EXPECT_EQ(i, all[size_t(i)]->playerSlot());
    }
    EXPECT_EQ(0, all[4]->playerSlot()) << "the fifth has no slot of its own";

    const float at[3] = {300.0f, 50.0f, 0.0f};
    // A child spawned by the third protagonist reports its owner's slot but does not replace it in
    // the world's table.
    auto* child = TollbeckScript::tagCast<Body2DActor>(world.spawnActor(&hero, all[2], at, 0));
    ASSERT_NE(nullptr, child);
    EXPECT_EQ(2, child->playerSlot()) << "shares its owner's";
    EXPECT_EQ(all[2], world.protagonist(2));

    // A protagonist that dies leaves its slot.
    all[1]->kill();
    // The slot is empty after the next frame, and the others are unchanged.
    frame();
    EXPECT_EQ(nullptr, world.protagonist(1));
    EXPECT_EQ(all[0], world.protagonist(0));

    // Every start empties the slots.
    world.setView(nullptr);
    world.clearFlags(G2::WORLD_STARTED);
    world.start();
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(nullptr, world.protagonist(i));
    // Index 4 is past the four slots and answers null.
    EXPECT_EQ(nullptr, world.protagonist(4));
}

TEST_F(BodyTest, TouchingListsFollowTheContactsBetweenActors)
{
    Body2DCharacter& thing = ball();
    // Two balls stacked at 488 and 460; after 20 frames the upper one rests on the lower.
    place(thing, 400, 488);
    place(thing, 400, 460);
    start();
    frame(20);
    Body2DActor& low = *actor(0);
    Body2DActor& high = *actor(1);
    ASSERT_EQ(std::vector<Body2DActor*>{&high}, low.touching());
    ASSERT_EQ(std::vector<Body2DActor*>{&low}, high.touching());
    EXPECT_NE(0u, high.contactFlags() & BODY_ON_GROUND) << "standing on the other";

    float distance = 0.0f;
    EXPECT_EQ(&high, high.findNearest(&thing, &distance)) << "itself first";
    EXPECT_EQ(0.0f, distance);
    EXPECT_NEAR(0.2f, low.distanceTo(&high), 0.01f);
    std::vector<ShapePtr> none;
    Body2DCharacter& other = character(std::move(none));
    // A character with no actors gives null, and the distance is set to 1e8.
    EXPECT_EQ(nullptr, low.findNearest(&other, &distance));
    EXPECT_EQ(1e8f, distance);

    low.kill();
    frame();
    EXPECT_TRUE(high.touching().empty()) << "the body's end ended its contacts";
}

TEST_F(BodyTest, ProtagonistsShowTheirContactMarks)
{
    std::vector<ShapePtr> shapes;
    shapes.push_back(circleShape(0, 0, 10));
    place(character(std::move(shapes), G2::ACTOR_ROTATING, true), 300, 100);
    start();
    // The first two characters of the display's status text are contact marks; both read '-'
    // before any contact.
    EXPECT_EQ('-', G2::DisplayLayer::fpsText()[0]);
    EXPECT_EQ('-', G2::DisplayLayer::fpsText()[1]);
    frame(40);
    EXPECT_EQ('-', G2::DisplayLayer::fpsText()[0]) << "no ground sensor";
    EXPECT_EQ('#', G2::DisplayLayer::fpsText()[1]);
}

TEST_F(BodyTest, ShapesOutsideTheLevelAreNotMadeAndEmptyShapesMakeStaticBodies)
{
    std::vector<ShapePtr> shapes;
    shapes.push_back(circleShape(0, 0, 10));
    shapes.push_back(circleShape(0, -200, 10)); // above the map's top
    place(character(std::move(shapes)), 300, 100);
    std::vector<ShapePtr> light;
    light.push_back(circleShape(0, 0, 10, {0, 191, 0, 0}));
    Body2DCharacter& still = character(std::move(light));
    // Density 0 on its only shape makes the body static.
    still.shapeLayer().shapeAt(0)->density = 0;
    place(still, 500, 100);
    start();
    int32_t made = 0;
    // Counts the physics shapes made for the first actor; the one above the map was not made.
    for (Physics::Shape* s = Physics::firstShape(*actor(0)->body()); s; s = Physics::nextShape(*s))
        ++made;
    EXPECT_EQ(1, made);
    EXPECT_TRUE(Physics::isStatic(*actor(1)->body()));
    frame(5);
    // The static body does not fall: its y stays 100 after five frames.
    EXPECT_EQ(100.0f, actor(1)->position().y);
}

TEST_F(BodyTest, MoviesFaceTheWayTheBodyMovesAndTurnOnReversal)
{
    Body2DCharacter& thing = ball();
    // One frame each (an image item without picture will do).
    G2::Character frameItem;
    std::vector<std::unique_ptr<G2::SmartMovie>> movies;
    // Five one-frame movies for action 1, views 1 to 5; movieOf maps a view number to its movie.
    for (uint16_t view = 1; view <= 5; ++view) {
        movies.push_back(std::make_unique<G2::SmartMovie>());
        movies.back()->m_action = 1;
        movies.back()->m_view = view;
        movies.back()->images().push_back(&frameItem);
        thing.movies().push_back(movies.back().get());
    }
    auto movieOf = [&](int view) { return static_cast<G2::Movie*>(movies[size_t(view - 1)].get()); };
    place(thing, 400, 100);
    start();
    Body2DActor& a = *actor(0);

    setVelocity(a, {-2.0f, 0.0f});
    a.setMovie(1, 0, true);
    EXPECT_EQ(BODY_VIEW_LEFT, a.view());
    EXPECT_EQ(movieOf(BODY_VIEW_LEFT), a.cursor().movie());

    // Reversing within the action plays the turn, the new side behind it.
    setVelocity(a, {2.0f, 0.0f});
    // Moving right after left within the same action plays the turn movie now and queues the right
    // view behind it.
    a.setMovie(1, 0, true);
    EXPECT_EQ(movieOf(BODY_VIEW_TURN_RIGHT), a.cursor().movie());
    EXPECT_EQ(movieOf(BODY_VIEW_RIGHT), a.cursor().queued());
    EXPECT_EQ(BODY_VIEW_RIGHT, a.view());

    setVelocity(a, {0.2f, 0.0f});
    a.setMovie(1, 0, false);
    EXPECT_EQ(BODY_VIEW_FRONT, a.view()) << "slow: front, queued";
    EXPECT_EQ(movieOf(BODY_VIEW_FRONT), a.cursor().queued());
    a.setMovie(1, BODY_VIEW_LEFT, true);
    EXPECT_EQ(movieOf(BODY_VIEW_LEFT), a.cursor().movie()) << "a view given is taken as it is";
    // The local vector owns the movies while the character holds raw pointers to them, so the
    // world finishes and both lists are emptied before the locals go.
    world.finish();
    thing.movies().clear();
    for (auto& movie : movies)
        movie->images().clear();
}

TEST_F(BodyTest, AttachedBodiesSitOnTheirOwnerAndFollowIt)
{
    Body2DCharacter& thing = ball();
    place(thing, 400, 100);
    start();
    Body2DActor& owner = *actor(0);
    const float at[2] = {0.0f, 0.0f};
    auto* carried = TollbeckScript::tagCast<Body2DActor>(world.spawnActor(&thing, &owner, at, 0));
    ASSERT_NE(nullptr, carried);
    // Owner moved to (400, 100) px at an angle of 0.5 rad.
    Physics::setTransform(*owner.body(), {4.0f, 1.0f}, 0.5f);

    // The owner faces front: VIEW puts the offset's x at 0.
    carried->setAttachment(30.0f, -20.0f, 0.25f, G2::ATTACH_VIEW | G2::ATTACH_ORIENTATION);
    // VIEW with a front-facing owner drops the x offset, leaving (400, 100 − 20).
    EXPECT_FLOAT_EQ(400.0f, carried->position().x);
    EXPECT_FLOAT_EQ(80.0f, carried->position().y);
    EXPECT_NEAR(0.5f + 3.14159265f / 2.0f, carried->angle(), 1e-5f);
    carried->setAttachment(30.0f, -20.0f, 0.0f, 0);
    // Without flags the whole offset applies: x is 400 + 30.
    EXPECT_FLOAT_EQ(430.0f, carried->position().x);

    carried->setAttachment(30.0f, 0.0f, 0.0f, G2::ATTACH_FOLLOW);
    EXPECT_TRUE(carried->hasActorFlags(G2::ACTOR_FOLLOW_OWNER));
    frame(3);
    EXPECT_EQ(owner.position().x, carried->position().x) << "on the owner itself from then on";
    EXPECT_EQ(owner.position().y, carried->position().y);
    EXPECT_EQ(owner.angle(), carried->angle());
}

TEST_F(BodyTest, NonPhysicsWorldsMakeNoBodyActors)
{
    Body2DCharacter& thing = ball();
    // A world built with nullptr as its first argument has no physics; createActor answers null
    // for it and for no world at all.
    G2::World plain(nullptr, &store);
    const float at[2] = {10.0f, 20.0f};
    EXPECT_EQ(nullptr, thing.createActor(&plain, nullptr, at, 0));
    EXPECT_EQ(nullptr, thing.createActor(nullptr, nullptr, at, 0));
}

} // namespace
