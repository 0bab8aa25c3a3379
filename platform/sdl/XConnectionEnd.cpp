#include "platform/sdl/XConnectionEnd.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "platform/sdl/DisplayLoss.h"

namespace {

// Looked up where libX11 is: the GL library has loaded it, nothing is linked
// for it. The I/O error exit handler is newer than the rest (libX11 1.7).
using SetIOErrorHandlerFn = XIOErrorHandler (*)(XIOErrorHandler);
using SetIOErrorExitHandlerFn = void (*)(Display*, XIOErrorExitHandler, void*);

// What the I/O error handler knows: the main thread writes it, the handler
// reads it from inside Xlib.
struct ConnectionEnd {
    bool installed = false;
    // The connection whose end is survived (its exit handler returns).
    Display* survived = nullptr;
    // Set while an ended connection ends the process, with its status.
    std::atomic<bool> ending{false};
    std::atomic<int> end_status{0};
};

ConnectionEnd& connectionEnd()
{
    static ConnectionEnd state;
    return state;
}

int onIOError(Display* display)
{
    noteXLoss(XLoss::Connection);
    const ConnectionEnd& e = connectionEnd();
    // The game has finished and saved: nothing is left to lose, and what
    // still runs (SDL's shutdown) would wait on the dead connection for ever.
    if (e.ending.load())
        _exit(e.end_status.load());
    if (display && display == e.survived)
        return 0;
    // Xlib would end the process once this returns: end it here, without
    // running anything of a frame that is still under way.
    endForLostXConnection();
}

// The server can close the connection between the poll that finds it open
// and the write that follows: the system would end the process there with
// SIGPIPE, silently and before anything is saved. Ignored, the write fails
// and Xlib reports the end as any other. A handler set before stays.
void writeFailsOnClosedConnection()
{
    struct sigaction current = {};
    if (sigaction(SIGPIPE, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) ||
        current.sa_handler != SIG_DFL)
        return;
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

// Returning tells Xlib to go on with the connection marked dead: its calls
// then fail, and the game leaves at its next input poll.
void onIOErrorExit(Display*, void*)
{
}

} // namespace

bool watchXConnectionEnd()
{
    ConnectionEnd& e = connectionEnd();
    if (e.installed)
        return true;
    const auto setIOError = reinterpret_cast<SetIOErrorHandlerFn>(dlsym(RTLD_DEFAULT, "XSetIOErrorHandler"));
    if (!setIOError)
        return false;
    e.installed = true;
    setIOError(onIOError);
    writeFailsOnClosedConnection();
    return true;
}

void surviveXConnectionEnd(void* display)
{
    // Looked up once: the window is watched again before every frame.
    static const auto setExit =
        reinterpret_cast<SetIOErrorExitHandlerFn>(dlsym(RTLD_DEFAULT, "XSetIOErrorExitHandler"));
    if (!setExit || !display)
        return;
    setExit(static_cast<Display*>(display), onIOErrorExit, nullptr);
    connectionEnd().survived = static_cast<Display*>(display);
}

XLossEndsProcess::XLossEndsProcess(int status)
{
    ConnectionEnd& e = connectionEnd();
    e.end_status.store(status);
    e.ending.store(true);
}

XLossEndsProcess::~XLossEndsProcess()
{
    connectionEnd().ending.store(false);
}
