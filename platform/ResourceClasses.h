#pragma once
// The classes of resource the back end loads, as the resource cache is asked
// for them: each names what its files are, whichever loader reads them.

namespace TKAL {

// A picture, uploaded as a GL texture.
constexpr const char* kPictureResource = "Surface";
// A sound sample played by the mixer.
constexpr const char* kSoundResource = "AudioChunk";
// A bitmap font's metrics.
constexpr const char* kFontMetricResource = "GL_PMFont::Metric4";

} // namespace TKAL
