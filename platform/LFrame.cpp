/*
 * Draws a frame as a filled inside plus four border strips, using the canvas's filled rectangles,
 * and blends two frames by interpolating each colour byte and the width. Both draw and drawBlend
 * end in drawRect. The type tag lets drawBlend tell whether the frame it blends from is an LFrame.
 */
#include "platform/LFrame.h"

#include "foundation/TypeTag.h"
#include "platform/Canvas.h"
#include "platform/gl/Truncation.h"

namespace G2 {

DEFINE_TYPE_TAG(LFrame, TKAL::Frame, "LFrame")

void registerLFrameTypeTags()
{
    LFrame::staticTypeTag();
}

uint32_t lerpArgb(uint32_t a, uint32_t b, double t)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double ca = double((a >> shift) & 0xFF);
        const double cb = double((b >> shift) & 0xFF);
        // With bytes 0x00 and 0xFF at t 0.5 this gives 127.5, truncated to 127.
        const int c = truncToInt((1.0 - t) * ca + t * cb);
        // t outside 0..1 must not spill into the next byte.
        out |= uint32_t(c < 0 ? 0 : c > 255 ? 255 : c) << shift;
    }
    return out;
}

LFrame::LFrame(uint32_t fill, uint32_t border, uint32_t width)
    : m_backgr_color(fill), m_frame_color(border), m_frame_width(width)
{
}

void LFrame::getBorders(int borders[4])
{
    for (int i = 0; i < 4; ++i)
        borders[i] = int(m_frame_width);
}

void LFrame::draw(TKAL::Canvas* canvas, const TKAL::Rect& target, double, bool noFill)
{
    drawRect(canvas, target, noFill ? 0 : m_backgr_color, m_frame_color, m_frame_width);
}

void LFrame::drawBlend(TKAL::Canvas* canvas, const TKAL::Rect& target, Frame* from, double t)
{
    const LFrame* other = TollbeckScript::tagCast<LFrame>(from);
    if (!other) {
        drawRect(canvas, target, m_backgr_color, m_frame_color, m_frame_width);
        return;
    }
    // A width of 2 going to 10 is 4 at t 0.25; a negative result is drawn as 0.
    const double width = double(other->m_frame_width) * (1.0 - t) + double(m_frame_width) * t;
    drawRect(canvas, target, lerpArgb(other->m_backgr_color, m_backgr_color, t),
             lerpArgb(other->m_frame_color, m_frame_color, t), uint32_t(truncToInt(width < 0 ? 0 : width)));
}

namespace {

// A part of no positive size is left out: GL would draw it mirrored, over
// the border or outside the rectangle.
void fillPart(TKAL::Canvas* canvas, int x, int y, int w, int h, uint32_t argb)
{
    if (w > 0 && h > 0)
        canvas->fillRect(x, y, w, h, argb);
}

} // namespace

void LFrame::drawRect(TKAL::Canvas* canvas, const TKAL::Rect& r, uint32_t fill, uint32_t border, uint32_t width)
{
    if (!canvas)
        return;
    // The width is capped at 0x7FFF so that k stays within the 16-bit range Rect uses.
    const int k = width > 0x7FFF ? 0x7FFF : int(width);
    if (fill != 0)
        fillPart(canvas, int16_t(r.x + k), int16_t(r.y + k), int16_t(r.w - 2 * k), int16_t(r.h - 2 * k), fill);
    if (border == 0 || k == 0)
        return;
    // The top and bottom strips span the full width; the side strips fill only the rows between
    // them.
    fillPart(canvas, r.x, r.y, r.w, k, border);
    fillPart(canvas, r.x, r.y + r.h - k, r.w, k, border);
    fillPart(canvas, r.x, r.y + k, k, r.h - 2 * k, border);
    fillPart(canvas, r.x + r.w - k, r.y + k, k, r.h - 2 * k, border);
}

} // namespace G2
