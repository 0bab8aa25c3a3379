/*
 * Decodes PNG through libpng with its own reader. decodePng creates the read and info structs.
 * decodeWith reads the header, chooses a pixmap format and reads every row straight into the
 * pixmap's block. decodePng then destroys whatever was created. Every libpng error, and every
 * error raised here through png_error, reaches onError, which jumps back to decodeWith's setjmp,
 * so cleanup in decodePng runs the same way after success and failure.
 */
#include "platform/gl/PngDecoder.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "foundation/BasicIO.h"
#include "foundation/StreamLoops.h"
#include "platform/gl/Pixmap.h"

namespace {

// Everything a libpng error must clean up. Lives in the caller's frame, so
// its fields keep their values across the error jump.
struct DecodeState {
    // Each stays null until created, so cleanup can tell what exists.
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_infop end_info = nullptr;
    png_bytepp rows = nullptr;
};

// Never returns to libpng: the jump lands at the setjmp in decodeWith, which then returns false.
[[noreturn]] void onError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// Warnings are dropped and decoding goes on.
void onWarning(png_structp, png_const_charp) {}

void readBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* stream = static_cast<BasicIO*>(png_get_io_ptr(png));
    // In pieces a stream call can count.
    while (length > 0) {
        // Reads at most 1 << 30 bytes per call so each count fits int32_t; a short read becomes a
        // libpng error.
        const int32_t step = int32_t(std::min<png_size_t>(length, 1 << 30));
        if (readFully(*stream, data, step) != step)
            png_error(png, "read error");
        data += step;
        length -= png_size_t(step);
    }
}

// Sets the transforms and answers the pixmap format.
int chooseFormat(png_structp png, png_infop info)
{
    const int depth = png_get_bit_depth(png, info);
    const int colour = png_get_color_type(png, info);
    // For 8- and 16-bit pictures the channel count is the format, so RGBA with 4 channels becomes
    // format 4.
    int format = png_get_channels(png, info);
    if (depth == 16)
        png_set_strip_16(png);
    if (depth < 8) {
        // Only gray and palette pictures allow depths below 8, so any other colour type here is
        // refused.
        if (colour != PNG_COLOR_TYPE_GRAY && colour != PNG_COLOR_TYPE_PALETTE)
            png_error(png, "bit_depth inval");
        if (depth == 1) {
            format = Pixmap::Bits1;
        } else {
            if (colour == PNG_COLOR_TYPE_GRAY)
                png_set_expand_gray_1_2_4_to_8(png);
            else
                png_set_packing(png);
            format = Pixmap::Index8;
        }
    }
    // These calls must come before png_read_update_info, which makes the row size and channel
    // count reflect the transforms.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return format;
}

void copyPalette(png_structp png, png_infop info, Pixmap& pixmap)
{
    png_colorp palette = nullptr;
    int count = 0;
    if (!pixmap.m_palette || png_get_PLTE(png, info, &palette, &count) == 0 || !palette)
        return;
    // A palette longer than the pixmap's room (2 entries for 1-bit) is cut; a shorter one leaves
    // the remaining entries zero.
    count = std::min(count, pixmap.m_palette_size);
    for (int i = 0; i < count; ++i) {
        uint8_t* entry = pixmap.m_palette + 4 * i;
        entry[0] = palette[i].blue;
        entry[1] = palette[i].green;
        entry[2] = palette[i].red;
        entry[3] = 0;
    }
}

bool decodeWith(DecodeState& s, Pixmap& pixmap, BasicIO& stream)
{
    // setjmp answers nonzero when onError jumps here; everything to free is kept in s for
    // decodePng.
    if (setjmp(png_jmpbuf(s.png)))
        return false;
    // Headers larger than kMaxPngSide on either side become errors before anything is allocated.
    png_set_user_limits(s.png, kMaxPngSide, kMaxPngSide);
    png_set_read_fn(s.png, &stream, readBytes);
    png_read_info(s.png, s.info);
    const int format = chooseFormat(s.png, s.info);
    const int width = int(png_get_image_width(s.png, s.info));
    const int height = int(png_get_image_height(s.png, s.info));
    // The rows are not cleared first: libpng writes each one in place, and
    // only the padding after what it writes is zeroed here.
    if (!pixmap.allocate(format, width, height, false))
        return false;
    // A row libpng writes must fit the pitch we allocated.
    const png_size_t written = png_get_rowbytes(s.png, s.info);
    // A longer row would run into the next one and past the block, so it ends the decode.
    if (written > png_size_t(pixmap.m_pitch))
        png_error(s.png, "row size");
    // Kept in s so decodePng frees it even after a jump.
    s.rows = static_cast<png_bytepp>(std::malloc(sizeof(png_bytep) * size_t(height)));
    if (!s.rows)
        png_error(s.png, "no memory");
    for (int i = 0; i < height; ++i) {
        s.rows[i] = pixmap.m_pixels + size_t(i) * size_t(pixmap.m_pitch);
        // For example, an RGB row of width 5 writes 15 bytes of a 16-byte pitch; the last byte is
        // zeroed here.
        std::memset(s.rows[i] + written, 0, size_t(pixmap.m_pitch) - written);
    }
    // The row pointers lead into the pixmap block, so no copy follows.
    png_read_image(s.png, s.rows);
    copyPalette(s.png, s.info, pixmap);
    png_read_end(s.png, s.end_info);
    return true;
}

} // namespace

bool decodePng(Pixmap& pixmap, BasicIO& stream)
{
    // The pixmap is emptied first, so it is empty on every early return.
    pixmap.release();
    DecodeState s;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (!s.png)
        return false;
    s.info = png_create_info_struct(s.png);
    s.end_info = png_create_info_struct(s.png);
    const bool ok = s.info && s.end_info && decodeWith(s, pixmap, stream);
    // Only the info structs that were created are passed to be destroyed.
    png_destroy_read_struct(&s.png, s.info ? &s.info : nullptr, s.end_info ? &s.end_info : nullptr);
    std::free(s.rows);
    // allocate may have succeeded before a later error, so a failure releases it.
    if (!ok)
        pixmap.release();
    return ok;
}
