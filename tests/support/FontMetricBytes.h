#pragma once
// Builds ".fm4" font metrics in memory: 224 records of little-endian x, y,
// w, h, every character without a glyph (x = -1) until set.

#include <cstdint>
#include <vector>

class FontMetricBytes {
public:
    FontMetricBytes() : m_bytes(1792, 0)
    {
        for (int code = 32; code < 256; ++code)
            set(code, -1, 0, 0, 0);
    }

    FontMetricBytes& set(int code, int x, int y, int w, int h)
    {
        uint8_t* record = m_bytes.data() + (code - 32) * 8;
        const int values[4] = {x, y, w, h};
        for (int i = 0; i < 4; ++i) {
            record[2 * i] = uint8_t(values[i] & 0xFF);
            record[2 * i + 1] = uint8_t((values[i] >> 8) & 0xFF);
        }
        return *this;
    }

    const std::vector<uint8_t>& bytes() const { return m_bytes; }
    const uint8_t* data() const { return m_bytes.data(); }

private:
    std::vector<uint8_t> m_bytes;
};
