/*
 * Checks that translateSdlEvent turns SDL 1.2 events into six-integer InputEvent records and that
 * modifierBits folds key modifiers into four bits. Every record starts with all fields at
 * kUntouched, so an expected U marks a field the translation must leave alone and a 0 marks one it
 * must write. The tests cover each translated type, the refused types and the modifier table.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "platform/sdl/SDL_Input.h"

namespace {

using TKAL::InputEvent;

// No translation produces this value, so a field still holding it was not written.
constexpr int32_t kUntouched = 777;

SDL_Event key(Uint8 type, SDLKey sym, unsigned mod, Uint16 unicode)
{
    SDL_Event e;
    // Zeroing the whole event, here and in the other builders, makes unset members such as the
    // joystick index read as 0, which every joystick case expects in a.
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = static_cast<SDLMod>(mod);
    e.key.keysym.unicode = unicode;
    return e;
}

SDL_Event button(Uint8 type, Uint8 which, Uint16 x, Uint16 y)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.button.button = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event ofType(Uint8 type)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    return e;
}

InputEvent filled()
{
    return {kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched};
}

TEST(SdlEventTranslation, EventsBecomeSixIntegerRecords)
{
    SDL_Event motion = ofType(SDL_MOUSEMOTION);
    motion.motion.state = SDL_BUTTON(1);
    motion.motion.x = 300;
    motion.motion.y = 200;
    motion.motion.xrel = -4;
    motion.motion.yrel = 7;
    SDL_Event axis = ofType(SDL_JOYAXISMOTION);
    axis.jaxis.which = 0;
    axis.jaxis.axis = 2;
    axis.jaxis.value = -32768;
    SDL_Event ball = ofType(SDL_JOYBALLMOTION);
    ball.jball.ball = 1;
    ball.jball.xrel = -3;
    ball.jball.yrel = 9;
    SDL_Event hat = ofType(SDL_JOYHATMOTION);
    hat.jhat.hat = 0;
    hat.jhat.value = SDL_HAT_RIGHTDOWN;
    SDL_Event pressed = ofType(SDL_JOYBUTTONDOWN);
    pressed.jbutton.button = 5;
    pressed.jbutton.state = SDL_PRESSED;
    SDL_Event released = ofType(SDL_JOYBUTTONUP);
    released.jbutton.button = 5;
    released.jbutton.state = SDL_RELEASED;
    SDL_Event resized = ofType(SDL_VIDEORESIZE);
    resized.resize.w = 1024;
    resized.resize.h = 600;

    const int32_t U = kUntouched;
    // Each type is one bit, from quit 1 up to expose 2048; mouse buttons also become bits, left 1,
    // right 4, wheel up 8, wheel down 16. Key records hold sym, modifier bits and unicode, so meta
    // with right shift gives 8 + 2 = 10.
    const struct {
        const char* what;
        SDL_Event sdl;
        InputEvent expected;
    } cases[] = {
        {"right button down", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 50), {8, 4, 100, 50, 0, 0}},
        {"left button up", button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 3, 4), {16, 1, 3, 4, 0, 0}},
        {"wheel up", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELUP, 0, 0), {8, 8, 0, 0, 0, 0}},
        {"wheel down", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELDOWN, 0, 0), {8, 16, 0, 0, 0, 0}},
        {"shift+a", key(SDL_KEYDOWN, SDLK_a, KMOD_LSHIFT, 65), {2, 97, 2, 65, U, U}},
        {"ctrl+alt", key(SDL_KEYDOWN, SDLK_x, KMOD_RCTRL | KMOD_LALT, 0), {2, 120, 5, 0, U, U}},
        {"meta and right shift", key(SDL_KEYUP, SDLK_TAB, KMOD_RMETA | KMOD_RSHIFT, 9), {4, 9, 10, 9, U, U}},
        {"caps lock is no modifier", key(SDL_KEYDOWN, SDLK_b, KMOD_CAPS | KMOD_NUM, 98), {2, 98, 0, 98, U, U}},
        {"motion", motion, {32, SDL_BUTTON(1), 300, 200, -4, 7}},
        {"axis", axis, {128, 0, 2, -32768, U, U}},
        {"ball", ball, {1024, 0, 1, -3, 9, U}},
        {"hat", hat, {512, 0, 0, 6, U, U}},
        {"joystick button down", pressed, {256, 0, 5, 1, U, U}},
        {"joystick button up", released, {256, 0, 5, 0, U, U}},
        {"quit", ofType(SDL_QUIT), {1, U, U, U, U, U}},
        {"resize", resized, {64, 1024, 600, U, U, U}},
        {"the window uncovered", ofType(SDL_VIDEOEXPOSE), {2048, U, U, U, U, U}},
    };
    // A fresh record per case keeps one case's writes from passing the next.
    for (const auto& c : cases) {
        InputEvent event = filled();
        EXPECT_TRUE(translateSdlEvent(c.sdl, event)) << c.what;
        EXPECT_EQ(event.type, c.expected.type) << c.what;
        EXPECT_EQ(event.a, c.expected.a) << c.what;
        EXPECT_EQ(event.b, c.expected.b) << c.what;
        EXPECT_EQ(event.c, c.expected.c) << c.what;
        EXPECT_EQ(event.d, c.expected.d) << c.what;
        EXPECT_EQ(event.e, c.expected.e) << c.what;
    }
}

// An untranslated type answers false and zeroes only type, leaving the other fields as they were.
TEST(SdlEventTranslation, EventsWithoutATranslationLeaveTypeZeroAndAnswerFalse)
{
    for (Uint8 type : {Uint8(SDL_ACTIVEEVENT), Uint8(SDL_SYSWMEVENT), Uint8(SDL_USEREVENT)}) {
        InputEvent event = filled();
        EXPECT_FALSE(translateSdlEvent(ofType(type), event)) << int(type);
        EXPECT_EQ(event.type, 0);
        EXPECT_EQ(event.a, kUntouched);
    }
}

// Ctrl, Shift, Alt and Meta map left and right alike to 1, 2, 4 and 8 and combine, so LCTRL | LALT
// gives 5; mode and lock keys add nothing.
TEST(SdlEventTranslation, ModifierBitsTable)
{
    const struct {
        unsigned sdl;
        int32_t bits;
    } cases[] = {
        {KMOD_NONE, 0},     {KMOD_LCTRL, 1},  {KMOD_RCTRL, 1}, {KMOD_LSHIFT, 2},
        {KMOD_RSHIFT, 2},   {KMOD_LALT, 4},   {KMOD_RALT, 4},  {KMOD_LMETA, 8},
        {KMOD_RMETA, 8},    {KMOD_LCTRL | KMOD_LALT, 5},         {KMOD_MODE | KMOD_CAPS, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modifierBits(c.sdl), c.bits) << std::hex << c.sdl;
}

} // namespace
