#pragma once
// Tells the sample game's screens apart on a picture of its window and knows
// where their widgets stand, both learnt from the data: for each window size
// asked about, the game is started once in this process on the sample data
// in a window of that size, and each screen of SCREENS is laid out and
// drawn. A screen laid out anew needs no change here; only a widget renamed
// or moved to another parent changes the paths the tests name.

#include <string>

#include "XDriver.h"

namespace E2E {

// The window the runs use unless they choose (GameRun's default).
constexpr int kSampleWidth = 640;
constexpr int kSampleHeight = 480;

// LevelDone opens over the level; RecordLevels is the level select whose
// portals record.
enum class SampleScreen { Title, Options, Levels, Replays, RecordLevels, Level, LevelDone, Other };

// "title", "options", "replays", ...: for messages and file names.
const char* screenName(SampleScreen screen);

// The screen the picture shows: the screen whose signature (its first label
// with a text of its own, not a game text, drawn in a colour of its own, in
// the data's first language) stands in the picture where and as it stood
// when the screen was drawn alone, or opened by its pop-up state, in a
// window of the picture's size; a pop-up wins over the screen below. Other
// while a transition blends two screens, and for a size the game refuses.
SampleScreen sampleScreen(const XImagePixels& picture);

// Waits up to `seconds` for `screen` to show; on a timeout the last picture
// is written to "<png>.png" in the working directory and how well each
// signature matches it to stderr.
bool waitForScreen(XDriver& x, SampleScreen screen, double seconds, const std::string& png);

class GameRun;

// The picture of the window x found for the game `run` once it no longer
// changes: the same before and after kSettleFrames of the game's frames.
// Empty when none came within `seconds`, or the game ended.
XImagePixels stillPicture(XDriver& x, GameRun& run, double seconds);

struct VirtualPoint {
    int x, y;
};
struct VirtualRect {
    int x, y, w, h;
};
// Where widget `path` of the screen stands on the virtual screen, `path`
// being its item path below the screen's item ("menu:options" for
// SCREENS:title:menu:options), in a window of width x height. Fails the
// current test, and gives an empty rectangle at (0, 0), when there is no
// such widget.
VirtualRect widgetRect(SampleScreen screen, const std::string& path, int width = kSampleWidth,
                       int height = kSampleHeight);
// The centre of widgetRect.
VirtualPoint widgetCentre(SampleScreen screen, const std::string& path, int width = kSampleWidth,
                          int height = kSampleHeight);

// The virtual height the game chooses for a window of width x height, for
// XDriver::setVirtualHeight; 0 when the sample data could not be laid out.
int sampleVirtualHeight(int width = kSampleWidth, int height = kSampleHeight);

} // namespace E2E
