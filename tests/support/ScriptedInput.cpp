/*
 * Feeds a test's input loop from a queue of prepared frames. addFrame and addIdleFrames append,
 * beginFrame moves one frame into the current list, and poll reads that list in order. Unread
 * events are carried into the next frame ahead of its own.
 */
#include "support/ScriptedInput.h"

using TKAL::InputEvent;

void ScriptedInput::addFrame(std::initializer_list<InputEvent> events)
{
    m_frames.emplace_back(events);
}

void ScriptedInput::addFrame(const std::vector<InputEvent>& events)
{
    m_frames.push_back(events);
}

void ScriptedInput::addIdleFrames(int count)
{
    for (int i = 0; i < count; ++i)
        m_frames.emplace_back();
}

void ScriptedInput::beginFrame()
{
    ++m_frames_begun;
    // Drops only the events already polled: with [A, B, C] and one read, B and C stay first and
    // the next frame's events follow. With no frame left, just the leftovers remain.
    m_current.erase(m_current.begin(), m_current.begin() + static_cast<std::ptrdiff_t>(m_next));
    m_next = 0;
    if (!m_frames.empty()) {
        m_current.insert(m_current.end(), m_frames.front().begin(), m_frames.front().end());
        m_frames.pop_front();
    }
}

bool ScriptedInput::poll(InputEvent& event)
{
    // Stays false until the next beginFrame.
    if (m_next >= m_current.size())
        return false;
    event = m_current[m_next++];
    return true;
}

bool ScriptedInput::isKeyEvent(const InputEvent& event)
{
    return event.type == TKAL::EVENT_KEY_DOWN || event.type == TKAL::EVENT_KEY_UP;
}

InputEvent ScriptedInput::keyDown(int key, int modifiers, int character)
{
    return {TKAL::EVENT_KEY_DOWN, key, modifiers, character, 0, 0};
}

InputEvent ScriptedInput::keyUp(int key, int modifiers, int character)
{
    return {TKAL::EVENT_KEY_UP, key, modifiers, character, 0, 0};
}

InputEvent ScriptedInput::buttonDown(int button, int x, int y)
{
    // Button events carry the button before the position.
    return {TKAL::EVENT_BUTTON_DOWN, button, x, y, 0, 0};
}

InputEvent ScriptedInput::buttonUp(int button, int x, int y)
{
    return {TKAL::EVENT_BUTTON_UP, button, x, y, 0, 0};
}

InputEvent ScriptedInput::motion(int x, int y, int dx, int dy)
{
    return {TKAL::EVENT_MOTION, 0, x, y, dx, dy};
}

InputEvent ScriptedInput::quit()
{
    return {TKAL::EVENT_QUIT, 0, 0, 0, 0, 0};
}

InputEvent ScriptedInput::resize(int width, int height)
{
    return {TKAL::EVENT_RESIZE, width, height, 0, 0, 0};
}

InputEvent ScriptedInput::joyAxis(int axis, int value)
{
    return {TKAL::EVENT_JOY_AXIS, 0, axis, value, 0, 0};
}

InputEvent ScriptedInput::joyButton(int button, bool pressed)
{
    return {TKAL::EVENT_JOY_BUTTON, 0, button, pressed ? 1 : 0, 0, 0};
}

InputEvent ScriptedInput::joyHat(int bits)
{
    return {TKAL::EVENT_JOY_HAT, 0, 0, bits, 0, 0};
}
