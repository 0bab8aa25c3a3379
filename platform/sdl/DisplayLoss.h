#pragma once
// The game's X window, or its connection to the X server, going away under
// it. Xlib reports the first as a protocol error and the second as an I/O
// error, and its default handlers end the process at once from inside the
// call that noticed: static objects are destroyed under a running frame and
// nothing is saved. Three watchers note the loss here instead, each with
// its own state:
// - the window watch (this file) takes the protocol errors about the
//   game's window and the window's destroy notice, always;
// - the end of the connection (XConnectionEnd.h) takes Xlib's I/O error:
//   survived while the game runs, the process's end once it has saved;
// - the crash guard (XLossCrashEnds.h) takes a crash in the GL library
//   while the window is made on a connection whose far end has ended it,
//   wholly or half-way.
// SDL_Input turns a noted loss into a quit event, so the game ends through
// its own shutdown, as when its window is closed.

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

// Notes a loss for the watchers; the first one noted stays. Async-signal-safe.
void noteXLoss(XLoss loss);
// Ends the process with kExitDisplayLost and the connection's line on
// stderr, begun by the program's name as its other lines are, running
// nothing else: for the watchers, from inside Xlib or a signal handler.
// Async-signal-safe.
[[noreturn]] void endForLostXConnection();
