#pragma once
// The end of the game's X connection, as Xlib reports it through its I/O
// error handler (DisplayLoss.h tells the other watchers). While the game
// runs, the end of the connection of its window is noted and survived: Xlib
// goes on with the connection marked dead, its calls fail, and the game
// leaves at its next input poll. The end of any other connection, or of
// one where libX11 lacks the I/O error exit handler (before 1.7), ends the
// process with kExitDisplayLost and its line. Once the game has saved, the
// end of any connection ends the process with the game's status.

// Installs the I/O error handler, once per process, and has a write to a
// connection the server has closed fail rather than raise SIGPIPE (unless
// SIGPIPE has a handler already: the process's own, left as it is); false
// when libX11 is not there to take it. Main thread.
bool watchXConnectionEnd();

// The end of `display` (Xlib's Display*: the game window's connection) is
// survived from now on. Nothing without libX11's exit handler. Main thread.
void surviveXConnectionEnd(void* display);

// For its lifetime the end of the X connection ends the process at once
// with the status given, from inside Xlib and without a word: made once the
// game has finished and saved, when nothing is left to lose and SDL's
// shutdown would wait for events on the dead connection for ever. Main
// thread; one at a time.
class XLossEndsProcess {
public:
    explicit XLossEndsProcess(int status);
    ~XLossEndsProcess();

    XLossEndsProcess(const XLossEndsProcess&) = delete;
    XLossEndsProcess& operator=(const XLossEndsProcess&) = delete;
};
