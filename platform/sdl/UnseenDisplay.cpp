/*
 * Tells whether SDL has fallen back to a driver that shows nothing and, if so, names the
 * unreachable X display, else the Wayland one, else unset DISPLAY.
 */
#include "platform/sdl/UnseenDisplay.h"

#include <cstring>

namespace {

// SDL's drivers that show nothing on any screen.
constexpr const char* kUnseenDrivers[] = {"offscreen", "dummy", "evdev"};

bool isSet(const char* value)
{
    return value && *value;
}

} // namespace

std::string unseenDisplayReason(const char* driver, const char* asked, const char* display, const char* wayland)
{
    // A driver the player asked for is never reported, nor a null one.
    if (isSet(asked) || !driver)
        return "";
    bool unseen = false;
    for (const char* name : kUnseenDrivers)
        unseen = unseen || std::strcmp(driver, name) == 0;
    if (!unseen)
        return "";
    const std::string reason = "no display to show the game on: ";
    if (isSet(display))
        return reason + "the X display '" + display + "' cannot be reached";
    if (isSet(wayland))
        return reason + "the Wayland display '" + wayland + "' cannot be reached";
    return reason + "DISPLAY is not set";
}
