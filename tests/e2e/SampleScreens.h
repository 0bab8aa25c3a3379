#pragma once
// Tells the sample game's screens apart on a picture of its 640 x 480
// window at the virtual height 850, by where their yellow headings stand,
// and knows where their buttons are.

#include <string>

#include "XDriver.h"

namespace E2E {

enum class SampleScreen { Title, Options, Levels, Level, Complete, Record, Other };

const char* screenName(SampleScreen screen);
// The screen the picture shows, Other while a transition runs.
SampleScreen sampleScreen(const XImagePixels& picture);

// Waits up to `seconds` for `screen` to show; on a timeout the last picture
// is written to "<png>.png" in the working directory.
bool waitForScreen(XDriver& x, SampleScreen screen, double seconds, const std::string& png);

// Virtual-screen points of the sample screens' buttons.
struct VirtualPoint {
    int x, y;
};
constexpr VirtualPoint kTitlePlay{567, 512};
constexpr VirtualPoint kTitleOptions{567, 577};
constexpr VirtualPoint kTitleQuit{567, 645};
constexpr VirtualPoint kOptionsBack{567, 572};
constexpr VirtualPoint kLevelsBack{150, 795};
constexpr VirtualPoint kLevelMenu{1011, 50};
constexpr VirtualPoint kCompleteMenu{567, 517};
// The game's virtual height in a 640 x 480 window.
constexpr int kSampleVirtualHeight = 850;

} // namespace E2E
