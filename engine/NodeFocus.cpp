// Keyboard focus: one focused widget for the whole program.

#include "engine/Node.h"
#include "platform/Input.h"

namespace G2 {

namespace {

Node* g_focused = nullptr;

} // namespace

Node* Node::focused()
{
    return g_focused;
}

void Node::setFocus(Node* widget)
{
    if (g_focused == widget)
        return;
    Node* old = g_focused;
    g_focused = widget;
    if (old) {
        old->setFlags(NODE_NEEDS_REDRAW);
        old->focusChanged();
    }
    if (widget) {
        widget->setFlags(NODE_NEEDS_REDRAW);
        widget->focusChanged();
    }
}

void Node::clearFocus()
{
    setFocus(nullptr);
}

bool Node::ancestorsVisible(Node* widget)
{
    for (Node* node = widget->m_parent; node; node = node->m_parent)
        if (!node->isVisible())
            return false;
    return true;
}

bool Node::isFocusable(Node* widget)
{
    return !(widget->m_flags & NODE_NOT_FOCUSABLE) && widget->canFocus() && widget->isVisible() &&
           ancestorsVisible(widget);
}

bool Node::focusInitial(Node* widget)
{
    if (isFocusable(widget)) {
        if (!(widget->m_flags & NODE_INITIAL_FOCUS))
            return false;
        setFocus(widget);
        return true;
    }
    for (Node* child = widget->m_first; child; child = child->m_next)
        if (focusInitial(child))
            return true;
    return false;
}

bool Node::focusFirst(Node* widget, bool backward)
{
    if (isFocusable(widget)) {
        setFocus(widget);
        return true;
    }
    for (Node* child = backward ? widget->m_last : widget->m_first; child;
         child = backward ? child->m_previous : child->m_next)
        if (focusFirst(child, backward))
            return true;
    return false;
}

bool Node::focusNext(Node* widget, bool backward)
{
    for (Node* node = widget; node; node = node->m_parent)
        for (Node* sibling = backward ? node->m_previous : node->m_next; sibling;
             sibling = backward ? sibling->m_previous : sibling->m_next)
            if (focusFirst(sibling, backward))
                return true;
    return false;
}

void Node::moveFocus(bool backward)
{
    Node* from = g_focused;
    if (!from)
        return;
    if (!focusNext(from, backward))
        focusFirst(from->root(), backward);
}

int Node::sendKeyToFocus(const TKAL::InputEvent& event)
{
    if (!g_focused)
        return 0;
    return g_focused->onMessage(MSG_KEY_EVENT, nullptr, const_cast<TKAL::InputEvent*>(&event));
}

bool Node::handlePointer(int, int)
{
    return false;
}

bool Node::focusStep(bool)
{
    return false;
}

bool Node::takesKey(const TKAL::InputEvent&) const
{
    return false;
}

uint32_t Node::ownGameKeys() const
{
    return 0;
}

uint32_t Node::gameKeysAroundFocus()
{
    uint32_t keys = 0;
    for (const Node* node = g_focused; node; node = node->m_parent)
        keys |= node->ownGameKeys();
    return keys;
}

} // namespace G2
