// The input pump: platform events into game keys, the pointer and the
// focused widget.

#include "engine/DisplayLayer.h"
#include "engine/Emitter.h"
#include "engine/Game.h"
#include "engine/Node.h"
#include "foundation/Properties.h"
#include "foundation/TextScan.h"
#include "platform/Input.h"

namespace G2 {

namespace {

constexpr int32_t kKeyEscape = 27;
constexpr int32_t kKeyReturn = 13;
constexpr int32_t kKeyTab = 9;

// The game keys the focused widget also gets as key events, and their codes.
struct SyntheticKey {
    uint32_t bit;
    int32_t code;
};
constexpr SyntheticKey kSyntheticKeys[] = {
    {SELECT, kKeyReturn},
    {PREV, Node::kKeyPrevious},
    {NEXT, Node::kKeyNext},
};
constexpr int32_t kAxisDeadZone = 16000;
// The pointer is at an edge within a sixth of the window.
constexpr int32_t kEdgeDivisor = 6;
// The game keys that step the focus.
constexpr uint32_t kFocusStepKeys = NEXT | PREV;
// The game keys that act on the focus: a step, or a press of the widget.
constexpr uint32_t kFocusKeys = kFocusStepKeys | SELECT;

// base + offset wrapping at 32 bits: recorded demos replay event values from
// a file, which must not overflow the code and movement arithmetic.
int32_t wrappingAdd(int32_t base, uint32_t offset)
{
    return static_cast<int32_t>(static_cast<uint32_t>(base) + offset);
}

// The key-map codes of a mouse button mask and of a joystick button.
int32_t mouseCode(int32_t buttonMask)
{
    return wrappingAdd(CODE_MOUSE_BASE, uint32_t(buttonMask));
}
int32_t joystickButtonCode(int32_t button)
{
    return wrappingAdd(CODE_JOY_BUTTON_BASE, uint32_t(button));
}

// position x view / window + origin, in 64 bits for the same reason.
int32_t scaled(int32_t position, int32_t view, int32_t window, int32_t origin)
{
    return static_cast<int32_t>(int64_t(position) * view / window + origin);
}

} // namespace

KeyBindings& Game::keyBindings()
{
    static KeyBindings* bindings = new KeyBindings;
    return *bindings;
}

void Game::loadKeyBindings(const Properties* node, bool bind)
{
    if (!node)
        return;
    for (const Property& child : node->children()) {
        const int32_t code = valueOfName(child.name().c_str(), keyNames());
        if (code == 0)
            continue;
        if (!bind) {
            unbindKey(code);
            continue;
        }
        const uint32_t mask = KeyBindings::parseActions(child.value().c_str());
        if (mask != 0)
            bindKey(code, mask);
    }
}

void Game::bindKey(int32_t code, uint32_t mask)
{
    keyBindings().bindKey(code, mask);
}

void Game::unbindKey(int32_t code)
{
    keyBindings().unbindKey(code);
}

void Game::clearKeyBindings()
{
    keyBindings().clearKeys();
}

void Game::bindMouseButton(int32_t buttonMask, uint32_t mask)
{
    keyBindings().bindMouseButton(buttonMask, mask);
}

bool Game::lookupBinding(const KeyBindings::Map& map, int32_t code, bool pressed)
{
    auto it = map.find(code);
    if (it == map.end())
        return false;
    if (!pressed) {
        m_keys_up_acc |= it->second;
        return true;
    }
    uint32_t mask = it->second;
    // Up on the level select charges the creature's jump; it must not also
    // move the focus to another button, which Enter would then press.
    if ((mask & kFocusStepKeys) && (mask & ~kFocusStepKeys & Node::gameKeysAroundFocus()))
        mask &= ~kFocusStepKeys;
    m_keys_down_acc |= mask;
    return true;
}

bool Game::lookupKeyBinding(int32_t code, bool pressed)
{
    return lookupBinding(keyBindings().keyMap(), code, pressed);
}

bool Game::lookupMouseBinding(int32_t buttonMask, bool pressed)
{
    return lookupBinding(keyBindings().buttonMap(), buttonMask, pressed);
}

void Game::injectKeys(uint32_t mask, bool pressed)
{
    (pressed ? m_keys_queued : m_keys_up_acc) |= mask;
}

void Game::applyReleasedKeys()
{
    m_keys_current = ((m_keys_current | m_keys_queued) & ~m_keys_up_acc) & ~static_cast<uint32_t>(POINTER_MOVED);
    m_keys_down_acc = m_keys_up_acc = 0;
}

void Game::applyPressedKeys()
{
    // The releases stay in m_keys_up_acc until the next pump, so a binding
    // pressed and released within one frame is held for exactly one frame.
    m_keys_current = (m_keys_current & ~m_keys_up_acc) | m_keys_down_acc;
    m_keys_queued = 0;
}

void Game::noteRealKey(int32_t code)
{
    const uint32_t bound = KeyBindings::find(keyBindings().keyMap(), code);
    for (const SyntheticKey& key : kSyntheticKeys)
        if (key.code == code && (bound & key.bit))
            m_keys_delivered |= key.bit;
}

void Game::sendSyntheticKey(uint32_t bit, int32_t code)
{
    // The widget had the real key's down and has (or will have) its up: the
    // synthetic pair would make one press two.
    const bool delivered = (m_keys_delivered & bit) != 0;
    if ((m_keys_pressed & bit) && !delivered) {
        const TKAL::InputEvent down = {TKAL::EVENT_KEY_DOWN, code, 0, 0, 0, 0};
        Node::sendKeyToFocus(down);
    }
    if (m_keys_released & bit) {
        m_keys_delivered &= ~bit;
        if (!delivered) {
            const TKAL::InputEvent up = {TKAL::EVENT_KEY_UP, code, 0, 0, 0, 0};
            Node::sendKeyToFocus(up);
        }
    }
}

void Game::stepFocus(bool backward)
{
    {
        LayerPass pass;
        for (size_t i = pass.size(); i-- > 0;)
            if (DisplayLayer* layer = pass.at(i); layer && layer->offerFocusStep(backward))
                return;
    }
    if (Node* focused = Node::focused(); focused && focused->focusStep(backward))
        return;
    Node::moveFocus(backward);
}

void Game::setMousePosition(int32_t x, int32_t y)
{
    // No window yet: nothing to scale by.
    if (m_screen_rect.w <= 0 || m_screen_rect.h <= 0) {
        m_mouse_x = x;
        m_mouse_y = y;
        return;
    }
    m_mouse_x = scaled(x, m_view_rect.w, m_screen_rect.w, m_view_rect.x);
    m_mouse_y = scaled(y, m_view_rect.h, m_screen_rect.h, m_view_rect.y);
}

int Game::pumpInput()
{
    TKAL::Input* source = input();
    source->beginFrame();
    m_keys_previous = m_keys_current;
    m_mouse_previous_x = m_mouse_x;
    m_mouse_previous_y = m_mouse_y;
    applyReleasedKeys();
    m_tab_step = 0;
    // A key tapped within the last frame goes up now.
    const uint32_t letGo = m_keys_previous & ~m_keys_current & ~static_cast<uint32_t>(POINTER_MOVED);

    TKAL::InputEvent event = {0, 0, 0, 0, 0, 0};
    while (nextEvent(*source, event)) {
        m_flags |= GAME_ACTIVITY;
        if (pressWaits(event, letGo)) {
            // It and the events behind it wait, in order.
            m_waiting_press = event;
            m_press_waiting = true;
            break;
        }
        int result = 0;
        pumpEvent(event, &result);
        if (result != 0)
            return result;
    }

    applyPressedKeys();
    m_mouse_dx = wrappingAdd(m_mouse_x, -uint32_t(m_mouse_previous_x));
    m_mouse_dy = wrappingAdd(m_mouse_y, -uint32_t(m_mouse_previous_y));
    m_keys_changed = m_keys_previous ^ m_keys_current;
    m_keys_pressed = m_keys_changed & m_keys_current;
    m_keys_released = m_keys_changed & ~m_keys_current;

    for (const SyntheticKey& key : kSyntheticKeys)
        sendSyntheticKey(key.bit, key.code);
    // One step per press, whatever the pointer does: Tab's own direction
    // stands for the NEXT or PREV its binding may also press.
    if (m_tab_step != 0)
        stepFocus(m_tab_step < 0);
    else if (m_keys_pressed & NEXT)
        stepFocus(false);
    else if (m_keys_pressed & PREV)
        stepFocus(true);

    if (m_keys_pressed || m_keys_released || (m_keys_current & POINTER_MOVED)) {
        globalEmitter().emit(MSG_INPUT_CHANGED, nullptr);
        LayerPass pass;
        for (size_t i = pass.size(); i-- > 0;)
            if (DisplayLayer* layer = pass.at(i); layer && layer->processInput())
                break;
    }
    updateLayerPointers();
    return 0;
}

bool Game::nextEvent(TKAL::Input& source, TKAL::InputEvent& event)
{
    if (!m_press_waiting)
        return source.poll(event);
    // A close must not wait behind the press, which waits on for the next
    // frame.
    if (source.pollQuit(event))
        return true;
    m_press_waiting = false;
    event = m_waiting_press;
    return true;
}

bool Game::pressWaits(const TKAL::InputEvent& event, uint32_t letGo)
{
    KeyBindings& bindings = keyBindings();
    uint32_t pressed = 0;
    switch (event.type) {
    case TKAL::EVENT_KEY_DOWN:
        pressed = KeyBindings::find(bindings.keyMap(), event.a);
        break;
    case TKAL::EVENT_BUTTON_DOWN:
        pressed = (static_cast<uint32_t>(event.a) & kMouseButtonKeys) |
                  KeyBindings::find(bindings.buttonMap(), event.a) |
                  KeyBindings::find(bindings.keyMap(), mouseCode(event.a));
        break;
    case TKAL::EVENT_JOY_BUTTON:
        if (event.c == 0)
            return false;
        pressed = KeyBindings::find(bindings.keyMap(), joystickButtonCode(event.b));
        break;
    default:
        return false;
    }
    // The frame's game keys are one mask: a key let go and pressed again in
    // one frame would show neither change. A focus step and the screen that
    // a pressed button opens come after the pump: a press behind a focus key
    // would act on the widget the focus is leaving, or on the screen being
    // left.
    return (pressed & (letGo | m_keys_up_acc)) != 0 || m_tab_step != 0 || (m_keys_down_acc & kFocusKeys) != 0;
}

void Game::pumpEvent(const TKAL::InputEvent& event, int* result)
{
    switch (event.type) {
    case TKAL::EVENT_QUIT:
        *result = 1;
        return;
    case TKAL::EVENT_KEY_DOWN: {
        // A key the focused widget keeps (Escape closing its list, a letter
        // typed) must not also act on the screen; its key-up still releases.
        const Node* focus = Node::focused();
        if (!focus || !focus->takesKey(event)) {
            if (!lookupKeyBinding(event.a, true) && !(m_flags & GAME_ESCAPE_IS_KEY) && event.a == kKeyEscape) {
                *result = 2;
                return;
            }
            if (focus)
                noteRealKey(event.a);
        }
        Node::sendKeyToFocus(event);
        if (event.a == kKeyTab)
            m_tab_step = (event.b & TKAL::MOD_SHIFT) ? -1 : 1;
        return;
    }
    case TKAL::EVENT_KEY_UP:
        lookupKeyBinding(event.a, false);
        Node::sendKeyToFocus(event);
        return;
    case TKAL::EVENT_BUTTON_DOWN:
    case TKAL::EVENT_BUTTON_UP: {
        const bool pressed = event.type == TKAL::EVENT_BUTTON_DOWN;
        // Only the five named buttons are game keys themselves; extra
        // buttons must not set the bits above them.
        const uint32_t bits = static_cast<uint32_t>(event.a) & kMouseButtonKeys;
        // As bindings: a button pressed and released within one frame is
        // down for that frame and up the next, so no click goes unseen.
        (pressed ? m_keys_down_acc : m_keys_up_acc) |= bits;
        setMousePosition(event.b, event.c);
        lookupMouseBinding(event.a, pressed);
        lookupKeyBinding(mouseCode(event.a), pressed);
        return;
    }
    case TKAL::EVENT_MOTION: {
        m_keys_current |= POINTER_MOVED;
        setMousePosition(event.b, event.c);
        const int32_t w = m_screen_rect.w;
        const int32_t h = m_screen_rect.h;
        const int32_t x = event.b;
        const int32_t y = event.c;
        const bool left = x < w / kEdgeDivisor;
        const bool right = !left && x > w - w / kEdgeDivisor;
        lookupKeyBinding(CODE_POINTER_LEFT, left);
        lookupKeyBinding(CODE_POINTER_RIGHT, right);
        const bool top = y < h / kEdgeDivisor;
        const bool bottom = !top && y > h - h / kEdgeDivisor;
        lookupKeyBinding(CODE_POINTER_TOP, top);
        lookupKeyBinding(CODE_POINTER_BOTTOM, bottom);
        return;
    }
    case TKAL::EVENT_RESIZE:
        if (resize(event.a, event.b)) {
            for (DisplayLayer* layer : layers())
                if (layer)
                    layer->followWindowSize(static_cast<uint32_t>(event.a), static_cast<uint32_t>(event.b));
            globalEmitter().emit(MSG_WINDOW_RESIZED, const_cast<TKAL::InputEvent*>(&event));
        }
        return;
    case TKAL::EVENT_JOY_AXIS: {
        const int32_t negative = wrappingAdd(CODE_JOY_AXIS_BASE, 2 * uint32_t(event.b));
        const int32_t positive = wrappingAdd(negative, 1);
        if (event.c < -kAxisDeadZone) {
            lookupKeyBinding(negative, true);
        } else if (event.c > kAxisDeadZone) {
            lookupKeyBinding(positive, true);
        } else {
            lookupKeyBinding(negative, false);
            lookupKeyBinding(positive, false);
        }
        return;
    }
    case TKAL::EVENT_JOY_BUTTON:
        lookupKeyBinding(joystickButtonCode(event.b), event.c != 0);
        return;
    case TKAL::EVENT_JOY_HAT:
        for (int32_t bit : {TKAL::HAT_UP, TKAL::HAT_DOWN, TKAL::HAT_LEFT, TKAL::HAT_RIGHT})
            lookupKeyBinding(CODE_JOY_HAT_BASE + bit, (event.c & bit) != 0);
        return;
    default:
        return;
    }
}

} // namespace G2
