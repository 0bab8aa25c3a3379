#pragma once
// The ".fm4" font metric: 224 records of four little-endian signed 16-bit
// integers (x, y, w, h), record i for character 32 + i.

#include <cstdint>

constexpr int kFontMetricBytes = 1792;
constexpr int kFontGlyphCount = 224;
constexpr int kFontFirstCode = 32;

// One glyph's rectangle in the font bitmap; a negative x means no glyph.
struct FontGlyphRecord {
    int16_t x;
    int16_t y;
    int16_t w;
    int16_t h;
};

// Record i (0..223) of a kFontMetricBytes metric.
FontGlyphRecord fontGlyphRecord(const uint8_t* metric, int i);
