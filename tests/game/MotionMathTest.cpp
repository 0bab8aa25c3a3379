// The arithmetic under the motion tests and movement states: ranges, turns,
// steering, joint axes and the waves of "Senoide".

#include "game/MotionMath.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/KeyBindings.h"

namespace {

constexpr float kPi = 3.14159265f;

TEST(MotionMathTest, PrismaticAxisDefaultsDownAndNormalisesAnythingLongEnough)
{
    struct Case {
        float direction[2];
        Point2F axis;
    };
    // (3, 4) has length 5 and gives (0.6, 0.8); (1e-8, 0) comes back unchanged rather than
    // normalised.
    const Case cases[] = {
        {{0.0f, 0.0f}, {0.0f, 1.0f}},       // no direction: down the screen
        {{3.0f, 4.0f}, {0.6f, 0.8f}},       // normalised
        {{-2.0f, 0.0f}, {-1.0f, 0.0f}},
        {{1e-8f, 0.0f}, {1e-8f, 0.0f}},     // too short to normalise: as it is
    };
    for (const Case& c : cases) {
        const Point2F axis = prismaticAxis(c.direction);
        EXPECT_FLOAT_EQ(axis.x, c.axis.x) << c.direction[0] << "," << c.direction[1];
        EXPECT_FLOAT_EQ(axis.y, c.axis.y) << c.direction[0] << "," << c.direction[1];
    }
}

TEST(MotionMathTest, RevoluteLimitsAreTurns)
{
    // Limits are given in turns: ±0.25 turn is ±pi/2 radians.
    const float quarter[2] = {-0.25f, 0.25f};
    const Point2F limits = revoluteLimits(quarter);
    EXPECT_FLOAT_EQ(limits.x, -kPi / 2);
    EXPECT_FLOAT_EQ(limits.y, kPi / 2);
}

TEST(MotionMathTest, RangesIncludeBothEndsAndTheDefaultIsEmpty)
{
    // (0, -1) has its minimum above its maximum, so no value lies inside it. (0, 0) still holds 0,
    // so a one-point range is not empty.
    const float empty[2] = {0.0f, -1.0f};
    const float band[2] = {-0.5f, 0.5f};
    const float point[2] = {0.0f, 0.0f};
    EXPECT_TRUE(isEmptyRange(empty));
    for (float v : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f})
        EXPECT_FALSE(inRange(v, empty)) << v;
    EXPECT_TRUE(inRange(-0.5f, band));
    EXPECT_TRUE(inRange(0.5f, band));
    EXPECT_FALSE(inRange(0.5001f, band));
    EXPECT_TRUE(inRange(0.0f, point));
    EXPECT_FALSE(isEmptyRange(point));
}

TEST(MotionMathTest, DirectionsInTurnsPointDownForPositiveY)
{
    struct Case {
        Point2F v;
        float turns;
    };
    // y grows down the screen: (0, 1) is a quarter turn, and (1, 1) lies halfway between right (0)
    // and down (0.25), giving 0.125.
    const Case cases[] = {{{1, 0}, 0.0f}, {{0, 1}, 0.25f}, {{0, -1}, -0.25f}, {{-1, 0}, 0.5f}, {{1, 1}, 0.125f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(directionInTurns(c.v), c.turns) << c.v.x << "," << c.v.y;
    // polar takes a length and an angle in radians: length 2 at a quarter turn is (0, 2).
    const Point2F down = polar(2.0f, turnsToRadians(0.25f));
    EXPECT_NEAR(down.x, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(down.y, 2.0f);
    EXPECT_FLOAT_EQ(radiansToTurns(2 * kPi), 1.0f);
}

TEST(MotionMathTest, PushSteersAtUnitLengthUnlessTheDifferenceIsTiny)
{
    // From rest toward (0, 2): straight down.
    const Point2F down = pushDirection({0.0f, 2.0f}, {0.0f, 0.0f});
    EXPECT_FLOAT_EQ(down.x, 0.0f);
    EXPECT_FLOAT_EQ(down.y, 1.0f);
    // Below 1.1920929e-7 the raw difference is used.
    const Point2F tiny = pushDirection({0.0f, 1e-7f}, {0.0f, 0.0f});
    EXPECT_FLOAT_EQ(tiny.y, 1e-7f);
}

TEST(MotionMathTest, PathSteeringPreciseOrByDifference)
{
    const Point2F d{3.0f, 0.0f};
    const Point2F v{0.0f, 4.0f};
    // Precise steering is the unit displacement (1, 0) minus the unit velocity (0, 1), which gives
    // (1, -1). Plain steering makes the difference (3, -4) unit, which gives (0.6, -0.8).
    const Point2F precise = pathSteering(d, v, true);
    EXPECT_FLOAT_EQ(precise.x, 1.0f);
    EXPECT_FLOAT_EQ(precise.y, -1.0f);
    const Point2F plain = pathSteering(d, v, false);
    EXPECT_FLOAT_EQ(plain.x, 0.6f);
    EXPECT_FLOAT_EQ(plain.y, -0.8f);
    // At rest the precise steering is the unit displacement.
    const Point2F rest = pathSteering(d, {0.0f, 0.0f}, true);
    EXPECT_FLOAT_EQ(rest.x, 1.0f);
    EXPECT_FLOAT_EQ(rest.y, 0.0f);
}

TEST(MotionMathTest, SineWavesStartAtTheirPhaseAndNeedPeriodAndAmplitude)
{
    // A wave is period, amplitude and phase. With period 2 and amplitude 0.5, time 0.5 is a
    // quarter period in, so the offset is 0.5 * sin(pi/2) = 0.5.
    const float wave[3] = {2.0f, 0.5f, 0.0f};
    EXPECT_NEAR(sineOffset(wave, 0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(sineOffset(wave, 0.5f), 0.5f, 1e-6f); // right first
    EXPECT_NEAR(sineOffset(wave, 1.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(sineOffset(wave, 1.5f), -0.5f, 1e-6f);
    // A phase of 0.25 is a quarter period, so at time 0 the offset is the full amplitude 1.
    const float phased[3] = {1.0f, 1.0f, 0.25f};
    EXPECT_NEAR(sineOffset(phased, 0.0f), 1.0f, 1e-6f);
    // A negative or zero period, and a negative or zero amplitude, each give an offset of exactly
    // 0.
    for (const float* off : {(const float[3]){-2.0f, 0.5f, 0.25f}, (const float[3]){2.0f, 0.0f, 0.25f},
                             (const float[3]){0.0f, 0.5f, 0.25f}, (const float[3]){2.0f, -0.5f, 0.25f}})
        EXPECT_EQ(sineOffset(off, 0.0f), 0.0f) << off[0] << "," << off[1];
}

TEST(MotionMathTest, ViewsFollowTheHorizontalSpeedBeyondAThreshold)
{
    // Only speeds beyond ±0.3 pick a view: 2 below -0.3 and 3 above 0.3. At or inside the
    // threshold the result is -1.
    EXPECT_EQ(viewForSpeed(-0.31f), 2);
    EXPECT_EQ(viewForSpeed(-0.3f), -1);
    EXPECT_EQ(viewForSpeed(0.3f), -1);
    EXPECT_EQ(viewForSpeed(0.31f), 3);
}

TEST(MotionMathTest, LinkKeysAreVerticalOnlyWhenSteeperThanFlat)
{
    struct Case {
        int32_t dx, dy;
        uint32_t key;
    };
    const Case cases[] = {
        {0, 10, VIEW_DOWN}, {0, -10, VIEW_UP}, {10, 0, VIEW_RIGHT}, {-10, 0, VIEW_LEFT},
        {10, 10, VIEW_RIGHT}, {-10, -10, VIEW_LEFT}, // a diagonal is horizontal
        {9, -10, VIEW_UP},  {0, 0, VIEW_LEFT},          // no offset: left
        {-32768, 32767, VIEW_LEFT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(linkViewKey(c.dx, c.dy), c.key) << c.dx << "," << c.dy;
}

} // namespace
