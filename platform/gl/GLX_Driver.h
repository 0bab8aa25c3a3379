#pragma once

#include <cstdint>

#include "platform/Rect.h"

// What the OpenGL display asks of the window system: a window with a GL
// context, buffer swaps, the window handle and the desktop's modes.
class GLX_Driver {
public:
    virtual ~GLX_Driver();

    // The native window handle; 0 without a window.
    virtual uintptr_t windowHandle() = 0;
    // Opens or changes the window; width, height and depth may be adjusted
    // and are read back by the caller. flags are TKAL::Display::ModeFlags.
    virtual bool setVideoMode(int& width, int& height, int& depth, int flags) = 0;
    // Shows the frame; the rectangle may be ignored.
    virtual void swapRect(const TKAL::Rect& area) = 0;
    virtual void swap() = 0;
    // Fills at most capacity full-screen modes, largest first; the count.
    // None here.
    virtual int listModes(TKAL::VideoMode* modes, int capacity);
    // The desktop's size and depth; zeros here.
    virtual void desktopMode(int& width, int& height, int& depth);
    // The window's caption, for task bars and window lists; kept for a
    // window opened later. Nothing here.
    virtual void setTitle(const char* title);
};
