#pragma once
// Game values and row cells that arrive as floating values but are used as
// integers (a label's number, a movie's frame index), and 64-bit sums and
// products stored back into narrower fields.

#include <algorithm>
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

// Saturates at the int range instead of wrapping.
inline int32_t saturateToInt32(int64_t v)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// For the 16-bit fields of rectangles: saturates instead of wrapping.
inline int16_t saturateToInt16(int64_t v)
{
    return static_cast<int16_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

} // namespace G2
