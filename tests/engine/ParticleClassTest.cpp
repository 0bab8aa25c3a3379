// Particle classes and dynamics: starting values, the step, the scratch
// words the dynamics reserve, and each dynamic's motion.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ParticleFixture.h"
#include "engine/Game.h"
#include "foundation/Matrix.h"
#include "foundation/Random.h"

namespace {

using namespace ParticleFixture;
using G2::Game;

// Directions, spreads and curvatures are given in turns, so the expected angles multiply by 2·kPi;
// a direction of 0.25, for example, is kPi/2 radians.
constexpr double kPi = 3.141592653589793;

// A class of no emitter and a particle it filled at the origin.
class ParticleClassTest : public ::testing::Test {
protected:
    // Game::m_game_time is static and shared by every test, so each fixture sets it to 5000 and
    // every fresh particle is born at 5000.
    ParticleClassTest() { Game::m_game_time = 5000; }
    // The identity transform leaves the drawn velocity unturned, so its components can be checked
    // directly against the class's speed and direction.
    Particle fresh()
    {
        Particle p{};
        cls.initParticle(p, 0, 0, random, identity);
        return p;
    }
    // Each update runs the class's dynamics and then the move, all against the same generator and
    // the identity transform.
    void steps(Particle& p, int n)
    {
        for (int i = 0; i < n; ++i)
            cls.updateParticle(p, random, identity);
    }

    // Dynamics built with &cls join this class's list, and deleting one takes it out again: after
    // three dynamics are created and two deleted, the list holds one.
    ParticleClass cls{nullptr};
    // One generator serves both initParticle and updateParticle, so a change in its seed shows
    // that a step made a draw.
    Random random;
    Matrix3 identity;
};

TEST_F(ParticleClassTest, LifeEndsAtBirthPlusTheDrawnLifeNeverBeforeBirth)
{
    // With no spread the life is exact: death is 5000 + 1000 = 6000.
    cls.setLife(1000, 0);
    EXPECT_EQ(fresh().death, 6000u);
    EXPECT_EQ(fresh().birth, 5000u);
    // With life 100 and spread 1000, every death stays below 5000 + 1100, and some draws go below
    // zero; those must end exactly at birth, which 200 draws are expected to show.
    cls.setLife(100, 1000);
    bool clamped = false;
    for (int i = 0; i < 200; ++i) {
        const Particle p = fresh();
        EXPECT_GE(p.death, 5000u) << "a negative life ends at birth instead of wrapping";
        EXPECT_LT(p.death, 6100u);
        clamped |= p.death == 5000u;
    }
    EXPECT_TRUE(clamped);
    Game::m_game_time = 10;
    // A birth of 10 plus a life of up to 4e9 still fits in 32 bits, so the bound of 4000000011
    // catches any wrap of the sum.
    cls.setLife(0, 4000000000u);
    for (int i = 0; i < 50; ++i)
        EXPECT_LT(fresh().death, 4000000011u) << "birth 10 plus a life drawn up to 4e9";
}

TEST_F(ParticleClassTest, StartingValuesComeFromTheirRanges)
{
    // Speed 2 at a quarter turn gives (0, 2), so positive y is down the screen.
    cls.setVelocity(2, 0);
    cls.setDirection(0.25f, 0);
    Particle down = fresh();
    EXPECT_NEAR(down.vx, 0.0f, 1e-6);
    EXPECT_FLOAT_EQ(down.vy, 2.0f);

    // A speed of 1 ± 1 keeps every speed in [0, 2). A direction spread of one whole turn sweeps
    // headings across both signs of vx.
    cls.setVelocity(1, 1);
    cls.setDirection(0, 1);
    // The four values are angle, rnd_angle, dt_angle and rnd_dt_angle, so the change is drawn
    // between 0.1 and 0.
    cls.setAngle(0, 0, 0.1f, 0);
    int left = 0, right = 0;
    for (int i = 0; i < 400; ++i) {
        const Particle p = fresh();
        const float speed = std::hypot(p.vx, p.vy);
        EXPECT_GE(speed, 0.0f);
        EXPECT_LT(speed, 2.0f);
        (p.vx < 0 ? left : right)++;
        EXPECT_GE(p.angleChange, 0.0f) << "drawn between dt_angle 0.1 and rnd_dt_angle 0";
        EXPECT_LE(p.angleChange, 0.1f);
        EXPECT_EQ(p.image, nullptr);
        EXPECT_EQ(p.alpha, 1.0f);
    }
    EXPECT_GT(left, 100) << "two whole turns of headings";
    EXPECT_GT(right, 100);
}

TEST_F(ParticleClassTest, AlphaFadesAndStaysWithinZeroAndOne)
{
    // With a change of -0.1 per step, ten steps bring alpha to about zero. Float sums are inexact,
    // so the test uses NEAR and not EQ.
    cls.setAlpha(1, -0.1f);
    Particle p = fresh();
    steps(p, 10);
    EXPECT_NEAR(p.alpha, 0.0f, 1e-5);
    // Further steps would go negative; alpha is clamped at exactly 0.
    steps(p, 3);
    EXPECT_EQ(p.alpha, 0.0f);
    // 0.95 + 0.1 = 1.05 after one step, which is clamped to exactly 1.
    cls.setAlpha(0.95f, 0.1f);
    Particle q = fresh();
    steps(q, 2);
    EXPECT_EQ(q.alpha, 1.0f);
}

// A particle moving at (vx, vy) from the origin under one dynamic.
class DynamicTest : public ParticleClassTest {
protected:
    // With a speed of 0 the drawn velocity is zero, and the test then writes vx and vy itself.
    Particle moving(float vx, float vy)
    {
        cls.setVelocity(0, 0);
        Particle p = fresh();
        p.vx = vx;
        p.vy = vy;
        return p;
    }
};

TEST_F(DynamicTest, GravityFrictionAndDriftChangeVelocityOrPosition)
{
    auto* gravity = new G2::PD_Gravitatorio(&cls);
    // Two steps with gravity 0.5: vy goes 0.5, then 1. y moves by those new values, 0.5 + 1 = 1.5,
    // and x moves 1 + 1 = 2.
    gravity->setGravity(0, 0.5f);
    Particle falling = moving(1, 0);
    steps(falling, 2);
    EXPECT_FLOAT_EQ(falling.vx, 1.0f);
    EXPECT_FLOAT_EQ(falling.vy, 1.0f);
    EXPECT_FLOAT_EQ(falling.x, 2.0f);
    EXPECT_FLOAT_EQ(falling.y, 1.5f) << "the acceleration is added before the move";
    delete gravity;

    auto* friction = new G2::PD_Amortiguado(&cls);
    // The factors are per axis. vx halves each step (8, 4, 2, 1), while a factor of 1 leaves vy at
    // 3.
    friction->setFactor(0.5f, 1.0f);
    Particle slowing = moving(8, 3);
    steps(slowing, 3);
    EXPECT_FLOAT_EQ(slowing.vx, 1.0f);
    EXPECT_FLOAT_EQ(slowing.vy, 3.0f);
    delete friction;

    auto* drift = new G2::PD_Lineal(&cls);
    // The drift of (3, 0) is turned by the quarter-turn matrix into (0, 3). It is added to the
    // position only.
    drift->setVelocity(3, 0);
    Particle drifting = moving(0, 0);
    Matrix3 quarter;
    quarter.rotate(static_cast<float>(kPi / 2));
    cls.updateParticle(drifting, random, quarter);
    EXPECT_NEAR(drifting.x, 0.0f, 1e-6);
    EXPECT_FLOAT_EQ(drifting.y, 3.0f) << "the drift follows the emitter's angle";
    EXPECT_EQ(drifting.vx, 0.0f) << "and leaves the velocity alone";
    EXPECT_TRUE(cls.dynamics().size() == 1);
}

TEST_F(DynamicTest, BrownianMotionTurnsOnTheFirstStepThenEveryEleventh)
{
    auto* brownian = new G2::PD_Browniano(&cls);
    // A countdown of 10 with no spread: the first step turns the particle, then ten plain steps
    // pass before the next turn. That puts turns on steps 1, 12 and 23.
    brownian->setSteps(10, 0);
    cls.resetScratch();
    Particle p = moving(1, 0);
    std::vector<int> turns;
    for (int step = 1; step <= 25; ++step) {
        const int32_t before = random.seed();
        steps(p, 1);
        // Steps without a turn draw nothing, so a changed seed marks exactly the steps that
        // turned.
        if (random.seed() != before)
            turns.push_back(step);
    }
    EXPECT_EQ(turns, (std::vector<int>{1, 12, 23}));

    // Each turn: heading, speed, countdown, in that order.
    brownian->setSpread(0.5f, 0.125f);
    Particle q = moving(0, 2);
    // The reference is a copy of the generator's state and replays the same draws. It starts from
    // the heading atan2(2, 0) = kPi/2 with a spread of ±0.125 turn, and the speed 2 ± 0.5.
    Random reference = random;
    steps(q, 1);
    const double heading = static_cast<float>(std::atan2(2.0, 0.0));
    const double spread = 2 * kPi * 0.125;
    const auto newHeading = static_cast<float>(reference.nextRange(heading - spread, heading + spread));
    const auto newSpeed = static_cast<float>(reference.nextRange(2.0 - 0.5f, 2.0 + 0.5f));
    // The countdown draw is made even though rnd_steps is 0; without it the seeds would differ.
    reference.next();
    EXPECT_FLOAT_EQ(q.vx, newSpeed * std::cos(newHeading));
    EXPECT_FLOAT_EQ(q.vy, newSpeed * std::sin(newHeading));
    EXPECT_EQ(random.seed(), reference.seed());
}

TEST_F(DynamicTest, OrbitalCurvesAtConstantSpeedAndSwingsWithAge)
{
    auto* orbital = new G2::PD_Orbital(&cls);
    // Curvature 0.01 turns per step: after n steps the heading is 2·kPi·0.01·n, and the speed
    // stays at 2.
    orbital->setCurvature(0.01f, 0);
    cls.resetScratch();
    Particle p = moving(2, 0);
    for (int step = 1; step <= 20; ++step) {
        steps(p, 1);
        EXPECT_NEAR(std::hypot(p.vx, p.vy), 2.0f, 1e-4);
        EXPECT_NEAR(std::atan2(p.vy, p.vx), 2 * kPi * 0.01 * step, 1e-4) << "step " << step;
    }

    orbital->setCurvature(0, 0);
    // With an amplitude of 0.05 turn and a 400 ms cycle, an age of 100 ms is a quarter cycle. The
    // phase uses birth minus now, -100, so sin(-kPi/2) = -1 and the heading becomes -2·kPi·0.05.
    orbital->setAmplitude(0.05f, 0);
    orbital->setCycle(400, 0);
    Particle swing = moving(1, 0);
    Game::m_game_time += 100; // a quarter of the cycle old
    steps(swing, 1);
    EXPECT_NEAR(std::atan2(swing.vy, swing.vx), 2 * kPi * 0.05 * std::sin(-kPi / 2), 1e-5)
        << "birth minus now: the swing starts backwards";
}

TEST_F(DynamicTest, ScratchWordsAreReservedInListOrderAndNeverShared)
{
    auto* brownian = new G2::PD_Browniano(&cls);
    auto* orbital = new G2::PD_Orbital(&cls);
    auto* second = new G2::PD_Orbital(&cls);
    auto* refused = new G2::PD_Orbital(&cls);
    cls.resetScratch();
    // Words are handed out in list order. The Brownian walk takes 1 word (0), the first orbital
    // takes 3 (words 1–3), the second takes 4–6, and the fourth finds only word 7 left.
    EXPECT_EQ(brownian->scratchWord(), 0);
    EXPECT_EQ(orbital->scratchWord(), 1);
    EXPECT_EQ(second->scratchWord(), 4);
    EXPECT_EQ(refused->scratchWord(), ParticleClass::kNoScratch) << "3 words do not fit in the last one";
    EXPECT_EQ(cls.scratchWordsUsed(), 7);

    refused->setCurvature(0.25f, 0);
    brownian->setSteps(1000, 0);
    brownian->setSpread(0, 0);
    Particle p;
    // The 0xAB fill marks words that initParticle does not write. Word 7 belongs to no dynamic, so
    // it keeps the fill.
    std::memset(p.scratch, 0xAB, sizeof p.scratch);
    cls.setVelocity(1, 0);
    cls.setDirection(0, 0);
    cls.initParticle(p, 0, 0, random, identity);
    EXPECT_EQ(p.scratch[7], 0xABABABABu) << "the refused dynamic wrote no word";
    steps(p, 1);
    // The walk turned on the first step and stored its countdown of 1000 in word 0; no orbital
    // overwrote it.
    EXPECT_EQ(p.scratchInt(0), 1000) << "the countdown is nobody else's";
    // The refused orbital has curvature 0.25 turn, which would have swung the velocity to straight
    // down. vy staying 0 shows it was skipped.
    EXPECT_NEAR(p.vy, 0.0f, 1e-5) << "the refused dynamic did not turn the particle";

    delete brownian;
    // Once the walk is deleted, reserving again moves the two orbitals down to words 0 and 3.
    cls.resetScratch();
    EXPECT_EQ(orbital->scratchWord(), 0);
    EXPECT_EQ(second->scratchWord(), 3);
    EXPECT_EQ(refused->scratchWord(), ParticleClass::kNoScratch) << "9 words never fit";
    delete refused;
    cls.resetScratch();
    EXPECT_EQ(cls.scratchWordsUsed(), 6);
    // reserveScratch returns the first word it hands out, or kNoScratch when the request does not
    // fit.
    EXPECT_EQ(cls.reserveScratch(9), ParticleClass::kNoScratch);
    EXPECT_EQ(cls.reserveScratch(8), 6);
    // A request for zero words returns the current end and leaves it unchanged.
    EXPECT_EQ(cls.reserveScratch(0), 8) << "nothing asked, nothing reserved";
}

} // namespace
