#include "foundation/Adler32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

// The sums are folded in blocks of up to 5552 bytes and 16- or 32-byte steps:
// lengths on and around those edges, from several starting values, must give
// zlib's value in every variant. Bytes of 0xFF are the worst case for the
// sums' overflow.
TEST(Adler32, GivesZlibsValueForEveryLengthAndStart) {
    std::vector<unsigned char> noise(3 * 5552 + 40);
    uint32_t state = 77;
    for (unsigned char& byte : noise) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<unsigned char>(state >> 24);
    }
    std::vector<unsigned char> ones(noise.size(), 0xFF);
    const size_t lengths[] = {0, 1, 15, 16, 17, 31, 32, 33, 63, 5535, 5536, 5551, 5552, 5553, 5568, 2 * 5552 + 7,
                             noise.size()};
    const uint32_t starts[] = {1, 0, 0xFFF0FFF0, 0x00010000, 0x8000FFF0};
    for (const Adler32Function* variant = adler32Variants(); *variant; ++variant) {
        for (const auto* bytes : {&noise, &ones}) {
            for (size_t length : lengths) {
                for (uint32_t start : starts) {
                    SCOPED_TRACE("variant " + std::to_string(variant - adler32Variants()) + ", " +
                                 std::to_string(length) + " bytes from " + std::to_string(start));
                    const auto expected =
                        static_cast<uint32_t>(adler32(start, bytes->data(), static_cast<uInt>(length)));
                    EXPECT_EQ((*variant)(start, bytes->data(), length), expected);
                    EXPECT_EQ(adler32Update(start, bytes->data(), length), expected);
                }
            }
        }
    }
}

TEST(Adler32, PiecesAddUpToTheWhole) {
    const std::string text(20000, 'v');
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    uint32_t pieces = 1;
    for (size_t at = 0, piece = 1; at < text.size(); at += piece, piece = piece * 3 + 1)
        pieces = adler32Update(pieces, bytes + at, std::min(piece, text.size() - at));
    EXPECT_EQ(pieces, adler32Update(1, bytes, text.size()));
}
