#pragma once
// Reads the media the build generated for the tests (TestMedia.h).

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "TestMedia.h"
#include "foundation/SBufIO.h"
#include "platform/gl/FontMetric.h"
#include "platform/gl/PngDecoder.h"
#include "platform/gl/Pixmap.h"

// The whole file `name` of the media folder; empty when it is missing.
inline std::string generatedFile(const std::string& name)
{
    std::ifstream in(std::string(VORLA_TEST_MEDIA) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The generated font: its metric and its atlas decoded to RGBA rows.
struct GeneratedFont {
    // False, with what it got so far, when a file is missing or the atlas
    // is not an RGBA picture.
    bool load()
    {
        metric = generatedFile("font.fm4");
        std::string png = generatedFile("font.png");
        SBufIO stream(png.empty() ? nullptr : &png[0], int32_t(png.size()));
        return metric.size() == size_t(kFontMetricBytes) && decodePng(atlas, stream) &&
               atlas.m_format == Pixmap::Rgba;
    }

    FontGlyphRecord record(int code) const
    {
        return fontGlyphRecord(reinterpret_cast<const uint8_t*>(metric.data()), code - kFontFirstCode);
    }
    // The atlas pixel's channel (0 red .. 3 alpha).
    int channel(int x, int y, int c) const { return atlas.m_pixels[y * atlas.m_pitch + x * 4 + c]; }
    int alpha(int x, int y) const { return channel(x, y, 3); }

    std::string metric;
    Pixmap atlas;
};
