#include "platform/sdl/SDL_Input.h"

#include <SDL.h>

using TKAL::InputEvent;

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

bool translateSdlEvent(const SDL_Event& sdl, InputEvent& event)
{
    event.type = 0;
    switch (sdl.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        event.type = sdl.type == SDL_KEYDOWN ? TKAL::EVENT_KEY_DOWN : TKAL::EVENT_KEY_UP;
        event.a = sdl.key.keysym.sym;
        event.b = modifierBits(sdl.key.keysym.mod);
        event.c = sdl.key.keysym.unicode;
        return true;
    case SDL_MOUSEMOTION:
        event.type = TKAL::EVENT_MOTION;
        event.a = sdl.motion.state;
        event.b = sdl.motion.x;
        event.c = sdl.motion.y;
        event.d = sdl.motion.xrel;
        event.e = sdl.motion.yrel;
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        event.type = sdl.type == SDL_MOUSEBUTTONDOWN ? TKAL::EVENT_BUTTON_DOWN : TKAL::EVENT_BUTTON_UP;
        // Buttons are numbered from 1; the shift stays within 32 bits.
        event.a = sdl.button.button >= 1 && sdl.button.button <= 32 ? int32_t(1u << (sdl.button.button - 1)) : 0;
        event.b = sdl.button.x;
        event.c = sdl.button.y;
        event.d = 0;
        event.e = 0;
        return true;
    case SDL_JOYAXISMOTION:
        event.type = TKAL::EVENT_JOY_AXIS;
        event.a = sdl.jaxis.which;
        event.b = sdl.jaxis.axis;
        event.c = sdl.jaxis.value;
        return true;
    case SDL_JOYBALLMOTION:
        event.type = TKAL::EVENT_JOY_BALL;
        event.a = sdl.jball.which;
        event.b = sdl.jball.ball;
        event.c = sdl.jball.xrel;
        event.d = sdl.jball.yrel;
        return true;
    case SDL_JOYHATMOTION:
        event.type = TKAL::EVENT_JOY_HAT;
        event.a = sdl.jhat.which;
        event.b = sdl.jhat.hat;
        event.c = sdl.jhat.value;
        return true;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        event.type = TKAL::EVENT_JOY_BUTTON;
        event.a = sdl.jbutton.which;
        event.b = sdl.jbutton.button;
        event.c = sdl.jbutton.state == SDL_PRESSED ? 1 : 0;
        return true;
    case SDL_QUIT:
        event.type = TKAL::EVENT_QUIT;
        return true;
    case SDL_VIDEORESIZE:
        event.type = TKAL::EVENT_RESIZE;
        event.a = sdl.resize.w;
        event.b = sdl.resize.h;
        return true;
    case SDL_VIDEOEXPOSE:
        event.type = TKAL::EVENT_EXPOSE;
        return true;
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
    SDL_JoystickEventState(SDL_ENABLE);
}

void SDL_Input::beginFrame()
{
}

bool SDL_Input::poll(InputEvent& event)
{
    SDL_Event sdl;
    if (!SDL_PollEvent(&sdl))
        return false;
    return translateSdlEvent(sdl, event);
}

bool SDL_Input::isKeyEvent(const InputEvent& event)
{
    return event.type == TKAL::EVENT_KEY_DOWN || event.type == TKAL::EVENT_KEY_UP;
}
