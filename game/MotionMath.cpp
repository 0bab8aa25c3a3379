/*
 * Stateless vector and angle helpers for the motion code: inclusive ranges, lengths, turn and
 * radian conversions, steering directions, a sine wave and view picks.
 */
#include "game/MotionMath.h"

#include <cmath>
#include <cstdlib>

#include "engine/KeyBindings.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

} // namespace

bool inRange(float value, const float range[2])
{
    // Both ends are inclusive, and a NaN value never lies in any range.
    return range[0] <= value && value <= range[1];
}

bool isEmptyRange(const float range[2])
{
    return range[1] < range[0];
}

float vectorLength(Point2F v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

Point2F normalizedOrSame(Point2F v)
{
    const float length = vectorLength(v);
    // The negated test also catches a NaN length; a vector shorter than kTinyLength comes back
    // unchanged rather than as a unit vector.
    if (!(length >= kTinyLength))
        return v;
    return {v.x / length, v.y / length};
}

float turnsToRadians(float turns)
{
    return static_cast<float>(turns * kTwoPi);
}

float radiansToTurns(float radians)
{
    return static_cast<float>(radians / kTwoPi);
}

float directionInTurns(Point2F v)
{
    return static_cast<float>(std::atan2(v.y, v.x) / kTwoPi);
}

Point2F polar(float length, float radians)
{
    return {length * std::cos(radians), length * std::sin(radians)};
}

Point2F prismaticAxis(const float direction[2])
{
    // An all-zero direction falls back to the unit axis (0, 1).
    if (direction[0] == 0.0f && direction[1] == 0.0f)
        return {0.0f, 1.0f};
    return normalizedOrSame({direction[0], direction[1]});
}

Point2F revoluteLimits(const float turns[2])
{
    return {turnsToRadians(turns[0]), turnsToRadians(turns[1])};
}

Point2F pushDirection(Point2F target, Point2F v)
{
    return normalizedOrSame({target.x - v.x, target.y - v.y});
}

Point2F pathSteering(Point2F d, Point2F v, bool precise)
{
    // Precise steering subtracts the two unit vectors; the plain form normalises the raw
    // difference.
    if (precise) {
        const Point2F toward = normalizedOrSame(d);
        const Point2F moving = normalizedOrSame(v);
        return {toward.x - moving.x, toward.y - moving.y};
    }
    return normalizedOrSame({d.x - v.x, d.y - v.y});
}

float sineOffset(const float wave[3], float seconds)
{
    const float period = wave[0];
    const float amplitude = wave[1];
    // A non-positive period or amplitude gives 0; with period 2, amplitude 1, phase 0 and 0.5
    // seconds, the offset is sin(pi/2) = 1.
    if (!(period > 0.0f && amplitude > 0.0f))
        return 0.0f;
    return static_cast<float>(amplitude * std::sin(kTwoPi * (seconds / period + wave[2])));
}

int32_t viewForSpeed(float vx)
{
    // Speeds from -0.3 to 0.3 inclusive return -1.
    if (vx < -0.3f)
        return 2;
    if (vx > 0.3f)
        return 3;
    return -1;
}

uint32_t linkViewKey(int32_t dx, int32_t dy)
{
    // Widening to 64 bits keeps the absolute value of INT32_MIN from overflowing; ties, including
    // (0, 0), pick a horizontal view.
    const int64_t ax = std::llabs(int64_t{dx});
    const int64_t ay = std::llabs(int64_t{dy});
    if (ax < ay)
        return dy > 0 ? VIEW_DOWN : VIEW_UP;
    return dx > 0 ? VIEW_RIGHT : VIEW_LEFT;
}
