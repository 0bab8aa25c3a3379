/*
 * Reads glyph rectangles from a raw font metric buffer as little-endian signed 16-bit fields.
 */
#include "platform/gl/FontMetric.h"

namespace {

int16_t readLittle16(const uint8_t* bytes)
{
    return int16_t(uint16_t(bytes[0] | (bytes[1] << 8)));
}

} // namespace

FontGlyphRecord fontGlyphRecord(const uint8_t* metric, int i)
{
    // Records sit eight bytes apart, so record 3 starts at byte 24.
    const uint8_t* record = metric + i * 8;
    return FontGlyphRecord{readLittle16(record), readLittle16(record + 2), readLittle16(record + 4),
                           readLittle16(record + 6)};
}
