#pragma once
// Whether the window can show the game: large enough to read, and with a
// virtual screen that holds every game state's screen without overlaps.

#include <cstdint>
#include <string>

namespace G2 {
class Widget;
}

// The smallest window the game opens: below it the virtual screen's text is
// drawn too small to read.
constexpr int32_t kMinWindowWidth = 640;
constexpr int32_t kMinWindowHeight = 480;

// The room a screen's widgets need: its visible children one after another
// along its flow (or over each other for a stack, or at their positions for
// no flow) at their natural sizes, plus its border. The screen's own size
// hint does not count: a screen stretches over whatever the window gives.
void screenNeeds(G2::Widget& screen, int32_t* width, int32_t* height);

// The tallest shape the game's screens are laid out for, width to height:
// in a narrower window the virtual screen is too narrow for them.
constexpr int32_t kTallestShapeWidth = 5;
constexpr int32_t kTallestShapeHeight = 4;

// Why a window of `width` x `height` pixels is too small to read; "" when
// it is not.
std::string windowTooSmall(int32_t width, int32_t height);
// Why a desktop of `width` x `height` pixels holds no window the game shows
// (smaller than the smallest either way); "" when it holds one.
std::string desktopTooSmall(int32_t width, int32_t height);
// Whether a window of that size is at least the smallest the game opens.
bool windowLargeEnough(int32_t width, int32_t height);
// Whether a window of that size is large enough and no narrower than the
// tallest shape: what the start can tell of a window before the data is
// loaded, which windowShowsScreens then confirms.
bool windowOfScreensShape(int32_t width, int32_t height);

// Why a virtual screen of `width` x `height` cannot show the game's screens
// (those of the global game machine's states, once the data is loaded); ""
// when it can. Main thread only.
std::string screenTooLarge(int32_t width, int32_t height);
// Whether a window of that size is large enough and its virtual screen (of
// the height the start chooses for it) holds the game's screens. Main
// thread only, once the data is loaded.
bool windowShowsScreens(int32_t width, int32_t height);
