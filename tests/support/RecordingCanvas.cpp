/*
 * Records canvas calls for tests instead of drawing them. Each draw method fills a DrawCall and
 * hands it to record, which maps its rectangle through the current matrix with toArea and stamps
 * it with the clip in force. fill is the one draw that skips that mapping. begin restarts the
 * matrix and clip stacks for a frame while keeping the record. clearCalls forgets the record and
 * counters but keeps the stacks.
 */
#include "support/RecordingCanvas.h"

#include <cmath>
#include <cstdio>

namespace UiFakes {

// Example: {10, 20, 30, 40} gives "10,20 30x40".
std::string rectText(const TKAL::Rect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h);
}

std::string DrawCall::str() const
{
    char colour[16];
    // Eight upper-case hex digits with leading zeros, so 16 bytes hold the "#", the digits and the
    // terminator with room to spare.
    std::snprintf(colour, sizeof colour, "#%08X", static_cast<unsigned>(argb));
    std::string out = kind + " " + rectText(rect) + " clip " + rectText(clip) + " " + colour;
    // A value of zero is left out, so a zero opacity or line width does not show in the text; 0.5
    // prints as " 0.5".
    if (value != 0) {
        char number[32];
        std::snprintf(number, sizeof number, " %g", value);
        out += number;
    }
    if (noFill)
        out += " nofill";
    if (!text.empty())
        out += " '" + text + "'";
    return out;
}

// The clip starts over the whole area in area coordinates, with its corner at 0, 0 whatever the
// area's own position.
RecordingCanvas::RecordingCanvas(const TKAL::Rect& area) : m_area(area), m_clip{0, 0, area.w, area.h}
{
}

void RecordingCanvas::init(const TKAL::Rect& area)
{
    m_area = area;
    m_clip = TKAL::Rect{0, 0, area.w, area.h};
}

void RecordingCanvas::translate(int dx, int dy)
{
    // The offset is scaled by the scale in force, so it is in current coordinates: with sx 2,
    // translate(5, 0) moves tx by 10.
    m_matrix.tx += m_matrix.sx * dx;
    m_matrix.ty += m_matrix.sy * dy;
}

void RecordingCanvas::scale(float sx, float sy)
{
    // Scales compound and leave the translation alone, so later translations and draws are scaled
    // but the current origin stays put.
    m_matrix.sx *= sx;
    m_matrix.sy *= sy;
}

bool RecordingCanvas::pushMatrix()
{
    // At 32 saved matrices the push is refused and counted in refusedPushes, the counter it shares
    // with pushClip; the matrix in force is unchanged.
    if (matrixDepth() >= kMatrixCapacity) {
        ++refusedPushes;
        return false;
    }
    m_matrices.push_back(m_matrix);
    return true;
}

bool RecordingCanvas::popMatrix()
{
    // Popping an empty stack keeps the matrix in force and counts in emptyPops.
    if (m_matrices.empty()) {
        ++emptyPops;
        return false;
    }
    m_matrix = m_matrices.back();
    m_matrices.pop_back();
    return true;
}

void RecordingCanvas::setClip(const TKAL::Rect& clip)
{
    // The clip is stored as given and mapped to area coordinates only when a call is recorded,
    // with the matrix in force then, not the one in force now.
    m_clip = clip;
}

bool RecordingCanvas::pushClip()
{
    // Same rule as pushMatrix, with room for 16 clips.
    if (clipDepth() >= kClipCapacity) {
        ++refusedPushes;
        return false;
    }
    m_clips.push_back(m_clip);
    return true;
}

bool RecordingCanvas::popClip()
{
    if (m_clips.empty()) {
        ++emptyPops;
        return false;
    }
    m_clip = m_clips.back();
    m_clips.pop_back();
    return true;
}

TKAL::Point RecordingCanvas::toScreen(TKAL::Point p)
{
    // Adds the area's position to the area coordinates and truncates toward zero: area x 100, tx
    // 10, sx 2 and p.x 5 give 120.
    return TKAL::Point{m_area.x + static_cast<int>(m_matrix.tx + m_matrix.sx * p.x),
                       m_area.y + static_cast<int>(m_matrix.ty + m_matrix.sy * p.y)};
}

TKAL::Point RecordingCanvas::fromScreen(TKAL::Point p)
{
    // The inverse of toScreen: 120 with the same numbers gives (120 - 100 - 10) / 2 = 5; fractions
    // are truncated.
    return TKAL::Point{static_cast<int>((p.x - m_area.x - m_matrix.tx) / m_matrix.sx),
                       static_cast<int>((p.y - m_area.y - m_matrix.ty) / m_matrix.sy)};
}

void RecordingCanvas::begin(bool)
{
    // The depth flag is ignored. Recorded calls and the other counters survive, so a test sees
    // several frames unless it calls clearCalls.
    ++begun;
    m_matrix = Matrix{};
    m_matrices.clear();
    m_clips.clear();
    m_clip = TKAL::Rect{0, 0, m_area.w, m_area.h};
}

TKAL::Rect RecordingCanvas::toArea(const TKAL::Rect& r) const
{
    // Unlike toScreen this leaves out the area's position and rounds halves away from zero: sx 1.5
    // and r.x 3 give 4.5, recorded as 5. Width and height take only the scale.
    return TKAL::Rect{static_cast<int16_t>(std::lround(m_matrix.tx + m_matrix.sx * r.x)),
                      static_cast<int16_t>(std::lround(m_matrix.ty + m_matrix.sy * r.y)),
                      static_cast<int16_t>(std::lround(m_matrix.sx * r.w)),
                      static_cast<int16_t>(std::lround(m_matrix.sy * r.h))};
}

void RecordingCanvas::record(DrawCall call)
{
    call.rect = toArea(call.rect);
    // Whatever clip the caller put in the call is replaced with the one in force.
    call.clip = areaClip();
    calls.push_back(std::move(call));
}

namespace {

TKAL::Rect rectAt(int x, int y, int w = 0, int h = 0)
{
    return TKAL::Rect{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
                      static_cast<int16_t>(h)};
}

} // namespace

void RecordingCanvas::fill(uint32_t argb)
{
    // The whole area, whatever the matrix.
    DrawCall call;
    call.kind = "fill";
    call.argb = argb;
    call.rect = TKAL::Rect{0, 0, m_area.w, m_area.h};
    call.clip = areaClip();
    // Pushed directly rather than through record, which would map the rectangle through the
    // matrix; the clip is still mapped.
    calls.push_back(call);
}

void RecordingCanvas::drawImage(int x, int y, int, TKAL::Image* image)
{
    DrawCall call;
    call.kind = "image";
    // The image's size is not known here, so the rectangle has zero size; the depth argument is
    // dropped.
    call.rect = rectAt(x, y);
    call.object = image;
    record(call);
}

void RecordingCanvas::drawImageEx(int x, int y, int, TKAL::Image* image, double angle, double sx, double sy,
                                  double alpha, uint32_t rgb, uint32_t)
{
    DrawCall call;
    call.kind = "imageEx";
    call.rect = rectAt(x, y);
    call.object = image;
    call.scaleX = sx;
    call.scaleY = sy;
    call.angle = angle;
    // value carries the opacity and argb the tint; the background colour is not kept.
    call.value = alpha;
    call.argb = rgb;
    record(call);
}

void RecordingCanvas::drawGlyph(int x, int y, const TKAL::GlyphEntry* table, int index)
{
    DrawCall call;
    call.kind = "glyph";
    call.rect = rectAt(x, y);
    call.object = table;
    // The glyph index goes in value, so index 0 is left out of str().
    call.value = index;
    record(call);
}

void RecordingCanvas::drawImageMatrix(const float matrix[16], TKAL::Image* image, uint32_t argb, uint32_t,
                                      const float*)
{
    DrawCall call;
    call.kind = "imageMatrix";
    // Only elements 12 and 13 of the matrix are kept, truncated, as the position; the other
    // elements and texCoords are not recorded.
    call.rect = rectAt(static_cast<int>(matrix[12]), static_cast<int>(matrix[13]));
    call.object = image;
    call.argb = argb;
    record(call);
}

void RecordingCanvas::drawRect(int x, int y, int w, int h, int lineWidth, uint32_t rgb, uint16_t)
{
    DrawCall call;
    call.kind = "rect";
    call.rect = rectAt(x, y, w, h);
    call.argb = rgb;
    // value holds the line width; the stipple pattern is dropped.
    call.value = lineWidth;
    record(call);
}

void RecordingCanvas::fillRect(int x, int y, int w, int h, uint32_t argb)
{
    DrawCall call;
    call.kind = "fillRect";
    call.rect = rectAt(x, y, w, h);
    call.argb = argb;
    record(call);
}

void RecordingCanvas::drawPolyline(int count, const int16_t* points, bool, int, uint32_t rgb, uint16_t)
{
    DrawCall call;
    call.kind = "polyline";
    // Only the first point is kept, as the rectangle's corner, and value holds the count; with no
    // points the corner is 0, 0.
    call.rect = count > 0 ? rectAt(points[0], points[1]) : rectAt(0, 0);
    call.argb = rgb;
    call.value = count;
    record(call);
}

void RecordingCanvas::drawCircle(int cx, int cy, int radius, int lineWidth, uint32_t rgb, uint16_t)
{
    DrawCall call;
    call.kind = "circle";
    // The bounding square: centre 50, 40 with radius 10 records 40,30 20x20.
    call.rect = rectAt(cx - radius, cy - radius, 2 * radius, 2 * radius);
    call.argb = rgb;
    call.value = lineWidth;
    record(call);
}

std::vector<DrawCall> RecordingCanvas::callsOf(const std::string& kind) const
{
    // Copies, so changing the result does not change the record.
    std::vector<DrawCall> out;
    for (const DrawCall& call : calls)
        if (call.kind == kind)
            out.push_back(call);
    return out;
}

void RecordingCanvas::clearCalls()
{
    calls.clear();
    // Resets the counters too, but not the matrix, the clip stacks or the zoom.
    begun = ended = refusedPushes = emptyPops = 0;
}

// --- RecordingFrame ---------------------------------------------------------------

RecordingFrame::RecordingFrame(std::string name, int border) : name(std::move(name)), border(border)
{
}

void RecordingFrame::getBorders(int borders[4])
{
    // One width for all four sides.
    for (int i = 0; i < 4; ++i)
        borders[i] = border;
}

void RecordingFrame::draw(TKAL::Canvas* canvas, const TKAL::Rect& target, double alpha, bool noFill)
{
    // Counted even when the canvas is not a RecordingCanvas, in which case nothing is recorded.
    ++draws;
    auto* recording = dynamic_cast<RecordingCanvas*>(canvas);
    if (!recording)
        return;
    DrawCall call;
    call.kind = "frame";
    // The target goes through record, so the canvas matrix maps it like any other draw call.
    call.rect = target;
    call.value = alpha;
    call.noFill = noFill;
    call.object = this;
    call.text = name;
    recording->record(call);
}

void RecordingFrame::drawBlend(TKAL::Canvas* canvas, const TKAL::Rect& target, TKAL::Frame* from, double t)
{
    ++blends;
    auto* recording = dynamic_cast<RecordingCanvas*>(canvas);
    if (!recording)
        return;
    DrawCall call;
    call.kind = "blend";
    call.rect = target;
    call.value = t;
    call.object = this;
    call.from = from;
    auto* source = dynamic_cast<RecordingFrame*>(from);
    // A source frame of another type shows as "?" and a null one as "none": frames "a" and "b"
    // give "a<-b".
    call.text = name + "<-" + (source ? source->name : from ? "?" : "none");
    recording->record(call);
}

} // namespace UiFakes
