/*
 * Implements DES with lookup tables built once: SpTables folds each S-box and the permutation P
 * into one 64-entry table per group. The initial and final permutations are done by delta swaps on
 * the two 32-bit halves. The key schedule lays out each subkey as the two words that feistel
 * combines with rotated copies of the right half. ECB runs take four blocks at a time and finish
 * the rest singly, and the hex helpers convert between bytes and upper-case digit text.
 */
#include "foundation/DesCipher.h"

#include <algorithm>
#include <cstring>

#include "foundation/TextScan.h"

namespace {

// Tables of the standard; positions are 1-based, bit 1 the most significant.
const uint8_t kPc1[56] = {
    57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
    10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
    63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
    14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4,
};

const uint8_t kPc2[48] = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10,
    23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48,
    44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32,
};

// These are the left rotations of C and D for each round; they add up to 28, so after round 16
// both halves are back where PC-1 left them.
const uint8_t kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

const uint8_t kP[32] = {
    16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
    2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25,
};

const uint8_t kSBoxes[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0, 7,
     0,  15, 7,  4, 14, 2,  13, 1,  10, 6,  12, 11, 9,  5,  3, 8,
     4,  1,  14, 8, 13, 6,  2,  11, 15, 12, 9,  7,  3,  10, 5, 0,
     15, 12, 8,  2, 4,  9,  1,  7,  5,  11, 3,  14, 10, 0,  6, 13},
    {15, 1,  8,  14, 6,  11, 3,  4,  9,  7, 2,  13, 12, 0, 5,  10,
     3,  13, 4,  7,  15, 2,  8,  14, 12, 0, 1,  10, 6,  9, 11, 5,
     0,  14, 7,  11, 10, 4,  13, 1,  5,  8, 12, 6,  9,  3, 2,  15,
     13, 8,  10, 1,  3,  15, 4,  2,  11, 6, 7,  12, 0,  5, 14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8,
     13, 7,  0,  9,  3, 4,  6,  10, 2,  8,  5,  14, 12, 11, 15, 1,
     13, 6,  4,  9,  8, 15, 3,  0,  11, 1,  2,  12, 5,  10, 14, 7,
     1,  10, 13, 0,  6, 9,  8,  7,  4,  15, 14, 3,  11, 5,  2,  12},
    {7,  13, 14, 3, 0,  6,  9,  10, 1,  2, 8, 5,  11, 12, 4,  15,
     13, 8,  11, 5, 6,  15, 0,  3,  4,  7, 2, 12, 1,  10, 14, 9,
     10, 6,  9,  0, 12, 11, 7,  13, 15, 1, 3, 14, 5,  2,  8,  4,
     3,  15, 0,  6, 10, 1,  13, 8,  9,  4, 5, 11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6,  8,  5,  3,  15, 13, 0, 14, 9,
     14, 11, 2,  12, 4,  7,  13, 1,  5,  0,  15, 10, 3,  9, 8,  6,
     4,  2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,  6,  3, 0,  14,
     11, 8,  12, 7,  1,  14, 2,  13, 6,  15, 0,  9,  10, 4, 5,  3},
    {12, 1,  10, 15, 9, 2,  6,  8,  0,  13, 3,  4,  14, 7,  5,  11,
     10, 15, 4,  2,  7, 12, 9,  5,  6,  1,  13, 14, 0,  11, 3,  8,
     9,  14, 15, 5,  2, 8,  12, 3,  7,  0,  4,  10, 1,  13, 11, 6,
     4,  3,  2,  12, 9, 5,  15, 10, 11, 14, 1,  7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0, 8,  13, 3,  12, 9, 7,  5,  10, 6, 1,
     13, 0,  11, 7,  4,  9, 1,  10, 14, 3,  5, 12, 2,  15, 8, 6,
     1,  4,  11, 13, 12, 3, 7,  14, 10, 15, 6, 8,  0,  5,  9, 2,
     6,  11, 13, 8,  1,  4, 10, 7,  9,  5,  0, 15, 14, 2,  3, 12},
    {13, 2,  8,  4, 6,  15, 11, 1,  10, 9,  3,  14, 5,  0,  12, 7,
     1,  15, 13, 8, 10, 3,  7,  4,  12, 5,  6,  11, 0,  14, 9,  2,
     7,  11, 4,  1, 9,  12, 14, 2,  0,  6,  10, 13, 15, 3,  5,  8,
     2,  1,  14, 7, 4,  10, 8,  13, 15, 12, 9,  0,  3,  5,  6,  11},
};

// S-box g followed by the permutation P, indexed by the 6 expanded bits of
// group g (first bit most significant).
struct SpTables {
    uint32_t sp[8][64];

    SpTables()
    {
        for (int g = 0; g < 8; ++g) {
            for (int v = 0; v < 64; ++v) {
                // The outer two of the six bits pick the row and the middle four pick the column;
                // for v = 33 (100001), row is 3 and col is 0.
                const int row = ((v >> 4) & 2) | (v & 1);
                const int col = (v >> 1) & 0xF;
                // The 4-bit result sits in group g's nibble of the 32-bit S-box output: g = 0 in
                // the top nibble (shift 28), g = 7 in the bottom one.
                const uint32_t s = uint32_t(kSBoxes[g][row * 16 + col]) << (28 - 4 * g);
                uint32_t out = 0;
                // Output bit j + 1 of P is input bit kP[j], both counted from the most significant
                // bit.
                for (int j = 0; j < 32; ++j) {
                    if (s & (0x80000000u >> (kP[j] - 1)))
                        out |= 0x80000000u >> j;
                }
                sp[g][v] = out;
            }
        }
    }
};

const SpTables& spTables()
{
    // Built on first use; C++ makes this initialization happen once even with several threads.
    static const SpTables tables;
    return tables;
}

inline uint32_t rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
inline uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

inline uint32_t loadBig(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

inline void storeBig(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// Exchanges the bits of b under mask with the bits of a under mask << n.
inline void deltaSwap(uint32_t& a, uint32_t& b, int n, uint32_t mask)
{
    // t marks where the two selected bit sets differ, so xoring it into both exchanges them;
    // applying the same swap twice restores a and b.
    const uint32_t t = ((a >> n) ^ b) & mask;
    b ^= t;
    a ^= t << n;
}

inline void initialPermutation(uint32_t& l, uint32_t& r)
{
    deltaSwap(l, r, 4, 0x0F0F0F0Fu);
    deltaSwap(l, r, 16, 0x0000FFFFu);
    deltaSwap(r, l, 2, 0x33333333u);
    deltaSwap(r, l, 8, 0x00FF00FFu);
    deltaSwap(l, r, 1, 0x55555555u);
}

// These are the swaps of initialPermutation in reverse order; each one undoes itself, so this is
// its inverse.
inline void finalPermutation(uint32_t& l, uint32_t& r)
{
    deltaSwap(l, r, 1, 0x55555555u);
    deltaSwap(r, l, 8, 0x00FF00FFu);
    deltaSwap(r, l, 2, 0x33333333u);
    deltaSwap(l, r, 16, 0x0000FFFFu);
    deltaSwap(l, r, 4, 0x0F0F0F0Fu);
}

// The round function: expansion, key mixing, S-boxes and P. The first key
// word holds groups 7, 5, 3, 1 and the second groups 6, 4, 2, 0, at bit
// offsets 0, 8, 16, 24, matching the two rotations of r.
inline uint32_t feistel(const SpTables& t, uint32_t r, uint32_t ka, uint32_t kb)
{
    // The expansion comes from two rotations. With a = rotl(r, 1), a & 0x3F holds bits 28 to 32
    // and 1 of r (group 7), and a >> 8 holds bits 20 to 25 (group 5); b = rotr(r, 3) holds bits 24
    // to 29 (group 6) in its low byte.
    const uint32_t a = rotl(r, 1) ^ ka;
    const uint32_t b = rotr(r, 3) ^ kb;
    // P is a permutation, so the eight entries set disjoint bits and OR combines them as XOR
    // would.
    return t.sp[7][a & 0x3F] | t.sp[5][(a >> 8) & 0x3F] | t.sp[3][(a >> 16) & 0x3F] |
           t.sp[1][(a >> 24) & 0x3F] | t.sp[6][b & 0x3F] | t.sp[4][(b >> 8) & 0x3F] |
           t.sp[2][(b >> 16) & 0x3F] | t.sp[0][(b >> 24) & 0x3F];
}

// N consecutive blocks at once: their rounds are independent, so the
// processor overlaps them instead of waiting on one block's chain of
// lookups.
template <bool Decrypt, int N>
inline void cryptBlocks(const SpTables& t, const uint32_t* k, uint8_t* blocks)
{
    uint32_t l[N];
    uint32_t r[N];
    for (int j = 0; j < N; ++j) {
        l[j] = loadBig(blocks + 8 * j);
        r[j] = loadBig(blocks + 8 * j + 4);
        initialPermutation(l[j], r[j]);
    }
    // Two rounds per pass let l and r take turns without exchanging halves. Deciphering walks the
    // subkeys backward, so its first pass uses rounds 15 and 14 (0-based).
    for (int i = 0; i < 16; i += 2) {
        const int a = Decrypt ? 15 - i : i;
        const int b = Decrypt ? 14 - i : i + 1;
        for (int j = 0; j < N; ++j)
            l[j] ^= feistel(t, r[j], k[2 * a], k[2 * a + 1]);
        for (int j = 0; j < N; ++j)
            r[j] ^= feistel(t, l[j], k[2 * b], k[2 * b + 1]);
    }
    for (int j = 0; j < N; ++j) {
        // The halves leave the last round exchanged.
        finalPermutation(r[j], l[j]);
        storeBig(blocks + 8 * j, r[j]);
        storeBig(blocks + 8 * j + 4, l[j]);
    }
}

template <bool Decrypt>
inline void cryptBlock(const SpTables& t, const uint32_t* k, uint8_t* block)
{
    cryptBlocks<Decrypt, 1>(t, k, block);
}

constexpr int32_t kInterleaved = 4;

template <bool Decrypt>
void cryptECB(const DesSubkeys& subkeys, uint8_t* data, int32_t count)
{
    const SpTables& t = spTables();
    int32_t i = 0;
    // With count 10, two batches of four cover blocks 0 to 7, and blocks 8 and 9 go singly; a
    // count of 0 or below does nothing.
    for (; i + kInterleaved <= count; i += kInterleaved)
        cryptBlocks<Decrypt, kInterleaved>(t, subkeys.words, data + 8 * i);
    for (; i < count; ++i)
        cryptBlock<Decrypt>(t, subkeys.words, data + 8 * i);
}

// Bit pos (1-based, bit 1 the most significant) of a big-endian bit string.
inline int bitAt(const uint8_t* bits, int pos)
{
    // pos 1 is the top bit of byte 0, and pos 9 is the top bit of byte 1.
    return (bits[(pos - 1) >> 3] >> (7 - ((pos - 1) & 7))) & 1;
}

} // namespace

void desKeySchedule(DesSubkeys& subkeys, const uint8_t key[8])
{
    uint32_t c = 0;
    uint32_t d = 0;
    // C takes the bits named by PC-1's first 28 entries and D takes the rest, with the first bit
    // taken ending up most significant.
    for (int i = 0; i < 28; ++i) {
        c = (c << 1) | uint32_t(bitAt(key, kPc1[i]));
        d = (d << 1) | uint32_t(bitAt(key, kPc1[28 + i]));
    }
    for (int round = 0; round < 16; ++round) {
        for (int s = 0; s < kShifts[round]; ++s) {
            c = ((c << 1) | (c >> 27)) & 0x0FFFFFFFu;
            d = ((d << 1) | (d >> 27)) & 0x0FFFFFFFu;
        }
        uint8_t cd[7];
        // C and D form 56 bits, packed big-endian into 7 bytes so that bitAt can read them at
        // PC-2's positions 1 to 56; byte 0 is bits 48 to 55 of both.
        const uint64_t both = (uint64_t(c) << 28) | d;
        for (int i = 0; i < 7; ++i)
            cd[i] = uint8_t(both >> (48 - 8 * i));
        uint8_t groups[8] = {};
        for (int i = 0; i < 48; ++i)
            groups[i / 6] = uint8_t((groups[i / 6] << 1) | bitAt(cd, kPc2[i]));
        subkeys.words[2 * round] = uint32_t(groups[7]) | uint32_t(groups[5]) << 8 |
                                   uint32_t(groups[3]) << 16 | uint32_t(groups[1]) << 24;
        subkeys.words[2 * round + 1] = uint32_t(groups[6]) | uint32_t(groups[4]) << 8 |
                                       uint32_t(groups[2]) << 16 | uint32_t(groups[0]) << 24;
    }
}

void desEncryptBlock(const DesSubkeys& subkeys, uint8_t block[8])
{
    cryptBlock<false>(spTables(), subkeys.words, block);
}

void desDecryptBlock(const DesSubkeys& subkeys, uint8_t block[8])
{
    cryptBlock<true>(spTables(), subkeys.words, block);
}

void desEncryptBlocks(const DesSubkeys& subkeys, uint8_t* data, int32_t count)
{
    cryptECB<false>(subkeys, data, count);
}

void desDecryptBlocks(const DesSubkeys& subkeys, uint8_t* data, int32_t count)
{
    cryptECB<true>(subkeys, data, count);
}

// n = 3 gives 8: six digits, the NUL and one byte to spare.
int32_t hexTextSize(int32_t n) { return 2 * n + 2; }

int32_t hexDataSize(int32_t n) { return n / 2 + 2; }

int32_t bytesToHex(char* text, const uint8_t* bytes, int32_t n)
{
    static const char kDigits[] = "0123456789ABCDEF";
    // A negative count converts nothing but still writes the NUL at text[0].
    if (n < 0)
        n = 0;
    for (int32_t i = 0; i < n; ++i) {
        text[2 * i] = kDigits[bytes[i] >> 4];
        text[2 * i + 1] = kDigits[bytes[i] & 0xF];
    }
    text[2 * n] = '\0';
    return 2 * n;
}

namespace {

// A character that is no hex digit counts as 0.
int digitOrZero(char c)
{
    return std::max(0, hexDigitValue(c));
}

} // namespace

int32_t hexToBytes(uint8_t* bytes, const char* text, int32_t n)
{
    // bytes must hold at least one byte even here, for the NUL.
    if (n <= 0) {
        bytes[0] = 0;
        return 0;
    }
    // For n = 5, count is 3; the third byte takes text[4] as its high half and 0 as its low half.
    const int32_t count = (n + 1) / 2;
    for (int32_t i = 0; i < count; ++i) {
        const int high = digitOrZero(text[2 * i]);
        const int low = 2 * i + 1 < n ? digitOrZero(text[2 * i + 1]) : 0;
        bytes[i] = uint8_t(high << 4 | low);
    }
    // count + 1 never exceeds hexDataSize(n) = n / 2 + 2.
    bytes[count] = 0;
    return count;
}
