#pragma once
// SDL 1.2 events as platform input events.

#include "platform/InputQueue.h"

union SDL_Event;

// The process's one SDL input source. SDL must be initialised before
// instance() is first called; SDL's queue is read on the thread that set the
// video mode. SDL's own queue holds 128 events and drops those that come
// when it is full: every event SDL reads is moved, translated, into the
// game's own queue (see InputQueue) by SDL's event filter as it comes.
class SDL_Input : public TKAL::Input {
public:
    // Made at the first call (turning on key translation, opening joystick
    // 0 when there is one and setting the event filter); never destroyed.
    static SDL_Input& instance();

    // Takes in a loss of the window or its display (checkXWindow), for the
    // frame's first poll to tell, and every event SDL has: those in its own
    // queue first (pushed by a program, or queued while the filter was not
    // set), then those it reads from the window system now. Sets the event
    // filter again when SDL has dropped it (ending SDL or its video does).
    void beginFrame() override;
    // Takes a quit (see pollQuit), else the oldest queued event; false with
    // none (the record is left as it was), or with the type 0 for an event
    // SDL has that has no translation, so that the events behind it wait for
    // the next frame.
    bool poll(TKAL::InputEvent& event) override;
    // Takes a quit ahead of the queued events: the first call after the
    // window or its display was lost (see DisplayLoss.h) gives one, saying so
    // on stderr and in the log; later calls give the quits queued (the
    // window's close). False, the record untouched, when there is none.
    bool pollQuit(TKAL::InputEvent& event) override;
    bool isKeyEvent(const TKAL::InputEvent& event) override;

private:
    SDL_Input();

    // The event filter: queues the event's translation (a break for an
    // event without one) and keeps it out of SDL's queue. On the thread that
    // reads SDL's events.
    static int takeEvent(const SDL_Event* sdl);
    void queue(const SDL_Event& sdl);

    TKAL::InputQueue m_queue;
    bool m_loss_told = false;
};

// Writes the record for `sdl` and answers true; for an event without a
// translation sets the type to 0 and answers false. Fields the type does not
// use are not written.
bool translateSdlEvent(const SDL_Event& sdl, TKAL::InputEvent& event);
// The modifier bits (TKAL::KeyModifier) of SDL's modifier word.
int32_t modifierBits(uint32_t sdlModifiers);
