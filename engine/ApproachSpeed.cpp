#include "engine/ApproachSpeed.h"

#include <cmath>
#include <cstdint>

namespace G2 {

int32_t approachSpeed(int32_t minSpeed, int32_t maxSpeed, int32_t distance)
{
    if (distance < minSpeed)
        return distance;
    const int64_t lo = minSpeed;
    const int64_t hi = maxSpeed;
    if (distance > (hi - lo) * (hi + lo) / 2)
        return maxSpeed;
    const int64_t square = lo * lo + 2 * int64_t{distance};
    if (square <= 0)
        return 0;
    // At most |maxSpeed| in exact arithmetic; the clamp only guards rounding.
    const double root = std::sqrt(static_cast<double>(square));
    return root >= static_cast<double>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(root);
}

} // namespace G2
