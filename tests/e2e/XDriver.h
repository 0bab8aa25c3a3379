#pragma once
// Real input for the game's program: key and pointer events sent through
// the X server's XTEST extension, as a desktop sends them, and the window's
// pixels read back.
//
// Usage (one private X server per test, so that no other program's window
// lies over the game's or takes its keys):
//
//     E2E::XServer server;                   // a private Xvfb
//     E2E::GameRun run;
//     run.setDisplay(server.name());
//     run.start({E2E::dataDirectory("sample")});
//     E2E::XDriver x(server.name());
//     x.findWindow(run.pid(), 60);           // waits for the game's window
//     x.setVirtualHeight(850);               // the game's "-v" (see below)
//     x.moveToVirtual(800, 450);
//     x.click();                             // press and release at once
//     x.tap(XK_Down);                        // key press and release
//     x.capture().writePng("screen.png");

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay;

namespace E2E {

// A private Xvfb started by the constructor on a display number it picks
// itself; killed by the destructor. name() is "" when it could not start.
class XServer {
public:
    // The screen's size; 24-bit colour.
    explicit XServer(int width = 1280, int height = 1024);
    ~XServer();

    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // ":N", or "" when the server did not start.
    const std::string& name() const { return m_name; }

private:
    pid_t m_pid = -1;
    std::string m_name;
};

// The pixels of a window, top row first, 4 bytes per pixel (R, G, B, 255).
struct XImagePixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool empty() const { return rgba.empty(); }
    // 0xRRGGBB at (x, y); 0 outside.
    uint32_t at(int x, int y) const;
    // Writes a PNG file; false when it could not.
    bool writePng(const std::string& path) const;
};

// A connection to one X server that drives the game's window. Every event
// goes through XTEST, so the game receives it from the server exactly as it
// would receive a person's; each call flushes and waits until the server
// has handled it. Single-threaded.
class XDriver {
public:
    // Opens the display (":N"; the DISPLAY variable for ""). ok() tells
    // whether it opened and has the XTEST extension.
    explicit XDriver(const std::string& display = "");
    ~XDriver();

    XDriver(const XDriver&) = delete;
    XDriver& operator=(const XDriver&) = delete;

    bool ok() const { return m_display != nullptr && m_has_xtest; }

    // Waits up to `seconds` for a viewable top-level window of process `pid`
    // (any viewable top-level window at least 100 x 100 when pid is 0) and
    // gives it the keyboard focus. False on a timeout.
    bool findWindow(pid_t pid, double seconds);
    unsigned long window() const { return m_window; }
    // The window's size in pixels as it was found (0 before).
    int width() const { return m_width; }
    int height() const { return m_height; }

    // The game's virtual screen: `height` units high (the game's "-v", or
    // the value its start chose for the window, logged as "v=" in "Win:"),
    // as wide as the window's shape makes it, (0, 0) at the window's top
    // left. Needed by moveToVirtual only.
    void setVirtualHeight(int height);
    int virtualWidth() const;
    int virtualHeight() const { return m_virtual_height; }

    // The window pixel showing the virtual point.
    void virtualToWindow(int x, int y, int* wx, int* wy) const;
    // The window's top-left corner on the screen as the server holds it now;
    // false without a window.
    bool position(int* x, int* y) const;

    // Moves the pointer to window pixel (x, y); points outside the window
    // are allowed.
    void moveTo(int x, int y);
    // Moves the pointer to the window pixel showing the virtual point.
    void moveToVirtual(int x, int y);

    // Buttons: 1 left, 2 middle, 3 right, 4 wheel up, 5 wheel down.
    void pressButton(int button);
    void releaseButton(int button);
    // Press and release sent together (holdMs 0: both reach the game in one
    // batch, as a quick tap of a touchpad does), or held for holdMs.
    void click(int button = 1, int holdMs = 0);

    // Keys by keysym (XK_Return, XK_Down, XK_a, ...). Modifiers are keys too:
    // keyDown(XK_Shift_L), tap(XK_Tab), keyUp(XK_Shift_L).
    void keyDown(unsigned long keysym);
    void keyUp(unsigned long keysym);
    // Press and release together (holdMs 0), or held for holdMs.
    void tap(unsigned long keysym, int holdMs = 0);

    // The window's pixels now; empty when there is no window.
    XImagePixels capture() const;

    // The window's title (WM_NAME) as the server holds it; "" without one.
    std::string title() const;
    // Asks the window to close as a window manager does when its close
    // button is pressed (WM_DELETE_WINDOW).
    void closeWindow();
    // Destroys the window from this connection, as another program may
    // (xdotool windowclose): its owner is not asked and learns it from the
    // errors its next requests on the window get.
    void destroyWindow();
    // Ends the connection of the window's owner to the server, as xkill
    // does: its next request finds the connection gone.
    void killOwner();

private:
    void sync() const;
    void rootPoint(int x, int y, int* rx, int* ry) const;

    _XDisplay* m_display = nullptr;
    bool m_has_xtest = false;
    unsigned long m_window = 0;
    int m_width = 0;
    int m_height = 0;
    int m_virtual_height = 0;
};

} // namespace E2E
