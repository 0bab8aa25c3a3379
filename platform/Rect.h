#pragma once

#include <cstdint>

namespace TKAL {

// An area, clip, source rectangle or bounds: x, y, width, height.
struct Rect {
    int16_t x;
    int16_t y;
    int16_t w;
    int16_t h;
};

// One entry of a video-mode list; the third value is always 0.
struct VideoMode {
    int16_t width;
    int16_t height;
    int16_t reserved;
};

} // namespace TKAL
