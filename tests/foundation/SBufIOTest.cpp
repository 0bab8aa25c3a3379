/*
 * Tests SBufIO, a byte stream over either a caller's fixed block or a block of its own that grows.
 * Writes into a fixed block stop at its end. An owned block grows to the needed size plus 256
 * bytes of slack, and size counts only bytes written, never reserved or slack space. Seeks may
 * reach the end but not pass it, and a refused seek returns -1 and leaves the position unchanged.
 */
#include "foundation/SBufIO.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

TEST(SBufIO, ExternalBlockTakesOnlyWhatFits) {
    char block[4] = {'a', 'b', 'c', 'd'};
    SBufIO io(block, 4);
    ASSERT_EQ(io.seek(2, 0), 2);
    // From position 2 only two bytes fit, so a 5-byte write stores 2.
    EXPECT_EQ(io.write("12345", 5), 2);
    EXPECT_EQ(std::string(block, 4), "ab12");
    EXPECT_EQ(io.write("x", 1), 0);
    EXPECT_EQ(io.size(), 4);
    EXPECT_EQ(io.limit(), 4);
}

TEST(SBufIO, OwnedBlockGrowsByTheNeedPlusSlackAndHoldsOnlyWhatWasWritten) {
    SBufIO io;
    EXPECT_EQ(io.size(), 0);
    EXPECT_EQ(io.write("0123456789", 10), 10);
    // 10 bytes needed plus 256 of slack gives a limit of 266.
    EXPECT_EQ(io.limit(), 266);
    EXPECT_EQ(io.tell(), 10);
    EXPECT_EQ(io.size(), 10); // the slack is not content

    ASSERT_EQ(io.seek(0, 0), 0);
    char back[300];
    EXPECT_EQ(io.read(back, sizeof back), 10);
    EXPECT_EQ(std::string(back, 10), "0123456789");
    EXPECT_EQ(io.read(back, 1), 0);

    // 256 one-byte writes fit the slack; the next one grows the block again.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(io.write("z", 1), 1);
    EXPECT_EQ(io.limit(), 266);
    EXPECT_EQ(io.write("z", 1), 1);
    // Writing at position 266 needs 267 bytes, and 267 + 256 = 523.
    EXPECT_EQ(io.limit(), 267 + 256);
    EXPECT_EQ(io.size(), 267);
}

TEST(SBufIO, ReserveIsCapacityNotContent) {
    SBufIO io(nullptr, 0, 1000);
    EXPECT_EQ(io.size(), 0);
    char byte;
    EXPECT_EQ(io.read(&byte, 1), 0);
    EXPECT_EQ(io.write("abc", 3), 3);
    EXPECT_EQ(io.size(), 3);
}

TEST(SBufIO, PatchingBackAndSeekingToTheEndKeepsTheContent) {
    // The pattern of a writer that leaves a length to fill in later.
    SBufIO io;
    const uint32_t placeholder = 0xFFFFFFFFu;
    io.writeU32(&placeholder, 1);
    io.putString("payload");
    const int64_t end = io.tell();
    ASSERT_EQ(io.seek(0, 0), 0);
    const uint32_t length = 7;
    io.writeU32(&length, 1);
    EXPECT_EQ(io.seek(end, 0), end);
    EXPECT_EQ(io.size(), 11);
    io.putString("!");
    EXPECT_EQ(io.size(), 12);
    // The patched length shows as four bytes, low byte first, ahead of the payload and the
    // appended '!'.
    EXPECT_EQ(std::memcmp(io.data(), "\x07\x00\x00\x00payload!", 12), 0);
}

TEST(SBufIO, SeeksReachTheEndButNotBeyond) {
    struct Case {
        int64_t offset;
        int32_t whence;
        int64_t expected; // -1: refused, the position stays at 4
    };
    // Whence 0 counts from the start, 1 from the current position 4, and 2 from the end at 10.
    // Whence 3, targets outside 0..10 and offsets large enough to overflow are all refused.
    const Case cases[] = {
        {0, 0, 0},   {10, 0, 10}, {11, 0, -1}, {-1, 0, -1},       {0, 2, 10},
        {-3, 2, 7},  {1, 2, -1},  {3, 1, 7},   {6, 1, 10},        {-5, 1, -1},
        {0, 3, -1},  {-1, 1, 3},  {INT64_MAX, 1, -1}, {INT64_MIN, 2, -1},
    };
    for (const Case& c : cases) {
        SBufIO io;
        io.write("0123456789", 10);
        io.seek(4, 0);
        EXPECT_EQ(io.seek(c.offset, c.whence), c.expected) << c.offset << " whence " << c.whence;
        EXPECT_EQ(io.tell(), c.expected < 0 ? 4 : c.expected);
    }

    SBufIO never;
    // An empty buffer accepts only a seek to 0.
    EXPECT_EQ(never.seek(0, 0), 0);
    EXPECT_EQ(never.seek(1, 0), -1);

    char block[4] = {};
    SBufIO external(block, 4);
    // A fixed block can be sought to its end, where reads return nothing.
    EXPECT_EQ(external.seek(4, 0), 4);
    EXPECT_EQ(external.read(block, 1), 0);
    EXPECT_EQ(external.seek(5, 0), -1);
}
