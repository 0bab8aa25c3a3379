#pragma once
// An input source that hands out prepared events frame by frame.

#include <cstddef>
#include <deque>
#include <initializer_list>
#include <vector>

#include "platform/Input.h"

// Each beginFrame moves to the next prepared frame (an empty one when none
// is left); poll hands out that frame's events in order, then false. Events
// a pump leaves unread (after a quit, or behind a press that waits) come
// first in the next frame, as a platform's queue keeps them.
class ScriptedInput : public TKAL::Input {
public:
    // Appends a frame holding `events`.
    void addFrame(std::initializer_list<TKAL::InputEvent> events);
    void addFrame(const std::vector<TKAL::InputEvent>& events);
    // Appends `count` frames without events.
    void addIdleFrames(int count);

    void beginFrame() override;
    bool poll(TKAL::InputEvent& event) override;
    bool isKeyEvent(const TKAL::InputEvent& event) override;

    int framesBegun() const { return m_frames_begun; }
    int pendingFrames() const { return static_cast<int>(m_frames.size()); }

    // Event records.
    static TKAL::InputEvent keyDown(int key, int modifiers = 0, int character = 0);
    static TKAL::InputEvent keyUp(int key, int modifiers = 0, int character = 0);
    static TKAL::InputEvent buttonDown(int button, int x, int y);
    static TKAL::InputEvent buttonUp(int button, int x, int y);
    static TKAL::InputEvent motion(int x, int y, int dx = 0, int dy = 0);
    static TKAL::InputEvent quit();
    static TKAL::InputEvent resize(int width, int height);
    static TKAL::InputEvent joyAxis(int axis, int value);
    static TKAL::InputEvent joyButton(int button, bool pressed);
    static TKAL::InputEvent joyHat(int bits);

private:
    std::deque<std::vector<TKAL::InputEvent>> m_frames;
    std::vector<TKAL::InputEvent> m_current;
    std::size_t m_next = 0;
    int m_frames_begun = 0;
};
