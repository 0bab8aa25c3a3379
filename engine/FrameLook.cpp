#include "engine/FrameLook.h"

namespace G2 {

namespace {

// splitmix64's finaliser: every input bit moves about half of the output.
uint64_t mixBits(uint64_t x)
{
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

constexpr uint64_t kNullText = 0x6E756C6C74657874ull;
constexpr uint64_t kTextBasis = 0xCBF29CE484222325ull;
constexpr uint64_t kTextPrime = 0x100000001B3ull;

} // namespace

void FrameLook::add(uint64_t value)
{
    // Order matters: the digest of (a, b) differs from that of (b, a).
    m_digest = mixBits(m_digest ^ mixBits(value + 0x9E3779B97F4A7C15ull));
}

void FrameLook::add(const TKAL::Rect& rect)
{
    add(uint64_t(uint16_t(rect.x)) | uint64_t(uint16_t(rect.y)) << 16 | uint64_t(uint16_t(rect.w)) << 32 |
        uint64_t(uint16_t(rect.h)) << 48);
}

void FrameLook::addText(const char* text)
{
    addUnits(reinterpret_cast<const unsigned char*>(text));
}

void FrameLook::addText16(const uint16_t* text)
{
    addUnits(text);
}

template <typename Unit> void FrameLook::addUnits(const Unit* text)
{
    if (!text) {
        add(kNullText);
        return;
    }
    uint64_t h = kTextBasis;
    uint64_t length = 0;
    for (; text[length]; ++length)
        h = (h ^ text[length]) * kTextPrime;
    add(h);
    add(length);
}

} // namespace G2
