#include "platform/sdl/DisplayLoss.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/sdl/XConnectionEnd.h"

namespace {

// Looked up where libX11 is: the GL library has loaded it, nothing is linked
// for it.
using SetErrorHandlerFn = XErrorHandler (*)(XErrorHandler);
using CheckTypedWindowEventFn = Bool (*)(Display*, Window, int, XEvent*);

// What was lost first, whichever watcher saw it.
std::atomic<int> g_loss{int(XLoss::Nothing)};

// The window watch: what its error handler knows of the game's window. The
// main thread writes it; the handler reads it from inside Xlib and compares
// displays, never calls them.
struct WindowWatch {
    bool installed = false;
    XErrorHandler previous = nullptr;
    Display* display = nullptr;
    unsigned long window = 0;
};

WindowWatch& windowWatch()
{
    static WindowWatch state;
    return state;
}

// Called inside Xlib with the display locked: no Xlib call from here.
int onError(Display* display, XErrorEvent* error)
{
    const WindowWatch& w = windowWatch();
    if (w.window != 0 && display == w.display && error->resourceid == w.window &&
        (error->error_code == BadWindow || error->error_code == BadDrawable))
        noteXLoss(XLoss::Window);
    // Once the window is gone, whatever is still asked of it fails too,
    // SDL's own clean-up among it.
    if (xLoss() != XLoss::Nothing)
        return 0;
    return w.previous ? w.previous(display, error) : 0;
}

} // namespace

void watchXErrors()
{
    WindowWatch& w = windowWatch();
    if (w.installed)
        return;
    const auto setError = reinterpret_cast<SetErrorHandlerFn>(dlsym(RTLD_DEFAULT, "XSetErrorHandler"));
    if (!setError || !watchXConnectionEnd())
        return;
    w.installed = true;
    w.previous = setError(onError);
}

void watchXWindow(void* display, unsigned long window)
{
    watchXErrors();
    WindowWatch& w = windowWatch();
    if (!w.installed)
        return;
    w.display = static_cast<Display*>(display);
    w.window = window;
    if (w.display)
        surviveXConnectionEnd(w.display);
}

void checkXWindow()
{
    if (!windowWatch().installed || xLoss() != XLoss::Nothing)
        return;
    // Asked of SDL each time: a connection SDL closed is never used again.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return;
    watchXWindow(info.info.x11.display, info.info.x11.window);
    // Looked up once: the window is checked before every frame.
    static const auto checkEvent =
        reinterpret_cast<CheckTypedWindowEventFn>(dlsym(RTLD_DEFAULT, "XCheckTypedWindowEvent"));
    // SDL does nothing with the notice: taking it is no loss to it.
    XEvent event;
    if (checkEvent && checkEvent(info.info.x11.display, info.info.x11.window, DestroyNotify, &event))
        noteXLoss(XLoss::Window);
}

XLoss xLoss()
{
    return XLoss(g_loss.load());
}

const char* xLossText(XLoss loss)
{
    switch (loss) {
    case XLoss::Window: return "the window was destroyed from outside the game";
    case XLoss::Connection: return "the connection to the X display was lost";
    case XLoss::Nothing: break;
    }
    return "";
}

void noteXLoss(XLoss loss)
{
    int none = int(XLoss::Nothing);
    g_loss.compare_exchange_strong(none, int(loss));
}

void endForLostXConnection()
{
    // One write, so that no other line cuts into it; put together by hand,
    // for only a few calls are safe in a signal handler.
    static const char text[] = ": the connection to the X display was lost; the game cannot go on\n";
    char line[256];
    size_t length = 0;
    for (const char* name = program_invocation_short_name; *name && length < sizeof line - sizeof text; ++name)
        line[length++] = *name;
    for (const char c : text)
        line[length++] = c;
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line, length - 1);
    _exit(kExitDisplayLost);
}
