/*
 * Manages one block per pixmap. pixmapPitch gives the padded row size for a format; allocate sizes
 * the block for the rows plus the palette and zeroes what it must; release frees the block and
 * resets every field. Because allocate releases first, a failed allocate leaves an empty pixmap.
 */
#include "platform/gl/Pixmap.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

int paletteEntries(int format)
{
    return format == Pixmap::Bits1 ? 2 : format == Pixmap::Index8 ? 256 : 0;
}

} // namespace

int64_t pixmapPitch(int format, int width)
{
    if (width < 0)
        return -1;
    const int64_t w = width;
    switch (format) {
    case Pixmap::Bits1:
        // One bit per pixel, rounded up to whole 32-bit words: width 33 gives 8 bytes.
        return (w + 31) / 32 * 4;
    case Pixmap::Index8:
        // Rounded up to a multiple of 4: width 5 gives 8 bytes here and 16 for Rgb.
        return (w + 3) & ~int64_t(3);
    case Pixmap::GrayAlpha:
        return (2 * w + 3) & ~int64_t(3);
    case Pixmap::Rgb:
        return (3 * w + 3) & ~int64_t(3);
    case Pixmap::Rgba:
        return 4 * w;
    default:
        return -1;
    }
}

Pixmap::~Pixmap()
{
    release();
}

bool Pixmap::allocate(int format, int width, int height, bool clearRows)
{
    release();
    const int64_t pitch = pixmapPitch(format, width);
    if (pitch <= 0 || height <= 0 || pitch > std::numeric_limits<int>::max())
        return false;
    // Both factors fit in 31 bits, so the product cannot overflow.
    const int64_t rows = pitch * height;
    const int64_t palette = int64_t(paletteEntries(format)) * 4;
    // The whole block, palette included, must fit a signed 32-bit size.
    if (rows > int64_t(std::numeric_limits<int32_t>::max()) - palette)
        return false;
    auto* block = static_cast<uint8_t*>(clearRows ? std::calloc(size_t(rows + palette), 1)
                                                  : std::malloc(size_t(rows + palette)));
    if (!block)
        return false;
    // calloc has already cleared everything; with malloc only the palette is zeroed here.
    if (!clearRows)
        std::memset(block + rows, 0, size_t(palette));
    m_pixels = block;
    m_width = width;
    m_height = height;
    m_pitch = int(pitch);
    m_format = format;
    m_palette_size = paletteEntries(format);
    m_palette = m_palette_size ? block + rows : nullptr;
    return true;
}

void Pixmap::release()
{
    std::free(m_pixels);
    m_pixels = nullptr;
    m_palette = nullptr;
    m_width = m_height = m_pitch = m_format = m_palette_size = 0;
}
