/*
 * Turns SDL 1.2 events into the platform's input records and feeds them to the game through one
 * queue. The SDL_Input object, made on first use, installs an event filter that translates each
 * event SDL reads and keeps it out of SDL's own bounded queue. beginFrame checks the X window,
 * drains what SDL already queued, then pumps SDL so that new events pass through the filter. poll
 * then hands out a display-loss quit before anything queued.
 */
#include "platform/sdl/SDL_Input.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>

#include "foundation/XLog2.h"
#include "platform/sdl/DisplayLoss.h"

using TKAL::InputEvent;

// Each SDL group covers the left and right keys, so either Ctrl gives MOD_CTRL; for example, left
// Shift with right Alt gives MOD_SHIFT | MOD_ALT.
int32_t modifierBits(uint32_t sdl)
{
    int32_t bits = 0;
    if (sdl & KMOD_CTRL)
        bits |= TKAL::MOD_CTRL;
    if (sdl & KMOD_SHIFT)
        bits |= TKAL::MOD_SHIFT;
    if (sdl & KMOD_ALT)
        bits |= TKAL::MOD_ALT;
    if (sdl & KMOD_META)
        bits |= TKAL::MOD_META;
    return bits;
}

namespace {

// Sets the event's type and its first fields in order, leaving the others as
// they were; true, so that a case can return it.
template <class... Fields> bool fill(InputEvent& event, int32_t type, Fields... fields)
{
    // Maps the n-th argument to member a..e; it goes unused when there are no fields, as for a
    // quit.
    [[maybe_unused]] static constexpr int32_t InputEvent::*kFields[] = {&InputEvent::a, &InputEvent::b, &InputEvent::c,
                                                                        &InputEvent::d, &InputEvent::e};
    static_assert(sizeof...(fields) <= 5, "an event has five fields");
    event.type = type;
    // The comma fold runs left to right, so the third argument lands in c.
    [[maybe_unused]] size_t i = 0;
    ((event.*kFields[i++] = static_cast<int32_t>(fields)), ...);
    return true;
}

} // namespace

bool translateSdlEvent(const SDL_Event& sdl, InputEvent& event)
{
    event.type = 0;
    switch (sdl.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // a is the key symbol, b the modifier bits and c the character, which SDL fills only while
        // key translation is on.
        return fill(event, sdl.type == SDL_KEYDOWN ? TKAL::EVENT_KEY_DOWN : TKAL::EVENT_KEY_UP, sdl.key.keysym.sym,
                    modifierBits(sdl.key.keysym.mod), sdl.key.keysym.unicode);
    case SDL_MOUSEMOTION:
        return fill(event, TKAL::EVENT_MOTION, sdl.motion.state, sdl.motion.x, sdl.motion.y, sdl.motion.xrel,
                    sdl.motion.yrel);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Buttons are numbered from 1; the shift stays within 32 bits.
        return fill(event, sdl.type == SDL_MOUSEBUTTONDOWN ? TKAL::EVENT_BUTTON_DOWN : TKAL::EVENT_BUTTON_UP,
                    sdl.button.button >= 1 && sdl.button.button <= 32 ? int32_t(1u << (sdl.button.button - 1)) : 0,
                    sdl.button.x, sdl.button.y, 0, 0);
    case SDL_JOYAXISMOTION:
        return fill(event, TKAL::EVENT_JOY_AXIS, sdl.jaxis.which, sdl.jaxis.axis, sdl.jaxis.value);
    case SDL_JOYBALLMOTION:
        return fill(event, TKAL::EVENT_JOY_BALL, sdl.jball.which, sdl.jball.ball, sdl.jball.xrel, sdl.jball.yrel);
    case SDL_JOYHATMOTION:
        return fill(event, TKAL::EVENT_JOY_HAT, sdl.jhat.which, sdl.jhat.hat, sdl.jhat.value);
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        return fill(event, TKAL::EVENT_JOY_BUTTON, sdl.jbutton.which, sdl.jbutton.button,
                    sdl.jbutton.state == SDL_PRESSED ? 1 : 0);
    case SDL_QUIT:
        return fill(event, TKAL::EVENT_QUIT);
    case SDL_VIDEORESIZE:
        return fill(event, TKAL::EVENT_RESIZE, sdl.resize.w, sdl.resize.h);
    case SDL_VIDEOEXPOSE:
        return fill(event, TKAL::EVENT_EXPOSE);
    default:
        return false;
    }
}

SDL_Input& SDL_Input::instance()
{
    static SDL_Input* input = new SDL_Input;
    return *input;
}

SDL_Input::SDL_Input()
{
    SDL_EnableUNICODE(1);
    // No joystick is not an error.
    if (SDL_NumJoysticks() > 0 && !SDL_JoystickOpened(0))
        SDL_JoystickOpen(0);
    // Without this, SDL posts no joystick events for the filter to see.
    SDL_JoystickEventState(SDL_ENABLE);
    SDL_SetEventFilter(&SDL_Input::takeEvent);
}

int SDL_Input::takeEvent(const SDL_Event* sdl)
{
    instance().queue(*sdl);
    return 0;
}

void SDL_Input::queue(const SDL_Event& sdl)
{
    // An event without a translation is queued as a break (type 0).
    InputEvent event = {0, 0, 0, 0, 0, 0};
    translateSdlEvent(sdl, event);
    m_queue.push(event);
}

void SDL_Input::beginFrame()
{
    checkXWindow();
    if (SDL_GetEventFilter() != &SDL_Input::takeEvent)
        SDL_SetEventFilter(&SDL_Input::takeEvent);
    SDL_Event sdl;
    // Events already in SDL's queue are taken before pumping, which keeps them ahead of the ones
    // the pump reads now.
    while (SDL_PeepEvents(&sdl, 1, SDL_GETEVENT, SDL_ALLEVENTS) > 0)
        queue(sdl);
    // Each event the pump reads passes through takeEvent into m_queue.
    SDL_PumpEvents();
}

bool SDL_Input::poll(InputEvent& event)
{
    // The queue is polled only when no quit was given.
    return pollQuit(event) || m_queue.poll(event);
}

bool SDL_Input::pollQuit(InputEvent& event)
{
    // A window or display lost is a quit, once: the game ends through its
    // own shutdown, as when its window is closed.
    if (const XLoss loss = xLoss(); loss != XLoss::Nothing && !m_loss_told) {
        m_loss_told = true;
        // program_invocation_short_name is glibc's and comes from <cerrno>.
        std::fprintf(stderr, "%s: %s; the game ends as when its window is closed\n", program_invocation_short_name,
                     xLossText(loss));
        globalLog().log(LogLevel::Error, "%s", xLossText(loss));
        event.type = TKAL::EVENT_QUIT;
        return true;
    }
    return m_queue.pollQuit(event);
}

bool SDL_Input::isKeyEvent(const InputEvent& event)
{
    return event.type == TKAL::EVENT_KEY_DOWN || event.type == TKAL::EVENT_KEY_UP;
}
