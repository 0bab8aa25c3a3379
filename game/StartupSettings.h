#pragma once
// What the game's start reads from its command line, and the two rules it
// derives the window from: the video mode (command line, else the profile,
// else three quarters of the desktop) and the height of the virtual screen.

#include <cstdint>
#include <string>

// The default port of the online profile service.
constexpr int32_t kDefaultServicePort = 9005;

struct StartupSettings {
    int32_t width = 1024;       // "-w"
    int32_t height = 0;         // "-h"
    int32_t depth = 0;          // "-d": 0 a window, else full screen
    int32_t virtualHeight = 0;  // "-v": 0 chooses by the window's height
    // Set by any of "-w", "-h", "-d" and "-v": the mode is the four values
    // above as they stand, defaults included, and the profile's is not used;
    // but a size given alone takes the other from the desktop's shape.
    bool videoFromCommandLine = false;
    // "-w" and "-h" given, each on its own: a size given alone takes the
    // other from the desktop's shape.
    bool widthGiven = false;
    bool heightGiven = false;
    // "-s": the online service's host; empty (the default) sends nothing.
    std::string serviceHost;
    int32_t servicePort = kDefaultServicePort; // "-p"
    // The last argument not beginning with '-'; empty when none was given
    // (the program's directory is used).
    std::string dataDirectory;
};

// Reads argv[1..argc-1]: a switch's value is the text right after its letter
// (a number from its leading digits, 0 without any); other switches are
// ignored; a plain argument names the data directory, the last one winning.
StartupSettings parseStartupSettings(int argc, char** argv);

struct VideoRequest {
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0; // 0 a window; full screen otherwise
};

// The video settings the profile keeps: full screen or a window, and the
// size of the chosen window resolution (0 x 0 for "auto").
struct ProfileVideo {
    bool fullScreen = false;
    int32_t width = 0;
    int32_t height = 0;
};

// The mode to ask for: the command line's when it names one (a width or a
// height given alone and not 0 with the other in the desktop's proportion,
// truncated); a full screen stored in the profile (depth 1: the platform
// opens every full screen at the desktop's size, and at its depth for one
// below 16); a stored window size; else "auto": three quarters of the
// desktop in a window, raised to the smallest window the game opens
// (ScreenFit.h) while the desktop holds that.
VideoRequest chooseVideoMode(const StartupSettings& settings, const ProfileVideo& profile, int32_t desktopWidth,
                             int32_t desktopHeight);

// The window to open in place of one that cannot show the game's screens
// when the command line named none (a setting of the profile, or "auto"):
// the largest, by area, of the "auto" window and of the largest windows of
// the shapes 5:4, 4:3, 16:10, 16:9 and 21:9 within it, for which `shows`
// holds; {0, 0, 0} when it holds for none. A window (depth 0).
VideoRequest showableWindow(int32_t desktopWidth, int32_t desktopHeight,
                            bool (*shows)(int32_t width, int32_t height));

// Whether `shows` holds for the window `mode` opens: a full screen (a
// depth, or a size of 0) opens at the desktop's size; true for one when
// the desktop is unknown, which cannot be told before it opens.
bool modeShows(const VideoRequest& mode, int32_t desktopWidth, int32_t desktopHeight,
               bool (*shows)(int32_t width, int32_t height));

// The window to open in place of `mode`, chosen from the profile or "auto"
// (never the command line's), for which `shows` does not hold: the
// profile's window size when `mode` is the profile's full screen and `shows`
// holds for that size, the window the player keeps for a start in a window;
// else showableWindow's choice.
VideoRequest windowInPlaceOf(const VideoRequest& mode, const ProfileVideo& profile, int32_t desktopWidth,
                             int32_t desktopHeight, bool (*shows)(int32_t width, int32_t height));

// The virtual screen's height for a window `realHeight` pixels high, unless
// "-v" gave one: above 999 gives 1080, 901 to 999 gives 970, 800 to 900
// gives 900 and below 800 gives 850.
int32_t virtualScreenHeight(int32_t requested, int32_t realHeight);
