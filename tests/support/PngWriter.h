#pragma once
// Encodes small PNG pictures in memory with libpng, so decoder tests and
// benchmarks build their inputs instead of carrying binary files.

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <vector>

struct PngPicture {
    int width = 1;
    int height = 1;
    int bit_depth = 8;
    int color_type = PNG_COLOR_TYPE_RGB_ALPHA;
    bool interlaced = false;
    // Rows stored without a filter: a larger file for most pictures, but one
    // that decodes several times faster where most rows are alike (a glyph
    // sheet's clear rows).
    bool unfiltered = false;
    // Entries for PNG_COLOR_TYPE_PALETTE.
    std::vector<png_color> palette;
    // Rows as the file stores them: packed samples, 16-bit ones big-endian.
    std::vector<uint8_t> rows;
};

// Bytes of one stored row of the picture.
inline size_t pngRowBytes(const PngPicture& p)
{
    const int channels = p.color_type == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                         : p.color_type == PNG_COLOR_TYPE_RGB     ? 3
                         : p.color_type == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                      : 1;
    return (size_t(p.width) * size_t(channels) * size_t(p.bit_depth) + 7) / 8;
}

// The PNG file of the picture; empty when libpng refuses it.
inline std::vector<uint8_t> encodePng(const PngPicture& p, int compression = 6)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return out;
    }
    std::vector<png_bytep> rowPointers(size_t(p.height));
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.clear();
        return out;
    }
    png_set_write_fn(
        png, &out,
        [](png_structp s, png_bytep data, png_size_t n) {
            auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(s));
            bytes->insert(bytes->end(), data, data + n);
        },
        nullptr);
    png_set_compression_level(png, compression);
    if (p.unfiltered)
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, png_uint_32(p.width), png_uint_32(p.height), p.bit_depth, p.color_type,
                 p.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!p.palette.empty())
        png_set_PLTE(png, info, p.palette.data(), int(p.palette.size()));
    const size_t stride = pngRowBytes(p);
    for (int y = 0; y < p.height; ++y)
        rowPointers[size_t(y)] = const_cast<png_bytep>(p.rows.data() + size_t(y) * stride);
    png_set_rows(png, info, rowPointers.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A picture whose rows hold bytes made by value(x byte, y).
template <class Fn>
PngPicture makePngPicture(int width, int height, int bitDepth, int colorType, Fn value)
{
    PngPicture p;
    p.width = width;
    p.height = height;
    p.bit_depth = bitDepth;
    p.color_type = colorType;
    const size_t stride = pngRowBytes(p);
    p.rows.resize(stride * size_t(height));
    for (int y = 0; y < height; ++y)
        for (size_t x = 0; x < stride; ++x)
            p.rows[size_t(y) * stride + x] = uint8_t(value(int(x), y));
    return p;
}
