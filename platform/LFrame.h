#pragma once

#include <cstdint>

#include "foundation/TypeTag.h"
#include "platform/Frame.h"

namespace G2 {

// Each byte (alpha, red, green, blue) goes from a at t = 0 to b at t = 1,
// truncated toward zero.
uint32_t lerpArgb(uint32_t a, uint32_t b, double t);

// A filled rectangle inside a solid border, drawn with the canvas's filled
// rectangles. A colour of 0 skips its part; any other colour is drawn with
// its own alpha.
class LFrame : public TKAL::Frame {
public:
    LFrame(uint32_t fill, uint32_t border, uint32_t width);

    DECLARE_TYPE_TAG();

    // All four are the border width.
    void getBorders(int borders[4]) override;
    // alpha is not used.
    void draw(TKAL::Canvas* canvas, const TKAL::Rect& target, double alpha, bool noFill) override;
    // Colours and width go from a line frame `from` at t = 0 to this one at
    // t = 1; from anything else this frame is drawn as it is.
    void drawBlend(TKAL::Canvas* canvas, const TKAL::Rect& target, Frame* from, double t) override;

    // The inside first, then the top, bottom, left and right strips, which
    // never overlap.
    static void drawRect(TKAL::Canvas* canvas, const TKAL::Rect& target, uint32_t fill, uint32_t border,
                         uint32_t width);

    uint32_t m_backgr_color;
    uint32_t m_frame_color;
    uint32_t m_frame_width;

    class Proto;
};

// Registers the "LFrame" tag after its parents.
void registerLFrameTypeTags();

} // namespace G2
