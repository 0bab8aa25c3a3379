#pragma once

#include <cstdint>

#include "platform/Rect.h"

struct SDL_Rect;

// What SDL is asked for, given a request and the desktop.
struct VideoModeRequest {
    int width;
    int height;
    int depth;
    bool full_screen;
    uint32_t sdl_flags;
};

// A request of width x height at depth (0 = a window) with the display's
// mode flags (1 no frame, 2 centre, 4 resizable): a depth other than 0 asks
// for full screen, and one below 16 becomes the desktop's; a window takes
// the desktop's depth; a width or height of 0 asks for full screen. A full
// screen is always the desktop's size: SDL here never switches the
// display's mode but scales a smaller picture up to the desktop, which
// shows cropped wherever the window is not made as large (no window
// manager, or one that refuses).
VideoModeRequest chooseVideoMode(int width, int height, int depth, int flags, int desktopWidth, int desktopHeight,
                                 int desktopDepth);

// Top-left corner that centres a w x h window on the desktop.
void centredWindowPosition(int desktopWidth, int desktopHeight, int w, int h, int& x, int& y);

// Copies SDL's null-terminated mode list as {w, h, 0} records, at most
// capacity; 0 for no list (null) or "any size" ((SDL_Rect**)-1).
int copyModeList(SDL_Rect** modes, TKAL::VideoMode* out, int capacity);
