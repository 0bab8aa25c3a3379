// The world node: paths, actor queries, the map's seed and coordinates,
// activation, the current world and its teardown.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ActorFixture.h"
#include "engine/Game.h"
#include "engine/maps/MapStack.h"

namespace {

using namespace ActorFixture;
using G2::Game;
using G2::Node;

// Creates a child of parent, names it and returns it, so calls can nest: named(named(a, "x"), "b")
// builds a -> x -> b in one expression.
G2::Node* named(G2::Node* parent, const char* name)
{
    auto* node = new G2::Node(parent);
    node->setName(name);
    return node;
}

// Without deep, a dotted path matches one segment per level from the world's direct children, so
// "a.b" fails because a's child is x. A segment starting with * may match at any depth below, as
// "a.*b" reaches a.x.b. With deep set, the first segment may also match anywhere, so "z" finds
// q.a.z, yet "a" still returns the top-level a. A leading dot keeps the path at the direct
// children even when deep is set. A trailing dot, an empty path or a null path finds nothing.
TEST_F(ActorTest, FindPathFollowsDotsStarsAndDepth)
{
    // world: a { x { b } }, q { a { z } }, b
    Node* a = named(&world, "a");
    Node* xb = named(named(a, "x"), "b");
    Node* q = named(&world, "q");
    Node* qaz = named(named(q, "a"), "z");
    Node* b = named(&world, "b");

    // Each row holds a path, the deep flag and the node expected, with nullptr where the lookup
    // must fail. "*a.z" expects q.a.z because the top-level a has no child z, so the search goes
    // on to the a under q.
    const struct {
        const char* path;
        bool deep;
        Node* expected;
    } cases[] = {
        {"a", false, a},        {"a", true, a},          {"b", false, b},      {"a.b", false, nullptr},
        {"a.b", true, nullptr}, {"a.*b", false, xb},     {"a.x.b", false, xb}, {"z", false, nullptr},
        {"z", true, qaz},       {"*z", false, qaz},      {".z", true, nullptr}, {".a", true, a},
        {"q.a.z", false, qaz},  {"*a.z", false, qaz},    {"", true, nullptr},  {nullptr, true, nullptr},
        {"a.", true, nullptr},  {"nothing", true, nullptr},
    };
    // A null path is printed as "null" because inserting a null const char* into a stream is
    // undefined behaviour.
    for (const auto& c : cases)
        EXPECT_EQ(world.findPath(c.path, c.deep), c.expected) << (c.path ? c.path : "null") << " deep " << c.deep;
}

// The plain node is a child of the world but not an actor, so it is left out of every count: four
// actors, not five. The filters combine, and a null character or owner matches any; first owns
// both owned and second, so {&other, first} counts only owned.
TEST_F(ActorTest, QueriesLookAtActorChildrenOnly)
{
    TestCharacter other;
    named(&world, "plain node");
    TestActor* first = spawn(character, nullptr, 4);
    TestActor* owned = spawn(other, first, 5);
    TestActor* second = spawn(character, first, 4);
    TestActor* third = spawn(other, nullptr, 6);

    const struct {
        const Character* character;
        const Actor* owner;
        int32_t count;
    } counts[] = {{nullptr, nullptr, 4}, {&character, nullptr, 2}, {&other, nullptr, 2},
                  {nullptr, first, 2},   {&other, first, 1},       {&character, owned, 0}};
    for (const auto& c : counts)
        EXPECT_EQ(world.countActors(c.character, c.owner), c.count);

    // Both first and second carry label 4; the lookup is expected to return first, which was
    // spawned earlier.
    EXPECT_EQ(world.findByLabel(4), first);
    EXPECT_EQ(world.findByLabel(6), third);
    EXPECT_EQ(world.findByLabel(9), nullptr);
    // firstActor and nextActor walk the children in spawn order and keep only the given character,
    // so the walk from owned skips second and lands on third.
    EXPECT_EQ(world.firstActor(nullptr), first);
    EXPECT_EQ(world.firstActor(&other), owned);
    EXPECT_EQ(world.nextActor(owned, &other), third);
    EXPECT_EQ(world.nextActor(first, &character), second);
    EXPECT_EQ(world.nextActor(second, &character), nullptr);
    EXPECT_EQ(world.findActor(second), second);
    EXPECT_EQ(world.findActor(second, &other), nullptr);
    EXPECT_EQ(world.findActor(nullptr), nullptr);

    // An actor spawned in another world is not found here, and nextActor from it yields nullptr.
    World elsewhere(nullptr, nullptr);
    Actor* stranger = elsewhere.spawnActor(&character, nullptr, nullptr, 0);
    EXPECT_EQ(world.findActor(stranger), nullptr);
    EXPECT_EQ(world.nextActor(stranger, nullptr), nullptr);
    delete third;
    EXPECT_EQ(world.findActor(third), nullptr) << "a deleted actor is only compared";

    // The first call counts owned and second and leaves the owner alive. A repeat skips actors
    // already dead, and a null owner matches nothing.
    EXPECT_EQ(world.killOwnedBy(first), 2);
    EXPECT_EQ(world.killOwnedBy(first), 0) << "dead ones are not counted again";
    EXPECT_EQ(world.killOwnedBy(nullptr), 0);
    EXPECT_EQ(world.releaseOwnedBy(nullptr), 0);
    EXPECT_FALSE(first->hasFlags(G2::NODE_DEAD));
}

// The owner owns itself, and every actor here needs an owner. releaseOwnedBy counts and kills only
// the follower and skips the owner, even though the owner passes its own ownership test.
TEST_F(ActorTest, ReleaseSkipsTheOwnerItself)
{
    TestCharacter needy;
    needy.setActorFlags(G2::ACTOR_NEED_OWNER);
    TestActor* owner = spawn(needy);
    owner->setOwner(owner);
    TestActor* follower = spawn(needy, owner);
    EXPECT_EQ(world.releaseOwnedBy(owner), 1);
    EXPECT_FALSE(owner->hasFlags(G2::NODE_DEAD));
    EXPECT_TRUE(follower->hasFlags(G2::NODE_DEAD));
}

// The generator is advanced once before the map is attached, so an equal first value shows that
// setView reseeds from the map's seed 12345 instead of continuing. Detaching leaves the generator
// as it was, so its next value is the second of that sequence. Attaching the map again reseeds and
// yields the first value once more.
TEST_F(ActorTest, SetViewRestartsTheGeneratorFromTheMapsSeed)
{
    G2::MapStack map;
    map.setRandSeed(12345);
    world.randomGenerator()->next();
    world.setView(&map);
    EXPECT_EQ(world.map(), &map);
    Random expected;
    expected.setSeed(12345);
    const int32_t first = expected.next();
    EXPECT_EQ(world.randomGenerator()->next(), first);

    world.setView(nullptr);
    EXPECT_EQ(world.map(), nullptr);
    EXPECT_EQ(world.randomGenerator()->next(), expected.next()) << "detaching keeps the sequence";
    world.setView(&map);
    EXPECT_EQ(world.randomGenerator()->next(), first) << "the level replays its sequence";
}

// Game::m_view_rect is a static member, so this value stays in place for later tests in the
// process. With no map the view offset is ignored. With map origin (-100, 5) the screen point is
// 10 - 100 + 3 = -87 and 20 + 5 + 4 = 29, and screenToWorld takes the same sums off to give back
// (3, 4).
TEST_F(ActorTest, CoordinatesAddTheViewOffsetAndMapOriginOrStayTheSame)
{
    int32_t sx = -1;
    int32_t sy = -1;
    Game::m_view_rect = {10, 20, 640, 480};
    world.worldToScreen(3, 4, &sx, &sy);
    EXPECT_EQ(sx, 3) << "without a map the conversion is the identity";
    EXPECT_EQ(sy, 4);
    world.screenToWorld(3, 4, &sx, &sy);
    EXPECT_EQ(sx, 3);
    EXPECT_EQ(sy, 4);

    G2::MapStack map;
    const int32_t origin[2] = {-100, 5};
    map.setOrg2(origin);
    world.setView(&map);
    world.worldToScreen(3, 4, &sx, &sy);
    EXPECT_EQ(sx, 10 - 100 + 3);
    EXPECT_EQ(sy, 20 + 5 + 4);
    int32_t wx = 0;
    int32_t wy = 0;
    world.screenToWorld(sx, sy, &wx, &wy);
    EXPECT_EQ(wx, 3);
    EXPECT_EQ(wy, 4);
}

// By frame 40 the actor's machine has a current state. Deactivating and then activating the world
// must leave the actor in that very state.
TEST_F(ActorTest, ActivatingTheWorldLeavesItsActorsMachinesAlone)
{
    Actor::Machine pattern(nullptr);
    probe(pattern, "a");
    character.setMachineTemplate(&pattern);
    TestActor* actor = spawn(character);
    frameAt(40);
    TollbeckScript::State* current = actor->actorMachine()->currentState();
    ASSERT_NE(current, nullptr);
    world.deactivate();
    world.activate(nullptr);
    EXPECT_EQ(actor->actorMachine()->currentState(), current) << "neither left nor entered again";
}

// Each World constructed becomes current. Once the inner one is destroyed, current() must no
// longer return its address. The rest of the test pins the defaults: no actor comes from a null or
// a plain character, the camera is CAMERA_PROTA, input is on and the scroll pause is 15000.
TEST_F(ActorTest, TheNewestWorldIsCurrentAndNoneDangles)
{
    EXPECT_EQ(World::current(), &world);
    const World* gone = nullptr;
    {
        World newer(nullptr, nullptr);
        gone = &newer;
        EXPECT_EQ(World::current(), &newer);
    }
    EXPECT_NE(World::current(), gone) << "the world that went is not left current";
    EXPECT_EQ(world.spawnActor(nullptr, nullptr, nullptr, 0), nullptr);
    Character plain;
    EXPECT_EQ(world.spawnActor(&plain, nullptr, nullptr, 0), nullptr) << "a plain character creates nothing";
    EXPECT_EQ(world.cameraMode(), G2::CAMERA_PROTA);
    world.setCameraMode(G2::CAMERA_SOFT);
    EXPECT_EQ(world.cameraMode(), G2::CAMERA_SOFT);
    EXPECT_TRUE(world.inputEnabled());
    EXPECT_EQ(world.viewSettings().m_scroll_pause, 15000.0f);
}

// last is re-owned by the needy actor labelled 2, which is itself owned by owner, so the world is
// destroyed while its actors still point at one another.
TEST_F(ActorTest, AWorldDeletesItsActorsWhileStillWhole)
{
    TestCharacter needy;
    needy.setActorFlags(G2::ACTOR_NEED_OWNER);
    auto doomed = std::make_unique<World>(nullptr, nullptr);
    const float at[3] = {1.0f, 2.0f, 0.0f};
    Actor* owner = doomed->spawnActor(&character, nullptr, at, 1);
    doomed->spawnActor(&needy, owner, at, 2);
    Actor* last = doomed->spawnActor(&character, owner, at, 3);
    last->setOwner(doomed->findByLabel(2));
    doomed.reset(); // the sanitizer build reports any use of a deleted actor
    SUCCEED();
}

} // namespace
