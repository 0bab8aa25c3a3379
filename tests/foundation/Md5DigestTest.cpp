/*
 * Checks Md5Digest against known digests in three ways: whole messages given as null-terminated
 * text or with an explicit length, the same bytes fed in pieces through update, and the state
 * after the digest is taken. In that last state, later updates and invalid input must leave the
 * result unchanged.
 */
#include "foundation/Md5Digest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The test suite of RFC 1321.
const char* const kSuite[][2] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(Md5Digest, Rfc1321Suite)
{
    for (auto& c : kSuite) {
        SCOPED_TRACE(c[0]);
        // A length of 0 makes the constructor take the text up to its terminating null, so each
        // row is expected to give the same digest both ways.
        Md5Digest byText(c[0], 0);
        EXPECT_STREQ(c[1], byText.hexDigest());
        Md5Digest byLength(c[0], static_cast<int32_t>(std::string(c[0]).size()));
        EXPECT_STREQ(c[1], byLength.hexDigest());
    }
    // A digest with no input at all must equal the digest of the empty message.
    Md5Digest none;
    EXPECT_STREQ(kSuite[0][1], none.hexDigest());
}

TEST(Md5Digest, PiecesGiveTheDigestOfTheWhole)
{
    // Lengths around the 56-byte padding boundary and the 64-byte block.
    std::string message;
    for (int k = 0; k < 1000; ++k)
        message += static_cast<char>(k * 7 + k / 13);
    // 55 bytes leave room for MD5's padding byte and 8-byte length in the first 64-byte block,
    // while 56 pushes them into a second block. 119 and 120 repeat this for the second block.
    for (size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 1000u}) {
        std::string whole = message.substr(0, length);
        Md5Digest reference(whole.data(), static_cast<int32_t>(length));
        std::string expected = reference.hexDigest();
        for (size_t piece : {1u, 63u, 64u, 65u}) {
            SCOPED_TRACE(::testing::Message() << "length " << length << " piece " << piece);
            Md5Digest d;
            for (size_t at = 0; at < length; at += piece) {
                // The last piece is shorter when the length is not a multiple of the piece size:
                // length 65 in pieces of 63 gives updates of 63 and 2.
                size_t n = std::min(piece, length - at);
                d.update(whole.data() + at, static_cast<int32_t>(n));
            }
            EXPECT_EQ(expected, d.hexDigest());
        }
    }
    // A million 'a's, a known value beyond the RFC's suite.
    Md5Digest million;
    std::string block(1000, 'a');
    for (int k = 0; k < 1000; ++k)
        million.update(block.data(), 1000);
    EXPECT_STREQ("7707d6ae4e027c70eea2a935c2296f21", million.hexDigest());
}

TEST(Md5Digest, FinishedDigestIgnoresUpdates)
{
    Md5Digest d("abc", 3);
    // Taking the binary digest finishes it; bytes 0 and 15 are the first and last pairs of the hex
    // form checked below.
    const unsigned char* bytes = d.digest();
    EXPECT_EQ(0x90, bytes[0]);
    EXPECT_EQ(0x72, bytes[15]);
    EXPECT_TRUE(d.isFinished());
    d.update("more", 4);
    EXPECT_STREQ("900150983cd24fb0d6963f7d28e17f72", d.hexDigest());
    EXPECT_EQ(bytes, d.digest());
    EXPECT_EQ(32u, std::string(d.hexDigest()).size());

    Md5Digest guarded;
    // A null pointer and a negative length are both ignored, so the digest stays that of the empty
    // message.
    guarded.update(nullptr, 10);
    guarded.update("x", -3);
    EXPECT_STREQ(kSuite[0][1], guarded.hexDigest());
}

} // namespace
