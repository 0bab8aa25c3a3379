/*
 * Exercises the DES block cipher and the enciphered container built on it, writing through
 * O_DES_IO into an in-memory SBufIO and reading back through I_DES_IO. The cipher tests check
 * known answers, indifference to parity bits, round trips, and batched blocks against single ones.
 * The container tests pin the layout: each block has a little-endian length L that counts its
 * 8-byte header plus payload, then a zero word, then the payload padded with zeros to a multiple
 * of 8 and enciphered, with L at most 65536. They also cover piecewise I/O, finishing, failing
 * inner writes, damaged input and a missing key.
 */
#include "foundation/DesCipher.h"
#include "foundation/DesIO.h"
#include "foundation/SBufIO.h"

#include "support/HexBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The key of the first known-answer case below, used by every container test.
const uint8_t kKey[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};

// Deterministic filler bytes; the i >> 8 term shifts the pattern every 256 bytes, so consecutive
// 256-byte stretches differ and a misplaced block would show.
std::vector<uint8_t> pattern(size_t n)
{
    std::vector<uint8_t> data(n);
    for (size_t i = 0; i < n; ++i)
        data[i] = uint8_t((i * 131u + (i >> 8)) & 0xFF);
    return data;
}

// The container bytes of data written in one call and finished.
std::vector<uint8_t> encipher(const std::vector<uint8_t>& data, const uint8_t* key = kKey)
{
    SBufIO out;
    {
        // The inner scope destroys the writer before its bytes are copied out, so anything its
        // destructor adds is included.
        O_DES_IO des(&out, key);
        EXPECT_EQ(des.write(data.data(), int32_t(data.size())), int32_t(data.size()));
        des.finish();
        EXPECT_TRUE(des.isOpen());
    }
    return std::vector<uint8_t>(out.data(), out.data() + out.size());
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}

// Reads piece bytes at a time until read returns zero or a negative count; small pieces such as 7
// make reads straddle the 8-byte groups and the block headers.
std::vector<uint8_t> readAll(BasicIO& in, int32_t piece)
{
    std::vector<uint8_t> got;
    std::vector<uint8_t> buffer(static_cast<size_t>(piece));
    for (;;) {
        const int32_t n = in.read(buffer.data(), piece);
        if (n <= 0)
            break;
        got.insert(got.end(), buffer.begin(), buffer.begin() + n);
    }
    return got;
}

} // namespace

TEST(DesCipher, KnownAnswersAndInverse)
{
    struct Case {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Case cases[] = {
        {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
        {"0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},
        {"0101010101010101", "0000000000000001", "166B40B44ABA4BD6"},
        {"8001010101010101", "0000000000000000", "95A8D72813DAA94D"},
        {"0E329232EA6D0D73", "8787878787878787", "0000000000000000"},
    };
    // Each case must encipher to the expected block, and deciphering the result in place must give
    // the plaintext back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        DesSubkeys subkeys;
        desKeySchedule(subkeys, hexBytes(c.key).data());
        std::vector<uint8_t> block = hexBytes(c.plain);
        desEncryptBlock(subkeys, block.data());
        EXPECT_EQ(bytesHex(block.data(), 8), c.cipher);
        desDecryptBlock(subkeys, block.data());
        EXPECT_EQ(bytesHex(block.data(), 8), c.plain);
    }
}

TEST(DesCipher, ParityBitsDoNotChangeTheKey)
{
    DesSubkeys a;
    DesSubkeys b;
    const uint8_t key[8] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
    uint8_t flipped[8];
    // Flipping the lowest bit of every key byte touches only the parity bits, so both schedules
    // must be byte-for-byte equal.
    for (int i = 0; i < 8; ++i)
        flipped[i] = uint8_t(key[i] ^ 1);
    desKeySchedule(a, key);
    desKeySchedule(b, flipped);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

TEST(DesCipher, DecryptUndoesEncryptForManyKeys)
{
    uint32_t seed = 12345;
    // A fixed-seed linear congruential generator that returns bits 16 to 23 of its state, so the
    // 200 keys and blocks are the same on every run.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return uint8_t(seed >> 16);
    };
    for (int round = 0; round < 200; ++round) {
        uint8_t key[8];
        uint8_t block[8];
        uint8_t original[8];
        for (int i = 0; i < 8; ++i) {
            key[i] = next();
            block[i] = original[i] = next();
        }
        DesSubkeys subkeys;
        desKeySchedule(subkeys, key);
        desEncryptBlock(subkeys, block);
        EXPECT_NE(std::memcmp(block, original, 8), 0);
        desDecryptBlock(subkeys, block);
        ASSERT_EQ(std::memcmp(block, original, 8), 0) << "round " << round;
    }
}

// Runs of blocks are enciphered several at a time: every length, and every
// block of it, must come out as it does alone.
TEST(DesCipher, RunsOfBlocksMatchSingleBlocks)
{
    DesSubkeys subkeys;
    desKeySchedule(subkeys, hexBytes("133457799BBCDFF1").data());
    std::vector<uint8_t> plain(8 * 11);
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = uint8_t(i * 29 + 7);
    // Counts from 0 to 11 cover an empty run and runs of every length up to eleven blocks.
    for (int32_t count = 0; count <= 11; ++count) {
        SCOPED_TRACE(count);
        std::vector<uint8_t> run(plain.begin(), plain.begin() + 8 * count);
        std::vector<uint8_t> single = run;
        desEncryptBlocks(subkeys, run.data(), count);
        for (int32_t i = 0; i < count; ++i)
            desEncryptBlock(subkeys, single.data() + 8 * i);
        EXPECT_EQ(run, single);
        desDecryptBlocks(subkeys, run.data(), count);
        EXPECT_TRUE(std::equal(run.begin(), run.end(), plain.begin()));
    }
}

TEST(HexText, Conversions)
{
    const uint8_t two[2] = {0x0A, 0xFF};
    char text[8];
    // Two bytes give four uppercase digits plus a terminating NUL, which the STREQ relies on.
    EXPECT_EQ(bytesToHex(text, two, 2), 4);
    EXPECT_STREQ(text, "0AFF");

    struct Case {
        const char* text;
        int32_t n;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"0afF", 4, {0x0A, 0xFF}},
        {"ABC", 3, {0xAB, 0xC0}},
        {"zz1G", 4, {0x00, 0x10}},  // anything but a digit counts as 0
        {"ABCD", 2, {0xAB}},        // only the first n characters
        {"", 0, {}},
        {"AB", -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        uint8_t out[8];
        // Filling with 0x55 first proves that the NUL checked below was written by hexToBytes and
        // not left in the buffer.
        std::memset(out, 0x55, sizeof out);
        // In every case n characters give (n + 1) / 2 bytes, so "ABC" gives 2 bytes with the odd
        // last digit as a high nibble, and a negative n gives none.
        const int32_t count = hexToBytes(out, c.text, c.n);
        ASSERT_EQ(count, int32_t(c.bytes.size()));
        EXPECT_EQ(std::vector<uint8_t>(out, out + count), c.bytes);
        EXPECT_EQ(out[count], 0) << "a NUL follows the bytes";
    }
}

TEST(DesContainer, HandWrittenGoldenBlock)
{
    // "Hola" under key 133457799BBCDFF1: L = 12, zero word, then the payload
    // padded to 8 bytes and enciphered.
    const std::vector<uint8_t> expected = hexBytes("0C000000000000005144842ED3F9083F");
    const std::string text = "Hola";
    EXPECT_EQ(encipher(std::vector<uint8_t>(text.begin(), text.end())), expected);

    std::vector<uint8_t> stored = expected;
    SBufIO in(stored.data(), int32_t(stored.size()));
    I_DES_IO des(&in, kKey);
    // The reader uses L = 12 to drop the four padding bytes, so it returns exactly the four
    // payload bytes.
    EXPECT_EQ(readAll(des, 64), std::vector<uint8_t>(text.begin(), text.end()));
}

TEST(DesContainer, BlockLayoutBySize)
{
    struct Case {
        size_t payload;
        size_t stored;
        std::vector<uint32_t> lengths;  // L of each block
    };
    // A block carries at most 65536 - 8 = 65528 payload bytes, so 65529 bytes spill one byte into
    // a second block with L = 9, stored as 8 + 8 bytes.
    const Case cases[] = {
        {0, 8, {8}},
        {1, 16, {9}},
        {10, 24, {18}},
        {65528, 65536, {65536}},
        {65529, 65536 + 16, {65536, 9}},
        {2 * 65528, 2 * 65536, {65536, 65536}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        const std::vector<uint8_t> data = pattern(c.payload);
        const std::vector<uint8_t> stored = encipher(data);
        ASSERT_EQ(stored.size(), c.stored);
        size_t at = 0;
        for (uint32_t length : c.lengths) {
            EXPECT_EQ(le32(stored, at), length);
            EXPECT_EQ(le32(stored, at + 4), 0u);
            // Steps over a block by rounding L up to a multiple of 8, e.g. L = 18 becomes 24,
            // which lands on the next header.
            at += (length + 7) & ~7u;
        }
        EXPECT_EQ(at, stored.size());

        std::vector<uint8_t> copy = stored;
        SBufIO in(copy.data(), int32_t(copy.size()));
        I_DES_IO des(&in, kKey);
        EXPECT_EQ(readAll(des, 100000), data);
        uint8_t byte;
        EXPECT_EQ(des.read(&byte, 1), 0) << "ended containers stay ended";
    }
}

TEST(DesContainer, PaddingIsEncipheredZeros)
{
    const std::vector<uint8_t> data = pattern(10);
    std::vector<uint8_t> stored = encipher(data);
    DesSubkeys subkeys;
    desKeySchedule(subkeys, kKey);
    // Deciphers in place the two 8-byte groups after the header; with L = 18 they hold 10 payload
    // bytes and 6 padding bytes.
    desDecryptBlocks(subkeys, stored.data() + 8, 2);
    EXPECT_EQ(std::vector<uint8_t>(stored.begin() + 8, stored.begin() + 18), data);
    EXPECT_EQ(std::vector<uint8_t>(stored.begin() + 18, stored.end()), std::vector<uint8_t>(6, 0));
}

// Writing in 7-byte pieces across three full blocks plus 1000 bytes must give the same bytes as a
// single write, so the block boundaries depend only on the total written; reading in 7-byte pieces
// must restore the data.
TEST(DesContainer, PiecewiseWritesAndReadsMatchWholeOnes)
{
    const std::vector<uint8_t> data = pattern(3 * 65528 + 1000);
    SBufIO out;
    {
        O_DES_IO des(&out, kKey);
        for (size_t at = 0; at < data.size(); at += 7) {
            const int32_t n = int32_t(std::min<size_t>(7, data.size() - at));
            ASSERT_EQ(des.write(data.data() + at, n), n);
        }
        des.finish();
    }
    std::vector<uint8_t> stored(out.data(), out.data() + out.size());
    EXPECT_EQ(stored, encipher(data));

    SBufIO in(stored.data(), int32_t(stored.size()));
    I_DES_IO des(&in, kKey);
    EXPECT_EQ(readAll(des, 7), data);
}

TEST(DesContainer, DestructorFinishesAndFinishActsOnce)
{
    const std::vector<uint8_t> data = pattern(10);
    SBufIO forgotten;
    {
        O_DES_IO des(&forgotten, kKey);
        des.write(data.data(), int32_t(data.size()));
    }
    // The destructor finished the stream: 10 bytes give L = 18, stored in 8 + 16 = 24 bytes.
    EXPECT_EQ(forgotten.size(), 24);

    SBufIO never;
    {
        O_DES_IO des(&never, kKey);
        // Unlike encipher on an empty vector, which calls write with zero bytes and gets an 8-byte
        // block, write is never called here.
        des.finish();
    }
    EXPECT_EQ(never.size(), 0) << "a stream never written gives no block";

    SBufIO twice;
    {
        O_DES_IO des(&twice, kKey);
        des.write(data.data(), int32_t(data.size()));
        des.finish();
        // A second finish must add nothing, and the size check after the scope shows that the
        // destructor adds no further block either.
        des.finish();
        EXPECT_EQ(des.write(data.data(), 3), 0) << "nothing is taken after finish";
    }
    EXPECT_EQ(twice.size(), 24);
}

TEST(DesContainer, FailedInnerWritesAreReported)
{
    const std::vector<uint8_t> data = pattern(80000);
    {
        // The first full block does not fit: nothing of the call went out.
        std::vector<uint8_t> room(100);
        SBufIO small(room.data(), int32_t(room.size()));
        O_DES_IO des(&small, kKey);
        // 70000 bytes fill one 65528-byte payload whose 65536-byte block cannot fit in 100 bytes,
        // so the write reports 0 and the writer stays closed.
        EXPECT_EQ(des.write(data.data(), 70000), 0);
        EXPECT_FALSE(des.isOpen());
        EXPECT_EQ(des.write(data.data(), 5), 0);
    }
    {
        // The last block fails in finish.
        std::vector<uint8_t> room(20);
        SBufIO small(room.data(), int32_t(room.size()));
        O_DES_IO des(&small, kKey);
        EXPECT_EQ(des.write(data.data(), 10), 10);
        des.finish();
        EXPECT_FALSE(des.isOpen());
    }
    {
        // Bytes of the call that went out in an earlier full block count.
        std::vector<uint8_t> room(65536 + 8);
        SBufIO small(room.data(), int32_t(room.size()));
        O_DES_IO des(&small, kKey);
        EXPECT_EQ(des.write(data.data(), 60000), 60000);
        // 60000 bytes are held, and the next 5528 complete the first block, whose 65536 bytes fit;
        // the following full block then finds only 8 bytes of room, so 5528 is reported.
        EXPECT_EQ(des.write(data.data(), 80000), 5528);
        EXPECT_FALSE(des.isOpen());
    }
}

TEST(DesContainer, DamagedContainersEndCleanly)
{
    const std::vector<uint8_t> data = pattern(100);
    const std::vector<uint8_t> stored = encipher(data);  // one block, L = 108, 112 bytes

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<uint8_t> delivered;
    };
    std::vector<uint8_t> lengthTooSmall = stored;
    lengthTooSmall[0] = 7;
    std::vector<uint8_t> lengthTooLarge = stored;
    lengthTooLarge[0] = 1;
    lengthTooLarge[2] = 1;  // 65537
    const Case cases[] = {
        {"empty", {}, {}},
        {"short header", std::vector<uint8_t>(stored.begin(), stored.begin() + 5), {}},
        {"L below 8", lengthTooSmall, {}},
        {"L above 65536", lengthTooLarge, {}},
        // 8 + 43 bytes: five whole groups arrived.
        {"cut block", std::vector<uint8_t>(stored.begin(), stored.begin() + 51),
         std::vector<uint8_t>(data.begin(), data.begin() + 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = c.bytes;
        // An empty case passes a null pointer instead of data() of an empty vector.
        SBufIO in(bytes.empty() ? nullptr : bytes.data(), int32_t(bytes.size()));
        I_DES_IO des(&in, kKey);
        // Every damaged input ends the stream: readAll stops at the first non-positive read, and a
        // cut block delivers only its whole groups.
        EXPECT_EQ(readAll(des, 64), c.delivered);
    }
}

TEST(DesContainer, WithoutKeyNothingPasses)
{
    const std::vector<uint8_t> data = pattern(10);
    SBufIO out;
    // A null key leaves both ends closed: the writer takes nothing and puts nothing out even after
    // finish, and the reader returns nothing from a valid container.
    O_DES_IO writer(&out, nullptr);
    EXPECT_FALSE(writer.isOpen());
    EXPECT_EQ(writer.write(data.data(), 10), 0);
    writer.finish();
    EXPECT_EQ(out.size(), 0);

    std::vector<uint8_t> stored = encipher(data);
    SBufIO in(stored.data(), int32_t(stored.size()));
    I_DES_IO reader(&in, nullptr);
    EXPECT_FALSE(reader.isOpen());
    uint8_t buffer[16];
    EXPECT_EQ(reader.read(buffer, 16), 0);
}
