#pragma once
// The numbers of the widget messages and the bits widgets use in the node
// flags word. Every widget class speaks these; none defines its own.

#include <cstdint>

#include "engine/Node.h"

namespace G2 {

// A message reaches a widget either directly (its own onMessage, with the
// widget as sender) or through a widget's emitter (onMessage of every
// subscriber, with the emitting widget as sender). Data is a 32-bit value
// carried in the pointer (Widget::messageData / messageValue) or a pointer.
enum WidgetMessage : int32_t {
    // To the focused widget, own, sender null; data: the TKAL::InputEvent.
    // Buttons (Enter), edit fields and lists act on it.
    MSG_KEY_EVENT = Node::kFocusEventMessage, // 1010

    // Pointer, own (Widget::handlePointer / endPointerFrame), data 0 except
    // 1022, whose data is the released button bits pressed on the widget.
    MSG_POINTER_ENTERED = 1020,
    MSG_POINTER_LEFT = 1021,
    MSG_BUTTONS_RELEASED = 1022,

    // Focus, emitted by Widget::focusChanged, data 0.
    MSG_FOCUS_GAINED = 1023,
    MSG_FOCUS_LOST = 1024,

    // Edit field, emitted, data 0.
    MSG_EDIT_ENTER = 1030,
    MSG_EDIT_ESCAPE = 1031,
    MSG_EDIT_TAB = 1032,

    // Buttons, emitted. 1041's data points at the push button's checked flag.
    MSG_CLICKED = 1040,
    MSG_CHECKED_CHANGED = 1041,
    MSG_PRESSED = 1042,
    MSG_RELEASED = 1043,

    // Scroll widget, emitted. 1050 and 1051 carry the new position, the
    // others 0.
    MSG_SCROLL_DRAGGED_V = 1050,
    MSG_SCROLL_DRAGGED_H = 1051,
    MSG_LINE_BACK_V = 1052,
    MSG_LINE_FORWARD_V = 1053,
    MSG_LINE_BACK_H = 1054,
    MSG_LINE_FORWARD_H = 1055,
    MSG_PAGE_BACK_V = 1056,
    MSG_PAGE_FORWARD_V = 1057,
    MSG_PAGE_BACK_H = 1058,
    MSG_PAGE_FORWARD_H = 1059,

    // A list row was picked: on the list's emitter with the row, then on the
    // global emitter with the list widget (the LIST_SELECT signal).
    MSG_ROW_PICKED = 1060,
    // Combo box, emitted, data: the new current row.
    MSG_COMBO_CHANGED = 1065,
    // Button group, emitted: the new index; the plain member clicked.
    MSG_GROUP_CURRENT_CHANGED = 1070,
    MSG_GROUP_MEMBER_CLICKED = 1071,
    // The STACK_SELECT signal on the global emitter, data: the sender.
    MSG_STACK_SELECT = 1075,
};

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
