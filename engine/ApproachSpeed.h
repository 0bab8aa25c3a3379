#pragma once
// The braking speed shared by sprites that go to a point and the game's
// camera.

#include <cstdint>

namespace G2 {

// The whole units per step to move toward a target `distance` away when
// cruising at `maxSpeed` and braking by one unit per step per step down to
// `minSpeed`: the distance itself below minSpeed, maxSpeed beyond the
// braking distance (maxSpeed - minSpeed) * (maxSpeed + minSpeed) / 2, and
// sqrt(minSpeed^2 + 2 * distance) truncated in between. Computed in 64 bits,
// so no pair of 32-bit arguments overflows.
int32_t approachSpeed(int32_t minSpeed, int32_t maxSpeed, int32_t distance);

} // namespace G2
