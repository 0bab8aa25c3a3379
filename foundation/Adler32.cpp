#include "foundation/Adler32.h"

#include <zlib.h>

#include <algorithm>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

// AVX2 code is compiled for that target alone and run only where the
// processor has it.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VORLA_ADLER32_AVX2 1
#endif

namespace {

uint32_t adler32Zlib(uint32_t adler, const unsigned char* bytes, size_t n) {
    return static_cast<uint32_t>(adler32_z(adler, bytes, n));
}

#if defined(__SSE2__)

constexpr uint32_t kModulus = 65521;
// Bytes between two reductions at most (zlib's NMAX): the 32-bit lane sums
// of a block stay far from overflowing.
constexpr size_t kBlock = 5552;

// Over a block of n bytes c[0..n) the running sums become
//   a' = a + sum c[i]        b' = b + n a + sum (n - i) c[i]
// A block is taken in steps of k bytes: each step adds its bytes to `bytes`,
// its bytes weighted k..1 to `weighted`, and the bytes of the steps before
// it to `prefix`, which therefore counts k times.
struct BlockSums {
    uint32_t bytes;
    uint32_t prefix;
    uint32_t weighted;
};

// Folds the sums of blocks of whole steps into adler; bytes and n are left
// at the rest, less than one step.
template <size_t Step, BlockSums (*SumBlock)(const unsigned char*, size_t)>
uint32_t foldBlocks(uint32_t adler, const unsigned char*& bytes, size_t& n) {
    uint64_t a = adler & 0xFFFF;
    uint64_t b = adler >> 16;
    while (n >= Step) {
        const size_t block = std::min(n, kBlock) & ~(Step - 1);
        const BlockSums sums = SumBlock(bytes, block);
        b = (b + a * block + Step * uint64_t{sums.prefix} + sums.weighted) % kModulus;
        a = (a + sums.bytes) % kModulus;
        bytes += block;
        n -= block;
    }
    return static_cast<uint32_t>(b << 16 | a);
}

uint32_t sumLanes(__m128i v) {
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0x4E));
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0xB1));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(v));
}

BlockSums sumBlockSse2(const unsigned char* bytes, size_t block) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i firstWeights = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
    const __m128i lastWeights = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
    __m128i sums = zero;
    __m128i prefix = zero;
    __m128i weighted = zero;
    for (size_t i = 0; i < block; i += 16) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        prefix = _mm_add_epi32(prefix, sums);
        sums = _mm_add_epi32(sums, _mm_sad_epu8(c, zero));
        weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(c, zero), firstWeights));
        weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(c, zero), lastWeights));
    }
    return {sumLanes(sums), sumLanes(prefix), sumLanes(weighted)};
}

uint32_t adler32Sse2(uint32_t adler, const unsigned char* bytes, size_t n) {
    adler = foldBlocks<16, sumBlockSse2>(adler, bytes, n);
    uint32_t a = adler & 0xFFFF;
    uint32_t b = adler >> 16;
    for (; n > 0; --n) {
        a += *bytes++;
        b += a;
    }
    return (b % kModulus) << 16 | (a % kModulus);
}

#endif

#if VORLA_ADLER32_AVX2

__attribute__((target("avx2"))) uint32_t sumLanes(const __m256i& v) {
    return sumLanes(_mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)));
}

__attribute__((target("avx2"))) BlockSums sumBlockAvx2(const unsigned char* bytes, size_t block) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i weights = _mm256_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16,
                                             15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
    const __m256i ones = _mm256_set1_epi16(1);
    __m256i sums = zero;
    __m256i prefix = zero;
    __m256i weighted = zero;
    for (size_t i = 0; i < block; i += 32) {
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
        prefix = _mm256_add_epi32(prefix, sums);
        sums = _mm256_add_epi32(sums, _mm256_sad_epu8(c, zero));
        weighted = _mm256_add_epi32(weighted, _mm256_madd_epi16(_mm256_maddubs_epi16(c, weights), ones));
    }
    return {sumLanes(sums), sumLanes(prefix), sumLanes(weighted)};
}

uint32_t adler32Avx2(uint32_t adler, const unsigned char* bytes, size_t n) {
    adler = foldBlocks<32, sumBlockAvx2>(adler, bytes, n);
    return adler32Sse2(adler, bytes, n);
}

bool hasAvx2() {
    __builtin_cpu_init(); // may run before the runtime set the answers up
    return __builtin_cpu_supports("avx2");
}

#endif

const Adler32Function* variants() {
    static const Adler32Function list[] = {
#if VORLA_ADLER32_AVX2
        hasAvx2() ? adler32Avx2 : nullptr,
#endif
#if defined(__SSE2__)
        adler32Sse2,
#endif
        adler32Zlib,
        nullptr,
    };
    // AVX2 comes first: skipped where the processor lacks it.
    return list[0] ? list : list + 1;
}

} // namespace

uint32_t adler32Update(uint32_t adler, const unsigned char* bytes, size_t n) {
    static const Adler32Function best = variants()[0];
    return best(adler, bytes, n);
}

const Adler32Function* adler32Variants() { return variants(); }
