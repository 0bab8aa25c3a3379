/*
 * Parses the command line into StartupSettings, then picks the video mode and the virtual screen's
 * height from it, the profile and the desktop. chooseVideoMode gives the first request, modeShows
 * tests it with a fit check passed in as `shows`, and windowInPlaceOf or showableWindow offer a
 * window in its place. Every scaled size goes through proportional in 64-bit arithmetic.
 */
#include "game/StartupSettings.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "game/ScreenFit.h"

namespace {

// A 32-bit decimal number from the text's start; 0 without digits, the
// nearest limit beyond the range.
int32_t switchNumber(const char* text)
{
    errno = 0;
    char* end = nullptr;
    // When no digits lead, strtoll leaves end at text and 0 comes back; values out of range are
    // clamped, so "-w99999999999" gives INT32_MAX.
    const long long value = std::strtoll(text, &end, 10);
    if (end == text)
        return 0;
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// value x numerator / denominator, truncated, at most INT32_MAX.
int32_t proportional(int32_t value, int32_t numerator, int32_t denominator)
{
    return static_cast<int32_t>(std::min<int64_t>(int64_t(value) * numerator / denominator, INT32_MAX));
}

// Three quarters of the desktop's side, but no less than the smallest
// window's, or than the whole side when that is smaller.
int32_t autoSide(int32_t desktop, int32_t smallest)
{
    // A 1920 x 1080 desktop gives 1440 x 810; a 600-pixel-high desktop gives max(450, 480) = 480,
    // and a 400-pixel-high one gives 400.
    return std::max(desktop * 3 / 4, std::min(smallest, desktop));
}

} // namespace

StartupSettings parseStartupSettings(int argc, char** argv)
{
    StartupSettings s;
    for (int i = 1; i < argc && argv[i]; ++i) {
        const char* arg = argv[i];
        if (arg[0] != '-') {
            s.dataDirectory = arg;
            continue;
        }
        // The value starts right after the letter: "-w800" reads "800", but "-w 800" reads an
        // empty value (0) and "800" becomes the data directory. A lone "-" points at its
        // terminator and matches no case.
        const char* value = arg[1] ? arg + 2 : arg + 1;
        switch (arg[1]) {
        case 'w': s.width = switchNumber(value); s.widthGiven = s.videoFromCommandLine = true; break;
        case 'h': s.height = switchNumber(value); s.heightGiven = s.videoFromCommandLine = true; break;
        case 'd': s.depth = switchNumber(value); s.videoFromCommandLine = true; break;
        case 'v': s.virtualHeight = switchNumber(value); s.videoFromCommandLine = true; break;
        case 's': s.serviceHost = value; break;
        case 'p': s.servicePort = switchNumber(value); break;
        default: break;
        }
    }
    return s;
}

VideoRequest chooseVideoMode(const StartupSettings& settings, const ProfileVideo& profile, int32_t desktopWidth,
                             int32_t desktopHeight)
{
    if (settings.videoFromCommandLine) {
        VideoRequest r{settings.width, settings.height, settings.depth};
        // When both sides or neither are given the request stays as it is (only "-d" gives 1024 x
        // 0), and an unknown desktop cannot lend its shape.
        if (desktopWidth <= 0 || desktopHeight <= 0 || settings.widthGiven == settings.heightGiven)
            return r;
        // A width of 1280 on a 1920 x 1080 desktop gets a height of 1280 x 1080 / 1920 = 720.
        if (settings.widthGiven && r.width > 0)
            r.height = proportional(r.width, desktopHeight, desktopWidth);
        else if (settings.heightGiven && r.height > 0)
            r.width = proportional(r.height, desktopWidth, desktopHeight);
        return r;
    }
    if (profile.fullScreen)
        return {profile.width, profile.height, 1};
    if (profile.width != 0 && profile.height != 0)
        return {profile.width, profile.height, 0};
    return {autoSide(desktopWidth, kMinWindowWidth), autoSide(desktopHeight, kMinWindowHeight), 0};
}

VideoRequest showableWindow(int32_t desktopWidth, int32_t desktopHeight, bool (*shows)(int32_t, int32_t))
{
    const int32_t boxWidth = autoSide(desktopWidth, kMinWindowWidth);
    const int32_t boxHeight = autoSide(desktopHeight, kMinWindowHeight);
    VideoRequest best;
    // Only a strictly larger area replaces the best, so on equal areas the earlier candidate wins,
    // and `shows` is never called for a smaller one.
    const auto consider = [&best, shows](int32_t width, int32_t height) {
        if (int64_t(width) * height > int64_t(best.width) * best.height && shows(width, height))
            best = {width, height, 0};
    };
    consider(boxWidth, boxHeight);
    // From the tallest shape the screens are laid out for to the widest.
    constexpr int32_t kShapes[][2] = {{kTallestShapeWidth, kTallestShapeHeight}, {4, 3}, {16, 10}, {16, 9}, {21, 9}};
    for (const auto& shape : kShapes) {
        // Each shape takes the box's full height unless that makes it wider than the box: for a
        // 1440 x 810 box, 5:4 gives 1012 x 809, 16:9 gives 1440 x 810 and 21:9 gives 1440 x 617.
        const int32_t width = std::min(boxWidth, proportional(boxHeight, shape[0], shape[1]));
        consider(width, proportional(width, shape[1], shape[0]));
    }
    return best;
}

bool modeShows(const VideoRequest& mode, int32_t desktopWidth, int32_t desktopHeight, bool (*shows)(int32_t, int32_t))
{
    // Only a window with both sides set is tested at its own size; a full screen or a zero size
    // opens at the desktop's size.
    if (mode.depth == 0 && mode.width != 0 && mode.height != 0)
        return shows(mode.width, mode.height);
    return desktopWidth <= 0 || desktopHeight <= 0 || shows(desktopWidth, desktopHeight);
}

VideoRequest windowInPlaceOf(const VideoRequest& mode, const ProfileVideo& profile, int32_t desktopWidth,
                             int32_t desktopHeight, bool (*shows)(int32_t, int32_t))
{
    if (mode.depth != 0 && profile.fullScreen && profile.width != 0 && profile.height != 0 &&
        shows(profile.width, profile.height))
        return {profile.width, profile.height, 0};
    return showableWindow(desktopWidth, desktopHeight, shows);
}

int32_t virtualScreenHeight(int32_t requested, int32_t realHeight)
{
    // For example, 1000 gives 1080, 901 gives 970, 900 gives 900 and 799 gives 850.
    if (requested != 0)
        return requested;
    if (realHeight > 999)
        return 1080;
    if (realHeight >= 901)
        return 970;
    if (realHeight >= 800)
        return 900;
    return 850;
}
