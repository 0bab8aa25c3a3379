/*
 * Starts a private Xvfb, finds the game's window on it, drives that window with XTEST input and
 * reads its pixels back. XServer forks Xvfb with -displayfd and reads the display number it writes
 * into a pipe. XDriver opens that display and has to run findWindow first: moveTo, capture, title
 * and the window-loss calls all act on the window it stores. Each window-pixel point is translated
 * to root coordinates before a fake event is sent, and each call ends with an XSync, so the server
 * has handled the event before the call returns. capture turns the server's XImage into the RGBA
 * rows of XImagePixels.
 */
#include "XDriver.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "support/PngWriter.h"

namespace E2E {

namespace {

// Xvfb writes its display number within a second or two; a loaded machine
// running sanitizer builds may take longer.
constexpr int kServerStartMs = 20000;
// With pid 0, findWindow takes only a viewable top-level window at least this many pixels in both
// width and height.
constexpr int kMinWindowSide = 100;
// Pause between two scans of the window tree in findWindow.
constexpr std::chrono::milliseconds kPoll(20);

// A window that went away between two calls makes Xlib report an error,
// whose default handler would end the test program: note it instead.
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

void sleepMs(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The window's owning process from _NET_WM_PID; 0 when not set.
pid_t windowPid(Display* display, Window window)
{
    // With only_if_exists True the atom is None when no client has interned the name, so no window
    // can carry the property.
    const Atom property = XInternAtom(display, "_NET_WM_PID", True);
    if (property == None)
        return 0;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    pid_t pid = 0;
    // A format-32 property comes back from Xlib as an array of long, hence the unsigned long read;
    // count 1 rejects a property of any other length.
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32 && count == 1)
        pid = pid_t(*reinterpret_cast<unsigned long*>(data));
    // Xlib may have allocated data even when the checks above failed, so it is freed either way.
    if (data)
        XFree(data);
    return pid;
}

// One mask's channel of a pixel, scaled to 8 bits.
uint8_t channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    // The shift is the mask's lowest set bit: for a mask of 0xF800 the shift is 11 and max 31, so
    // a field of 31 gives 255 and 16 gives 16*255/31 = 131.
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    const unsigned long max = mask >> shift;
    return uint8_t(((pixel & mask) >> shift) * 255 / max);
}

} // namespace

// --- private server -------------------------------------------------------------

XServer::XServer(int width, int height)
{
    // Xvfb writes its display number and a newline into the write end, which the child keeps
    // across exec because the pipe has no close-on-exec flag.
    int fds[2];
    if (pipe(fds) != 0)
        return;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string fd = std::to_string(fds[1]);
    m_pid = fork();
    if (m_pid == 0) {
        close(fds[0]);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        // Its own process group: a signal meant for the tests leaves it be,
        // and the destructor ends it alone.
        setpgid(0, 0);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        // Reached only when exec failed; the parent then reads end-of-file and name() stays "".
        _exit(127);
    }
    // Once the parent has closed its copy, Xvfb holds the only write end, so its exit gives
    // end-of-file at once instead of a wait for the whole deadline.
    close(fds[1]);
    if (m_pid < 0) {
        close(fds[0]);
        return;
    }
    std::string number;
    pollfd wait = {fds[0], POLLIN, 0};
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kServerStartMs);
    // The 100 ms poll timeout lets the deadline be checked while Xvfb is silent; a poll error ends
    // the wait.
    while (std::chrono::steady_clock::now() < end && poll(&wait, 1, 100) >= 0) {
        if (!(wait.revents & (POLLIN | POLLHUP)))
            continue;
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(fds[0]);
    if (!number.empty())
        m_name = ":" + number;
}

XServer::~XServer()
{
    if (m_pid > 0) {
        // The server is reaped after the signal, so no zombie is left.
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
}

// --- pixels ----------------------------------------------------------------------

uint32_t XImagePixels::at(int x, int y) const
{
    // 0 is also black, so a 0 result cannot tell a black pixel from a point outside.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    // Row-major with 4 bytes a pixel: (2, 1) in a 640-wide picture starts at (640 + 2) * 4 = 2568;
    // the alpha byte is left out of the result.
    const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

bool XImagePixels::writePng(const std::string& path) const
{
    // Gives false for an empty picture, a failed encoding or a failed write.
    if (empty())
        return false;
    PngPicture picture;
    picture.width = width;
    picture.height = height;
    picture.rows = rgba;
    const std::vector<uint8_t> bytes = encodePng(picture);
    if (bytes.empty())
        return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

// --- driver ------------------------------------------------------------------------

XDriver::XDriver(const std::string& display)
{
    // The handler is process-wide in Xlib and is set before the display opens, so requests on a
    // window that has gone never end the test program.
    XSetErrorHandler(ignoreXError);
    m_display = XOpenDisplay(display.empty() ? nullptr : display.c_str());
    if (!m_display)
        return;
    int event = 0, error = 0, major = 0, minor = 0;
    // ok() needs both this extension and an open display.
    m_has_xtest = XTestQueryExtension(m_display, &event, &error, &major, &minor);
}

XDriver::~XDriver()
{
    if (m_display)
        XCloseDisplay(m_display);
}

bool XDriver::findWindow(pid_t pid, double seconds)
{
    if (!m_display)
        return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) {
            // The loop stops at the first match, and a window kept from an earlier call means no
            // new search is made.
            for (unsigned int i = 0; i < count && !m_window; ++i) {
                XWindowAttributes a;
                if (!XGetWindowAttributes(m_display, children[i], &a) || a.map_state != IsViewable)
                    continue;
                // A nonzero pid is matched by _NET_WM_PID alone; pid 0 falls back to size.
                if (pid ? windowPid(m_display, children[i]) != pid
                        : a.width < kMinWindowSide || a.height < kMinWindowSide)
                    continue;
                m_window = children[i];
                m_width = a.width;
                m_height = a.height;
            }
            if (children)
                XFree(children);
        }
        if (m_window)
            break;
        // The deadline is checked after a scan, so at least one scan happens even with 0 seconds.
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(kPoll);
    }
    // No window manager gives it the focus: the keys must reach the game
    // wherever the pointer is.
    XRaiseWindow(m_display, m_window);
    XSetInputFocus(m_display, m_window, RevertToPointerRoot, CurrentTime);
    // The focus is in place before any event that follows.
    sync();
    return true;
}

void XDriver::setVirtualHeight(int height)
{
    m_virtual_height = height;
}

int XDriver::virtualWidth() const
{
    // As the game's display: the window's shape at the virtual height.
    return m_height > 0 ? int(int64_t(m_virtual_height) * m_width / m_height) : 0;
}

void XDriver::rootPoint(int x, int y, int* rx, int* ry) const
{
    Window child = 0;
    // XTEST motion takes screen coordinates; without a window, or when translation fails, the
    // point is passed on unchanged.
    if (!m_window || !XTranslateCoordinates(m_display, m_window, DefaultRootWindow(m_display), x, y, rx, ry, &child)) {
        *rx = x;
        *ry = y;
    }
}

void XDriver::moveTo(int x, int y)
{
    if (!ok())
        return;
    int rx = 0, ry = 0;
    rootPoint(x, y, &rx, &ry);
    XTestFakeMotionEvent(m_display, -1, rx, ry, CurrentTime);
    sync();
}

void XDriver::virtualToWindow(int x, int y, int* wx, int* wy) const
{
    const int vw = virtualWidth();
    // Example with 640 x 480 and 1133 x 850: x 800 gives (512000 + 320) / 1133 = 452 and y 450
    // gives (216000 + 240) / 850 = 254.
    if (vw <= 0 || m_virtual_height <= 0) {
        *wx = x;
        *wy = y;
        return;
    }
    // The middle of the window pixel the game maps onto the point.
    *wx = int((int64_t(x) * m_width + m_width / 2) / vw);
    *wy = int((int64_t(y) * m_height + m_height / 2) / m_virtual_height);
}

bool XDriver::position(int* x, int* y) const
{
    Window child = 0;
    // Asked of the server each time, so a moved window shows its new corner.
    return m_display && m_window &&
           XTranslateCoordinates(m_display, m_window, DefaultRootWindow(m_display), 0, 0, x, y, &child);
}

void XDriver::moveToVirtual(int x, int y)
{
    int wx = 0, wy = 0;
    virtualToWindow(x, y, &wx, &wy);
    moveTo(wx, wy);
}

void XDriver::pressButton(int button)
{
    if (!ok())
        return;
    XTestFakeButtonEvent(m_display, unsigned(button), True, CurrentTime);
    sync();
}

void XDriver::releaseButton(int button)
{
    if (!ok())
        return;
    XTestFakeButtonEvent(m_display, unsigned(button), False, CurrentTime);
    sync();
}

void XDriver::click(int button, int holdMs)
{
    if (!ok())
        return;
    XTestFakeButtonEvent(m_display, unsigned(button), True, CurrentTime);
    // With holdMs 0 press and release are flushed together by the final sync.
    if (holdMs > 0) {
        sync();
        sleepMs(holdMs);
    }
    XTestFakeButtonEvent(m_display, unsigned(button), False, CurrentTime);
    sync();
}

void XDriver::keyDown(unsigned long keysym)
{
    if (!ok())
        return;
    XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, keysym), True, CurrentTime);
    sync();
}

void XDriver::keyUp(unsigned long keysym)
{
    if (!ok())
        return;
    XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, keysym), False, CurrentTime);
    sync();
}

void XDriver::tap(unsigned long keysym, int holdMs)
{
    if (!ok())
        return;
    // The keycode is looked up once, so press and release name the same key.
    const KeyCode code = XKeysymToKeycode(m_display, keysym);
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    if (holdMs > 0) {
        sync();
        sleepMs(holdMs);
    }
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    sync();
}

XImagePixels XDriver::capture() const
{
    XImagePixels pixels;
    XWindowAttributes a;
    // The size is read again, so the capture follows the window's current size rather than the one
    // stored by findWindow.
    if (!m_display || !m_window || !XGetWindowAttributes(m_display, m_window, &a) || a.width <= 0 || a.height <= 0)
        return pixels;
    XImage* image = XGetImage(m_display, m_window, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    // A window that has gone makes XGetImage fail; the error is ignored and an empty picture
    // returned.
    if (!image)
        return pixels;
    pixels.width = a.width;
    pixels.height = a.height;
    pixels.rgba.resize(size_t(a.width) * size_t(a.height) * 4);
    uint8_t* out = pixels.rgba.data();
    // The usual 24-bit visual keeps each pixel in 32 bits, red, green and
    // blue in bytes of their own: read them straight from the rows, which
    // takes a fraction of the time of a call per pixel (pictures of every
    // frame are taken).
    const bool bytes = image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xFF0000 &&
                       image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
    for (int y = 0; y < a.height; ++y) {
        const auto* row = reinterpret_cast<const uint8_t*>(image->data) + ptrdiff_t(y) * image->bytes_per_line;
        for (int x = 0; x < a.width; ++x) {
            // On an LSBFirst 32-bit pixel byte 0 is blue and byte 2 red, written out here as R, G,
            // B.
            if (bytes) {
                *out++ = row[x * 4 + 2];
                *out++ = row[x * 4 + 1];
                *out++ = row[x * 4];
            } else {
                // Any other visual goes through XGetPixel, and each mask's field is scaled to 8
                // bits.
                const unsigned long p = XGetPixel(image, x, y);
                *out++ = channel(p, image->red_mask);
                *out++ = channel(p, image->green_mask);
                *out++ = channel(p, image->blue_mask);
            }
            *out++ = 255;
        }
    }
    XDestroyImage(image);
    return pixels;
}

std::string XDriver::title() const
{
    char* name = nullptr;
    // XFetchName can succeed and still leave name null when the window has no WM_NAME.
    if (!m_display || !m_window || !XFetchName(m_display, m_window, &name) || !name)
        return std::string();
    const std::string text = name;
    XFree(name);
    return text;
}

void XDriver::closeWindow()
{
    if (!m_display || !m_window)
        return;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = m_window;
    // A ClientMessage of type WM_PROTOCOLS carrying WM_DELETE_WINDOW, as the ICCCM close request
    // is laid out.
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window.
    XSendEvent(m_display, m_window, False, NoEventMask, &event);
    sync();
}

void XDriver::destroyWindow()
{
    if (!m_display || !m_window)
        return;
    // m_window keeps the id afterwards, so later calls on it produce errors that the handler
    // ignores.
    XDestroyWindow(m_display, m_window);
    sync();
}

void XDriver::killOwner()
{
    if (!m_display || !m_window)
        return;
    // XKillClient closes the connection of the client that created the resource, and the server
    // destroys every resource of that client, the window among them.
    XKillClient(m_display, m_window);
    sync();
}

void XDriver::sync() const
{
    // False keeps queued events; the call returns once the server has handled every request sent
    // so far.
    XSync(m_display, False);
}

} // namespace E2E
