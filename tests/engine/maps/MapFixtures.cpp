/*
 * Implements the fixture helpers that need a body. Bytes::chunk wraps built bytes in a chunk
 * header and contentOf strips one off again. ListingCanvas turns each draw it records into one
 * text line, which tests compare as strings. registerMapsOnce hands off to the engine's map type
 * registration.
 */
#include "MapFixtures.h"

#include "engine/maps/MapTypes.h"

namespace MapFixtures {

namespace {

// Formats a colour as eight upper-case hex digits with leading zeros, so 0xFF00 becomes
// "0000FF00".
std::string colourText(uint32_t colour)
{
    // Sixteen bytes hold the eight digits and the terminator with room to spare.
    char text[16];
    std::snprintf(text, sizeof text, "%08X", colour);
    return text;
}

} // namespace

std::vector<uint8_t> Bytes::chunk(uint32_t tag) const
{
    // Builds a fresh Bytes, so this Bytes is left as it was and can be wrapped again.
    Bytes whole;
    // The header is the tag and then the content size, both as 32-bit little-endian values. Three
    // content bytes therefore give an 11-byte chunk.
    whole.u32(tag).u32(uint32_t(data.size())).add(data);
    return whole.data;
}

std::vector<uint8_t> contentOf(const std::vector<uint8_t>& chunk)
{
    // Anything shorter than the 8-byte header gives an empty vector instead of an iterator past
    // the end. The size field in the header is not checked against the real length.
    return chunk.size() < 8 ? std::vector<uint8_t>() : std::vector<uint8_t>(chunk.begin() + 8, chunk.end());
}

void ListingCanvas::translate(int dx, int dy)
{
    calls.push_back("translate(" + std::to_string(dx) + "," + std::to_string(dy) + ")");
}

// Only the position is listed; the z value and the image are ignored.
void ListingCanvas::drawImage(int x, int y, int, TKAL::Image*)
{
    calls.push_back("image(" + std::to_string(x) + "," + std::to_string(y) + ")");
}

void ListingCanvas::drawImageMatrix(const float* m, TKAL::Image*, uint32_t argb, uint32_t, const float* tex)
{
    // Elements 12 and 13 of the matrix, cut to int, stand as the position. A non-null tex adds
    // ",tiled", and the background colour is ignored.
    calls.push_back("image(" + std::to_string(int(m[12])) + "," + std::to_string(int(m[13])) + "," +
                    colourText(argb) + (tex ? ",tiled" : "") + ")");
}

void ListingCanvas::drawRect(int x, int y, int w, int h, int lineWidth, uint32_t rgb, uint16_t)
{
    calls.push_back("rect(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," +
                    std::to_string(h) + "," + std::to_string(lineWidth) + "," + colourText(rgb) + ")");
}

void ListingCanvas::drawPolyline(int count, const int16_t* points, bool closed, int lineWidth, uint32_t rgb, uint16_t)
{
    // points must hold 2*count values. For example, (0,0) and (5,5), closed, width 1, colour 0xFF
    // give "line(2:0,0 5,5,closed,1,000000FF)".
    std::string text = "line(" + std::to_string(count) + ":";
    for (int i = 0; i < count; ++i)
        text += (i ? " " : "") + std::to_string(points[2 * i]) + "," + std::to_string(points[2 * i + 1]);
    text += std::string(closed ? ",closed," : ",open,") + std::to_string(lineWidth) + "," + colourText(rgb) + ")";
    calls.push_back(text);
}

void ListingCanvas::drawCircle(int cx, int cy, int radius, int lineWidth, uint32_t rgb, uint16_t)
{
    calls.push_back("circle(" + std::to_string(cx) + "," + std::to_string(cy) + "," + std::to_string(radius) + "," +
                    std::to_string(lineWidth) + "," + colourText(rgb) + ")");
}

void registerMapsOnce()
{
    // Each test fixture calls this from its constructor, so it runs before every test.
    G2::registerMapTypes();
}

} // namespace MapFixtures
