// The start's command line and the window rules: which switches take the
// video mode from the command line, the last plain argument as the data
// directory, the mode from the profile or the desktop, and the virtual
// screen height's thresholds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/StartupSettings.h"

namespace {

// Builds a C-style argv with a program name in front and a null pointer after the last string, and
// passes a count that leaves out that null. The pointers point into `args`, which stays alive
// until the call returns.
StartupSettings parse(std::vector<std::string> args)
{
    args.insert(args.begin(), "vorla");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return parseStartupSettings(int(args.size()), argv.data());
}

TEST(StartupSettingsTest, SwitchesAndTheDataDirectory)
{
    const StartupSettings none = parse({});
    EXPECT_FALSE(none.videoFromCommandLine);
    EXPECT_EQ("", none.dataDirectory) << "the program's directory is used";
    EXPECT_EQ(kDefaultServicePort, none.servicePort);
    EXPECT_EQ("", none.serviceHost) << "no host: nothing is sent";

    // -v alone sets videoFromCommandLine and the virtual height; the width keeps its default 1024,
    // and height and depth stay 0.
    const StartupSettings onlyV = parse({"-v900"});
    EXPECT_TRUE(onlyV.videoFromCommandLine);
    EXPECT_EQ(1024, onlyV.width);
    EXPECT_EQ(0, onlyV.height);
    EXPECT_EQ(0, onlyV.depth);
    EXPECT_EQ(900, onlyV.virtualHeight);

    const StartupSettings window = parse({"-w800", "-h600"});
    EXPECT_TRUE(window.videoFromCommandLine);
    EXPECT_EQ(800, window.width);
    EXPECT_EQ(600, window.height);

    // -x and a lone - ride along here and, like -s and -p, do not turn videoFromCommandLine on.
    const StartupSettings service = parse({"-sprofiles.example", "-p8080", "-x", "-"});
    EXPECT_FALSE(service.videoFromCommandLine) << "-s and -p leave the profile's video settings";
    EXPECT_EQ("profiles.example", service.serviceHost);
    EXPECT_EQ(8080, service.servicePort);

    const StartupSettings dirs = parse({"first", "-d32", "second"});
    EXPECT_EQ("second", dirs.dataDirectory) << "the last plain argument wins";
    EXPECT_EQ(32, dirs.depth);

    // Values are read from the digits after the switch letter. -wide and a bare -h give 0, and a
    // port beyond the int32 range stops at INT32_MAX instead of wrapping.
    const StartupSettings junk = parse({"-wide", "-h", "-p99999999999"});
    EXPECT_EQ(0, junk.width) << "a value without digits reads 0";
    EXPECT_EQ(0, junk.height);
    EXPECT_EQ(INT32_MAX, junk.servicePort);
}

TEST(StartupSettingsTest, VideoModeComesFromTheCommandLineTheProfileOrTheDesktop)
{
    StartupSettings cmd;
    cmd.videoFromCommandLine = true;
    cmd.width = 800;
    cmd.height = 600;
    // Where only one side is given, the other follows 16:9. 1280 wide gives 720 high, and 720 high
    // gives 1280 wide. 1000 wide gives 1000 * 9 / 16 = 562.5, cut to 562. 2000000000 high would
    // need about 3.56 billion wide, which stops at INT32_MAX. A profile's full screen gives depth
    // 1, and -d passes its depth through.
    const struct {
        const char* what;
        StartupSettings settings;
        ProfileVideo profile;
        int32_t w, h, d;
    } cases[] = {
        {"command line over the profile", cmd, {true, 1920, 1200}, 800, 600, 0},
        {"a width alone", parse({"-w1280"}), {}, 1280, 720, 0},
        {"a height alone", parse({"-h720"}), {}, 1280, 720, 0},
        {"a width alone, truncated", parse({"-w1000", "-d32"}), {}, 1000, 562, 32},
        {"a width of 0 alone fills the desktop", parse({"-w0"}), {}, 0, 0, 0},
        {"only -v keeps the defaults", parse({"-v900"}), {}, 1024, 0, 0},
        {"a huge height alone", parse({"-h2000000000"}), {}, INT32_MAX, 2000000000, 0},
        {"auto window on a 1920x1080 desktop", {}, {false, 0, 0}, 1440, 810, 0},
        {"stored window", {}, {false, 1280, 720}, 1280, 720, 0},
        {"stored full screen", {}, {true, 1280, 720}, 1280, 720, 1},
        {"full screen at the desktop's size", {}, {true, 0, 0}, 0, 0, 1},
    };
    for (const auto& c : cases) {
        const VideoRequest r = chooseVideoMode(c.settings, c.profile, 1920, 1080);
        EXPECT_EQ(c.w, r.width) << c.what;
        EXPECT_EQ(c.h, r.height) << c.what;
        EXPECT_EQ(c.d, r.depth) << c.what;
    }
    // With no size anywhere, the window is three quarters of the desktop: 1365 * 3 / 4 = 1023.75,
    // cut to 1023.
    EXPECT_EQ(1023, chooseVideoMode({}, {}, 1365, 767).width) << "three quarters, truncated";
    // "auto" opens where three quarters of the desktop would be too small.
    const struct {
        int32_t desktopWidth, desktopHeight, w, h;
    } small[] = {{800, 600, 640, 480}, {1024, 600, 768, 480}, {600, 400, 600, 400}};
    // Each side is raised to the 640x480 floor but not past the desktop. 800x600 gives 600x450,
    // raised to 640x480. On 1024x600 the width keeps 768 and 450 is raised to 480. A 600x400
    // desktop caps both sides at its own size.
    for (const auto& c : small) {
        const VideoRequest r = chooseVideoMode({}, {false, 0, 0}, c.desktopWidth, c.desktopHeight);
        EXPECT_EQ(c.w, r.width) << c.desktopWidth << "x" << c.desktopHeight;
        EXPECT_EQ(c.h, r.height) << c.desktopWidth << "x" << c.desktopHeight;
    }
}

// Screens laid out for the shapes from 5:4 (4:3, 16:10) on, in windows no
// smaller than the smallest the game opens.
bool atLeastFiveByFour(int32_t width, int32_t height)
{
    // The ratio width / height >= 5 / 4 is multiplied out to stay in integers, so any portrait
    // size fails.
    return width >= 640 && height >= 480 && width * 4 >= height * 5;
}
bool atLeastFourByThree(int32_t width, int32_t height)
{
    return width >= 640 && height >= 480 && width * 3 >= height * 4;
}
bool atLeastSixteenByTen(int32_t width, int32_t height)
{
    return width >= 640 && height >= 480 && width * 10 >= height * 16;
}
bool never(int32_t, int32_t)
{
    return false;
}

// The height comes down from three quarters of the desktop until the shape check passes. On
// 1080x1920, 810x1440 fails 5:4 and becomes 810 * 4 / 5 = 648 high. On 1280x1024, 960x768 becomes
// 960x720 for 4:3. Under 16:10, 810 * 10 / 16 = 506.25, cut to 506. Nothing passing, or no
// desktop, gives 0x0.
TEST(StartupSettingsTest, AWindowTheGameCanShowTakesThePlaceOfOneItCannot)
{
    const struct {
        const char* what;
        int32_t desktopWidth, desktopHeight;
        bool (*shows)(int32_t, int32_t);
        int32_t w, h;
    } cases[] = {
        {"auto when it shows", 1920, 1080, atLeastFiveByFour, 1440, 810},
        {"the tallest shape within a portrait desktop's auto", 1080, 1920, atLeastFiveByFour, 810, 648},
        {"auto of 5:4 cut to 4:3", 1280, 1024, atLeastFourByThree, 960, 720},
        {"16:10 where 16:9 is below the smallest window", 1080, 1920, atLeastSixteenByTen, 810, 506},
        {"the smallest window on a small desktop", 800, 600, atLeastFourByThree, 640, 480},
        {"none shows", 1920, 1080, never, 0, 0},
        {"no desktop known", 0, 0, atLeastFiveByFour, 0, 0},
    };
    for (const auto& c : cases) {
        const VideoRequest r = showableWindow(c.desktopWidth, c.desktopHeight, c.shows);
        EXPECT_EQ(c.w, r.width) << c.what;
        EXPECT_EQ(c.h, r.height) << c.what;
        EXPECT_EQ(0, r.depth) << c.what;
    }
}

TEST(StartupSettingsTest, AModeThatCannotShowGivesWayToTheKeptWindowOrTheShowableOne)
{
    const ProfileVideo fullAuto{true, 0, 0};
    const ProfileVideo fullWithSize{true, 1024, 768};
    const ProfileVideo windowed{false, 1024, 768};
    const auto fiveByFour = atLeastFiveByFour;
    // A full screen is judged at the desktop's size. 1920x1080 passes 5:4, but a portrait desktop
    // fails, and a kept 1024x768 takes its place. A kept 700x600 fails too (2800 < 3000) and gives
    // way to the showable 810x648. An unknown desktop counts as showing, even under never. A
    // window is judged at its own size and gives way to the showable window, not the kept one:
    // 1024x768 fails 16:10 and becomes 1440x810.
    const struct {
        const char* what;
        VideoRequest mode;
        ProfileVideo profile;
        int32_t desktopWidth, desktopHeight;
        bool (*shows)(int32_t, int32_t);
        // 0 x 0: the mode shows.
        int32_t w, h;
    } cases[] = {
        // A full screen opens at the desktop's size, whatever it asks.
        {"a full screen on a landscape desktop", {0, 0, 1}, fullAuto, 1920, 1080, fiveByFour, 0, 0},
        {"a full screen of a kept size on a portrait desktop", {1024, 768, 1}, fullWithSize, 1080, 1920, fiveByFour,
         1024, 768},
        {"a full screen on a portrait desktop", {0, 0, 1}, fullAuto, 1080, 1920, fiveByFour, 810, 648},
        {"a full screen whose kept size cannot show either", {700, 600, 1}, {true, 700, 600}, 1080, 1920, fiveByFour,
         810, 648},
        {"a full screen, the desktop unknown", {0, 0, 1}, fullAuto, 0, 0, never, 0, 0},
        // A window's own size counts; the kept one stands in for a full
        // screen only.
        {"auto on a portrait desktop", {810, 1440, 0}, fullAuto, 1080, 1920, fiveByFour, 810, 648},
        {"a window that shows", {1024, 768, 0}, windowed, 1920, 1080, fiveByFour, 0, 0},
        {"a kept window the data cannot show", {1024, 768, 0}, windowed, 1920, 1080, atLeastSixteenByTen, 1440, 810},
    };
    for (const auto& c : cases) {
        // A case expecting 0x0 is one whose mode shows; only the others go on to windowInPlaceOf.
        const bool shows = c.w == 0;
        EXPECT_EQ(shows, modeShows(c.mode, c.desktopWidth, c.desktopHeight, c.shows)) << c.what;
        if (shows)
            continue;
        const VideoRequest r = windowInPlaceOf(c.mode, c.profile, c.desktopWidth, c.desktopHeight, c.shows);
        EXPECT_EQ(c.w, r.width) << c.what;
        EXPECT_EQ(c.h, r.height) << c.what;
        EXPECT_EQ(0, r.depth) << c.what;
    }
}

// The window height picks the virtual height by steps: below 800 gives 850, 800 to 900 gives 900,
// 901 to 999 gives 970, and 1000 gives 1080. A nonzero first argument, as from -v, is returned as
// it is.
TEST(StartupSettingsTest, VirtualHeightThresholds)
{
    const int32_t heights[][2] = {{799, 850}, {800, 900}, {810, 900}, {900, 900}, {901, 970},
                                  {999, 970}, {1000, 1080}, {600, 850}};
    for (const auto& h : heights)
        EXPECT_EQ(h[1], virtualScreenHeight(0, h[0])) << "window height " << h[0];
    EXPECT_EQ(700, virtualScreenHeight(700, 1080)) << "-v wins";
}

} // namespace
