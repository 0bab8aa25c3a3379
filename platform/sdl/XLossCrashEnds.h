#pragma once
// The crash guard of the calls that make the game's window (DisplayLoss.h
// tells the other watchers). The GL library, finding SDL's connection dead
// before Xlib does, follows the replies that never came and crashes; the
// window did not exist yet, so nothing is lost, and the player is told the
// display ended rather than shown a crash.

// For its lifetime a crash (SIGSEGV, SIGBUS) raised by the code of the
// thread that made it, while the far end has ended `connection` (the
// socket of the X connection the guarded calls use) wholly or half-way
// (hung up, given end-of-file, or stopped reading), ends the process as
// the end of the connection does: kExitDisplayLost and its line on stderr.
// Any other crash (on another thread, a signal sent by a process, the
// connection still open both ways, or `connection` -1 for none) stays a
// crash: it goes on to the handler that was there. The check asks the
// socket only, sends it nothing and never blocks. Main thread; one at a
// time.
class XLossCrashEnds {
public:
    explicit XLossCrashEnds(int connection);
    ~XLossCrashEnds();

    XLossCrashEnds(const XLossCrashEnds&) = delete;
    XLossCrashEnds& operator=(const XLossCrashEnds&) = delete;
};

// The socket of SDL's X connection, which SDL's calls and the GL library
// use; -1 without one. Main thread, SDL's video started.
int sdlXConnection();
