#pragma once
// The arithmetic of the motion tests and movement states, apart from the
// bodies they read and move: ranges, directions in turns, steering, joint
// axes and limits, and the sine waves of "Senoide". Vectors are in metres
// (or metres per second) with y down the screen, so a direction of 0.25
// turns points down.

#include <cstdint>

#include "foundation/Geometry.h"

// Below this length a vector has no direction and is used as it is.
constexpr float kTinyLength = 1.1920929e-7f;

// minimum <= value <= maximum; a range whose maximum lies below its minimum
// is empty. Data ranges default to the empty (0, -1).
bool inRange(float value, const float range[2]);
bool isEmptyRange(const float range[2]);

float vectorLength(Point2F v);
// `v` scaled to length 1 when at least kTinyLength long, else `v` itself.
Point2F normalizedOrSame(Point2F v);

// Turns (radians / 2 pi) to radians and back.
float turnsToRadians(float turns);
float radiansToTurns(float radians);
// The direction of `v` in turns, as a 32-bit float: 0 along +x, 0.25 along
// +y (down), -0.25 up, 0.5 along -x.
float directionInTurns(Point2F v);
// `length` along the direction `radians`.
Point2F polar(float length, float radians);

// The slide axis of a prismatic joint from its data direction: (0, 1) for
// (0, 0), else normalised unless shorter than kTinyLength.
Point2F prismaticAxis(const float direction[2]);
// Revolute limits in turns to (lower, upper) in radians.
Point2F revoluteLimits(const float turns[2]);

// The unit force direction that steers velocity `v` toward target velocity
// `target`: (target - v) normalised (raw when shorter than kTinyLength).
Point2F pushDirection(Point2F target, Point2F v);
// The steering of a path follower with displacement `d` to its target and
// velocity `v`: unit(d) - unit(v) when precise, else unit(d - v).
Point2F pathSteering(Point2F d, Point2F v, bool precise);

// One axis of "Senoide": wave = (period s, amplitude, phase in turns);
// amplitude x sin(2 pi (t / period + phase)) at `seconds`, or 0 unless both
// period and amplitude are above 0.
float sineOffset(const float wave[3], float seconds);

// The movie view for a horizontal speed: 2 (left) below -0.3, 3 (right)
// above 0.3, else -1 (the body actor chooses).
int32_t viewForSpeed(float vx);

// The view key (VIEW_UP, VIEW_DOWN, VIEW_LEFT or VIEW_RIGHT) of a path link
// going (dx, dy) pixels from its node: vertical when |dx| < |dy|.
uint32_t linkViewKey(int32_t dx, int32_t dy);
