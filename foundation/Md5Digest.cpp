/*
 * Computes MD5 digests in the incremental init, update and final style, with a class wrapper over
 * it. md5Update counts message bits in a two-word pair, gathers bytes in the context buffer and
 * hands each full 64-byte block to md5Transform. md5Final pads, appends the bit count, writes the
 * state words out and wipes the context. Md5Digest owns one context and forwards updates until
 * digest() or hexDigest() finishes it, then keeps the 16 bytes and their hex text for later calls.
 */
#include "foundation/Md5Digest.h"

#include <cstring>

#include "foundation/ByteOrder.h"

namespace {

// The shift amounts used in this file lie between 4 and 23, so neither shift here reaches 32,
// which would be undefined for a 32-bit value.
inline uint32_t rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// The four round functions in forms with fewer dependent operations.
inline uint32_t f(uint32_t x, uint32_t y, uint32_t z) { return z ^ (x & (y ^ z)); }
// The two terms take bits of x and y at disjoint positions, so the addition never carries and acts
// as a bitwise or.
inline uint32_t g(uint32_t x, uint32_t y, uint32_t z) { return (x & z) + (y & ~z); }
inline uint32_t h(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
inline uint32_t i(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

// The macro supplies its own semicolons, so its uses below end without one; a gains the round
// function, the message word and the constant, is rotated left by s, and then b is added.
#define MD5_STEP(fn, a, b, c, d, x, s, ac)      \
    (a) += fn((b), (c), (d)) + (x) + (ac);      \
    (a) = rotl((a), (s)) + (b);

// Writing through a volatile pointer keeps the compiler from dropping stores to memory that is
// never read again.
void wipe(void* p, size_t n)
{
    volatile unsigned char* v = static_cast<volatile unsigned char*>(p);
    while (n--)
        *v++ = 0;
}

const unsigned char kPadding[64] = {0x80};

} // namespace

void md5Init(Md5Context* context)
{
    // The bit count starts at zero, and the four state words get the algorithm's fixed starting
    // values.
    context->count[0] = context->count[1] = 0;
    context->state[0] = 0x67452301;
    context->state[1] = 0xefcdab89;
    context->state[2] = 0x98badcfe;
    context->state[3] = 0x10325476;
}

void md5Transform(uint32_t state[4], const unsigned char block[64])
{
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    uint32_t x[16];
    // The block bytes are read as 16 little-endian words, whatever the host byte order is.
    for (int k = 0; k < 16; ++k)
        x[k] = loadLittle32(block + 4 * k);

    // There are four rounds of 16 steps each. Every step rotates which of a, b, c and d is
    // updated, and each round takes the message words in its own order. The results are then added
    // onto the incoming state.
    MD5_STEP(f, a, b, c, d, x[0], 7, 0xd76aa478)
    MD5_STEP(f, d, a, b, c, x[1], 12, 0xe8c7b756)
    MD5_STEP(f, c, d, a, b, x[2], 17, 0x242070db)
    MD5_STEP(f, b, c, d, a, x[3], 22, 0xc1bdceee)
    MD5_STEP(f, a, b, c, d, x[4], 7, 0xf57c0faf)
    MD5_STEP(f, d, a, b, c, x[5], 12, 0x4787c62a)
    MD5_STEP(f, c, d, a, b, x[6], 17, 0xa8304613)
    MD5_STEP(f, b, c, d, a, x[7], 22, 0xfd469501)
    MD5_STEP(f, a, b, c, d, x[8], 7, 0x698098d8)
    MD5_STEP(f, d, a, b, c, x[9], 12, 0x8b44f7af)
    MD5_STEP(f, c, d, a, b, x[10], 17, 0xffff5bb1)
    MD5_STEP(f, b, c, d, a, x[11], 22, 0x895cd7be)
    MD5_STEP(f, a, b, c, d, x[12], 7, 0x6b901122)
    MD5_STEP(f, d, a, b, c, x[13], 12, 0xfd987193)
    MD5_STEP(f, c, d, a, b, x[14], 17, 0xa679438e)
    MD5_STEP(f, b, c, d, a, x[15], 22, 0x49b40821)

    MD5_STEP(g, a, b, c, d, x[1], 5, 0xf61e2562)
    MD5_STEP(g, d, a, b, c, x[6], 9, 0xc040b340)
    MD5_STEP(g, c, d, a, b, x[11], 14, 0x265e5a51)
    MD5_STEP(g, b, c, d, a, x[0], 20, 0xe9b6c7aa)
    MD5_STEP(g, a, b, c, d, x[5], 5, 0xd62f105d)
    MD5_STEP(g, d, a, b, c, x[10], 9, 0x02441453)
    MD5_STEP(g, c, d, a, b, x[15], 14, 0xd8a1e681)
    MD5_STEP(g, b, c, d, a, x[4], 20, 0xe7d3fbc8)
    MD5_STEP(g, a, b, c, d, x[9], 5, 0x21e1cde6)
    MD5_STEP(g, d, a, b, c, x[14], 9, 0xc33707d6)
    MD5_STEP(g, c, d, a, b, x[3], 14, 0xf4d50d87)
    MD5_STEP(g, b, c, d, a, x[8], 20, 0x455a14ed)
    MD5_STEP(g, a, b, c, d, x[13], 5, 0xa9e3e905)
    MD5_STEP(g, d, a, b, c, x[2], 9, 0xfcefa3f8)
    MD5_STEP(g, c, d, a, b, x[7], 14, 0x676f02d9)
    MD5_STEP(g, b, c, d, a, x[12], 20, 0x8d2a4c8a)

    MD5_STEP(h, a, b, c, d, x[5], 4, 0xfffa3942)
    MD5_STEP(h, d, a, b, c, x[8], 11, 0x8771f681)
    MD5_STEP(h, c, d, a, b, x[11], 16, 0x6d9d6122)
    MD5_STEP(h, b, c, d, a, x[14], 23, 0xfde5380c)
    MD5_STEP(h, a, b, c, d, x[1], 4, 0xa4beea44)
    MD5_STEP(h, d, a, b, c, x[4], 11, 0x4bdecfa9)
    MD5_STEP(h, c, d, a, b, x[7], 16, 0xf6bb4b60)
    MD5_STEP(h, b, c, d, a, x[10], 23, 0xbebfbc70)
    MD5_STEP(h, a, b, c, d, x[13], 4, 0x289b7ec6)
    MD5_STEP(h, d, a, b, c, x[0], 11, 0xeaa127fa)
    MD5_STEP(h, c, d, a, b, x[3], 16, 0xd4ef3085)
    MD5_STEP(h, b, c, d, a, x[6], 23, 0x04881d05)
    MD5_STEP(h, a, b, c, d, x[9], 4, 0xd9d4d039)
    MD5_STEP(h, d, a, b, c, x[12], 11, 0xe6db99e5)
    MD5_STEP(h, c, d, a, b, x[15], 16, 0x1fa27cf8)
    MD5_STEP(h, b, c, d, a, x[2], 23, 0xc4ac5665)

    MD5_STEP(i, a, b, c, d, x[0], 6, 0xf4292244)
    MD5_STEP(i, d, a, b, c, x[7], 10, 0x432aff97)
    MD5_STEP(i, c, d, a, b, x[14], 15, 0xab9423a7)
    MD5_STEP(i, b, c, d, a, x[5], 21, 0xfc93a039)
    MD5_STEP(i, a, b, c, d, x[12], 6, 0x655b59c3)
    MD5_STEP(i, d, a, b, c, x[3], 10, 0x8f0ccc92)
    MD5_STEP(i, c, d, a, b, x[10], 15, 0xffeff47d)
    MD5_STEP(i, b, c, d, a, x[1], 21, 0x85845dd1)
    MD5_STEP(i, a, b, c, d, x[8], 6, 0x6fa87e4f)
    MD5_STEP(i, d, a, b, c, x[15], 10, 0xfe2ce6e0)
    MD5_STEP(i, c, d, a, b, x[6], 15, 0xa3014314)
    MD5_STEP(i, b, c, d, a, x[13], 21, 0x4e0811a1)
    MD5_STEP(i, a, b, c, d, x[4], 6, 0xf7537e82)
    MD5_STEP(i, d, a, b, c, x[11], 10, 0xbd3af235)
    MD5_STEP(i, c, d, a, b, x[2], 15, 0x2ad7d2bb)
    MD5_STEP(i, b, c, d, a, x[9], 21, 0xeb86d391)

    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

#undef MD5_STEP

void md5Update(Md5Context* context, const unsigned char* input, uint32_t length)
{
    // The bytes already waiting in the buffer are the byte count modulo 64. For example, 800 bits
    // counted so far is 100 bytes, which gives an index of 36.
    uint32_t index = (context->count[0] >> 3) & 0x3F;
    uint32_t bits = length << 3;
    context->count[0] += bits;
    // An unsigned sum smaller than its addend means the low word wrapped, so the carry goes to the
    // high word. The next line adds the top three bits of length that the shift by 3 dropped.
    if (context->count[0] < bits)
        ++context->count[1];
    context->count[1] += length >> 29;

    // These are the bytes still needed to fill the buffer. Trace index 36 with length 100: 28
    // bytes complete the buffered block, the loop hashes input bytes 28 to 91 directly, k ends at
    // 92, and the last 8 bytes go to the start of the buffer.
    uint32_t partLength = 64 - index;
    uint32_t k = 0;
    if (length >= partLength) {
        std::memcpy(context->buffer + index, input, partLength);
        md5Transform(context->state, context->buffer);
        // Whole blocks straight from the input, without going through the buffer.
        for (k = partLength; k + 63 < length; k += 64)
            md5Transform(context->state, input + k);
        index = 0;
    }
    // When the buffer was not filled, k is 0 and all the bytes are appended at index.
    std::memcpy(context->buffer + index, input + k, length - k);
}

void md5Final(unsigned char digest[16], Md5Context* context)
{
    unsigned char bits[8];
    // The bit count is captured before padding, because the two updates below advance it.
    storeLittle32(bits, context->count[0]);
    storeLittle32(bits + 4, context->count[1]);
    uint32_t index = (context->count[0] >> 3) & 0x3F;
    // Padding brings the byte count to 56 modulo 64, so the 8 count bytes end a block exactly.
    // Index 60 takes 60 padding bytes, giving 120, which is 56 modulo 64; index 56 itself takes a
    // whole 64.
    uint32_t padLength = index < 56 ? 56 - index : 120 - index;
    md5Update(context, kPadding, padLength);
    md5Update(context, bits, 8);
    // The digest is the four state words written out in little-endian order.
    for (int k = 0; k < 4; ++k)
        storeLittle32(digest + 4 * k, context->state[k]);
    // After the wipe the context holds neither state nor message bytes, so it must be initialised
    // again before any further use.
    wipe(context, sizeof *context);
}

Md5Digest::Md5Digest(const void* data, int32_t length) : m_context(new Md5Context)
{
    md5Init(m_context.get());
    // A null data pointer leaves a fresh empty digest, while length 0 with data hashes the text up
    // to its NUL.
    if (data)
        update(data, length);
}

Md5Digest::~Md5Digest() = default;

void Md5Digest::update(const void* data, int32_t length)
{
    // Once finished, the context has been wiped, so any further update is ignored.
    if (m_finished || !data || length < 0)
        return;
    size_t n = length > 0 ? static_cast<size_t>(length) : std::strlen(static_cast<const char*>(data));
    const unsigned char* p = static_cast<const unsigned char*>(data);
    // A text's length may pass 32 bits: feed it in pieces.
    while (n > 0) {
        uint32_t piece = n > 0x40000000u ? 0x40000000u : static_cast<uint32_t>(n);
        md5Update(m_context.get(), p, piece);
        p += piece;
        n -= piece;
    }
}

const unsigned char* Md5Digest::digest()
{
    // Finishing happens only once, and later calls return the stored bytes.
    if (!m_finished) {
        md5Final(m_digest, m_context.get());
        m_finished = true;
    }
    return m_digest;
}

const char* Md5Digest::hexDigest()
{
    // Hex digits are never NUL, so an empty first character means the text has not been built yet.
    if (!m_hex[0]) {
        static const char kDigits[] = "0123456789abcdef";
        const unsigned char* d = digest();
        for (int k = 0; k < 16; ++k) {
            // The high nibble comes first, so the byte 0x3c becomes '3' and then 'c'.
            m_hex[2 * k] = kDigits[d[k] >> 4];
            m_hex[2 * k + 1] = kDigits[d[k] & 0xF];
        }
        m_hex[32] = '\0';
    }
    return m_hex;
}
