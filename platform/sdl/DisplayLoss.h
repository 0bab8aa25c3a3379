#pragma once
// The game's X window, or its connection to the X server, going away under
// it. Xlib reports the first as a protocol error and the second as an I/O
// error, and its default handlers end the process at once from inside the
// call that noticed: static objects are destroyed under a running frame and
// nothing is saved. Here both are only noted; SDL_Input turns the note into
// a quit event, so the game ends through its own shutdown, as when its
// window is closed; once that shutdown has saved, an end of the connection
// ends the process (XLossEndsProcess).

// The process's status when Xlib leaves no way to go on after the
// connection ended (a library without the I/O error exit handler, or a
// connection that is not the game window's): the line on stderr says why.
constexpr int kExitDisplayLost = 69;

enum class XLoss { Nothing, Window, Connection };

// Installs the X error and I/O error handlers, once per process (later
// calls do nothing). Called before SDL_Init, the error handler is the one
// SDL keeps, calls for the errors it does not take and puts back when it
// quits; errors that are not about the game's window still reach Xlib's
// default. Main thread.
void watchXErrors();
// The game's window and its connection (Xlib's Display*), after each mode
// change: errors that the window is no more mean it was destroyed, and the
// end of that connection is survived. Installs the handlers when they are
// not yet. Main thread.
void watchXWindow(void* display, unsigned long window);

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

// For its lifetime a crash (SIGSEGV, SIGBUS) while the local X display no
// longer answers a new connection ends the process as the end of the
// connection does: kExitDisplayLost and its line on stderr. The GL library,
// finding SDL's connection dead before Xlib does, follows the replies that
// never came. Any other crash goes on to the handler that was there. DISPLAY
// is read when made; a display on another host is not checked. Main thread;
// one at a time.
class XLossCrashEnds {
public:
    XLossCrashEnds();
    ~XLossCrashEnds();

    XLossCrashEnds(const XLossCrashEnds&) = delete;
    XLossCrashEnds& operator=(const XLossCrashEnds&) = delete;
};

// Takes in what the server has sent the connection of SDL's window now: a
// window destroyed from outside is noted by its notice, before anything is
// drawn into it (the GL library, failing to learn its size, would make
// buffers of any size), and an ended connection is found. No round trip;
// nothing without a window or once something was lost. Main thread,
// outside SDL's calls.
void checkXWindow();

// What was lost first; Nothing while the window and its connection are there.
XLoss xLoss();
// What was lost, for a person: "" for Nothing.
const char* xLossText(XLoss loss);
