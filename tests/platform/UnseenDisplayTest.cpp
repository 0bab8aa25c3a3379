/*
 * unseenDisplayReason takes the SDL video driver in use, the driver the player asked for, and the
 * X and Wayland display names, and returns an empty string or a refusal beginning "no display to
 * show the game on: ".
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/UnseenDisplay.h"

namespace {

TEST(UnseenDisplay, OnlyADriverThatShowsNothingAndThatThePlayerDidNotChooseIsRefused)
{
    const struct {
        const char* driver;
        const char* asked;
        const char* display;
        const char* wayland;
        // The reason's end; null: the game can be seen, or the player chose.
        const char* reason;
    } cases[] = {
        {"x11", nullptr, ":0", nullptr, nullptr},
        {"wayland", nullptr, nullptr, "wayland-0", nullptr},
        {"KMSDRM", nullptr, nullptr, nullptr, nullptr},
        // SDL's fall-backs when no display answers.
        {"offscreen", nullptr, nullptr, nullptr, "DISPLAY is not set"},
        {"offscreen", "", "", "", "DISPLAY is not set"},
        {"offscreen", nullptr, ":97", nullptr, "the X display ':97' cannot be reached"},
        {"offscreen", nullptr, ":97", "wayland-0", "the X display ':97' cannot be reached"},
        {"offscreen", nullptr, nullptr, "wayland-0", "the Wayland display 'wayland-0' cannot be reached"},
        {"dummy", nullptr, nullptr, nullptr, "DISPLAY is not set"},
        {"evdev", nullptr, nullptr, nullptr, "DISPLAY is not set"},
        // The player's own choice, seen or not (the tests' dummy).
        {"dummy", "dummy", nullptr, nullptr, nullptr},
        {"offscreen", "offscreen", ":97", nullptr, nullptr},
        {nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    // A non-empty X display is named first even with Wayland set, then a Wayland display, else
    // "DISPLAY is not set"; empty strings count as unset, and no driver, or one matching the
    // player's choice, is never refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.driver ? c.driver : "(no driver)") + " asked " + (c.asked ? c.asked : "(unset)"));
        const std::string reason = unseenDisplayReason(c.driver, c.asked, c.display, c.wayland);
        if (!c.reason)
            EXPECT_EQ("", reason);
        else
            EXPECT_EQ(std::string("no display to show the game on: ") + c.reason, reason);
    }
}

} // namespace
