// The braking speed toward a target: the distance itself below the
// minimum, the maximum beyond the braking distance, the square root between.

#include <gtest/gtest.h>

#include <climits>

#include "engine/ApproachSpeed.h"

namespace {

TEST(ApproachSpeed, CruisesBrakesAndCoversTheRest)
{
    const struct {
        int32_t minSpeed, maxSpeed, distance, speed;
    } cases[] = {
        {12, 250, 10, 10},       {12, 250, 40000, 250}, {12, 250, 100, 18},
        {1, 100, 5000, 100},     {1, 100, 4999, 99},    {1, 100, 1000, 44},
        {1, 100, 0, 0},          {1, 100, 1, 1},        {0, 0, 7, 0},
        // Products and sums that would overflow in 32 bits.
        {0, INT_MAX, INT_MAX, 65535}, {46341, 46342, 46341, 46341}, {1, INT_MAX, 1000000000, 44721},
    };
    for (const auto& c : cases)
        EXPECT_EQ(G2::approachSpeed(c.minSpeed, c.maxSpeed, c.distance), c.speed)
            << c.minSpeed << ", " << c.maxSpeed << ", " << c.distance;
}

} // namespace
