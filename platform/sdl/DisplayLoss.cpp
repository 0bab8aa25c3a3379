#include "platform/sdl/DisplayLoss.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Looked up where libX11 is: the GL library has loaded it, nothing is linked
// for it. The I/O error exit handler is newer than the rest (libX11 1.7).
using SetErrorHandlerFn = XErrorHandler (*)(XErrorHandler);
using SetIOErrorHandlerFn = XIOErrorHandler (*)(XIOErrorHandler);
using SetIOErrorExitHandlerFn = void (*)(Display*, XIOErrorExitHandler, void*);
using CheckTypedWindowEventFn = Bool (*)(Display*, Window, int, XEvent*);

// What the handlers know of the game's X connection. The main thread writes
// it; the handlers read it from inside Xlib and compare displays, never
// call them.
struct XWatch {
    std::atomic<int> loss{int(XLoss::Nothing)};
    bool installed = false;
    XErrorHandler previous = nullptr;
    // The game's window and its connection.
    Display* display = nullptr;
    unsigned long window = 0;
    // The connection whose end is survived (its exit handler returns).
    Display* survived = nullptr;
    // Set while an ended connection ends the process, with its status.
    std::atomic<bool> ending{false};
    int end_status = 0;
    // Where a new connection to the local display would go (the abstract
    // name first, as Xlib tries them), and the crash handlers that were
    // there; set while an XLossCrashEnds lives.
    sockaddr_un display_sockets[2] = {};
    socklen_t display_socket_sizes[2] = {};
    int display_socket_count = 0;
    struct sigaction previous_crash[2] = {};
};

constexpr int kCrashSignals[2] = {SIGSEGV, SIGBUS};

XWatch& watch()
{
    static XWatch state;
    return state;
}

template <class Fn> Fn lookUp(const char* name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
}

void note(XLoss loss)
{
    int none = int(XLoss::Nothing);
    watch().loss.compare_exchange_strong(none, int(loss));
}

// Called inside Xlib with the display locked: no Xlib call from here.
int onError(Display* display, XErrorEvent* error)
{
    const XWatch& w = watch();
    if (w.window != 0 && display == w.display && error->resourceid == w.window &&
        (error->error_code == BadWindow || error->error_code == BadDrawable))
        note(XLoss::Window);
    // Once the window is gone, whatever is still asked of it fails too,
    // SDL's own clean-up among it.
    if (xLoss() != XLoss::Nothing)
        return 0;
    return w.previous ? w.previous(display, error) : 0;
}

// Ends the process for a connection that cannot be gone on with, from a
// handler: only async-signal-safe calls.
[[noreturn]] void endForLostConnection()
{
    static const char text[] = "the connection to the X display was lost; the game cannot go on\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, text, sizeof text - 1);
    _exit(kExitDisplayLost);
}

int onIOError(Display* display)
{
    note(XLoss::Connection);
    const XWatch& w = watch();
    // The game has finished and saved: nothing is left to lose, and what
    // still runs (SDL's shutdown) would wait on the dead connection for ever.
    if (w.ending.load())
        _exit(w.end_status);
    if (display == w.survived && display)
        return 0;
    // Xlib would end the process once this returns: end it here, without
    // running anything of a frame that is still under way.
    endForLostConnection();
}

// The sockets of DISPLAY when it names a display on this host ("[unix]:N"
// with an optional screen); none otherwise.
int localDisplaySockets(const char* display, sockaddr_un (&sockets)[2], socklen_t (&sizes)[2])
{
    if (!display)
        return 0;
    const char* colon = std::strchr(display, ':');
    const std::string host(display, colon ? size_t(colon - display) : 0);
    if (!colon || !(host.empty() || host == "unix"))
        return 0;
    const char* number = colon + 1;
    const size_t digits = std::strspn(number, "0123456789");
    if (digits == 0 || digits > 9 || (number[digits] != '\0' && number[digits] != '.'))
        return 0;
    const std::string path = "/tmp/.X11-unix/X" + std::string(number, digits);
    for (int i = 0; i < 2; ++i) {
        // The abstract name is the path after a NUL.
        const size_t at = i == 0 ? 1 : 0;
        sockets[i] = {};
        sockets[i].sun_family = AF_UNIX;
        std::memcpy(sockets[i].sun_path + at, path.data(), path.size());
        sizes[i] = socklen_t(offsetof(sockaddr_un, sun_path) + at + path.size() + (at ? 0 : 1));
    }
    return 2;
}

// Whether the display takes a new connection; from a handler.
bool displayAnswers(const XWatch& w)
{
    for (int i = 0; i < w.display_socket_count; ++i) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return true;
        const bool connected =
            connect(fd, reinterpret_cast<const sockaddr*>(&w.display_sockets[i]), w.display_socket_sizes[i]) == 0;
        close(fd);
        if (connected)
            return true;
    }
    return false;
}

void onCrash(int signal, siginfo_t* info, void*)
{
    XWatch& w = watch();
    if (w.display_socket_count > 0 && !displayAnswers(w)) {
        note(XLoss::Connection);
        endForLostConnection();
    }
    // Not the display's end: the handler that was there takes it. A fault
    // happens again on return; a sent signal is sent again.
    const int index = signal == kCrashSignals[0] ? 0 : 1;
    sigaction(signal, &w.previous_crash[index], nullptr);
    if (info->si_code <= 0)
        raise(signal);
}

// Returning tells Xlib to go on with the connection marked dead: its calls
// then fail, and the game leaves at its next input poll.
void onIOErrorExit(Display*, void*)
{
}

} // namespace

void watchXErrors()
{
    XWatch& w = watch();
    if (w.installed)
        return;
    const auto setError = lookUp<SetErrorHandlerFn>("XSetErrorHandler");
    const auto setIOError = lookUp<SetIOErrorHandlerFn>("XSetIOErrorHandler");
    if (!setError || !setIOError)
        return;
    w.installed = true;
    w.previous = setError(onError);
    setIOError(onIOError);
}

void watchXWindow(void* display, unsigned long window)
{
    watchXErrors();
    XWatch& w = watch();
    if (!w.installed)
        return;
    w.display = static_cast<Display*>(display);
    w.window = window;
    if (!w.display)
        return;
    // Looked up once: the window is watched again before every frame.
    static const auto setExit = lookUp<SetIOErrorExitHandlerFn>("XSetIOErrorExitHandler");
    if (setExit) {
        setExit(w.display, onIOErrorExit, nullptr);
        w.survived = w.display;
    }
}

XLossEndsProcess::XLossEndsProcess(int status)
{
    XWatch& w = watch();
    w.end_status = status;
    w.ending.store(true);
}

XLossEndsProcess::~XLossEndsProcess()
{
    watch().ending.store(false);
}

XLossCrashEnds::XLossCrashEnds()
{
    XWatch& w = watch();
    w.display_socket_count = localDisplaySockets(std::getenv("DISPLAY"), w.display_sockets, w.display_socket_sizes);
    struct sigaction action = {};
    action.sa_sigaction = onCrash;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 2; ++i)
        sigaction(kCrashSignals[i], &action, &w.previous_crash[i]);
}

XLossCrashEnds::~XLossCrashEnds()
{
    XWatch& w = watch();
    for (int i = 0; i < 2; ++i)
        sigaction(kCrashSignals[i], &w.previous_crash[i], nullptr);
    w.display_socket_count = 0;
}

void checkXWindow()
{
    if (!watch().installed || xLoss() != XLoss::Nothing)
        return;
    // Asked of SDL each time: a connection SDL closed is never used again.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return;
    watchXWindow(info.info.x11.display, info.info.x11.window);
    static const auto checkEvent = lookUp<CheckTypedWindowEventFn>("XCheckTypedWindowEvent");
    // SDL does nothing with the notice: taking it is no loss to it.
    XEvent event;
    if (checkEvent && checkEvent(info.info.x11.display, info.info.x11.window, DestroyNotify, &event))
        note(XLoss::Window);
}

XLoss xLoss()
{
    return XLoss(watch().loss.load());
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
