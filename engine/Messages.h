#pragma once
// Every message number and every query key, each named once. Messages reach
// a Receiver's onMessage directly or through an Emitter; query keys are asked
// along the path of transitions (State::query, Condition::query), the asker
// and the answerer agreeing on the value's type by key. The widgets' and the
// game's numbers live here too, so that a new number is checked against all
// of them (tests/engine/MessagesTest.cpp); write each value as a plain
// number, which that test reads.

#include <cstdint>

namespace G2 {

// Messages the game emits on the global emitter.
enum GameMessage : int32_t {
    MSG_WINDOW_RESIZED = 64, // the display followed a window resize; data: the input event
    MSG_FRAME_START = 1000,  // each frame before the machine step; data: pointer to Game::m_real_time
    MSG_UPDATE = 1001,       // each frame after the machine step; data: pointer to Game::m_frame
    MSG_QUIT_REQUEST = 1002, // a quit event or Escape under GAME_QUIT_AS_MESSAGE; data 0
    MSG_INPUT_CHANGED = 1011, // a game key went down or up, or the pointer moved; data 0
};

// A message reaches a widget either directly (its own onMessage, with the
// widget as sender) or through a widget's emitter (onMessage of every
// subscriber, with the emitting widget as sender). Data is a 32-bit value
// carried in the pointer (Widget::messageData / messageValue) or a pointer.
enum WidgetMessage : int32_t {
    // To the focused node (Node::sendKeyToFocus), own, sender null; data:
    // the TKAL::InputEvent. Buttons (Enter), edit fields and lists act on it.
    MSG_KEY_EVENT = 1010,

    // Pointer, own (Widget::handlePointer / endPointerFrame), data 0 except
    // MSG_BUTTONS_RELEASED, whose data is the released button bits pressed
    // on the widget.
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

    // Buttons, emitted. MSG_CHECKED_CHANGED's data points at the push
    // button's checked flag.
    MSG_CLICKED = 1040,
    MSG_CHECKED_CHANGED = 1041,
    MSG_PRESSED = 1042,
    MSG_RELEASED = 1043,

    // Scroll widget, emitted. The two drags carry the new position, the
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
    // global emitter with the list widget. The same number as the LIST_SELECT
    // signal, by design.
    MSG_ROW_PICKED = 1060,
    // Combo box, emitted, data: the new current row.
    MSG_COMBO_CHANGED = 1065,
    // Button group, emitted: the new index; the plain member clicked.
    MSG_GROUP_CURRENT_CHANGED = 1070,
    MSG_GROUP_MEMBER_CLICKED = 1071,
    // The STACK_SELECT signal on the global emitter, data: the sender.
    MSG_STACK_SELECT = 1075,
};

// Message ids of the predefined signals of the data; the data names them
// as they are spelled here.
enum PredefinedSignal : int32_t {
    LEVEL_EXIT = 2000000,
    LEVEL_SELECTED = 2000001,
    LEVEL_FAILED = 2000002,
    LEVEL_SUCCESS = 2000003,
    LEVEL_RECORD = 2000004,
    PLAYER_RESET = 2000006,
    PLAYER_SELECT = 2000007,
    PLAY_LEVEL = 2000008,
    GOTO_MENU = 2000009,
    LIST_SELECT = 1060,  // a list row was picked (MSG_ROW_PICKED); data: the list
    STACK_SELECT = 1075, // heard by stack widgets (MSG_STACK_SELECT)
    LANG_SELECT = 2000010,
    PLAYER_CHANGED = 2000011,
    DEMO_COMPLETED = 2000012,
};

// The id of the first signal without a predefined id; each further one takes
// the next (GlobalSignal). No named message falls in the million above it.
constexpr int32_t kFirstRunningSignalId = 1000000;

// Keys of State::query and Condition::query; each names the value's type.
enum QueryKey : int32_t {
    // void*: a state's own word (Actor::State's query word; the states that
    // find a node keep it there), or the G2::Actor* that a collision or
    // detection condition found. One key: the actions on the detected actor
    // read whichever answers first.
    kQueryFoundActor = 1,
    // uint32_t: the game keys a state captured ("Preparando": the fire
    // keys), asked with depth 2 by "KeyOn"/"KeyOff" with "history".
    kQueryCapturedKeys = 50,
    // float: the world impulse a condition read.
    kQueryWorldImpulse = 100,
    // int32_t that picks a jump: a direction (-1 left, 0 up, 1 right) from
    // "Preparando" and "JumpSequence", or the zero-based level index the
    // level conditions tested. "JumpSequence" with "history" plays the jump
    // of that index. One key for both uses, by design.
    kQueryJumpChoice = 200,
    // float[2]: the jump vector, y up the screen negative.
    kQueryJump = 201,
};

} // namespace G2
