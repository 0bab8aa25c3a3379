// Drawing a widget: style and focus frames, then its content and children
// at the inner origin, with the canvas's clip and matrix put back after.

#include <algorithm>

#include "engine/FrameLook.h"
#include "engine/RedrawGrid.h"
#include "foundation/Contract.h"
#include "platform/Canvas.h"
#include "platform/Frame.h"
#include "ui/Widget.h"

namespace G2 {

namespace {

// The nearest focus frame from `widget` up through its ancestors.
TKAL::Frame* nearestFocusFrame(const Widget* widget)
{
    for (; widget; widget = widget->parentWidget())
        if (widget->focusFrame())
            return widget->focusFrame();
    return nullptr;
}

} // namespace

TKAL::Rect Widget::intersectRects(const TKAL::Rect& a, const TKAL::Rect& b)
{
    const int x0 = std::max<int>(a.x, b.x);
    const int y0 = std::max<int>(a.y, b.y);
    const int x1 = std::min<int>(a.x + a.w, b.x + b.w);
    const int y1 = std::min<int>(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0)
        return TKAL::Rect{a.x, a.y, 0, 0};
    return TKAL::Rect{static_cast<int16_t>(x0), static_cast<int16_t>(y0), static_cast<int16_t>(x1 - x0),
                      static_cast<int16_t>(y1 - y0)};
}

TKAL::Rect Widget::innerRect() const
{
    // In 32 bits: a border wider than half the rectangle must not wrap the
    // size around to a large or negative 16-bit value.
    const int w = std::max(0, m_rect.w - 2 * int(m_border));
    const int h = std::max(0, m_rect.h - 2 * int(m_border));
    return TKAL::Rect{static_cast<int16_t>(m_rect.x + m_border), static_cast<int16_t>(m_rect.y + m_border),
                      static_cast<int16_t>(w), static_cast<int16_t>(h)};
}

void Widget::collectDirty(RedrawGrid* grid, int x, int y)
{
    VORLA_CONTRACT(grid != nullptr);
    if (!isVisible())
        return;
    if (m_relayout) {
        layout(innerRect());
        grid->markRect(x + m_rect.x, y + m_rect.y, m_rect.w, m_rect.h);
    } else if (hasFlags(WIDGET_NEEDS_REDRAW)) {
        grid->markRect(x + m_rect.x, y + m_rect.y, m_rect.w, m_rect.h);
    } else {
        for (Node* child = firstChild(); child; child = child->nextSibling())
            child->collectDirty(grid, x + m_rect.x + m_border, y + m_rect.y + m_border);
    }
}

void Widget::addLook(FrameLook& look) const
{
    if (!isVisible()) {
        look.add(uint64_t(0));
        return;
    }
    if (m_relayout || hasFlags(WIDGET_NEEDS_REDRAW) || m_style_step < m_style_steps) {
        look.setMoving();
        return;
    }
    look.add(m_rect);
    look.add(m_style);
    look.add(onFocus() ? nearestFocusFrame(this) : nullptr);
    addContentLook(look);
    for (const Node* child = firstChild(); child && !look.moving(); child = child->nextSibling())
        child->addLook(look);
}

void Widget::addContentLook(FrameLook& look) const
{
    // A class that did not say what its drawing depends on may change it
    // with every frame.
    if (typeTag() != staticTypeTag())
        look.setMoving();
}

void Widget::draw(TKAL::Canvas* canvas, int, int, int scene)
{
    VORLA_CONTRACT(canvas != nullptr);
    if (!isVisible())
        return;
    if (!m_parent_widget && placedAsRoot())
        placeRoot();
    const DrawState state = drawStyle(canvas);
    drawContent(canvas, scene);
    if (drawsChildren())
        drawChildren(canvas, scene);
    endDraw(canvas, state);
}

Widget::DrawState Widget::drawStyle(TKAL::Canvas* canvas)
{
    updateStyle();
    const TKAL::Rect inner = innerRect();
    if (m_relayout)
        layout(inner);

    DrawState state{};
    canvas->getClip(state.clip);
    // A tree deeper than the canvas's stacks keeps what it changed here
    // instead, so that no level pops what another pushed.
    state.matrixPushed = canvas->pushMatrix();
    state.clipPushed = canvas->pushClip();
    canvas->setClip(intersectRects(m_rect, state.clip));

    if (m_style) {
        if (m_style_step < m_style_steps) {
            m_style->drawBlend(canvas, m_rect, m_prev_style, double(m_style_step) / double(m_style_steps));
            ++m_style_step;
        } else {
            m_style->draw(canvas, m_rect, 1.0, false);
        }
    }
    if (onFocus())
        if (TKAL::Frame* frame = nearestFocusFrame(this))
            frame->draw(canvas, m_rect, 1.0, false);

    // The clip stays in the canvas's current coordinates: the inner
    // rectangle cut by the clip received, seen from the inner origin.
    TKAL::Rect clip = intersectRects(inner, state.clip);
    clip.x = static_cast<int16_t>(clip.x - inner.x);
    clip.y = static_cast<int16_t>(clip.y - inner.y);
    state.dx = inner.x;
    state.dy = inner.y;
    canvas->translate(inner.x, inner.y);
    canvas->setClip(clip);
    return state;
}

void Widget::drawContent(TKAL::Canvas*, int)
{
}

void Widget::drawChildren(TKAL::Canvas* canvas, int scene)
{
    for (Node* child = firstChild(); child; child = child->nextSibling())
        child->draw(canvas, 0, 0, scene);
}

void Widget::endDraw(TKAL::Canvas* canvas, const DrawState& state)
{
    if (state.clipPushed)
        canvas->popClip();
    else
        canvas->setClip(state.clip);
    if (state.matrixPushed)
        canvas->popMatrix();
    else
        canvas->translate(-state.dx, -state.dy);
    clearFlags(WIDGET_NEEDS_REDRAW);
}

} // namespace G2
