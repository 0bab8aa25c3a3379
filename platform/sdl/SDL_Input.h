#pragma once
// SDL 1.2 events as platform input events.

#include "platform/Input.h"

union SDL_Event;

// The process's one SDL input source. SDL must be initialised before
// instance() is first called; SDL's queue is read on the thread that set the
// video mode.
class SDL_Input : public TKAL::Input {
public:
    // Made at the first call (turning on key translation and opening joystick
    // 0 when there is one); never destroyed.
    static SDL_Input& instance();

    // Takes in a loss of the window or its display (checkXWindow), for the
    // frame's first poll to tell.
    void beginFrame() override;
    // Takes one SDL event. False with nothing queued (the record is left as
    // it was) and for an event that has no translation (the record's type is
    // 0, the SDL event is consumed and the rest wait for the next frame).
    // The first poll after the window or its display was lost (see
    // DisplayLoss.h) gives a quit event instead, saying so on stderr and in
    // the log.
    bool poll(TKAL::InputEvent& event) override;
    bool isKeyEvent(const TKAL::InputEvent& event) override;

private:
    SDL_Input();

    bool m_loss_told = false;
};

// Writes the record for `sdl` and answers true; for an event without a
// translation sets the type to 0 and answers false. Fields the type does not
// use are not written.
bool translateSdlEvent(const SDL_Event& sdl, TKAL::InputEvent& event);
// The modifier bits (TKAL::KeyModifier) of SDL's modifier word.
int32_t modifierBits(uint32_t sdlModifiers);
