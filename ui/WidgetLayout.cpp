// Layout: natural sizes bottom-up (measure), positions top-down (layout),
// root placement in the display layer and the marks that ask for both.
// Sizes and positions are stored in 16 bits and computed in 32.

#include <algorithm>

#include "engine/DisplayLayer.h"
#include "ui/Widget.h"

namespace G2 {

namespace {

// One axis of a rectangle: position and size along x (0) or y (1).
int16_t& positionOn(TKAL::Rect& r, int axis)
{
    return axis == 0 ? r.x : r.y;
}

// Both helpers return references, so one axis index can read or write either x/w or y/h.
int16_t& sizeOn(TKAL::Rect& r, int axis)
{
    return axis == 0 ? r.w : r.h;
}

// The expand bit that takes free room along an axis.
int expandBitOn(int axis)
{
    return axis == 0 ? EXPAND_HORIZONTAL : EXPAND_VERTICAL;
}

Widget* widgetOf(Node* node)
{
    return TollbeckScript::tagCast<Widget>(node);
}

} // namespace

void Widget::measure()
{
    // A leaf's natural size is its hint size.
    if (!firstChild()) {
        m_natural_size[0] = m_hint_size[0];
        m_natural_size[1] = m_hint_size[1];
        return;
    }
    int w = 0;
    int h = 0;
    // i counts visible widget children, so spacing goes only between them: vertical heights 10, 20
    // and 30 with spacing 4 give h = 10 + 24 + 34 = 68.
    int i = 0;
    for (Node* node = firstChild(); node; node = node->nextSibling()) {
        Widget* child = widgetOf(node);
        if (!child || !child->isVisible())
            continue;
        child->measure();
        const int cw = child->m_natural_size[0];
        const int ch = child->m_natural_size[1];
        switch (m_flow) {
        case FLOW_VERTICAL:
            h += ch + (i > 0 ? m_spacing : 0);
            w = std::max(w, cw);
            break;
        case FLOW_HORIZONTAL:
            w += cw + (i > 0 ? m_spacing : 0);
            h = std::max(h, ch);
            break;
        case FLOW_STACK:
            w = std::max(w, cw);
            h = std::max(h, ch);
            break;
        // Under FLOW_NONE w and h stay 0, so the natural size comes from the border and the hint.
        default:
            break;
        }
        ++i;
    }
    // The border counts on both sides, and the hint acts as a minimum: content 68 with border 2
    // gives 72, which a hint of 100 overrides.
    const int framed[2] = {w + 2 * m_border, h + 2 * m_border};
    for (int axis = 0; axis < 2; ++axis)
        m_natural_size[axis] =
            framed[axis] > m_hint_size[axis] ? static_cast<uint16_t>(framed[axis]) : m_hint_size[axis];
}

void Widget::layout(const TKAL::Rect& inner)
{
    // A leaf has nothing to place but still clears its mark.
    if (!firstChild()) {
        m_relayout = false;
        return;
    }
    // Natural sizes are refreshed before any child is placed.
    measure();
    switch (m_flow) {
    // Every widget child, hidden ones too, moves to its hint position and keeps its size.
    case FLOW_NONE:
        for (Node* node = firstChild(); node; node = node->nextSibling())
            if (Widget* child = widgetOf(node)) {
                child->m_rect.x = child->m_hint_pos[0];
                child->m_rect.y = child->m_hint_pos[1];
            }
        break;
    case FLOW_HORIZONTAL:
        layoutRun(inner.w, inner.h, false);
        break;
    case FLOW_VERTICAL:
        layoutRun(inner.w, inner.h, true);
        break;
    case FLOW_STACK:
        layoutStack(inner.w, inner.h);
        break;
    default:
        break;
    }
    m_relayout = false;
}

void Widget::layoutRun(int innerW, int innerH, bool vertical)
{
    // Index 0 is x and 1 is y; the flow runs along `along` and children are aligned across it.
    const int along = vertical ? 1 : 0;
    const int across = 1 - along;
    const int inner[2] = {innerW, innerH};
    const int alongBit = expandBitOn(along);
    const int acrossBit = expandBitOn(across);

    // First pass: count, sum and expanders along the flow; place across it.
    int n = 0;
    int sum = 0;
    int expanders = 0;
    for (Node* node = firstChild(); node; node = node->nextSibling()) {
        Widget* child = widgetOf(node);
        if (!child || !child->isVisible())
            continue;
        ++n;
        sum += child->m_natural_size[along];
        if (child->m_expand & alongBit)
            ++expanders;
        TKAL::Rect& r = child->m_rect;
        // Across the flow, an expanding child fills the inner size; otherwise align positions it
        // (inner 100 and size 30 give 35 for center and 70 for end). ALIGN_NONE leaves the across
        // position and size untouched.
        if (child->m_expand & acrossBit) {
            positionOn(r, across) = 0;
            sizeOn(r, across) = static_cast<int16_t>(inner[across]);
        } else if (child->m_align != ALIGN_NONE) {
            const int size = child->m_natural_size[across];
            int position = (inner[across] - size) / 2;
            if (child->m_align == ALIGN_START)
                position = 0;
            else if (child->m_align == ALIGN_END)
                position = inner[across] - size;
            sizeOn(r, across) = static_cast<int16_t>(size);
            positionOn(r, across) = static_cast<int16_t>(position);
        }
    }

    // Second pass: positions and sizes along the flow.
    const int free = inner[along] - sum;
    int extra = 0;
    int position = 0;
    int gap = m_spacing;
    if (expanders > 0) {
        // Expanders share the free room less the n - 1 gaps. With inner 200, three naturals of 40,
        // spacing 10 and one expander: free 80, extra (80 - 20) / 1 = 60. The run is 40 + 10 + 100
        // + 10 + 40 = 200. Any division remainder is left unused.
        extra = (free + (1 - n) * m_spacing) / expanders;
    } else if (m_gravity == GRAVITY_START) {
        position = 0;
    } else if (m_gravity == GRAVITY_END) {
        // Starts late by the free room less the gaps, so the last child ends at the inner edge:
        // free 80, n 3, spacing 10 gives 60.
        position = free + (1 - n) * m_spacing;
    } else {
        // Equal gaps before, between and after the children.
        gap = free / (n + 1);
        position = gap;
    }
    for (Node* node = firstChild(); node; node = node->nextSibling()) {
        Widget* child = widgetOf(node);
        if (!child || !child->isVisible())
            continue;
        int size = child->m_natural_size[along];
        if (child->m_expand & alongBit)
            size += extra;
        positionOn(child->m_rect, along) = static_cast<int16_t>(position);
        sizeOn(child->m_rect, along) = static_cast<int16_t>(size);
        position += gap + size;
    }
}

void Widget::layoutStack(int innerW, int innerH)
{
    const int inner[2] = {innerW, innerH};
    for (Node* node = firstChild(); node; node = node->nextSibling()) {
        Widget* child = widgetOf(node);
        if (!child || !child->isVisible())
            continue;
        TKAL::Rect& r = child->m_rect;
        const bool expandsSomewhere = (child->m_expand & EXPAND_BOTH) != 0;
        for (int axis = 0; axis < 2; ++axis) {
            if (child->m_expand & expandBitOn(axis)) {
                positionOn(r, axis) = 0;
                sizeOn(r, axis) = static_cast<int16_t>(inner[axis]);
                continue;
            }
            // On an axis it does not expand along, the child takes its natural size. Only center,
            // or end for a child that expands on the other axis, moves it.
            const int size = child->m_natural_size[axis];
            sizeOn(r, axis) = static_cast<int16_t>(size);
            // A child that expands nowhere moves only to be centred.
            if (child->m_align == ALIGN_CENTER)
                positionOn(r, axis) = static_cast<int16_t>((inner[axis] - size) / 2);
            else if (child->m_align == ALIGN_END && expandsSomewhere)
                positionOn(r, axis) = static_cast<int16_t>(inner[axis] - size);
        }
    }
}

void Widget::placeRoot()
{
    // A modal widget, or one with no layer, keeps its rectangle and is only marked.
    DisplayLayer* layer = hasFlags(WIDGET_MODAL) ? nullptr : layerOf(this);
    if (layer) {
        // Starts from the hints; an expanding axis spans the layer from 0.
        TKAL::Rect r{m_hint_pos[0], m_hint_pos[1], static_cast<int16_t>(m_hint_size[0]),
                     static_cast<int16_t>(m_hint_size[1])};
        if (m_expand & EXPAND_HORIZONTAL) {
            r.x = 0;
            r.w = layer->rect().w;
        }
        if (m_expand & EXPAND_VERTICAL) {
            r.y = 0;
            r.h = layer->rect().h;
        }
        if (r.x != m_rect.x || r.y != m_rect.y || r.w != m_rect.w || r.h != m_rect.h)
            m_rect = r;
    }
    // A root is always marked together with its whole subtree.
    m_relayout = true;
    invalidateChildren(true);
}

void Widget::relayout(bool allAncestors)
{
    if (!m_parent_widget) {
        placeRoot();
        return;
    }
    // With allAncestors every ancestor is marked and the children are invalidated deeply;
    // otherwise only the parent is marked and only direct children are invalidated.
    if (allAncestors)
        for (Widget* w = m_parent_widget; w; w = w->m_parent_widget)
            w->m_relayout = true;
    else
        m_parent_widget->m_relayout = true;
    m_relayout = true;
    invalidateChildren(allAncestors);
}

void Widget::invalidateChildren(bool deep)
{
    // Non-widget nodes and the subtrees under them are skipped.
    for (Node* node = firstChild(); node; node = node->nextSibling())
        if (Widget* child = widgetOf(node)) {
            child->m_relayout = true;
            if (deep)
                child->invalidateChildren(true);
        }
}

} // namespace G2
