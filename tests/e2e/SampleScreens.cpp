#include "SampleScreens.h"

#include <chrono>
#include <thread>

namespace E2E {

namespace {

// Window rectangles of the headings; a screen in transition shows none of
// them in full colour.
struct Box {
    int x, y, w, h;
};

// The headings' yellow (0xF2D25A), drawn at full strength.
int yellowIn(const XImagePixels& p, Box b)
{
    int n = 0;
    for (int y = b.y; y < b.y + b.h; ++y)
        for (int x = b.x; x < b.x + b.w; ++x) {
            const uint32_t c = p.at(x, y);
            const uint32_t r = c >> 16, g = (c >> 8) & 0xFF, bl = c & 0xFF;
            n += r > 0xD8 && g > 0xB8 && g < 0xE8 && bl < 0x78;
        }
    return n;
}

constexpr Box kTitleName{260, 60, 120, 45};
constexpr Box kOptionsHeading{240, 143, 155, 27};
constexpr Box kPanelHeading{190, 170, 255, 35};
// "¡Nivel ..." reaches further left than "¡Nuevo ...".
constexpr Box kCompleteStart{158, 170, 25, 35};
constexpr Box kLevelsHeadingEnd{150, 35, 120, 20};
constexpr Box kLevelTitle{40, 20, 80, 18};

} // namespace

const char* screenName(SampleScreen screen)
{
    switch (screen) {
    case SampleScreen::Title: return "title";
    case SampleScreen::Options: return "options";
    case SampleScreen::Levels: return "levels";
    case SampleScreen::Level: return "level";
    case SampleScreen::Complete: return "complete";
    case SampleScreen::Record: return "record";
    case SampleScreen::Other: break;
    }
    return "other";
}

SampleScreen sampleScreen(const XImagePixels& p)
{
    if (p.width != 640 || p.height != 480)
        return SampleScreen::Other;
    if (yellowIn(p, kTitleName) > 150)
        return yellowIn(p, kOptionsHeading) > 20 ? SampleScreen::Other : SampleScreen::Title;
    if (yellowIn(p, kOptionsHeading) > 150)
        return SampleScreen::Options;
    if (yellowIn(p, kPanelHeading) > 250)
        return yellowIn(p, kCompleteStart) > 15 ? SampleScreen::Complete : SampleScreen::Record;
    if (yellowIn(p, kLevelsHeadingEnd) > 60)
        return SampleScreen::Levels;
    if (yellowIn(p, kLevelTitle) > 40)
        return SampleScreen::Level;
    return SampleScreen::Other;
}

bool waitForScreen(XDriver& x, SampleScreen screen, double seconds, const std::string& png)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    XImagePixels picture;
    // Twice in a row: a transition may pass through a look alike.
    int seen = 0;
    while (std::chrono::steady_clock::now() < end) {
        picture = x.capture();
        seen = sampleScreen(picture) == screen ? seen + 1 : 0;
        if (seen == 2)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    picture.writePng(png + ".png");
    return false;
}

} // namespace E2E
