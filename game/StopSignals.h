#pragma once
// SIGINT, SIGTERM and SIGHUP (the terminal that started the game closed) end
// the game the way a stop request does: the frame that notices finishes, the
// game's state is left and the profile saved.

// Installs the handlers of the three signals; they only note the signal. A
// SIGHUP ignored when the game started (nohup) stays ignored.
void installStopSignals();
// True once any of them arrived.
bool stopSignalReceived();
// Forgets a signal noted before (tests).
void clearStopSignal();
