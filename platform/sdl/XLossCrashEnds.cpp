#include "platform/sdl/XLossCrashEnds.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/sdl/DisplayLoss.h"

namespace {

constexpr int kCrashSignals[2] = {SIGSEGV, SIGBUS};

// What the crash handler knows; set while an XLossCrashEnds lives.
struct CrashGuard {
    int connection = -1;
    // The thread whose own faults are taken.
    pid_t thread = 0;
    struct sigaction previous[2] = {};
};

CrashGuard& crashGuard()
{
    static CrashGuard state;
    return state;
}

// Whether the far end has ended the connection, wholly or half-way; from a
// handler. Closed, it hangs up; ended by a forwarding proxy (ssh's among
// them), it gives end-of-file first and closes later; a server in the
// instant it ends stops reading, which poll does not show, but then a write
// fails, even one of nothing.
bool connectionEnded(int connection)
{
    if (connection < 0)
        return false;
    pollfd asked = {connection, POLLRDHUP, 0};
    if (poll(&asked, 1, 0) == 1 && (asked.revents & (POLLHUP | POLLERR | POLLRDHUP)) != 0)
        return true;
    const int callersError = errno;
    const bool writeFails = send(connection, nullptr, 0, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno == EPIPE;
    errno = callersError;
    return writeFails;
}

// A fault of the guarding thread's own code: the kernel raises those on the
// faulting thread with a positive code, a signal sent by a process (kill,
// tgkill, sigqueue) has none.
bool ownFault(const CrashGuard& g, const siginfo_t* info)
{
    return info->si_code > 0 && gettid() == g.thread;
}

void onCrash(int signal, siginfo_t* info, void*)
{
    const CrashGuard& g = crashGuard();
    if (ownFault(g, info) && connectionEnded(g.connection)) {
        noteXLoss(XLoss::Connection);
        endForLostXConnection();
    }
    // Not the display's end: the handler that was there takes it. A fault
    // happens again on return; a sent signal is sent again.
    const int index = signal == kCrashSignals[0] ? 0 : 1;
    sigaction(signal, &g.previous[index], nullptr);
    if (info->si_code <= 0)
        raise(signal);
}

} // namespace

XLossCrashEnds::XLossCrashEnds(int connection)
{
    CrashGuard& g = crashGuard();
    g.connection = connection;
    g.thread = gettid();
    struct sigaction action = {};
    action.sa_sigaction = onCrash;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 2; ++i)
        sigaction(kCrashSignals[i], &action, &g.previous[i]);
}

XLossCrashEnds::~XLossCrashEnds()
{
    CrashGuard& g = crashGuard();
    for (int i = 0; i < 2; ++i)
        sigaction(kCrashSignals[i], &g.previous[i], nullptr);
    g.connection = -1;
}

int sdlXConnection()
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return -1;
    return ConnectionNumber(info.info.x11.display);
}
