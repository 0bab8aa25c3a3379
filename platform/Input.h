#pragma once
// Platform input: one event record at a time from the keyboard, the mouse,
// joystick 0, the window's close button and window resizing.

#include <cstdint>

namespace TKAL {

// Six integers whose meaning follows the type (see InputEventType). Fields an
// event type does not use keep what the caller's record held.
struct InputEvent {
    int32_t type;
    int32_t a;
    int32_t b;
    int32_t c;
    int32_t d;
    int32_t e;
};

enum InputEventType : int32_t {
    EVENT_QUIT = 1,
    EVENT_KEY_DOWN = 2,      // a key symbol, b modifier bits, c character (0 none)
    EVENT_KEY_UP = 4,        // as key down
    EVENT_BUTTON_DOWN = 8,   // a button bit, b x, c y, d 0, e 0
    EVENT_BUTTON_UP = 16,    // as button down
    EVENT_MOTION = 32,       // a button state, b x, c y, d dx, e dy
    EVENT_RESIZE = 64,       // a width, b height
    EVENT_JOY_AXIS = 128,    // a device, b axis, c position -32768..32767
    EVENT_JOY_BUTTON = 256,  // a device, b button, c 1 pressed / 0 released
    EVENT_JOY_HAT = 512,     // a device, b hat, c direction bits
    EVENT_JOY_BALL = 1024,   // a device, b ball, c dx, d dy
    EVENT_EXPOSE = 2048,     // the window's picture was lost (uncovered, restored): draw it again
};

// Modifier bits of key events.
enum KeyModifier : int32_t { MOD_CTRL = 1, MOD_SHIFT = 2, MOD_ALT = 4, MOD_META = 8 };

// Button bits of button events.
enum MouseButtonBit : int32_t {
    BUTTON_LEFT = 1,
    BUTTON_MIDDLE = 2,
    BUTTON_RIGHT = 4,
    BUTTON_WHEEL_UP = 8,
    BUTTON_WHEEL_DOWN = 16,
};

// Hat direction bits of joystick hat events.
enum HatBit : int32_t { HAT_UP = 1, HAT_RIGHT = 2, HAT_DOWN = 4, HAT_LEFT = 8 };

// A source of input events, read on the main thread once per frame until
// poll answers false.
class Input {
public:
    virtual ~Input();

    // Called once before each frame's polling.
    virtual void beginFrame() = 0;
    // Fills `event` and answers true, or answers false (event untouched or
    // with type 0) when nothing more comes this frame.
    virtual bool poll(InputEvent& event) = 0;
    // Fills `event` with a quit (a close, the display's loss) that the
    // source holds behind other events and answers true, taking it ahead of
    // them; false, the event untouched, when there is none. Asked while the
    // reader holds back an event it took, so that a quit never waits behind
    // it. This one holds none.
    virtual bool pollQuit(InputEvent& event);
    // True for key down and key up events.
    virtual bool isKeyEvent(const InputEvent& event) = 0;
};

} // namespace TKAL
