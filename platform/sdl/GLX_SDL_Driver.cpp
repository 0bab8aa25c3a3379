#include "platform/sdl/GLX_SDL_Driver.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "foundation/XLog2.h"
#include "platform/Display.h"
#include "platform/sdl/DisplayLoss.h"
#include "platform/sdl/VideoModeChoice.h"
#include "platform/sdl/XLossCrashEnds.h"

namespace {

bool windowInfo(SDL_SysWMinfo& info)
{
    info.version.major = 1;
    info.version.minor = 2;
    info.version.patch = 11;
    return SDL_GetWMInfo(&info) > 0;
}

// Sets an environment variable for one scope; SDL reads the window
// position from it when it creates the window.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : m_name(name)
    {
        const char* old = std::getenv(name);
        m_had_old = old != nullptr;
        if (old)
            m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable()
    {
        if (m_had_old)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_name;
    std::string m_old;
    bool m_had_old = false;
};

} // namespace

uintptr_t GLX_SDL_Driver::windowHandle()
{
    SDL_SysWMinfo info;
    if (!windowInfo(info))
        return 0;
    return uintptr_t(info.info.x11.window);
}

void GLX_SDL_Driver::readDesktop()
{
    // Kept while a window is open, which SDL would report instead; read
    // again for each SDL session, which may be on another display.
    if (m_desktop_read && SDL_GetVideoSurface())
        return;
    const SDL_VideoInfo* video = SDL_GetVideoInfo();
    if (!video)
        return;
    m_desktop_width = video->current_w;
    m_desktop_height = video->current_h;
    m_desktop_depth = video->vfmt ? video->vfmt->BitsPerPixel : 0;
    m_desktop_read = true;
}

void GLX_SDL_Driver::desktopMode(int& width, int& height, int& depth)
{
    readDesktop();
    width = m_desktop_width;
    height = m_desktop_height;
    depth = m_desktop_depth;
}

bool GLX_SDL_Driver::setVideoMode(int& width, int& height, int& depth, int flags)
{
    readDesktop();
    const VideoModeRequest r =
        chooseVideoMode(width, height, depth, flags, m_desktop_width, m_desktop_height, m_desktop_depth);
    if (r.full_screen && width != 0 && height != 0 && (width != r.width || height != r.height))
        globalLog().log(LogLevel::Info, "Full screen at the desktop's %dx%d, not %dx%d", r.width, r.height, width,
                        height);
    width = r.width;
    height = r.height;
    depth = r.depth;
    m_full_screen = r.full_screen;
    m_sdl_flags = r.sdl_flags;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    const bool centre = (flags & TKAL::Display::Centre) != 0;
    const bool hadWindow = SDL_GetVideoSurface() != nullptr;
    int x = 0;
    int y = 0;
    centredWindowPosition(m_desktop_width, m_desktop_height, width, height, x, y);
    {
        std::optional<ScopedVariable> placed;
        // The GL library, making the window's context, can crash on a
        // connection whose server has just gone.
        const XLossCrashEnds lossCrashEnds(sdlXConnection());
        if (centre)
            placed.emplace("SDL_VIDEO_WINDOW_POS", std::to_string(x) + "," + std::to_string(y));
        m_surface = SDL_SetVideoMode(width, height, depth, m_sdl_flags);
    }
    if (!m_surface) {
        globalLog().log(LogLevel::Fatal, "SDL_SetVideoMode(%d,%d,%d,0x%X)", width, height, depth, m_sdl_flags);
        return false;
    }
    // The caller lays out and draws by what SDL made.
    width = m_surface->w;
    height = m_surface->h;
    SDL_SysWMinfo info;
    if (windowInfo(info) && info.subsystem == SDL_SYSWM_X11)
        watchXWindow(info.info.x11.display, info.info.x11.window);
    // SDL places only a new window; an existing one is moved here.
    if (centre && hadWindow)
        moveWindow(x, y);
    return true;
}

void GLX_SDL_Driver::moveWindow(int x, int y)
{
    using MoveFn = int (*)(::Display*, Window, int, int);
    using FlushFn = int (*)(::Display*);
    SDL_SysWMinfo info;
    if (!windowInfo(info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return;
    // libX11 is already loaded by the GL library; nothing is linked for it.
    auto move = reinterpret_cast<MoveFn>(dlsym(RTLD_DEFAULT, "XMoveWindow"));
    auto flush = reinterpret_cast<FlushFn>(dlsym(RTLD_DEFAULT, "XFlush"));
    if (!move || !flush)
        return;
    if (info.info.x11.lock_func)
        info.info.x11.lock_func();
    move(info.info.x11.display, info.info.x11.wmwindow ? info.info.x11.wmwindow : info.info.x11.window, x, y);
    flush(info.info.x11.display);
    if (info.info.x11.unlock_func)
        info.info.x11.unlock_func();
}

void GLX_SDL_Driver::swapRect(const TKAL::Rect&)
{
    swap();
}

void GLX_SDL_Driver::swap()
{
    // Nothing is shown in a window that is gone.
    checkXWindow();
    if (xLoss() == XLoss::Nothing)
        SDL_GL_SwapBuffers();
}

int GLX_SDL_Driver::listModes(TKAL::VideoMode* modes, int capacity)
{
    return copyModeList(SDL_ListModes(nullptr, SDL_OPENGL | SDL_FULLSCREEN), modes, capacity);
}

void GLX_SDL_Driver::setTitle(const char* title)
{
    SDL_WM_SetCaption(title ? title : "", title ? title : "");
}
