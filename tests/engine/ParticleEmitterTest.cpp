// The particle pool and the emitters: growth and its cap, emission rates
// and windows, the weighted class choice, the exact order of random draws,
// the emission area, the water cut, attachment and the records returned.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "ParticleFixture.h"
#include "engine/Game.h"
#include "foundation/Random.h"

namespace {

using namespace ParticleFixture;
using G2::Game;

TEST(ParticlePoolTest, GrowsBySixtyFourHighestIndexFirstUpToItsCap)
{
    // The pool starts empty. The first take grows it by 64 and hands out the highest new index,
    // 63, first.
    ParticlePool pool;
    EXPECT_EQ(pool.capacity(), 0);
    EXPECT_EQ(pool.take(), 63);
    EXPECT_EQ(pool.take(), 62);
    EXPECT_EQ(pool.capacity(), 64);
    for (int i = 0; i < 62; ++i)
        pool.take();
    EXPECT_EQ(pool.freeCount(), 0);
    // With all 64 records taken, the next take grows to 128 and returns 127.
    EXPECT_EQ(pool.take(), 127) << "grown by one step";
    pool.giveBack(5);
    // The free list is last in, first out, so a record given back is the next one taken.
    EXPECT_EQ(pool.take(), 5) << "a record given back is taken first";

    G2::ParticleList list;
    for (uint16_t i : {10, 11, 12})
        pool.append(list, i);
    // Lists link records by index. Removing 11 joins 10 and 12 directly, and the count drops to 2.
    pool.release(list, 11);
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(pool[list.head].next, 12);
    EXPECT_EQ(pool[list.tail].prev, 10);
    pool.releaseAll(list);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.head, ParticlePool::kNull);
    EXPECT_EQ(list.tail, ParticlePool::kNull);

    // Counting starts from the records already out, so that the final total covers the whole pool.
    int taken = pool.capacity() - pool.freeCount();
    while (pool.take() != ParticlePool::kNull)
        ++taken;
    // 65472 = 1023 × 64. One more step of 64 would reach the null index.
    EXPECT_EQ(taken, 65472) << "the last multiple of 64 below the null index";
    EXPECT_EQ(pool.capacity(), ParticlePool::kMaxCapacity);
    EXPECT_EQ(pool.take(), ParticlePool::kNull) << "full, and it stays so";
    // Even when the pool is full, giving a record back makes it available again at once.
    pool.giveBack(65471);
    EXPECT_EQ(pool.take(), 65471);
}

class ParticleEmitterTest : public ParticleTest {
protected:
    // The number of particles each of `frames` updates added.
    static std::vector<int> emittedPerFrame(ParticleEmitter& emitter, int frames)
    {
        std::vector<int> out;
        for (int i = 0; i < frames; ++i) {
            const int before = emitter.particles().count;
            emitter.update();
            out.push_back(emitter.particles().count - before);
        }
        return out;
    }
};

TEST_F(ParticleEmitterTest, RatesCarryTheirFractionsFromFrameToFrame)
{
    // The rows are per-frame traces. At 2.7 the accumulator runs 2.7, 3.4, 3.1, 2.8, 3.5, emitting
    // the whole part each time (2, 3, 3, 2, 3) and keeping 0.7, 0.4, 0.1, 0.8, 0.5.
    stillClass();
    const struct {
        float rate, spread, filter;
        std::vector<int> emitted;
        float left;
    } cases[] = {
        {0.5f, 0.0f, 1.0f, {0, 1, 0, 1, 0}, 0.5f},
        {2.7f, 0.0f, 1.0f, {2, 3, 3, 2, 3}, 0.5f},
        {2.0f, 0.0f, 0.5f, {1, 1, 1, 1, 1}, 0.0f},
        {0.0f, 0.0f, 1.0f, {0, 0, 0, 0, 0}, 0.0f},
    };
    for (const auto& c : cases) {
        emitters.setRate(c.rate, c.spread);
        emitters.setFilter(c.filter);
        ParticleEmitter* emitter = emitterAt();
        EXPECT_EQ(emittedPerFrame(*emitter, 5), c.emitted) << "rate " << c.rate << " filter " << c.filter;
        EXPECT_NEAR(emitter->accumulator(), c.left, 1e-5) << "rate " << c.rate;
        // With the sprite alpha at 0, the rate is scaled to nothing, so none are emitted.
        emitter->spriteTransform()->m_alpha = 0.0f;
        EXPECT_EQ(emittedPerFrame(*emitter, 3), (std::vector<int>{0, 0, 0})) << "the sixth value scales emission";
    }
    // The same 2.7 trace as above, read through the accumulator after each frame.
    const float accumulators[] = {0.7f, 0.4f, 0.1f, 0.8f, 0.5f};
    emitters.setRate(2.7f, 0.0f);
    emitters.setFilter(1.0f);
    ParticleEmitter* emitter = emitterAt();
    for (float left : accumulators) {
        emitter->update();
        EXPECT_NEAR(emitter->accumulator(), left, 1e-5);
    }
}

TEST_F(ParticleEmitterTest, AClassEmitsOnlyInsideItsWindowOfTheEmittersAge)
{
    ParticleClass* windowed = stillClass();
    // The window opens at an age of 1000 and lasts 500, so ages 1000 through 1500 inclusive emit,
    // and 999 and 1501 do not.
    windowed->setWindow(1000, 500);
    Game::m_game_time = 10000;
    ParticleEmitter* emitter = emitterAt();
    const struct {
        uint32_t age;
        int emitted;
    } ages[] = {{0, 0}, {999, 0}, {1000, 1}, {1250, 1}, {1500, 1}, {1501, 0}, {90000, 0}};
    for (const auto& a : ages) {
        Game::m_game_time = 10000 + a.age;
        EXPECT_EQ(emittedPerFrame(*emitter, 1), std::vector<int>{a.emitted}) << "age " << a.age;
        EXPECT_EQ(emitter->accumulator(), 0.0f) << "a refused unit is spent all the same";
    }
    // The clock stands at 100000 when the timer starts there. After 1200 ms more, the age of 1200
    // lies inside the window.
    emitter->startTimer(100000);
    Game::m_game_time += 1200;
    EXPECT_EQ(emittedPerFrame(*emitter, 1), std::vector<int>{1}) << "a started timer moves the age's origin";

    // With a duration of 0 the class emits even at time 1, well before the emitter's age origin.
    windowed->setWindow(1000, 0);
    Game::m_game_time = 1;
    EXPECT_EQ(emittedPerFrame(*emitter, 1), std::vector<int>{1}) << "duration 0: no window";
}

TEST_F(ParticleEmitterTest, ClassWeightsOneAndThreeSplitFourDrawsOneToThree)
{
    ParticleClass* light = stillClass();
    ParticleClass* heavy = stillClass();
    // Total weight is 4. A draw of 0 falls to light, the first class; draws 1 to 3 fall to heavy.
    heavy->setWeight(3);
    Random drawn;
    Random reference;
    std::set<int32_t> seen;
    for (int i = 0; i < 64; ++i) {
        const int32_t r = reference.nextBelow(4);
        seen.insert(r);
        EXPECT_EQ(emitters.pickClass(drawn), r == 0 ? light : heavy) << "draw " << r;
    }
    // The 64 draws cover all four values, so both classes are actually exercised.
    EXPECT_EQ(seen, (std::set<int32_t>{0, 1, 2, 3}));

    light->setWeight(0);
    heavy->setWeight(0);
    EXPECT_EQ(emitters.pickClass(drawn), nullptr) << "every weight 0: no class, no division by zero";
    reference.next();
    EXPECT_EQ(drawn.seed(), reference.seed()) << "the draw is still made";

    // Deleting a class takes it out of the emitter's list.
    delete heavy;
    const int32_t before = drawn.seed();
    EXPECT_EQ(emitters.pickClass(drawn), light) << "one class: chosen whatever its weight";
    EXPECT_EQ(drawn.seed(), before) << "without a draw";
    delete light;
    EXPECT_EQ(emitters.pickClass(drawn), nullptr);
    EXPECT_EQ(drawn.seed(), before);
}

// The emitter's draws in their documented order, followed with a second
// generator: the frame's rate, then per unit the class, the point (two
// distances, two sides) and the class's starting values.
TEST_F(ParticleEmitterTest, RandomDrawsFollowTheirOrderExactly)
{
    MediaImageFakes::SizedImage first(4, 4), second(8, 8);
    PictureItem firstItem(&first), secondItem(&second);
    // shown comes first and late second, so the class draw below of nextBelow(2) gives 0 for shown
    // and 1 for late.
    ParticleClass* shown = new ParticleClass(&emitters);
    shown->setLife(900, 100);
    shown->setVelocity(3, 1);
    shown->setDirection(0.1f, 0.2f);
    const float scale[2] = {1.5f, 2.5f}, spread[2] = {0.5f, 0.25f}, change[2] = {0.1f, 0.2f}, none[2] = {0, 0};
    shown->setScale(scale, spread, change, none);
    shown->setAngle(0.3f, 0.1f, 0.05f, 0.07f);
    shown->images().push_back(static_cast<TollbeckScript::Scriptable*>(&firstItem));
    shown->images().push_back(static_cast<TollbeckScript::Scriptable*>(&secondItem));
    ParticleClass* late = stillClass();
    late->setWindow(5000, 10);
    // Each frame draws its rate in [1, 3). Game time 400 is far before late's window opens at
    // 5000.
    emitters.setRate(1.0f, 2.0f);
    emitters.setShape(10, 20, 30, 40);
    emitters.setDispersion(2.0f);
    Game::m_game_time = 400;
    ParticleEmitter* emitter = emitterAt(100, 200);

    Random reference;
    float left = 0.0f;
    size_t made = 0;
    int shownCount = 0;
    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        emitter->update();
        const std::vector<Particle*> now = particlesOf(*emitter);
        left = static_cast<float>(left + reference.nextRange(1.0, 3.0));
        for (; left >= 1.0f; left -= 1.0f) {
            if (reference.nextBelow(2) == 1)
                continue; // "late", outside its window: refused after its draw
            // The draws are squared by the dispersion of 2. Each distance is (1 - u²) of the
            // shape's extent: 10 to the left, 30 to the right, 20 upward and 40 downward.
            const double a = std::pow(reference.nextUnit(), 2.0);
            const double b = std::pow(reference.nextUnit(), 2.0);
            const int32_t sideX = reference.nextBelow(2);
            const int32_t sideY = reference.nextBelow(2);
            const auto px = static_cast<float>(sideX == 1 ? -(1.0 - a) * 10 : (1.0 - a) * 30);
            const auto py = static_cast<float>(sideY == 1 ? -(1.0 - b) * 20 : (1.0 - b) * 40);
            // Life 900 ± 100 added to the birth time of 400.
            const auto death = 400u + static_cast<uint32_t>(reference.nextRange(800.0, 1000.0));
            const auto speed = static_cast<float>(reference.nextRange(2.0, 4.0));
            // d and angle hold float values widened to double, so that the ranges round the way
            // the class's float fields do.
            const double d = 0.1f;
            const auto heading = static_cast<float>(reference.nextRange(d - 0.2f, d + 0.2f) * 6.283185307179586);
            // The y scale (2.5 ± 0.25) is drawn before the x scale (1.5 ± 0.5).
            const auto scaleY = static_cast<float>(reference.nextRange(2.25, 2.75));
            const auto scaleX = static_cast<float>(reference.nextRange(1.0, 2.0));
            // The changes have zero spread, but each still takes a draw.
            reference.nextRange(0.2f, 0.2f); // the changes of the scales, y first
            reference.nextRange(0.1f, 0.1f);
            const double angle = 0.3f;
            const auto turnedTo = static_cast<float>(reference.nextRange(angle - 0.1f, angle + 0.1f));
            const auto turn = static_cast<float>(reference.nextRange(0.05f, 0.07f));
            // One draw picks the image from the class's two.
            const int32_t image = reference.nextBelow(2);

            ASSERT_LT(made, now.size());
            const Particle& p = *now[made++];
            EXPECT_EQ(p.death, death);
            // One step has moved it already.
            EXPECT_FLOAT_EQ(p.x, 100.0f + px + speed * std::cos(heading));
            EXPECT_FLOAT_EQ(p.y, 200.0f + py + speed * std::sin(heading));
            EXPECT_FLOAT_EQ(p.scaleY, scaleY + 0.2f);
            EXPECT_FLOAT_EQ(p.scaleX, scaleX + 0.1f);
            EXPECT_FLOAT_EQ(p.angle, turnedTo + turn);
            EXPECT_EQ(p.image, image ? &second : &first);
            ++shownCount;
        }
        EXPECT_EQ(made, now.size());
        // Any extra or missing draw anywhere in the frame would make the seeds differ.
        EXPECT_EQ(emitter->randomGenerator()->seed(), reference.seed()) << "as many draws, in the same order";
    }
    EXPECT_GT(shownCount, 2);
}

TEST_F(ParticleEmitterTest, PointsComeFromTheShapeTurnedWithTheEmitter)
{
    stillClass();
    emitters.setRate(50.0f, 0.0f);
    // With zero vertical extent every point keeps y = 50, and x spreads up to 10 on either side.
    emitters.setShape(10, 0, 10, 0);
    ParticleEmitter* flat = emitterAt(100, 50);
    flat->update();
    ParticleEmitter* turned = emitterAt(100, 50);
    // The quarter turn lays the horizontal shape along the vertical, giving x = 100 and y from 40
    // to 60.
    turned->spriteTransform()->m_angle = static_cast<float>(M_PI / 2);
    turned->update();
    float lowest = 1e9f, highest = -1e9f;
    for (const Particle* p : particlesOf(*flat)) {
        EXPECT_EQ(p->y, 50.0f);
        EXPECT_GE(p->x, 90.0f);
        EXPECT_LE(p->x, 110.0f);
        lowest = std::min(lowest, p->x);
        highest = std::max(highest, p->x);
    }
    EXPECT_LT(lowest, 98.0f) << "both sides are used";
    EXPECT_GT(highest, 102.0f);
    for (const Particle* p : particlesOf(*turned)) {
        EXPECT_NEAR(p->x, 100.0f, 1e-4);
        EXPECT_GE(p->y, 40.0f - 1e-4);
        EXPECT_LE(p->y, 60.0f + 1e-4);
    }
}

TEST_F(ParticleEmitterTest, VelocityIsTurnedWithTheEmitter)
{
    ParticleClass* down = new ParticleClass(&emitters);
    down->setVelocity(2, 0);
    down->setDirection(0.25f, 0);
    down->setLife(100000, 0);
    ParticleEmitter* emitter = emitterAt();
    emitter->update();
    const Particle* p = particlesOf(*emitter).at(0);
    EXPECT_NEAR(p->vx, 0.0f, 1e-6);
    EXPECT_NEAR(p->vy, 2.0f, 1e-6) << "a quarter turn is straight down the screen";
    // The emitter's quarter turn rotates (0, 2) to (-2, 0).
    emitter->spriteTransform()->m_angle = static_cast<float>(M_PI / 2);
    emitter->update();
    const Particle* q = particlesOf(*emitter).at(1);
    EXPECT_NEAR(q->vx, -2.0f, 1e-6);
    EXPECT_NEAR(q->vy, 0.0f, 1e-6);
}

TEST_F(ParticleEmitterTest, ParticlesDieAtTheirDeathTimeOrAboveTheOwnersWater)
{
    ParticleClass* rising = new ParticleClass(&emitters);
    rising->setVelocity(5, 0);
    // A direction of -0.25 turn is straight up the screen at 5 per step.
    rising->setDirection(-0.25f, 0);
    rising->setLife(200, 0);
    TestCharacter swimmers;
    const float at[2] = {0, 0};
    SwimmerActor owner(&world, &swimmers, nullptr, at, 1);
    // Water level 300: a particle of an owned, swimming emitter dies once its y is above the
    // water, that is, less than 300.
    owner.level = 300;
    const struct {
        bool swimming, owned;
        int lived; // updates survived by the particle emitted in the first
    } cases[] = {{true, true, 3}, {false, true, 5}, {true, false, 5}};
    for (const auto& c : cases) {
        emitters.setActorFlags(c.swimming ? int32_t{G2::ACTOR_SWIMMING} : 0);
        Game::m_game_time = 1000;
        ParticleEmitter* emitter = emitterAt(0, 315, c.owned ? &owner : nullptr);
        // Each step moves the particle 5 up, to 305, 300 and then 295. With the cut, it dies on
        // the third update, since 300 itself is not above the water.
        emitter->update(); // emitted at 315 and stepped to 310, death 1200
        emitters.setRate(0, 0);
        int lived = 0;
        // Without the cut, the particle survives the updates at 1040, 1080, 1120 and 1160, and
        // dies on the fifth, at its death time of 1200.
        for (; lived < 10 && emitter->particles().count; ++lived) {
            Game::m_game_time += 40;
            emitter->update(); // 305, 300, 295 (above the water) ... until 1200
        }
        EXPECT_EQ(lived, c.lived) << "swimming " << c.swimming << " owned " << c.owned;
        // The emitters are shared between cases, so the rate of 1 is restored for the next
        // emitter.
        emitters.setRate(1, 0);
        emitter->kill();
        Game::disposeDeadNodes();
    }
}

TEST_F(ParticleEmitterTest, AKilledEmitterReturnsItsRecordsAfterTheFrame)
{
    stillClass();
    emitters.setRate(40, 0);
    ParticleEmitter* emitter = emitterAt();
    emitter->update();
    ASSERT_EQ(emitter->particles().count, 40);
    ParticlePool& pool = ParticlePool::global();
    const int32_t free = pool.freeCount();
    emitters.setRate(0, 0); // a dead emitter is still updated in the frame it was killed
    emitter->kill();
    EXPECT_EQ(pool.freeCount(), free) << "still alive until the frame's disposal";
    // The frame disposes the killed emitter, and its 40 records go back to the free list.
    frameAt(40);
    EXPECT_EQ(world.findActor(emitter), nullptr);
    EXPECT_EQ(pool.freeCount(), free + 40);
}

TEST_F(ParticleEmitterTest, ARunawayRateIsBoundedAndTheFullPoolRefusesRecords)
{
    stillClass();
    // One frame with this rate fills the pool to kMaxCapacity.
    emitters.setRate(1e30f, 0);
    ParticleEmitter* emitter = emitterAt();
    emitter->update();
    EXPECT_EQ(emitter->accumulator(), 0.0f) << "the units past the bound are dropped";
    EXPECT_EQ(ParticlePool::global().capacity(), ParticlePool::kMaxCapacity);
    EXPECT_EQ(emitter->particles().count + ParticlePool::global().freeCount(), ParticlePool::kMaxCapacity)
        << "every record is either this emitter's or free";
    // Clearing returns every record, leaving the whole pool free.
    emitter->clearParticles();
    EXPECT_EQ(ParticlePool::global().freeCount(), ParticlePool::kMaxCapacity);
}

TEST_F(ParticleEmitterTest, AnAttachedEmitterFollowsItsOwnerAfterItsRotationIsBuilt)
{
    ParticleClass* cls = new ParticleClass(&emitters);
    cls->setVelocity(1, 0);
    cls->setDirection(0, 0);
    cls->setLife(100000, 0);
    emitters.setRate(0, 0);
    TestActor* owner = spawn(character, nullptr, 1, 100, 50);
    owner->turn = static_cast<float>(M_PI / 2);
    ParticleEmitter* emitter = emitterAt(0, 0, owner);
    // The offset is (5, 0) and the angle 0.25 is added to the owner's turn of kPi/2. The x of 100
    // + 5 shows the offset is applied without that turn.
    emitter->setAttachment(5, 0, 0.25f, G2::ATTACH_FOLLOW | G2::ATTACH_ORIENTATION);
    EXPECT_TRUE(emitter->hasActorFlags(G2::ACTOR_FOLLOW_OWNER));
    EXPECT_EQ(emitter->position().x, 105.0f) << "placed at once";
    EXPECT_FLOAT_EQ(emitter->angle(), 0.25f + static_cast<float>(M_PI / 2));

    owner->at = {200, 60};
    emitters.setRate(1, 0);
    // The update emits with the angle as it stands, 0, before placement rebuilds it, so the
    // particle keeps velocity (1, 0).
    emitter->spriteTransform()->m_angle = 0.0f;
    emitter->update();
    EXPECT_EQ(emitter->position().x, 205.0f);
    EXPECT_EQ(emitter->position().y, 60.0f);
    const Particle* p = particlesOf(*emitter).at(0);
    EXPECT_NEAR(p->vy, 0.0f, 1e-6) << "turned by the angle from before the placement";

    ParticleEmitter* loose = emitterAt(7, 8, owner);
    // Flags of 0 place the emitter once, at the owner's (200, 60) + (1, 1), and do not follow the
    // owner after that.
    loose->setAttachment(1, 1, 0, 0);
    EXPECT_FALSE(loose->hasActorFlags(G2::ACTOR_FOLLOW_OWNER));
    owner->at = {0, 0};
    loose->update();
    EXPECT_EQ(loose->position().x, 201.0f) << "placed once, not followed";
    emitters.setRate(1, 0);
}

TEST_F(ParticleEmitterTest, DrawsEachParticleWithAnImageOldestFirst)
{
    MediaImageFakes::SizedImage picture(4, 4);
    PictureItem item(&picture);
    ParticleClass* shown = stillClass();
    shown->images().push_back(static_cast<TollbeckScript::Scriptable*>(&item));
    shown->setAngle(0.5f, 0, 0, 0);
    ParticleClass* hidden = stillClass();
    hidden->setWeight(0);
    emitters.setRate(2, 0);
    const float at[2] = {10.7f, -3.2f};
    // The position is truncated: 10.7 becomes 10 and -3.2 becomes -3.
    auto* emitter = static_cast<ParticleEmitter*>(emitters.createActor(&world, nullptr, at, 0));
    EXPECT_EQ(emitter->position().x, 10.0f) << "truncated toward zero";
    EXPECT_EQ(emitter->position().y, -3.0f);
    emitter->update();
    // The first frame emitted two particles of shown. Swapping the weights makes the second
    // frame's two come from hidden.
    hidden->setWeight(1);
    shown->setWeight(0);
    emitter->update();
    ASSERT_EQ(emitter->particles().count, 4);

    DrawLog canvas;
    // The draw offset (100, 200) is added to the position (10, -3), giving 110,197. Only shown's
    // two particles have an image to draw.
    emitter->draw(&canvas, 100, 200, 0);
    EXPECT_EQ(canvas.draws, (std::vector<std::string>{"image@110,197 a=0.5 s=1,1 alpha=1 rgb=ffffff/0",
                                                      "image@110,197 a=0.5 s=1,1 alpha=1 rgb=ffffff/0"}))
        << "the class without images draws nothing";
    EXPECT_EQ(canvas.images.at(0), &picture);
}

} // namespace
