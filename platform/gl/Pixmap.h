#pragma once

#include <cstdint>

// Decoded pixels, rows top row first, each row padded to a multiple of 4
// bytes (OpenGL's default unpack alignment). One block holds the rows and,
// for formats 0 and 1, the palette behind them (entries of blue, green,
// red, 0). Owns its block; not copyable.
class Pixmap {
public:
    enum Format {
        Bits1 = 0,     // 1 bit per pixel, 2 palette entries
        Index8 = 1,    // gray level or palette index, 256 palette entries
        GrayAlpha = 2, // 2 bytes per pixel
        Rgb = 3,       // 3 bytes per pixel
        Rgba = 4       // 4 bytes per pixel
    };

    Pixmap() = default;
    ~Pixmap();
    Pixmap(const Pixmap&) = delete;
    Pixmap& operator=(const Pixmap&) = delete;

    // Frees what is held, then allocates rows and palette, all zeroed; with
    // clearRows false only the palette is, the caller writing every byte of
    // every row. False, holding nothing, for an unknown format, a size that
    // is not positive or does not fit, or exhausted memory.
    bool allocate(int format, int width, int height, bool clearRows = true);
    // Frees the block; the pixmap is empty afterwards.
    void release();

    uint8_t* m_pixels = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_pitch = 0;
    int m_format = 0;
    int m_palette_size = 0;
    uint8_t* m_palette = nullptr;
};

// Bytes per row of a format, -1 for an unknown format or a negative width.
int64_t pixmapPitch(int format, int width);
