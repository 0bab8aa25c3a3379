/*
 * Keeps a progress value clamped between 0 and a maximum, with an optional game value id, and
 * draws it as a styled bar. ProgressFrameWidget reads the bound game value each time it draws. It
 * then splits the track inside its inner rectangle into a filled and an empty rectangle and paints
 * them with the style's foreground and background frames. Both classes add the value, the maximum
 * and the style to the frame look. Each copyFrom checks the source's tag first and lets the base
 * class copy last.
 */
#include "ui/ProgressWidget.h"

#include <algorithm>

#include "bindings/GameValues.h"
#include "engine/FrameLook.h"
#include "foundation/Contract.h"
#include "foundation/TypeTag.h"
#include "platform/Frame.h"

namespace G2 {

namespace {

// The casts keep brace initialisation from narrowing the int arguments into the rectangle's 16-bit
// values.
TKAL::Rect rectOf(int x, int y, int w, int h)
{
    return TKAL::Rect{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
                      static_cast<int16_t>(h)};
}

} // namespace

// --- value ----------------------------------------------------------------------------------

ProgressWidget::ProgressWidget(Node* parent, int32_t max) : Widget(parent), m_max(max) {}

DEFINE_TYPE_TAG(ProgressWidget, Widget, "ProgressWidget")

void ProgressWidget::setCurrent(int32_t value)
{
    // Example with maximum 100: 150 gives 100, -5 gives 0 and 40 stays 40.
    const int32_t clamped = value > m_max ? m_max : value < 0 ? 0 : value;
    // An unchanged value does not mark the widget for redraw.
    if (clamped == m_current)
        return;
    m_current = clamped;
    setFlags(WIDGET_NEEDS_REDRAW);
}

void ProgressWidget::setMax(int32_t max)
{
    if (max == m_max)
        return;
    m_max = max;
    setFlags(WIDGET_NEEDS_REDRAW);
}

bool ProgressWidget::copyFrom(const Widget& source)
{
    // tagCast gives null for a source of another type, so the copy is refused and false returned.
    const ProgressWidget* other = TollbeckScript::tagCast<ProgressWidget>(&source);
    if (!other)
        return false;
    setValueId(other->valueId());
    // The value is set before the maximum, so it is clamped to this bar's old maximum: copying 80
    // of 200 into a bar of maximum 50 keeps 50 while the maximum becomes 200.
    setCurrent(other->m_current);
    setMax(other->m_max);
    return Widget::copyFrom(source);
}

// --- frame bar --------------------------------------------------------------------------------

DEFINE_TYPE_TAG(ProgressFrameWidget::Style, TollbeckScript::Scriptable, "ProgressFrameWidget::Style")

ProgressFrameWidget::ProgressFrameWidget(Node* parent, int32_t max) : ProgressWidget(parent, max)
{
    // Null selects the built-in style, whose frame becomes the widget's style frame.
    setPFStyle(nullptr);
}

DEFINE_TYPE_TAG(ProgressFrameWidget, ProgressWidget, "ProgressFrameWidget")

void ProgressFrameWidget::setPFStyle(Style* style)
{
    m_pfstyle = style;
    setStyle(progressStyle().m_frame);
}

const ProgressFrameWidget::Style& ProgressFrameWidget::progressStyle() const
{
    return m_pfstyle ? *m_pfstyle : Style::builtIn();
}

void ProgressFrameWidget::drawContent(TKAL::Canvas* canvas, int)
{
    // The bound game value is read for the bar's group before measuring, and a changed value marks
    // the bar for redraw.
    if (valueId() != 0)
        setCurrent(currentValues().getInt(valueId(), group()));
    const Style& style = progressStyle();
    const TKAL::Rect inner = innerRect();
    const int b = style.m_border;
    const int m = style.m_min_size;
    // track runs in the fill direction and across runs at right angles to it, both less the border
    // on each side.
    const int track = (style.m_vert ? inner.h : inner.w) - 2 * b;
    const int across = (style.m_vert ? inner.w : inner.h) - 2 * b;
    // In 64 bits: a large maximum times the track would overflow. Without a
    // maximum there is nothing to fill.
    int64_t fill = 0;
    if (getMax() > 0)
        fill = m + int64_t(current()) * (track - m) / getMax();
    // A track made negative by a wide border clamps the length to 0.
    const int len = static_cast<int>(std::clamp<int64_t>(fill, 0, std::max(track, 0)));

    TKAL::Rect filled;
    TKAL::Rect empty;
    if (style.m_vert) {
        // A vertical bar fills from the bottom: the filled part ends at b + track and the empty
        // part lies above it.
        filled = rectOf(b, b + track - len, across, len);
        empty = rectOf(b, b, across, track - len);
    } else {
        filled = rectOf(b, b, len, across);
        empty = rectOf(b + len, b, track - len, across);
    }
    // Each part is drawn only when it has length and the style has a frame for it.
    if (style.m_fg && len > 0)
        style.m_fg->draw(canvas, filled, 1.0, false);
    if (style.m_bg && len < track)
        style.m_bg->draw(canvas, empty, 1.0, false);
}

std::unique_ptr<Widget> ProgressFrameWidget::clone() const
{
    return cloneAs<ProgressFrameWidget>();
}

bool ProgressFrameWidget::copyFrom(const Widget& source)
{
    const ProgressFrameWidget* other = TollbeckScript::tagCast<ProgressFrameWidget>(&source);
    if (!other)
        return false;
    // Only the style pointer is taken over, so both bars then refer to the same style.
    setPFStyle(other->m_pfstyle);
    return ProgressWidget::copyFrom(source);
}

void ProgressWidget::addContentLook(FrameLook& look) const
{
    // A bound value is taken up when the bar is drawn.
    look.add(uint32_t(m_value_id != 0 ? currentValues().getInt(m_value_id, group()) : m_current));
    look.add(uint32_t(m_max));
}

void ProgressFrameWidget::addContentLook(FrameLook& look) const
{
    ProgressWidget::addContentLook(look);
    // The style pointer, so switching a bar to another style changes its look.
    look.add(m_pfstyle);
}

} // namespace G2
