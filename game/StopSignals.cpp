/*
 * Records SIGINT, SIGTERM and SIGHUP in one sig_atomic_t flag that the game polls through
 * stopSignalReceived; the handler only sets it.
 */
#include "game/StopSignals.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t g_stop_signal = 0;

extern "C" void noteStopSignal(int)
{
    g_stop_signal = 1;
}

} // namespace

void installStopSignals()
{
    struct sigaction action = {};
    action.sa_handler = noteStopSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls that the signal interrupts instead of failing them with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A game started under nohup keeps playing when its terminal closes.
    struct sigaction hangUp = {};
    if (sigaction(SIGHUP, nullptr, &hangUp) == 0 && hangUp.sa_handler != SIG_IGN)
        sigaction(SIGHUP, &action, nullptr);
}

bool stopSignalReceived()
{
    return g_stop_signal != 0;
}

void clearStopSignal()
{
    g_stop_signal = 0;
}
