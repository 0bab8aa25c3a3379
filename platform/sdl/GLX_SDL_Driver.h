#pragma once

#include <cstdint>

#include "platform/gl/GLX_Driver.h"

struct SDL_Surface;

// The SDL 1.2 window driver. Made once for the process; SDL_Quit closes the
// window. Every mode change gives a new GL context here (textures and lists
// do not survive it).
class GLX_SDL_Driver : public GLX_Driver {
public:
    GLX_SDL_Driver() = default;

    uintptr_t windowHandle() override;
    // See chooseVideoMode for what is asked of SDL; width and height come
    // back as the surface SDL made, whose X window is watched for its loss
    // (DisplayLoss.h). Logs a refused mode at FATAL level and forgets the
    // old surface.
    bool setVideoMode(int& width, int& height, int& depth, int flags) override;
    // Both show the whole frame; nothing once the window or its display is
    // lost (DisplayLoss.h).
    void swapRect(const TKAL::Rect& area) override;
    void swap() override;
    int listModes(TKAL::VideoMode* modes, int capacity) override;
    // Read before the first mode of each SDL session (SDL_Init to SDL_Quit)
    // is set, and kept while its window is open: SDL would report the
    // window.
    void desktopMode(int& width, int& height, int& depth) override;
    // The window's and its icon's caption (WM_NAME on X).
    void setTitle(const char* title) override;

    SDL_Surface* surface() const { return m_surface; }
    uint32_t sdlFlags() const { return m_sdl_flags; }
    bool fullScreen() const { return m_full_screen; }

private:
    void readDesktop();
    // Places the window's top-left corner on the desktop.
    void moveWindow(int x, int y);

    SDL_Surface* m_surface = nullptr;
    uint32_t m_sdl_flags = 0;
    bool m_full_screen = false;
    bool m_desktop_read = false;
    int m_desktop_width = 0;
    int m_desktop_height = 0;
    int m_desktop_depth = 0;
};
