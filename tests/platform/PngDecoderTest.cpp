#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "foundation/SBufIO.h"
#include "platform/gl/Pixmap.h"
#include "platform/gl/PngDecoder.h"
#include "support/PngWriter.h"

namespace {

bool decodeBytes(Pixmap& pixmap, std::vector<uint8_t> bytes)
{
    SBufIO stream(bytes.data(), int32_t(bytes.size()));
    return decodePng(pixmap, stream);
}

// A 2 x 2 RGB picture written out by hand: red, green / blue, white.
const uint8_t kGoldenRgb2x2[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a,             // signature
    0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,             // IHDR, 13 bytes
    0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02,             // width 2, height 2
    0x08, 0x02, 0x00, 0x00, 0x00,                               // depth 8, RGB, no interlace
    0xfd, 0xd4, 0x9a, 0x73,                                     // CRC
    0x00, 0x00, 0x00, 0x12, 0x49, 0x44, 0x41, 0x54,             // IDAT, 18 bytes
    0x78, 0xda, 0x63, 0xf8, 0xcf, 0xc0, 0xc0, 0x00, 0xc2, 0x0c, // zlib stream of the two
    0xff, 0x81, 0x00, 0x00, 0x1f, 0xee, 0x05, 0xfb,             // filtered rows
    0xf1, 0xab, 0xba, 0x77,                                     // CRC
    0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44,             // IEND
    0xae, 0x42, 0x60, 0x82,                                     // CRC
};

TEST(PngDecoder, ReadsHandWrittenFile)
{
    Pixmap p;
    ASSERT_TRUE(decodeBytes(p, std::vector<uint8_t>(std::begin(kGoldenRgb2x2), std::end(kGoldenRgb2x2))));
    EXPECT_EQ(p.m_format, Pixmap::Rgb);
    EXPECT_EQ(p.m_width, 2);
    EXPECT_EQ(p.m_height, 2);
    EXPECT_EQ(p.m_pitch, 8);
    const uint8_t top[] = {255, 0, 0, 0, 255, 0};
    const uint8_t bottom[] = {0, 0, 255, 255, 255, 255};
    EXPECT_EQ(0, std::memcmp(p.m_pixels, top, 6));
    EXPECT_EQ(0, std::memcmp(p.m_pixels + 8, bottom, 6));
}

// One row per kind of picture: what the file holds and what the decoder
// must give.
struct FormatCase {
    const char* name;
    int width;
    int height;
    int bit_depth;
    int color_type;
    bool interlaced;
    int format;
    int pitch;
    int palette_size;
};

class PngFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(PngFormats, GivesFormatPitchAndSize)
{
    const FormatCase& c = GetParam();
    PngPicture picture = makePngPicture(c.width, c.height, c.bit_depth, c.color_type,
                                        [](int x, int y) { return (x * 7 + y * 13) & 0xFF; });
    picture.interlaced = c.interlaced;
    if (c.color_type == PNG_COLOR_TYPE_PALETTE)
        picture.palette.assign(size_t(1) << c.bit_depth, png_color{1, 2, 3});
    Pixmap p;
    ASSERT_TRUE(decodeBytes(p, encodePng(picture))) << c.name;
    EXPECT_EQ(p.m_format, c.format) << c.name;
    EXPECT_EQ(p.m_pitch, c.pitch) << c.name;
    EXPECT_EQ(p.m_width, c.width) << c.name;
    EXPECT_EQ(p.m_height, c.height) << c.name;
    EXPECT_EQ(p.m_palette_size, c.palette_size) << c.name;
    // What follows each row's pixels up to the pitch is zero, and so is the
    // palette where the file gives none.
    const int64_t bits[] = {1, 8, 16, 24, 32};
    const size_t used = size_t((c.width * bits[c.format] + 7) / 8);
    for (int y = 0; y < c.height; ++y) {
        for (size_t x = used; x < size_t(c.pitch); ++x) {
            EXPECT_EQ(p.m_pixels[size_t(y) * size_t(c.pitch) + x], 0) << c.name << " row " << y << " byte " << x;
        }
    }
    if (c.color_type != PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < 4 * c.palette_size; ++i) {
            EXPECT_EQ(p.m_palette[i], 0) << c.name << " palette byte " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PngFormats,
    ::testing::Values(FormatCase{"rgba 100x50", 100, 50, 8, PNG_COLOR_TYPE_RGB_ALPHA, false, 4, 400, 0},
                      FormatCase{"rgb 101x10", 101, 10, 8, PNG_COLOR_TYPE_RGB, false, 3, 304, 0},
                      FormatCase{"rgb 16-bit", 5, 3, 16, PNG_COLOR_TYPE_RGB, false, 3, 16, 0},
                      FormatCase{"rgba 16-bit", 3, 2, 16, PNG_COLOR_TYPE_RGB_ALPHA, false, 4, 12, 0},
                      FormatCase{"gray alpha", 3, 2, 8, PNG_COLOR_TYPE_GRAY_ALPHA, false, 2, 8, 0},
                      FormatCase{"gray 8-bit", 5, 2, 8, PNG_COLOR_TYPE_GRAY, false, 1, 8, 256},
                      FormatCase{"gray 4-bit", 5, 2, 4, PNG_COLOR_TYPE_GRAY, false, 1, 8, 256},
                      FormatCase{"gray 2-bit", 9, 2, 2, PNG_COLOR_TYPE_GRAY, false, 1, 12, 256},
                      FormatCase{"gray 1-bit", 40, 2, 1, PNG_COLOR_TYPE_GRAY, false, 0, 8, 2},
                      FormatCase{"palette 8-bit", 6, 2, 8, PNG_COLOR_TYPE_PALETTE, false, 1, 8, 256},
                      FormatCase{"palette 4-bit", 3, 2, 4, PNG_COLOR_TYPE_PALETTE, false, 1, 4, 256},
                      FormatCase{"palette 1-bit", 3, 2, 1, PNG_COLOR_TYPE_PALETTE, false, 0, 4, 2},
                      FormatCase{"interlaced rgb", 11, 9, 8, PNG_COLOR_TYPE_RGB, true, 3, 36, 0}));

// Pixel values survive each transform: 16-bit samples keep their high
// byte, low gray depths are scaled to 0..255, palette indices are unpacked
// and the palette copied as blue, green, red, 0.
TEST(PngDecoder, ConvertsSamples)
{
    {
        // 16-bit RGB: each sample's high byte is its value.
        PngPicture picture = makePngPicture(2, 1, 16, PNG_COLOR_TYPE_RGB, [](int x, int) { return x * 20; });
        Pixmap p;
        ASSERT_TRUE(decodeBytes(p, encodePng(picture)));
        const uint8_t expected[] = {0, 40, 80, 120, 160, 200};
        EXPECT_EQ(0, std::memcmp(p.m_pixels, expected, 6));
    }
    {
        // 2-bit gray 0, 1, 2, 3 becomes 0, 85, 170, 255.
        PngPicture picture = makePngPicture(4, 1, 2, PNG_COLOR_TYPE_GRAY, [](int, int) { return 0x1B; });
        Pixmap p;
        ASSERT_TRUE(decodeBytes(p, encodePng(picture)));
        const uint8_t expected[] = {0, 85, 170, 255};
        EXPECT_EQ(0, std::memcmp(p.m_pixels, expected, 4));
    }
    {
        // 4-bit palette indices 2 and 1; the palette in file order.
        PngPicture picture = makePngPicture(2, 1, 4, PNG_COLOR_TYPE_PALETTE, [](int, int) { return 0x21; });
        picture.palette = {png_color{10, 20, 30}, png_color{40, 50, 60}, png_color{70, 80, 90}};
        Pixmap p;
        ASSERT_TRUE(decodeBytes(p, encodePng(picture)));
        EXPECT_EQ(p.m_pixels[0], 2);
        EXPECT_EQ(p.m_pixels[1], 1);
        const uint8_t palette[] = {30, 20, 10, 0, 60, 50, 40, 0, 90, 80, 70, 0, 0, 0, 0, 0};
        EXPECT_EQ(0, std::memcmp(p.m_palette, palette, sizeof palette));
    }
    {
        // 1-bit rows stay packed, most significant bit first.
        PngPicture picture = makePngPicture(8, 2, 1, PNG_COLOR_TYPE_GRAY, [](int, int y) { return y ? 0x0F : 0xA5; });
        Pixmap p;
        ASSERT_TRUE(decodeBytes(p, encodePng(picture)));
        EXPECT_EQ(p.m_pixels[0], 0xA5);
        EXPECT_EQ(p.m_pixels[4], 0x0F);
    }
}

// Every cut of a file and every damaged byte fails cleanly: false, an empty
// pixmap, and (under the sanitizers) nothing leaked or overrun.
TEST(PngDecoder, RefusesTruncatedAndCorruptFiles)
{
    PngPicture picture = makePngPicture(16, 16, 8, PNG_COLOR_TYPE_RGB_ALPHA, [](int x, int y) { return x ^ y; });
    const std::vector<uint8_t> file = encodePng(picture, 0);
    ASSERT_GT(file.size(), 100u);
    for (size_t cut : {size_t(0), size_t(7), size_t(8), size_t(20), size_t(33), size_t(60), file.size() / 2,
                       file.size() - 13}) {
        Pixmap p;
        EXPECT_FALSE(decodeBytes(p, std::vector<uint8_t>(file.begin(), file.begin() + long(cut)))) << cut;
        EXPECT_EQ(p.m_pixels, nullptr) << cut;
        EXPECT_EQ(p.m_width, 0) << cut;
    }
    for (size_t at : {size_t(1), size_t(17), size_t(30), size_t(45), file.size() - 20}) {
        std::vector<uint8_t> damaged = file;
        damaged[at] ^= 0x5A;
        Pixmap p;
        EXPECT_FALSE(decodeBytes(p, damaged)) << at;
        EXPECT_EQ(p.m_pixels, nullptr) << at;
    }
}

// A valid 2-bit gray file whose header is then made to declare 2-bit RGB,
// with its checksum mended: only the colour type stands in the way.
TEST(PngDecoder, RefusesLowBitDepthColour)
{
    std::vector<uint8_t> file =
        encodePng(makePngPicture(8, 2, 2, PNG_COLOR_TYPE_GRAY, [](int x, int) { return x * 37; }));
    // The checksum of "IHDR" and its 13 bytes, stored after them.
    auto mendChecksum = [](std::vector<uint8_t>& bytes) {
        const uLong crc = crc32(crc32(0, nullptr, 0), bytes.data() + 12, 4 + 13);
        for (int i = 0; i < 4; ++i)
            bytes[8 + 8 + 13 + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
    };
    std::vector<uint8_t> mended = file;
    mendChecksum(mended);
    ASSERT_EQ(mended, file);
    Pixmap p;
    ASSERT_TRUE(decodeBytes(p, file));
    const size_t colourType = 8 + 4 + 4 + 9; // signature, length, "IHDR", width, height, depth
    ASSERT_EQ(file[colourType], PNG_COLOR_TYPE_GRAY);
    file[colourType] = PNG_COLOR_TYPE_RGB;
    mendChecksum(file);
    EXPECT_FALSE(decodeBytes(p, file));
    EXPECT_EQ(p.m_pixels, nullptr);
    EXPECT_EQ(p.m_width, 0);
}

TEST(PngDecoder, RefusesOversizedHeader)
{
    // A valid header declaring 20000 x 1 pixels, beyond any texture.
    PngPicture picture = makePngPicture(20000, 1, 8, PNG_COLOR_TYPE_GRAY, [](int, int) { return 0; });
    Pixmap p;
    EXPECT_FALSE(decodeBytes(p, encodePng(picture)));
    EXPECT_EQ(p.m_pixels, nullptr);
}

TEST(Pixmap, PitchesAndRefusedAllocations)
{
    EXPECT_EQ(pixmapPitch(Pixmap::Bits1, 33), 8);
    EXPECT_EQ(pixmapPitch(Pixmap::Index8, 5), 8);
    EXPECT_EQ(pixmapPitch(Pixmap::GrayAlpha, 3), 8);
    EXPECT_EQ(pixmapPitch(Pixmap::Rgb, 101), 304);
    EXPECT_EQ(pixmapPitch(Pixmap::Rgba, 100), 400);
    EXPECT_EQ(pixmapPitch(5, 10), -1);

    Pixmap p;
    EXPECT_FALSE(p.allocate(5, 4, 4));
    EXPECT_FALSE(p.allocate(Pixmap::Rgba, 0, 4));
    EXPECT_FALSE(p.allocate(Pixmap::Rgba, 0x7FFFFFFF, 4));
    EXPECT_FALSE(p.allocate(Pixmap::Rgba, 100000, 100000));
    EXPECT_FALSE(p.allocate(Pixmap::Index8, 0x7FFFFFF0, 0x7FFFFFFF)); // both sides at the limit
    EXPECT_EQ(p.m_pixels, nullptr);
    ASSERT_TRUE(p.allocate(Pixmap::Index8, 3, 2));
    // The palette follows the rows in the same block.
    EXPECT_EQ(p.m_palette, p.m_pixels + 8);
}

} // namespace
