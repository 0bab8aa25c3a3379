// The sprite states on the transform of sprites and the other attached
// actors: set, moved by steps, randomised steps, steered to a point with
// braking, and tied to the pointer.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "StatesFixture.h"
#include "engine/AttachedActor.h"
#include "engine/Game.h"
#include "engine/Sprite.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/states/SpriteStates.h"
#include "foundation/Random.h"
#include "foundation/ResourceCache.h"
#include "platform/media/AudioClip.h"
#include "support/FakeAudio.h"

namespace {

using namespace StatesFixture;
using G2::Game;
using G2::SpriteTransform;

// Used for the expected angles in the SpriteMouse cases.
constexpr float kPi = 3.14159265f;

// An actor with an attachment record and a size of choice.
class PlacedActor : public G2::AttachedActor<Actor> {
public:
    PlacedActor(World* world, Character* character, Actor* owner, int32_t label)
        : AttachedActor(world, character, owner, label)
    {
        // Every PlacedActor starts at the origin, whatever position it is spawned with.
        placeAt(0, 0);
    }
    // Answers `measured`, so tests can choose the frame height that SpriteMouse stretches against.
    Point2F size() const override { return measured; }

    Point2F measured{0.0f, 0.0f};
};

class PlacedCharacter : public TestCharacter {
public:
    Actor* createActor(World* world, Actor* owner, const float*, int32_t label) override
    {
        // The position argument is ignored, and createActor builds the actor directly in whatever
        // world it is given.
        return new PlacedActor(world, this, owner, label);
    }
};

// Screen = world + (100, 50).
class OffsetWorld : public World {
public:
    using World::World;
    void worldToScreen(int32_t x, int32_t y, int32_t* sx, int32_t* sy) override
    {
        *sx = x + 100;
        *sy = y + 50;
    }
    void screenToWorld(int32_t x, int32_t y, int32_t* wx, int32_t* wy) override
    {
        *wx = x - 100;
        *wy = y - 50;
    }
};

// A world whose conversions write nothing, as one without a map did.
class SilentWorld : public World {
public:
    using World::World;
    // Leaves the outputs untouched, so callers keep whatever values they passed in.
    void worldToScreen(int32_t, int32_t, int32_t*, int32_t*) override {}
    void screenToWorld(int32_t, int32_t, int32_t*, int32_t*) override {}
};

class SpriteStateTest : public StatesTest {
protected:
    // Every actor spawned from `placed` runs its own copy of the `pattern` machine.
    SpriteStateTest() { placed.setMachineTemplate(&pattern); }
    ~SpriteStateTest() override { G2::Node::disposeChildren(&world, 0); }

    // A placed actor running a copy of `pattern`, and its copy of state `i`.
    PlacedActor* actor(Actor* owner = nullptr)
    {
        // Spawns with label 1 and no position; the static_cast relies on `placed` building only
        // PlacedActors.
        return static_cast<PlacedActor*>(world.spawnActor(&placed, owner, nullptr, 1));
    }
    template <class S> static S* copyOf(Actor& actor, int32_t i)
    {
        // The actor's own copy of state i, so changes to the copy leave `pattern` alone.
        return TollbeckScript::tagCast<S>(actor.actorMachine()->state(i));
    }
    static std::vector<float> values(const SpriteTransform& t)
    {
        // The order is x, y, angle, scale x, scale y, alpha, the same order as a SpriteTransform's
        // brace initialiser.
        return {t.m_x, t.m_y, t.m_angle, t.m_scale_x, t.m_scale_y, t.m_alpha};
    }

    PlacedCharacter placed;
};

TEST_F(SpriteStateTest, SpritePositionSetsTheFlaggedPartsAndAccepts)
{
    auto* set = state<G2::SpriteStatePosition>(pattern, "SpritePosition");
    set->setPosition(7, 8);
    set->setAngle(0.5f);
    set->setScale(2, 3);
    set->setAlpha(0.25f);
    const struct {
        int32_t flags;
        std::vector<float> after;
    } cases[] = {
        {0, {1, 2, 0.1f, 1, 1, 1}},
        {G2::SPRITE_SET_POSITION, {7, 8, 0.1f, 1, 1, 1}},
        {G2::SPRITE_SET_ANGLE | G2::SPRITE_SET_ALPHA, {1, 2, 0.5f, 1, 1, 0.25f}},
        {G2::SPRITE_SET_SCALE, {1, 2, 0.1f, 2, 3, 1}},
        {15, {7, 8, 0.5f, 2, 3, 0.25f}},
    };
    PlacedActor* sprite = actor();
    auto* copy = copyOf<G2::SpriteStatePosition>(*sprite, 0);
    for (const auto& c : cases) {
        set->setFlags(c.flags);
        // The actor runs a copy, so every change to the pattern state must be copied into it
        // again.
        copy->copyFrom(*set);
        *sprite->spriteTransform() = SpriteTransform{1, 2, 0.1f, 1, 1, 1};
        EXPECT_TRUE(copy->canEnter(nullptr, nullptr)) << "accepts, having set";
        EXPECT_EQ(values(*sprite->spriteTransform()), c.after) << "flags " << c.flags;
    }

    // Without a transform, or without an actor: nothing, and still accepts.
    TestActor* plain = actorRunning(pattern);
    copyOf<G2::SpriteStatePosition>(*plain, 0)->copyFrom(*set);
    EXPECT_TRUE(copyOf<G2::SpriteStatePosition>(*plain, 0)->canEnter(nullptr, nullptr));
    // The plain actor has no sprite transform, so canEnter changes nothing and still answers true.
    EXPECT_EQ(plain->position().x, 0.0f);
    TollbeckScript::Machine loose(statesDescriptor(), nullptr, nullptr);
    auto* unbound = state<G2::SpriteStatePosition>(loose, "SpritePosition");
    unbound->copyFrom(*set);
    EXPECT_TRUE(unbound->canEnter(nullptr, nullptr));
    // A state in a machine with no actor still accepts entry, and a step on it does nothing.
    unbound->step();
}

TEST_F(SpriteStateTest, SpriteMueveStepsKeepScalesFromTurningNegativeAndAlphaInRange)
{
    auto* move = state<G2::SpriteStateMove>(pattern, "SpriteMueve");
    move->setVelocity(2, -1);
    move->setRotation(0.5f);
    move->setShrink(-0.5f, 0.25f);
    move->setAlpha(-0.2f);
    PlacedActor* sprite = actor();
    *sprite->spriteTransform() = SpriteTransform{0, 0, 0, 0.3f, 1, 0.1f};
    frameAt(40); // entered and stepped in the same frame
    EXPECT_EQ(values(*sprite->spriteTransform()), (std::vector<float>{2, -1, 0.5f, 0.3f, 1.25f, 0}))
        << "scale x would be -0.2: kept at 0.3, not clamped; alpha 0.1 - 0.2 gives 0";
    frameAt(80);
    // The second step adds the same amounts again: x 4, y -2, angle 1, scale y 1.5, with alpha
    // still at 0.
    EXPECT_EQ(values(*sprite->spriteTransform()), (std::vector<float>{4, -2, 1, 0.3f, 1.5f, 0}));

    move->setShrink(0, 0);
    move->setAlpha(0.75f);
    auto* copy = copyOf<G2::SpriteStateMove>(*sprite, 0);
    copy->copyFrom(*move);
    // Alpha climbs from 0 by 0.75 twice, and the 1.5 it reaches is capped at 1.
    copy->step();
    copy->step();
    EXPECT_EQ(sprite->spriteTransform()->m_alpha, 1.0f);
}

TEST_F(SpriteStateTest, SpriteGoToMovesAtTheApproachSpeed)
{
    auto* go = state<G2::SpriteStateGoTo>(pattern, "SpriteGoTo");
    PlacedActor* sprite = actor();
    auto* copy = copyOf<G2::SpriteStateGoTo>(*sprite, 0);
    const struct {
        float fromX;
        int32_t targetX, targetY;
        std::vector<float> at; // x, y after one step
    } cases[] = {
        {0, 5000, 0, {100, 0}},    {0, 4999, 0, {99, 0}},  {0, 1000, 0, {44, 0}},
        {-0.5f, 0, 0, {-0.5f, 0}}, {0, 0, 0, {0, 0}},      {0, 3000, 4000, {60, 80}},
        {0, 3, 0, {2, 0}},         {10, 0, 0, {6, 0}},
    };
    for (const auto& c : cases) {
        go->setTarget(c.targetX, c.targetY, false);
        copy->copyFrom(*go);
        *sprite->spriteTransform() = SpriteTransform{c.fromX, 0, 0, 1, 1, 1};
        copy->step();
        const SpriteTransform& t = *sprite->spriteTransform();
        EXPECT_NEAR(t.m_x, c.at[0], 1e-3) << c.fromX << " to " << c.targetX << "," << c.targetY;
        EXPECT_NEAR(t.m_y, c.at[1], 1e-3) << c.fromX << " to " << c.targetX << "," << c.targetY;
    }
}

TEST_F(SpriteStateTest, SpriteGoToRelativeToTheOwnerNeedsOne)
{
    auto* go = state<G2::SpriteStateGoTo>(pattern, "SpriteGoTo");
    // The true flag makes the target relative to the owner, so 10, 0 from an owner at (290, 400)
    // is (300, 400); an actor with no owner does not move.
    go->setTarget(10, 0, true);
    go->setSpeeds(1000, 1000); // nearer than the minimum: the whole way at once
    TestActor* owner = spawn(character, nullptr, 2, 290, 400);
    PlacedActor* follower = actor(owner);
    PlacedActor* orphan = actor();
    for (PlacedActor* sprite : {follower, orphan})
        copyOf<G2::SpriteStateGoTo>(*sprite, 0)->copyFrom(*go);
    copyOf<G2::SpriteStateGoTo>(*follower, 0)->step();
    copyOf<G2::SpriteStateGoTo>(*orphan, 0)->step();
    EXPECT_NEAR(follower->position().x, 300.0f, 1e-3);
    EXPECT_NEAR(follower->position().y, 400.0f, 1e-3);
    EXPECT_EQ(orphan->position().x, 0.0f) << "no owner: stays";
}

TEST_F(SpriteStateTest, SpriteRandomDrawsNewStepsForTheMueveStateItLeaves)
{
    auto* move = state<G2::SpriteStateMove>(pattern, "SpriteMueve");
    auto* random = state<G2::SpriteStateMoveRandom>(pattern, "SpriteRandom");
    random->setRotation(3, 3);
    random->setShrink(2, 2, -1, -1);
    PlacedActor* sprite = actor();
    auto* moveCopy = copyOf<G2::SpriteStateMove>(*sprite, 0);
    auto* randomCopy = copyOf<G2::SpriteStateMoveRandom>(*sprite, 1);
    const struct {
        int32_t op;
        float rotation, shrinkW, shrinkH;
    } cases[] = {
        {G2::SPRITE_OP_MULT, 1.5f, 2, -4}, {G2::SPRITE_OP_ADD, 3.5f, 3, 3},  {G2::SPRITE_OP_SET, 3, 2, -1},
        {G2::SPRITE_OP_NONE, 0.5f, 1, 4},  {7, 0.5f, 1, 4},
    };
    for (const auto& c : cases) {
        move->setRotation(0.5f);
        move->setShrink(1, 4);
        move->setAlpha(0.25f);
        moveCopy->copyFrom(*move);
        random->setOp(c.op);
        randomCopy->copyFrom(*random);
        const int32_t before = sprite->randomGenerator()->seed();
        // Entering SpriteRandom from the Mueve copy rewrites that copy's steps and always answers
        // false, so the machine stays in Mueve.
        EXPECT_FALSE(randomCopy->canEnter(moveCopy, nullptr));
        EXPECT_EQ(moveCopy->rotation(), c.rotation) << "op " << c.op;
        EXPECT_EQ(moveCopy->shrink()[0], c.shrinkW) << "op " << c.op;
        EXPECT_EQ(moveCopy->shrink()[1], c.shrinkH) << "op " << c.op;
        EXPECT_EQ(moveCopy->alpha(), 0.25f) << "the alpha step is never changed";
        Random reference;
        reference.setSeed(before);
        // A reference generator seeded the same way and advanced five times must match, so each
        // entry makes five draws whatever the op.
        for (int i = 0; i < 5; ++i)
            reference.next();
        EXPECT_EQ(sprite->randomGenerator()->seed(), reference.seed()) << "five draws whatever the operation";
    }

    // Set: a quarter turn of length 2 points straight down.
    random->setOp(G2::SPRITE_OP_SET);
    random->setDirection(0.25f, 0.25f);
    random->setVelocity(2, 2);
    randomCopy->copyFrom(*random);
    randomCopy->canEnter(moveCopy, nullptr);
    EXPECT_NEAR(moveCopy->velocity()[0], 0.0f, 1e-6);
    EXPECT_FLOAT_EQ(moveCopy->velocity()[1], 2.0f);

    // From any other state: nothing, not even a draw.
    const int32_t seed = sprite->randomGenerator()->seed();
    moveCopy->setRotation(9);
    // Coming from any state but Mueve, or from none, changes nothing and leaves the seed as it
    // was.
    EXPECT_FALSE(randomCopy->canEnter(randomCopy, nullptr));
    EXPECT_FALSE(randomCopy->canEnter(nullptr, nullptr));
    EXPECT_EQ(moveCopy->rotation(), 9.0f);
    EXPECT_EQ(sprite->randomGenerator()->seed(), seed);
}

TEST_F(SpriteStateTest, ARandomisedMueveMovesOnWithItsNewSteps)
{
    auto* move = state<G2::SpriteStateMove>(pattern, "SpriteMueve");
    auto* random = state<G2::SpriteStateMoveRandom>(pattern, "SpriteRandom");
    // Mueve tries SpriteRandom on every step; since the entry is refused, x grows by the new
    // velocity of 1 in each frame after the entry frame, and the current state stays state 0.
    link<Condition>(move, random, "Always");
    random->setOp(G2::SPRITE_OP_SET);
    random->setVelocity(1, 1);
    PlacedActor* sprite = actor();
    for (uint32_t t = 40; t <= 120; t += 40)
        frameAt(t);
    EXPECT_EQ(sprite->position().x, 2.0f) << "still in the entry frame, then one unit in each later one";
    EXPECT_EQ(sprite->actorMachine()->currentState(), sprite->actorMachine()->state(0));
}

TEST_F(SpriteStateTest, SpriteMouseTurnsStretchesAndPlacesTowardThePointer)
{
    auto* mouse = state<G2::SpriteStateMouse>(pattern, "SpriteMouse");
    PlacedActor* sprite = actor();
    sprite->measured = {10, 20};
    auto* copy = copyOf<G2::SpriteStateMouse>(*sprite, 0);
    const struct {
        int32_t mouseX, mouseY, flags;
        std::vector<float> after; // from (50, 50), angle 0, scales 1
    } cases[] = {
        {150, 50, G2::SPRITE_SET_ANGLE, {50, 50, kPi / 2, 1, 1, 1}},
        {50, 150, G2::SPRITE_SET_ANGLE, {50, 50, kPi, 1, 1, 1}},
        {50, -50, G2::SPRITE_SET_ANGLE, {50, 50, 0, 1, 1, 1}},
        {110, 130, G2::SPRITE_SET_SCALE, {50, 50, 0, 1, 5, 1}},
        {110, 130, G2::SPRITE_SET_POSITION | G2::SPRITE_SET_SCALE, {110, 130, 0, 1, 5, 1}},
        {110, 130, G2::SPRITE_SET_ALPHA, {50, 50, 0, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        mouse->setFlags(c.flags);
        copy->copyFrom(*mouse);
        Game::m_mouse_x = c.mouseX;
        Game::m_mouse_y = c.mouseY;
        *sprite->spriteTransform() = SpriteTransform{50, 50, 0, 1, 1, 1};
        EXPECT_TRUE(copy->canEnter(nullptr, nullptr));
        const std::vector<float> after = values(*sprite->spriteTransform());
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_NEAR(after[i], c.after[i], 1e-5) << "pointer " << c.mouseX << "," << c.mouseY << " flags "
                                                    << c.flags << " value " << i;
    }

    sprite->measured = {10, 0};
    mouse->setFlags(G2::SPRITE_SET_SCALE);
    copy->copyFrom(*mouse);
    sprite->spriteTransform()->m_scale_y = 3;
    copy->step();
    // With a height of 0, the step leaves scale y at 3 and does no division.
    EXPECT_EQ(sprite->spriteTransform()->m_scale_y, 3.0f) << "a frame without height leaves the scale alone";
}

TEST_F(SpriteStateTest, SpriteMouseConvertsThroughTheWorldAndEntersWithoutTheMovieEntry)
{
    FakeChunkLoader loader;
    RCacheStatic cache{".", nullptr};
    FakeAudioDevice audio;
    G2::AudioClip clip;
    clip.setPath("beep.wav");
    auto* mouse = state<G2::SpriteStateMouse>(pattern, "SpriteMouse");
    mouse->setAudio(&clip);
    Game::m_mouse_x = 300;
    Game::m_mouse_y = 200;

    // In OffsetWorld the pointer at (300, 200) on screen becomes (200, 150) in the world;
    // SilentWorld and the plain world leave the pointer's values as they are.
    OffsetWorld offset(nullptr, nullptr);
    SilentWorld silent(nullptr, nullptr);
    const struct {
        World* where;
        float x, y;
    } cases[] = {{&offset, 200, 150}, {&silent, 300, 200}, {&world, 300, 200}};
    for (const auto& c : cases) {
        auto* sprite = static_cast<PlacedActor*>(placed.createActor(c.where, nullptr, nullptr, 1));
        auto* copy = copyOf<G2::SpriteStateMouse>(*sprite, 0);
        // enter places the actor on the pointer whatever the flags, and makes no call to the movie
        // entry, so the audio clip set above is never played.
        copy->enter(nullptr, nullptr);
        EXPECT_EQ(sprite->position().x, c.x) << "whatever the flags";
        EXPECT_EQ(sprite->position().y, c.y);

        // Angle and distance are measured on the screen.
        mouse->setFlags(G2::SPRITE_SET_ANGLE);
        copy->copyFrom(*mouse);
        // Raising the sprite 10 in the world raises it 10 on the screen as well, which puts the
        // pointer straight below it, at angle pi.
        sprite->spriteTransform()->m_y -= 10;
        copy->step();
        EXPECT_NEAR(sprite->angle(), kPi, 1e-5) << "the pointer is 10 below on the screen too";
    }
    EXPECT_TRUE(audio.played.empty()) << "no entry sound";
}

TEST_F(SpriteStateTest, SpritesAndEmittersAnswerTheirTransformPlainActorsNone)
{
    auto* set = state<G2::SpriteStatePosition>(pattern, "SpritePosition");
    set->setFlags(G2::SPRITE_SET_POSITION | G2::SPRITE_SET_ALPHA);
    set->setPosition(40, 60);
    set->setAlpha(0.5f);

    G2::SpriteCharacter sprites;
    sprites.setMachineTemplate(&pattern);
    G2::ParticleEmitterCharacter emitters;
    emitters.setMachineTemplate(&pattern);
    TestActor* plain = actorRunning(pattern);
    Actor* sprite = world.spawnActor(&sprites, nullptr, nullptr, 1);
    auto* emitter = static_cast<G2::ParticleEmitter*>(world.spawnActor(&emitters, nullptr, nullptr, 1));
    for (Actor* a : std::initializer_list<Actor*>{plain, sprite, emitter})
        a->actorMachine()->state(0)->canEnter(nullptr, nullptr);
    EXPECT_EQ(sprite->position().x, 40.0f);
    EXPECT_EQ(emitter->position().y, 60.0f);
    EXPECT_EQ(emitter->spriteTransform()->m_alpha, 0.5f) << "an emitter's sixth value is its emission factor";
    EXPECT_EQ(plain->position().x, 0.0f);
    // Disposes these actors here, while `sprites` and `emitters`, which are local to this test,
    // are still alive.
    G2::Node::disposeChildren(&world, 0);
}

} // namespace
