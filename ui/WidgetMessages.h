#pragma once
// The widget messages (named in engine/Messages.h) and the bits widgets use
// in the node flags word. Every widget class speaks these; none defines its
// own.

#include <cstdint>

#include "engine/Messages.h"
#include "engine/Node.h"

namespace G2 {

// Bits of the node flags word that widgets use (the node's own bits are in
// engine/Node.h).
enum WidgetFlags : uint32_t {
    // Mouse buttons (MB_LEFT to MB_WHEELDOWN) that went down on the widget;
    // each is dropped at the end of the pointer frame in which it is released.
    WIDGET_PRESSED_BUTTONS = 0x1F,
    // The pointer is over the widget (set when it moved onto it).
    WIDGET_HOVER = 0x20,
    // The pointer lay on the widget during this frame's pointer pass.
    WIDGET_HIT = 0x40,
    WIDGET_STAGE = 0x100000,
    // Modal pop-up of a display layer: root placement keeps its rectangle.
    WIDGET_MODAL = 0x200000, // DisplayLayer::kModalBit
    WIDGET_GROUP_MEMBER = 0x400000,
    WIDGET_EXCLUSIVE_MEMBER = 0x1000000,
    // Bring the selected row into view at the next layout (lists, tables).
    WIDGET_SHOW_SELECTED = 0x2000000,
    // Attribute "ini_focus".
    WIDGET_INITIAL_FOCUS = NODE_INITIAL_FOCUS,
    WIDGET_NOT_FOCUSABLE = NODE_NOT_FOCUSABLE,
    WIDGET_NEEDS_REDRAW = NODE_NEEDS_REDRAW,
    // No pointer input for the widget and its subtree; buttons and edit
    // fields swallow every message.
    WIDGET_DISABLED = 0x40000000,
};

// Values of the layout attributes.
enum WidgetFlow : int { FLOW_NONE = 0, FLOW_HORIZONTAL = 1, FLOW_VERTICAL = 2, FLOW_STACK = 3 };
enum WidgetGravity : int { GRAVITY_CENTER = 0, GRAVITY_START = 1, GRAVITY_END = 2 };
enum WidgetAlign : int { ALIGN_CENTER = 0, ALIGN_START = 1, ALIGN_END = 2, ALIGN_NONE = 3 };
enum WidgetExpand : int { EXPAND_NONE = 0, EXPAND_HORIZONTAL = 1, EXPAND_VERTICAL = 2, EXPAND_BOTH = 3 };

} // namespace G2
