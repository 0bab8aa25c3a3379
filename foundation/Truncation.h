#pragma once
// Floating values truncated toward zero into integers. A plain cast of a
// value outside the target's range (a huge scale, an alpha far above 1, a
// NaN) is undefined behaviour; these saturate instead and read NaN as 0.

#include <cstdint>
#include <limits>

inline int truncToInt(double v)
{
    if (!(v == v))
        return 0;
    if (v >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(v);
}

// For the 16-bit fields of rectangles: a size too large to hold stays the
// largest one rather than wrapping negative.
inline int16_t truncToInt16(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 32767.0)
        return 32767;
    if (v <= -32768.0)
        return -32768;
    return int16_t(v);
}
