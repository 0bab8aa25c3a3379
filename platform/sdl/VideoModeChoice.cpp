/*
 * Turns a display request and the desktop's size and depth into what SDL is asked for, centres a
 * window, and copies SDL's mode list into fixed records.
 */
#include "platform/sdl/VideoModeChoice.h"

#include <SDL.h>

#include "platform/Display.h"

VideoModeRequest chooseVideoMode(int width, int height, int depth, int flags, int desktopWidth, int desktopHeight,
                                 int desktopDepth)
{
    VideoModeRequest r{width, height, depth, depth != 0, 0};
    if (depth < 16)
        r.depth = desktopDepth;
    if (width == 0 || height == 0)
        r.full_screen = true;
    if (r.full_screen) {
        r.width = desktopWidth;
        r.height = desktopHeight;
    }
    r.sdl_flags = SDL_OPENGL;
    if (flags & TKAL::Display::Resizable)
        r.sdl_flags |= SDL_RESIZABLE;
    if (flags & TKAL::Display::NoFrame)
        r.sdl_flags |= SDL_NOFRAME;
    if (r.full_screen)
        r.sdl_flags |= SDL_FULLSCREEN;
    return r;
}

void centredWindowPosition(int desktopWidth, int desktopHeight, int w, int h, int& x, int& y)
{
    x = (desktopWidth - w) / 2;
    y = (desktopHeight - h) / 2;
}

int copyModeList(SDL_Rect** modes, TKAL::VideoMode* out, int capacity)
{
    // SDL's pointer value -1 means any size is allowed; it and a null list give no modes.
    if (!modes || modes == reinterpret_cast<SDL_Rect**>(-1) || !out)
        return 0;
    int n = 0;
    // Stops at the null terminator or at capacity; sizes are cut to 16 bits.
    for (; n < capacity && modes[n]; ++n)
        out[n] = TKAL::VideoMode{int16_t(modes[n]->w), int16_t(modes[n]->h), 0};
    return n;
}
