/*
 * Implements the scroll bar: an up button, a track and a down button, with the marker placed as a
 * child of the track. Every position change goes through moveTo, which clamps the position, places
 * the marker over the track and writes the bound game value. setView, setMarkerPos, layout, the
 * line and page steps and draw all funnel into it. Input arrives through handlePointer (wheel,
 * track presses, drag motion) and onMessage (button clicks, the release after a drag), and leaves
 * as emitted line, page or drag messages. draw re-reads the bound value and re-applies the style
 * every frame.
 */
#include "ui/ScrollWidget.h"

#include <algorithm>

#include "bindings/GameValues.h"
#include "engine/Game.h"
#include "engine/KeyBindings.h"
#include "foundation/TypeTag.h"
#include "ui/ListWidget.h"
#include "ui/ValueConversion.h"

namespace G2 {

// --- style --------------------------------------------------------------------------------

DEFINE_TYPE_TAG(ScrollWidget::Style, TollbeckScript::Scriptable, "ScrollWidget::Style")

// --- bar ------------------------------------------------------------------------------------

ScrollWidget::ScrollWidget(Node* parent) : Widget(parent)
{
    m_up = new ButtonWidget(this);
    m_up->setFlags(WIDGET_NOT_FOCUSABLE);
    m_track = new Widget(this);
    m_down = new ButtonWidget(this);
    m_down->setFlags(WIDGET_NOT_FOCUSABLE);
    // The marker is created under the track, not under the bar, so placeMarker positions it in
    // track coordinates from 0 to the track's length.
    m_marker = new ButtonWidget(m_track);
    m_marker->setFlags(WIDGET_NOT_FOCUSABLE);
    // A null style applies the built-in style, which sizes every part before the first layout.
    setSStyle(nullptr);
    // The bar listens to its own buttons; onMessage turns their clicks into lineUp or lineDown.
    m_up->subscribe(MSG_CLICKED, this, 0);
    m_down->subscribe(MSG_CLICKED, this, 0);
    setView(5, 10);
    m_marker->setAlign(ALIGN_NONE);
    updateParts();
}

ScrollWidget::~ScrollWidget()
{
    // The following list holds a pointer to this bar, so it is told to drop that pointer here.
    if (m_follower)
        m_follower->scrollWidgetGone(this);
}

DEFINE_TYPE_TAG(ScrollWidget, Widget, "ScrollWidget")

const ScrollWidget::Style& ScrollWidget::scrollStyle() const
{
    return m_style ? *m_style : Style::builtIn();
}

bool ScrollWidget::vertical() const
{
    return scrollStyle().m_type == 0;
}

void ScrollWidget::setSStyle(Style* style)
{
    m_style = style;
    applyStyle();
    relayout(false);
}

void ScrollWidget::applyStyle()
{
    const Style& style = scrollStyle();
    int bw = 0;
    int bh = 0;
    borderExtent(&bw, &bh);
    const int s = style.m_icosize;
    // The setters mark the layout only when a value changes, so the draw
    // can apply the style every frame.
    if (style.m_type != 0) {
        setExpand(EXPAND_HORIZONTAL);
        setFlow(FLOW_HORIZONTAL);
        // Example: icosize 32 with a 4 by 4 border extent gives a horizontal bar 68 wide and 36
        // high, room for two button squares. The track starts at length 0 and expands to fill the
        // rest.
        resizeTo(2 * s + bw, s + bh);
        m_track->resizeTo(0, s);
        m_track->setExpand(EXPAND_HORIZONTAL);
    } else {
        setExpand(EXPAND_VERTICAL);
        setFlow(FLOW_VERTICAL);
        resizeTo(s + bw, 2 * s + bh);
        m_track->resizeTo(s, 0);
        m_track->setExpand(EXPAND_VERTICAL);
    }
    m_up->resizeTo(s, s);
    m_down->resizeTo(s, s);
    m_marker->resizeTo(s, s);
    m_up->setBStyle(style.m_up);
    m_down->setBStyle(style.m_down);
    m_track->setStyle(style.m_frame);
    m_marker->setBStyle(style.m_marker);
}

void ScrollWidget::updateParts()
{
    // Only exact equality hides the parts, meaning the whole content fits and there is nothing to
    // scroll.
    if (m_auto_marker && m_max == m_step) {
        m_up->setVisible(false);
        m_down->setVisible(false);
        m_marker->setVisible(false);
        return;
    }
    m_marker->setVisible(true);
    const bool buttons = m_show_buttons && scrollStyle().m_show_buttons != 0;
    m_up->setVisible(buttons);
    m_down->setVisible(buttons);
}

void ScrollWidget::setView(int step, int max)
{
    const bool changed = step != m_step || max != m_max;
    m_step = step;
    m_max = max;
    // Runs even when the view is unchanged, so the old position is re-clamped to the new range.
    // Example: position 8 with step 5, after max drops from 20 to 10, becomes 5.
    moveTo(m_position);
    // An unchanged view needs no new layout; lists push theirs at every
    // layout.
    if (changed)
        relayout(false);
}

void ScrollWidget::setMarkerPos(int position)
{
    moveTo(position);
}

void ScrollWidget::moveTo(int64_t position)
{
    // Example: step 5 and max 10 give a range of 5, so 7 becomes 5. Step 20 and max 10 give a
    // range of -10, so -3 becomes 0 and then -10.
    const int64_t range = int64_t(m_max) - m_step;
    // Zero first, then the end: an empty range leaves a negative position.
    if (position < 0)
        position = 0;
    else if (position > range)
        position = range;
    // Saturated rather than narrowed: max minus a negative step can exceed the int32 range.
    m_position = saturateToInt32(position);
    placeMarker();
    if (m_value_id != 0)
        currentValues().setInt(m_value_id, group(), m_position);
}

void ScrollWidget::placeMarker()
{
    const TKAL::Rect track = m_track->innerRect();
    const bool isVertical = vertical();
    const int64_t length = isVertical ? track.h : track.w;
    const int64_t max = m_max;
    const int64_t step = m_step;
    int64_t start = 0;
    int64_t size = length;
    // Fixed length: the marker moves over length minus its size. Example: track 200, size 30, max
    // 100, step 20, position 40 gives start 170 * 40 / 80 = 85. When max is not above step, the
    // start stays 0.
    if (m_marker_size != 0) {
        size = m_marker_size;
        if (max > 0 && max > step)
            start = (length - m_marker_size) * m_position / (max - step);
    } else if (max > 0) {
        start = length * m_position / max;
        size = length * step / max;
    }
    if (isVertical) {
        m_marker->placeAt(0, saturateToInt16(start));
        m_marker->setSize(track.w, saturateToInt16(size));
    } else {
        m_marker->placeAt(saturateToInt16(start), 0);
        m_marker->setSize(saturateToInt16(size), track.h);
    }
}

void ScrollWidget::setMarkerSize(int pixels)
{
    m_marker_size = pixels;
    relayout(false);
}

void ScrollWidget::setShowButtons(int on)
{
    m_show_buttons = on != 0;
    updateParts();
    relayout(false);
}

void ScrollWidget::lineUp()
{
    // Computed in 64 bits so that subtracting 1 cannot overflow before moveTo clamps the result.
    if (m_auto_position)
        moveTo(int64_t(m_position) - 1);
    emit(vertical() ? MSG_LINE_BACK_V : MSG_LINE_BACK_H, nullptr);
    setFlags(WIDGET_NEEDS_REDRAW);
}

void ScrollWidget::lineDown()
{
    if (m_auto_position)
        moveTo(int64_t(m_position) + 1);
    emit(vertical() ? MSG_LINE_FORWARD_V : MSG_LINE_FORWARD_H, nullptr);
    setFlags(WIDGET_NEEDS_REDRAW);
}

// --- input -------------------------------------------------------------------------------------

int ScrollWidget::onMessage(int32_t id, void* sender, void* data)
{
    // Only clicks from the bar's own two buttons are handled here; a MSG_CLICKED from any other
    // sender falls through to Widget.
    if (id == MSG_CLICKED && (sender == m_up || sender == m_down)) {
        if (sender == m_up)
            lineUp();
        else
            lineDown();
        return 1;
    }
    // The release is swallowed only while a drag is active; otherwise the widget handles it.
    if (id == MSG_BUTTONS_RELEASED && m_dragging) {
        m_dragging = false;
        return 1;
    }
    return Widget::onMessage(id, sender, data);
}

bool ScrollWidget::canFocus() const
{
    return !hasFlags(WIDGET_NOT_FOCUSABLE);
}

bool ScrollWidget::handlePointer(int x, int y)
{
    if (hasFlags(WIDGET_DISABLED))
        return false;
    const uint32_t pressed = Game::m_keys_pressed;
    // Both wheel bits in one call produce both moves and both messages.
    if (pressed & MB_WHEELDOWN)
        lineDown();
    if (pressed & MB_WHEELUP)
        lineUp();
    const bool isVertical = vertical();
    bool taken = false;
    if (pressed & MB_LEFT) {
        // Latched, so that the release arrives as 1022 wherever it happens.
        setFlags(MB_LEFT);
        const int32_t page = pageAt(x - rect().x, y - rect().y);
        if (page > 0) {
            emit(page, nullptr);
            taken = true;
        } else if (page < 0) {
            // The offset keeps the marker's start at a fixed distance from the pointer. Example:
            // marker start 50, press at 160, offset -110; with the pointer at 180, dragMarker
            // receives 70, so the marker follows the 20-pixel motion.
            m_drag_offset = isVertical ? m_marker->rect().y - y : m_marker->rect().x - x;
            m_dragging = true;
            taken = true;
        }
    }
    if (!taken) {
        // With no press on the track or marker, only an ongoing drag with pointer motion is
        // handled here.
        if (!(m_dragging && (Game::m_keys_current & POINTER_MOVED)))
            return Widget::handlePointer(x, y);
        const TKAL::Rect track = m_track->innerRect();
        if (isVertical)
            dragMarker(y + m_drag_offset, track.h);
        else
            dragMarker(x + m_drag_offset, track.w);
    }
    if (canFocus())
        setFocus(this);
    return true;
}

int32_t ScrollWidget::pageAt(int dx, int dy)
{
    // The track lies at the bar's inner origin, past its border.
    const TKAL::Rect track = m_track->innerRect();
    const int u = dx - border() - track.x;
    const int v = dy - border() - track.y;
    // The bounds are strict, so points on the track's first row or column, or at its far edge,
    // count as off the track.
    if (u <= 0 || v <= 0 || u >= track.w || v >= track.h)
        return 0;
    const TKAL::Rect& m = m_marker->rect();
    const bool isVertical = vertical();
    const int along = isVertical ? v : u;
    const int start = isVertical ? m.y : m.x;
    const int size = isVertical ? m.h : m.w;
    // Only points strictly inside the marker start a drag; a point on its first pixel counts as
    // back, and one at start + size counts as forward.
    if (along > start && along < start + size)
        return -1;
    const bool back = along <= start;
    if (m_auto_position)
        moveTo(int64_t(m_position) + (back ? -int64_t(m_step) : int64_t(m_step)));
    if (isVertical)
        return back ? MSG_PAGE_BACK_V : MSG_PAGE_FORWARD_V;
    return back ? MSG_PAGE_BACK_H : MSG_PAGE_FORWARD_H;
}

void ScrollWidget::dragMarker(int p, int length)
{
    const TKAL::Rect& m = m_marker->rect();
    // When the marker fills the track (free is 0 or below), a drag does nothing and emits no
    // message.
    const int64_t free = int64_t(length) - (vertical() ? m.h : m.w);
    if (free <= 0)
        return;
    const int64_t range = int64_t(m_max) - m_step;
    const int64_t q = p < 0 ? 0 : std::min<int64_t>(p, free);
    // Example: track 200, marker 40, so free is 160; with range 80, a start of 80 gives position
    // 80 * 80 / 160 = 40.
    int64_t position = q * range / free;
    if (position < 0)
        position = 0;
    else if (position > range)
        position = range;
    if (m_auto_position)
        moveTo(position);
    // Emitted with the computed position even when auto_position is off, so a listener can move
    // its content.
    emit(vertical() ? MSG_SCROLL_DRAGGED_V : MSG_SCROLL_DRAGGED_H, messageData(saturateToInt32(position)));
    setFlags(WIDGET_NEEDS_REDRAW);
}

// --- drawing and layout ---------------------------------------------------------------------------

void ScrollWidget::draw(TKAL::Canvas* canvas, int x, int y, int scene)
{
    if (!isVisible())
        return;
    // The bound game value wins over the bar's own position, so a change made elsewhere moves the
    // marker before drawing.
    if (m_value_id != 0) {
        const int32_t value = currentValues().getInt(m_value_id, group());
        if (value != m_position)
            moveTo(value);
    }
    applyStyle();
    // Shows the marker pressed for as long as a drag lasts, not only while the pointer is over it.
    m_marker->setPressed(m_dragging);
    updateParts();
    Widget::draw(canvas, x, y, scene);
}

void ScrollWidget::layout(const TKAL::Rect& inner)
{
    Widget::layout(inner);
    // Widget::layout gives the track its new size first; placeMarker reads the track's inner rect,
    // so the marker must be placed after it.
    moveTo(m_position);
}

} // namespace G2
