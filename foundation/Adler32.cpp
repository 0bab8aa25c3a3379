#include "foundation/Adler32.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#else
#include <zlib.h>
#endif

#include <algorithm>

#if defined(__SSE2__)

namespace {

constexpr uint32_t kModulus = 65521;
// Bytes between two reductions (zlib's NMAX, a multiple of 16): the 32-bit
// lane sums of a block stay far from overflowing.
constexpr size_t kBlock = 5552;

uint32_t sumLanes(__m128i v) {
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0x4E));
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0xB1));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(v));
}

} // namespace

// Over a block of n bytes c[0..n) the running sums become
//   a' = a + sum c[i]        b' = b + n a + sum (n - i) c[i]
// Each 16-byte step adds its bytes to the lane sums, its bytes weighted
// 16..1 to the weighted sum, and the sum of the steps before it, which is
// weighted 16 per step, to the prefix.
uint32_t adler32Update(uint32_t adler, const unsigned char* bytes, size_t n) {
    uint64_t a = adler & 0xFFFF;
    uint64_t b = adler >> 16;
    const __m128i zero = _mm_setzero_si128();
    const __m128i firstWeights = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
    const __m128i lastWeights = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
    while (n >= 16) {
        const size_t block = std::min(n, kBlock) & ~size_t{15};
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
        b = (b + a * block + 16 * uint64_t{sumLanes(prefix)} + sumLanes(weighted)) % kModulus;
        a = (a + sumLanes(sums)) % kModulus;
        bytes += block;
        n -= block;
    }
    for (; n > 0; --n) {
        a += *bytes++;
        b += a;
    }
    return static_cast<uint32_t>((b % kModulus) << 16 | (a % kModulus));
}

#else

uint32_t adler32Update(uint32_t adler, const unsigned char* bytes, size_t n) {
    return static_cast<uint32_t>(adler32_z(adler, bytes, n));
}

#endif
