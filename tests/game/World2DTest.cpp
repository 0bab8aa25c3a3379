// The physics world: its step, the level it builds from the map, the
// placements it spawns, its camera and its drawing.

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "PhysicsFixture.h"
#include "engine/Camera.h"
#include "engine/DisplayLayer.h"
#include "engine/Game.h"
#include "engine/maps/ImageMapLayer.h"
#include "game/GameMachine.h"
#include "game/MapShapes.h"
#include "game/TypeRegistration.h"
#include "game/WorldValues.h"
#include "platform/Rect.h"
#include "script/AttributeController.h"
#include "script/Item.h"
#include "script/Prototype.h"
#include "support/RecordingCanvas.h"

using namespace PhysicsTest;

namespace {

// The expected cases follow dt = tick × scale / 1000 and iterations = 600 × dt, clamped to 1..200.
// For example 40 × 1.5 gives 0.06 and 36, 1000 × 10 gives dt 10 with iterations capped at 200, and
// a negative or NaN scale gives dt 0 with one iteration.
TEST(PhysicsStep, TimeStepAndIterationsComeFromTickAndSpeed)
{
    struct Case {
        uint32_t tick;
        double scale;
        float dt;
        int32_t iterations;
    };
    const Case cases[] = {
        {40, 1.5, 0.06f, 36},   {40, 1.0, 0.04f, 24},  {20, 1.0, 0.02f, 12},
        {1, 0.01, 0.00001f, 1}, {40, -1.0, 0.0f, 1},   {1000, 10.0, 10.0f, 200},
        {40, std::numeric_limits<double>::quiet_NaN(), 0.0f, 1},
    };
    for (const Case& c : cases) {
        const PhysicsStep step = physicsStepFor(c.tick, c.scale);
        EXPECT_EQ(c.dt, step.dt) << c.tick << " x " << c.scale;
        EXPECT_EQ(c.iterations, step.iterations) << c.tick << " x " << c.scale;
    }
}

// Distances up to the minimum come back as they are (0, 10, 12), larger ones rise slower than the
// distance (100 gives 18), and the result never passes the maximum. 31178 and 31179 both give 250,
// and raising the maximum to 100000 lets 40000 reach 283.
TEST(PhysicsStep, CameraApproachesWithBrakingSpeed)
{
    struct Case {
        int32_t min, max, distance, speed;
    };
    const Case cases[] = {{12, 250, 10, 10},    {12, 250, 40000, 250}, {12, 250, 100, 18},
                          {12, 250, 12, 12},    {12, 250, 31178, 250}, {12, 250, 31179, 250},
                          {12, 250, 0, 0},      {12, 100000, 40000, 283}, {12, 100000, 2000000000, 63245}};
    for (const Case& c : cases)
        EXPECT_EQ(c.speed, approachSpeed(c.min, c.max, c.distance)) << c.distance;
}

// The points are scaled by 0.01 and their order reversed: (10,20),(30,20),(10,60) become
// (0.1,0.6),(0.3,0.2),(0.1,0.2).
TEST(MapShapes, PolygonsAreReversedAndBoxesGoRoundFromTheTopRight)
{
    const ShapePoint points[3] = {{10, 20}, {30, 20}, {10, 60}};
    ShapePtr polygon = makePolygonShape(points, 3);
    Physics::PolygonDef def;
    ASSERT_TRUE(polygonOfRecord(*polygon, 0.01f, def));
    ASSERT_EQ(3, def.vertexCount);
    const Point2F reversed[3] = {{0.1f, 0.6f}, {0.3f, 0.2f}, {0.1f, 0.2f}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(reversed[i].x, def.vertices[i].x) << i;
        EXPECT_FLOAT_EQ(reversed[i].y, def.vertices[i].y) << i;
    }

    // Corners given in any order.
    ShapePtr box = makeBoxShape(50, 40, -10, 20);
    // The box's corners are sorted to x -10..50 and y 20..40, then listed from (50,20) round
    // through (50,40), (-10,40) and (-10,20).
    ASSERT_TRUE(polygonOfRecord(*box, 0.01f, def));
    ASSERT_EQ(4, def.vertexCount);
    const Point2F corners[4] = {{0.5f, 0.2f}, {0.5f, 0.4f}, {-0.1f, 0.4f}, {-0.1f, 0.2f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(corners[i].x, def.vertices[i].x) << i;
        EXPECT_FLOAT_EQ(corners[i].y, def.vertices[i].y) << i;
    }
    // A circle has no polygon, so the conversion fails.
    EXPECT_FALSE(polygonOfRecord(*makeCircleShape(0, 0, 5), 0.01f, def));
}

class WorldLevelTest : public LevelTest {};

TEST_F(WorldLevelTest, LevelShapesGetTheirLayerWordAndZonesBecomeSensors)
{
    // The argument true makes this a zone layer. Its shape is checked at 510 for the 0x18 kind
    // bits and for layer index 1 in its reserved field.
    G2::ShapeMapLayer& zones = addShapeLayer(true);
    zones.addShape(boxShape(100, 100, 200, 200));
    // A polygon whose repeated point normalisation removes.
    const ShapePoint points[4] = {{300, 300}, {400, 300}, {400, 300}, {300, 400}};
    shapes().addShape(makePolygonShape(points, 4));
    // Cleared here, so the isModified check after start shows that the normalisation itself marked
    // the layer.
    shapes().setModified(false);
    // Far outside the map's limits: the level bounds take it in.
    shapes().addShape(boxShape(-900, 0, -850, 10));
    start();

    EXPECT_EQ(0x18, zones.shapeAt(0)->kindBits & 0x18);
    EXPECT_EQ(1, zones.shapeAt(0)->reserved) << "the zone layer is the map's second layer";
    EXPECT_EQ(0, shapes().shapeAt(0)->reserved);
    // The doubled (400,300) is dropped, leaving 3 vertices.
    EXPECT_EQ(3, shapes().shapeAt(1)->polygon.count);
    EXPECT_TRUE(shapes().isModified());
    // The level bounds grow from the map's 800 × 600 to take in the box at x -900.
    const PixelBox bounds = world.levelBounds();
    EXPECT_EQ(-900, bounds.x0);
    EXPECT_EQ(0, bounds.y0);
    EXPECT_EQ(800, bounds.x1);
    EXPECT_EQ(600, bounds.y1);
    ASSERT_NE(nullptr, world.physics());
    int32_t groundShapes = 0;
    for (Physics::Shape* s = Physics::firstShape(*world.physics()->groundBody()); s; s = Physics::nextShape(*s))
        ++groundShapes;
    EXPECT_EQ(4, groundShapes);
}

TEST_F(WorldLevelTest, EachFrameStepsThePeriodTheMainLoopRuns)
{
    GameTest::registerTreePrototypes();
    registerGameMachineTypes(GameTest::sharedContext());
    // A GameMachine item whose attributes are set from text, the same way a script would set them.
    TollbeckScript::Item* game = TollbeckScript::Prototype::find("GameMachine")->newItem(nullptr, "Juego", nullptr);
    auto set = [game](const char* name, const char* text) {
        const int32_t i = game->findAttribute(name);
        ASSERT_NE(-1, i) << name;
        game->attributeController(i)->setFromText(game, game->attributeContext(i), text);
    };
    // Weak gravity keeps a second's fall below the speed limit of one step.
    set("gravedad", "0.1");
    struct Case {
        const char* tick;
        float seconds; // of the frame period
    };
    // Out of range, the main loop runs 1 ms or 1000 ms frames: the physics
    // must neither stand still nor run ahead of them.
    for (const Case& c : {Case{"0", 0.001f}, Case{"40", 0.04f}, Case{"5000", 1.0f}}) {
        SCOPED_TRACE(c.tick);
        set("tick", c.tick);
        clearMap();
        // A floor far below keeps the falling ball inside the level's bounds.
        addShapeLayer(false).addShape(boxShape(0, 20000, 800, 20020));
        place(ball(), 400, 100);
        start();
        // The velocity change over one frame must equal gravity × frame seconds ×
        // physicsTimeScale(). A tick of 0 is treated as a 1 ms frame and 5000 as a 1 s frame,
        // within 1%.
        const float before = Physics::linearVelocity(*actor(0)->body()).y;
        frame();
        const float after = Physics::linearVelocity(*actor(0)->body()).y;
        const float expected = 0.1f * c.seconds * float(physicsTimeScale());
        EXPECT_NEAR(expected, after - before, expected * 0.01f);
        // Finishing the world lets the next case rebuild the level with the new tick.
        world.finish();
    }
    set("tick", "40");
    set("gravedad", "9.8");
    game->release();
}

TEST_F(WorldLevelTest, PlacementsFollowTheSceneAndTheDifficulty)
{
    Body2DCharacter& thing = ball();
    struct Case {
        uint32_t flags;
        uint32_t scenes;
    };
    // Scenes are a bit mask: 0x4 is scene 2, matching setSceneMask(1u << 2) below.
    const Case placements[] = {
        {0, 0},                                                   // 0: always
        {0, 0x4},                                                 // 1: scene 2 only
        {G2::ActorMapLayer::ENTRY_EASY, 0},                       // 2: locked levels only
        {G2::ActorMapLayer::ENTRY_HARD, 0},                       // 3: unlocked levels only
        {G2::ActorMapLayer::ENTRY_EASY | G2::ActorMapLayer::ENTRY_HARD, 0}, // 4: either
    };
    for (int i = 0; i < 5; ++i)
        place(thing, int16_t(100 + 50 * i), 100, placements[i].flags, placements[i].scenes);
    map.setUid(0x1234, 0x5678);

    auto spawnedXs = [&] {
        std::vector<int> xs;
        for (Body2DActor* a : actors())
            xs.push_back(int(std::lround(a->position().x)));
        return xs;
    };
    // No profile: the level reads as locked, so the easy placements come.
    world.setSceneMask(1u << 2);
    start();
    EXPECT_EQ((std::vector<int>{100, 150, 200, 300}), spawnedXs());

    ProfileHome home;
    UserProfile profile;
    world.setPlayerRules(&profile);
    profile.setLevelLocked(0x1234, 0x5678, false);
    // With the level unlocked and scene 0, placements 0, 3 and 4 spawn, at x 100, 250 and 300.
    world.setSceneMask(1u << 0);
    start();
    EXPECT_EQ((std::vector<int>{100, 250, 300}), spawnedXs());
    world.finish();
    // The rules are detached before the local profile goes out of scope.
    world.setPlayerRules(nullptr);
}

TEST_F(WorldLevelTest, StartResetsTheLevelOncePerDrawnFrame)
{
    Body2DCharacter& thing = ball();
    place(thing, 100, 100);
    map.setRandSeed(77);
    map.setPlayable(false);
    world.viewSettings().m_map_position[0] = 12;
    world.viewSettings().m_map_position[1] = -3;
    // The jump force is set so the test can show that start resets it to 0.
    setJumpForce(9);
    start();
    ASSERT_EQ(1u, actors().size());
    // The map is not playable, so input stays off.
    EXPECT_FALSE(world.inputEnabled());
    EXPECT_EQ(0, jumpForce());
    int32_t origin[2];
    map.getOrg2(origin);
    EXPECT_EQ(12, origin[0]);
    EXPECT_EQ(-3, origin[1]);
    EXPECT_GT(actor(0)->position().y, 100.0f) << "the start steps once";

    // Started and not drawn: a second start keeps the level as it is.
    Body2DActor* first = actor(0);
    // While WORLD_STARTED is set, start keeps the level as it is, down to the same actor object.
    world.start();
    EXPECT_EQ(first, actor(0));
    // Clearing the mark lets start rebuild the level, again with one actor and a physics world.
    world.clearFlags(G2::WORLD_STARTED);
    world.start();
    ASSERT_EQ(1u, actors().size());
    EXPECT_NE(nullptr, world.physics());

    // Without a map only the resets happen.
    world.setView(nullptr);
    world.clearFlags(G2::WORLD_STARTED);
    world.start();
    EXPECT_TRUE(actors().empty());
    EXPECT_EQ(nullptr, world.physics());
    world.update();
}

// Records what the world asks of the demos.
class SessionDouble : public LevelDemoSession {
public:
    // picks and takesOver decide what the world is told. The finish sets the demo flag, so the
    // test can see that a finish was reported.
    bool loadPickedDemo(TollbeckScript::Condition*) override
    {
        calls.push_back("picked");
        return picks;
    }
    bool levelStarted(G2::MapStack&) override
    {
        calls.push_back("started");
        return takesOver;
    }
    bool levelFinished(G2::MapStack&) override
    {
        calls.push_back("finished");
        setDemoPlayed(true);
        return false;
    }
    std::vector<std::string> calls;
    bool picks = false;
    bool takesOver = false;
};

// Recordable level 7:8 with zoom minimum 0.5 and step 0.5: one zoom-out press takes the zoom from
// 1.0 to 0.5.
TEST_F(WorldLevelTest, RecordableLevelsRememberTheirZoomAndTellTheDemos)
{
    ProfileHome home;
    UserProfile profile;
    world.setPlayerRules(&profile);
    SessionDouble session;
    world.setDemoSession(&session);
    map.setUid(7, 8);
    map.setRecordable(true);
    world.viewSettings().m_zoom_min = 0.5f;
    world.viewSettings().m_zoom_step = 0.5f;
    // Set beforehand, so the test can show that a recordable start clears the flag.
    setDemoPlayed(true);

    world.setView(&map);
    world.activate(nullptr);
    EXPECT_FALSE(demoPlayed()) << "a recordable start clears it";
    EXPECT_EQ(1.0f, world.zoom());
    G2::Game::m_keys_pressed = ZOOM_OUT;
    world.updateView(TKAL::Rect{0, 0, 100, 100}, 0);
    G2::Game::m_keys_pressed = 0;
    EXPECT_EQ(0.5f, world.zoom());
    // Deactivating stores the zoom in the profile, ends the demo with levelFinished (which sets
    // the flag again) and drops the physics.
    world.deactivate();
    EXPECT_TRUE(profile.isLevelZoomed(7, 8));
    EXPECT_TRUE(demoPlayed());
    EXPECT_EQ(nullptr, world.physics());

    world.clearFlags(G2::WORLD_STARTED);
    // The profile says the level was left zoomed out, so the next start begins at 0.5.
    world.activate(nullptr);
    EXPECT_TRUE(world.zoomedOut()) << "left zoomed out, started zoomed out";
    EXPECT_EQ(0.5f, world.zoom());
    world.finish();

    // Recording or playback shows the level unzoomed.
    session.takesOver = true;
    world.clearFlags(G2::WORLD_STARTED);
    world.activate(nullptr);
    EXPECT_FALSE(world.zoomedOut());
    EXPECT_EQ(1.0f, world.zoom());
    world.finish();
    // Each of the three activations logs picked, started and finished, in that order.
    EXPECT_EQ((std::vector<std::string>{"picked", "started", "finished", "picked", "started", "finished", "picked",
                                        "started", "finished"}),
              session.calls);

    // A screen opened by a demo pick plays the catalogue's selection.
    G2::MapStack other(&store);
    setSelectedLevel(&other);
    // A demo pick makes the world show the selected level instead of its own map.
    session.picks = true;
    world.clearFlags(G2::WORLD_STARTED);
    world.activate(nullptr);
    EXPECT_EQ(&other, world.map());
    setSelectedLevel(nullptr);
    world.finish();
    // Restores the fixture's map as the view for the rest of the test.
    world.setView(&map);

    // Every start is told, so that a recording cut short knows what comes
    // after it; only a recordable level's finish is.
    map.setRecordable(false);
    session.picks = false;
    session.calls.clear();
    world.clearFlags(G2::WORLD_STARTED);
    world.activate(nullptr);
    world.finish();
    // The level is not recordable, so no "finished" is logged.
    EXPECT_EQ((std::vector<std::string>{"picked", "started"}), session.calls);
    world.setDemoSession(nullptr);
    world.setPlayerRules(nullptr);
}

// The player's record as the world sees it: one unlocked level, the levels
// left zoomed out, and every question and change in order.
class RulesDouble : public PlayerRules {
public:
    void normaliseCurrentItem() override { calls.push_back("normalise"); }
    void discardLevelChanges() override { calls.push_back("discard"); }
    // A level counts as unlocked only when its uid equals unlocked.
    bool isLevelLocked(uint32_t low, uint32_t high) override
    {
        calls.push_back("locked " + uid(low, high));
        return !(unlocked == LevelUid{low, high});
    }
    bool isLevelZoomed(uint32_t low, uint32_t high) override
    {
        calls.push_back("zoomed " + uid(low, high));
        return zoomed.count(uid(low, high)) != 0;
    }
    void setLevelZoomed(uint32_t low, uint32_t high, bool on) override
    {
        calls.push_back((on ? "zoom " : "unzoom ") + uid(low, high));
        if (on)
            zoomed.insert(uid(low, high));
        else
            zoomed.erase(uid(low, high));
    }
    void setDemoMode(bool on) override { calls.push_back(on ? "demo on" : "demo off"); }

    // Formats a uid pair as "low:high", for example "7:8", which the call log and the zoom set
    // both use.
    static std::string uid(uint32_t low, uint32_t high) { return std::to_string(low) + ":" + std::to_string(high); }

    std::vector<std::string> calls;
    LevelUid unlocked;
    std::set<std::string> zoomed;
};

TEST_F(WorldLevelTest, ThePlayerRulesChooseThePlacementsAndKeepTheZoom)
{
    RulesDouble rules;
    world.setPlayerRules(&rules);
    Body2DCharacter& thing = ball();
    place(thing, 100, 100, G2::ActorMapLayer::ENTRY_EASY);
    place(thing, 200, 100, G2::ActorMapLayer::ENTRY_HARD);
    map.setUid(7, 8);
    map.setRecordable(true);
    world.viewSettings().m_zoom_min = 0.5f;
    world.viewSettings().m_zoom_step = 0.5f;
    auto spawnedX = [&] { return actors().size() == 1 ? int(std::lround(actor(0)->position().x)) : -1; };

    // Locked: the easy placement; zoomed out when left, remembered.
    world.setView(&map);
    world.activate(nullptr);
    EXPECT_EQ(100, spawnedX());
    EXPECT_FALSE(world.zoomedOut());
    G2::Game::m_keys_pressed = ZOOM_OUT;
    world.updateView(TKAL::Rect{0, 0, 100, 100}, 0);
    G2::Game::m_keys_pressed = 0;
    world.deactivate();
    // The expected order on activate is locked, zoomed, normalise; deactivate then gives discard,
    // demo off and finally the stored zoom.
    EXPECT_EQ((std::vector<std::string>{"locked 7:8", "zoomed 7:8", "normalise", "discard", "demo off", "zoom 7:8"}),
              rules.calls);

    // Unlocked: the hard placement, started zoomed out as it was left.
    rules.calls.clear();
    rules.unlocked = {7, 8};
    world.clearFlags(G2::WORLD_STARTED);
    world.activate(nullptr);
    EXPECT_EQ(200, spawnedX());
    // The level was left zoomed out in the first round, so it starts at 0.5. It is left zoomed out
    // again, which logs the same sequence.
    EXPECT_TRUE(world.zoomedOut());
    EXPECT_EQ(0.5f, world.zoom());
    world.deactivate();
    EXPECT_EQ((std::vector<std::string>{"locked 7:8", "zoomed 7:8", "normalise", "discard", "demo off", "zoom 7:8"}),
              rules.calls);

    // Without rules: locked and unzoomed, and nothing is asked.
    rules.calls.clear();
    world.setPlayerRules(nullptr);
    world.clearFlags(G2::WORLD_STARTED);
    world.activate(nullptr);
    // With no rules the level counts as locked and unzoomed: the easy placement at 100, and
    // nothing is logged.
    EXPECT_EQ(100, spawnedX());
    EXPECT_FALSE(world.zoomedOut());
    world.deactivate();
    EXPECT_TRUE(rules.calls.empty());
}

TEST_F(WorldLevelTest, LevelTimeCountsRealTime)
{
    start();
    frame();
    EXPECT_EQ(0u, levelTime());
    G2::Game::m_real_time += 2500; // a late frame
    frame();
    // The level time counts real time in whole tenths of a second: one 40 ms frame reads 0, and
    // 2500 ms plus two frames read 25.
    EXPECT_EQ(25u, levelTime()) << "2.5 s late and two frames of 40 ms";
}

TEST_F(WorldLevelTest, TheSameLevelStepsToTheSameBits)
{
    Body2DCharacter& thing = ball();
    std::vector<ShapePtr> boxes;
    boxes.push_back(boxShape(-15, -10, 15, 10));
    Body2DCharacter& crate = character(std::move(boxes));
    G2::ShapeMapLayer& pool = addShapeLayer(false);
    pool.addShape(boxShape(400, 300, 700, 500, {SHAPE_WATER}));
    pool.addShape(boxShape(0, 0, 300, 500, {SHAPE_FIELD, 100, 160}));
    // Six balls and six crates alternate, spread over a water zone and a field zone.
    for (int i = 0; i < 12; ++i)
        place(i % 2 ? crate : thing, int16_t(40 + 55 * i), int16_t(100 + (i * 37) % 150));

    auto run = [&] {
        start();
        frame(150);
        std::vector<float> bits;
        for (Body2DActor* a : actors()) {
            bits.push_back(a->position().x);
            bits.push_back(a->position().y);
            bits.push_back(a->angle());
        }
        world.finish();
        return bits;
    };
    const std::vector<float> first = run();
    const std::vector<float> second = run();
    // 12 actors × (x, y, angle) gives 36 floats.
    ASSERT_EQ(36u, first.size());
    ASSERT_EQ(first.size(), second.size());
    // The runs are compared with memcmp, so any bit difference fails, even where floats would
    // compare equal.
    EXPECT_EQ(0, std::memcmp(first.data(), second.data(), first.size() * sizeof(float)));
}

TEST_F(WorldLevelTest, ClampViewKeepsTheMapInViewAndCentresANarrowOne)
{
    start();
    struct Case {
        int32_t origin;
        int16_t viewWidth;
        int32_t clamped;
    };
    // Map 800 wide: with a 400 view the origin lies in [-400, 0]; with a
    // 1000 view the map is centred at 100.
    const Case cases[] = {{50, 400, 0}, {-500, 400, -400}, {-123, 400, -123}, {0, 1000, 100}, {-300, 1000, 100}};
    // The map is 800 wide. With a 400 view, 50 clamps to 0 and -500 to -400; with a 1000 view the
    // map is centred at (1000 − 800) / 2 = 100 whatever the origin.
    for (const Case& c : cases) {
        const int32_t origin[2] = {c.origin, 0};
        map.setOrg2(origin);
        world.clampView(TKAL::Rect{0, 0, c.viewWidth, 600}, 0);
        int32_t out[2];
        map.getOrg2(out);
        EXPECT_EQ(c.clamped, out[0]) << c.origin << " in " << c.viewWidth;
    }
}

TEST_F(WorldLevelTest, TheFollowCameraSnapsWhileTheTargetMovesAndEasesAfter)
{
    start();
    const TKAL::Rect view{0, 0, 200, 200};
    int32_t origin[2] = {0, 0};
    map.setOrg2(origin);
    world.setCameraMode(G2::CAMERA_PROTA);
    world.viewSettings().m_scroll_min_vel = 12.0f;
    world.viewSettings().m_scroll_max_vel = 30.0f;

    // The camera frame moves 6 pixels a frame: the origin snaps to it.
    float x = 500.0f;
    // While the rectangle moves, the origin snaps to the target, which puts the frame's right edge
    // at the view's right. For the first frame x is 506, so the origin is 200 − 516 = -316.
    for (int i = 0; i < 3; ++i) {
        world.commitView();
        x += 6.0f;
        const float min[2] = {x - 10.0f, 100.0f}, max[2] = {x + 10.0f, 120.0f};
        world.addViewRect(min, max);
        int32_t target[2];
        EXPECT_TRUE(world.cameraTarget(view, &target[0], &target[1]));
        world.updateView(view, 0);
        map.getOrg2(origin);
        EXPECT_EQ(target[0], origin[0]);
        EXPECT_EQ(int32_t(200 - (x + 10)), origin[0]) << "the frame's right side at the view's right";
    }

    // It rests: the origin eases toward a far target, at most 30 a frame.
    const int32_t far[2] = {-1000, 0};
    map.setOrg2(far);
    const float min[2] = {x - 10.0f, 100.0f}, max[2] = {x + 10.0f, 120.0f};
    // The rectangle is added twice without moving, so the target rests and the origin eases toward
    // it by at most the maximum speed: -1000 + 30 = -970.
    world.commitView();
    world.addViewRect(min, max);
    world.commitView();
    world.addViewRect(min, max);
    world.updateView(view, 0);
    map.getOrg2(origin);
    EXPECT_EQ(-970, origin[0]);

    // A user scroll holds the easing for the scroll pause.
    world.viewSettings().m_user_scroll = 4;
    world.viewSettings().m_scroll_pause = 1500.0f;
    G2::Game::m_keys_current = VIEW_LEFT;
    world.commitView();
    world.addViewRect(min, max);
    world.updateView(view, 0);
    map.getOrg2(origin);
    EXPECT_EQ(-936, origin[0]) << "eased by 30, then scrolled by 4";
    EXPECT_EQ(G2::Game::m_game_time + 1500, world.scrollPauseUntil());
    G2::Game::m_keys_current = 0;
    world.commitView();
    world.addViewRect(min, max);
    world.updateView(view, 0);
    map.getOrg2(origin);
    EXPECT_EQ(-936, origin[0]) << "no easing during the pause";

    // Paused worlds keep their camera.
    world.setPaused(1);
    world.setCameraMode(G2::CAMERA_HARD);
    world.addViewRect(min, max);
    world.updateView(view, 0);
    map.getOrg2(origin);
    EXPECT_EQ(-936, origin[0]);
}

TEST_F(WorldLevelTest, ZoomEasesToItsMinimumAndBack)
{
    start();
    world.viewSettings().m_zoom_step = 0.25f;
    world.viewSettings().m_zoom_min = 0.6f;
    const TKAL::Rect view{0, 0, 200, 200};
    // The first press starts the zoom-out: 1.0 − 0.25 = 0.75, then the next update goes to the 0.6
    // minimum.
    G2::Game::m_keys_pressed = ZOOM_OUT;
    world.updateView(view, 0);
    G2::Game::m_keys_pressed = 0;
    EXPECT_TRUE(world.zoomedOut());
    EXPECT_FLOAT_EQ(0.75f, world.zoom());
    world.updateView(view, 0);
    EXPECT_FLOAT_EQ(0.6f, world.zoom());
    // A second press reverses it: 0.6 + 0.25 = 0.85, then 1.0 on the next update, and the world no
    // longer counts as zoomed out.
    G2::Game::m_keys_pressed = ZOOM_OUT;
    world.updateView(view, 0);
    G2::Game::m_keys_pressed = 0;
    world.updateView(view, 0);
    EXPECT_FALSE(world.zoomedOut());
    EXPECT_FLOAT_EQ(1.0f, world.zoom());
}

// Records the order of draws: image layers and actors log their names.
class LoggedImageLayer : public G2::ImageMapLayer {
public:
    // Logs "L" followed by its z each time the layer is drawn.
    explicit LoggedImageLayer(std::vector<std::string>& log) : m_log(log) {}
    void draw(TKAL::Canvas&, int, int, bool) override { m_log.push_back("L" + std::to_string(getZ())); }

private:
    std::vector<std::string>& m_log;
};

class LoggedActor : public G2::Actor {
public:
    // Logs its z and the position it is drawn at, such as "A5@93,53".
    LoggedActor(G2::World* world, std::vector<std::string>& log, int32_t z) : Actor(world, nullptr, nullptr, 0), m_log(log)
    {
        setZ(z);
    }
    Point2F position() const override { return {0, 0}; }
    void draw(TKAL::Canvas*, int x, int y, int) override
    {
        m_log.push_back("A" + std::to_string(z()) + "@" + std::to_string(x) + "," + std::to_string(y));
    }

private:
    std::vector<std::string>& m_log;
};

TEST_F(WorldLevelTest, ActorsAreDrawnBetweenImageLayersByZ)
{
    std::vector<std::string> log;
    // The stack numbers its scenery layers; the level keeps these.
    map.addLayer(std::make_unique<LoggedImageLayer>(log));
    map.addLayer(std::make_unique<LoggedImageLayer>(log));
    map.layerAt(1)->setZ(10);
    map.layerAt(2)->setZ(20);
    const int32_t limits[4] = {0, 0, 300, 200};
    map.setLimits(limits);
    start();
    const int32_t origin[2] = {-7, 3};
    map.setOrg2(origin);
    // Created in the order z 25, 5, 15, 10.
    for (int32_t z : {25, 5, 15, 10})
        new LoggedActor(&world, log, z);
    for (G2::Node* child = world.firstChild(); child; child = child->nextSibling())
        child->setFlags(G2::NODE_NEEDS_REDRAW);

    UiFakes::RecordingCanvas canvas(TKAL::Rect{0, 0, 320, 240});
    canvas.begin(false);
    world.viewSettings().m_outside_color = 0xff123456;
    world.setFlags(G2::WORLD_STARTED);
    // Each actor is drawn at the draw offset (100, 50) plus the origin (-7, 3), which gives 93,53.
    world.draw(&canvas, 100, 50, 0);

    // Actors below the first layer come first; those from z 10 up to 20 follow L10 in creation
    // order (15 before 10); and z 25 follows L20.
    EXPECT_EQ((std::vector<std::string>{"A5@93,53", "L10", "A15@93,53", "A10@93,53", "L20", "A25@93,53"}), log);
    EXPECT_FALSE(world.hasFlags(G2::WORLD_STARTED)) << "drawing ends the started mark";
    for (G2::Node* child = world.firstChild(); child; child = child->nextSibling())
        EXPECT_FALSE(child->hasFlags(G2::NODE_NEEDS_REDRAW));
    // The canvas's matrix stack is back to its starting depth after the draw.
    EXPECT_EQ(0, canvas.matrixDepth());

    // The listener cross at the view's centre in map points, then the four
    // bands of the outside around the map's limits moved by the origin.
    float lx = 0, ly = 0;
    world.listenerPosition(&lx, &ly);
    // The listener sits at the centre (160, 120) of the 320 × 240 canvas, minus the origin.
    EXPECT_EQ(160.0f + 7.0f, lx);
    EXPECT_EQ(120.0f - 3.0f, ly);
    const std::vector<UiFakes::DrawCall> crosses = canvas.callsOf("polyline");
    ASSERT_EQ(2u, crosses.size());
    const std::vector<UiFakes::DrawCall> bands = canvas.callsOf("fillRect");
    ASSERT_EQ(4u, bands.size());
    // The map's limits (0, 0)–(300, 200) are moved by the origin (-7, 3). The four bands above,
    // left, right and below them each reach 1000 beyond those limits.
    const char* const expected[4] = {"-7,-997 300x1000", "-1007,-997 1000x2200", "293,-997 1000x2200",
                                     "-7,203 300x1000"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(expected[i], UiFakes::rectText(bands[size_t(i)].rect)) << i;
        EXPECT_EQ(0xff123456u, bands[size_t(i)].argb);
    }
}

} // namespace
