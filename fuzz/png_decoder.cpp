// PNG files from data through the decoder: it either refuses them or gives a
// pixmap whose rows and palette lie inside its block.
#include <cstdint>
#include <cstdlib>

#include "foundation/SBufIO.h"
#include "platform/gl/Pixmap.h"
#include "platform/gl/PngDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 24))
        return 0;
    SBufIO stream(const_cast<uint8_t*>(data), int32_t(size));
    Pixmap pixmap;
    if (!decodePng(pixmap, stream)) {
        if (pixmap.m_pixels)
            std::abort();
        return 0;
    }
    if (pixmap.m_width <= 0 || pixmap.m_height <= 0 || pixmap.m_pitch < pixmapPitch(pixmap.m_format, pixmap.m_width))
        std::abort();
    // Touch the last byte of the rows and of the palette.
    volatile uint8_t last = pixmap.m_pixels[size_t(pixmap.m_height) * size_t(pixmap.m_pitch) - 1];
    if (pixmap.m_palette)
        last = pixmap.m_palette[size_t(pixmap.m_palette_size) * 4 - 1];
    (void)last;
    return 0;
}
