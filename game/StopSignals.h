#pragma once
// SIGINT and SIGTERM end the game the way a stop request does: the frame
// that notices finishes, the game's state is left and the profile saved.

// Installs the handlers of both signals; they only note the signal.
void installStopSignals();
// True once either signal arrived.
bool stopSignalReceived();
// Forgets a signal noted before (tests).
void clearStopSignal();
