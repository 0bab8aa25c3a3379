#pragma once
// Game values and row cells that arrive as floating values but are used as
// integers (a label's number, a movie's frame index).

#include <cstdint>
#include <limits>

namespace G2 {

// Truncated toward zero. A plain cast of a value outside the int range, or
// of a NaN, is undefined; this saturates instead and reads NaN as 0.
inline int32_t truncateToInt32(double v)
{
    if (v != v)
        return 0;
    if (v >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (v <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

} // namespace G2
