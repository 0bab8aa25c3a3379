#include "foundation/PropertiesNameIndex.h"

#include <algorithm>
#include <cstring>

#include "foundation/Properties.h"

namespace {

// The smallest table: a block of a few children needs no growth.
constexpr unsigned MIN_BITS = 4;
// Tables up to this many slots (2 KiB) are kept when cleared, however few
// entries they held.
constexpr size_t KEPT_SLOTS = 256;

uint64_t load64(const char* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

uint64_t load32(const char* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Both halves of the 128-bit product: every bit of each factor reaches the
// result's high bits, which the slot is taken from.
uint64_t mix(uint64_t a, uint64_t b)
{
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}

constexpr uint64_t K0 = 0xa0761d6478bd642fu;
constexpr uint64_t K1 = 0xe7037ed1a0b428dbu;
constexpr uint64_t K2 = 0x8ebc6af09c88c6e3u;

}  // namespace

uint32_t PropertiesNameIndex::hash(std::string_view name)
{
    // Every byte is read, none beyond the name: short names in two
    // overlapping loads, long ones sixteen bytes at a time and their last
    // sixteen (overlapping what came before) at the end.
    const char* p = name.data();
    const size_t n = name.size();
    uint64_t seed = K0 ^ n;
    uint64_t a = 0;
    uint64_t b = 0;
    if (n > 16) {
        size_t left = n;
        for (; left > 16; left -= 16, p += 16)
            seed = mix(load64(p) ^ K1, load64(p + 8) ^ seed);
        a = load64(p + left - 16);
        b = load64(p + left - 8);
    } else if (n >= 8) {
        a = load64(p);
        b = load64(p + n - 8);
    } else if (n >= 4) {
        a = load32(p) << 32 | load32(p + n - 4);
    } else if (n > 0) {
        const auto byte = [p](size_t i) { return static_cast<uint64_t>(static_cast<unsigned char>(p[i])); };
        a = byte(0) << 16 | byte(n / 2) << 8 | byte(n - 1);
    }
    return static_cast<uint32_t>(mix(K2 ^ n, mix(a ^ K1, b ^ seed)) >> 32);
}

void PropertiesNameIndex::grow(size_t needed)
{
    size_t capacity = m_slots ? m_mask + 1 : size_t{1} << MIN_BITS;
    while (needed > capacity / 2)
        capacity *= 2;
    // A slot's number is the top bits of a 32-bit hash: no more slots than
    // those.
    VORLA_CONTRACT(capacity <= (size_t{1} << 32));
    std::unique_ptr<Slot[]> slots(new Slot[capacity]());
    unsigned bits = 0;
    while ((size_t{1} << bits) < capacity)
        ++bits;
    const unsigned shift = 32 - bits;
    const size_t mask = capacity - 1;
    for (size_t i = 0; m_count > 0 && i <= m_mask; ++i) {
        const Slot& slot = m_slots[i];
        if (slot.entry == 0)
            continue;
        size_t at = slot.hash >> shift;
        while (slots[at].entry != 0)
            at = (at + 1) & mask;
        slots[at] = slot;
    }
    m_slots = std::move(slots);
    m_mask = mask;
    m_shift = shift;
    m_limit = capacity / 2;
}

void PropertiesNameIndex::addChildren(const std::vector<Property>& children)
{
    reserve(children.size());
    for (size_t i = 0; i < children.size(); ++i) {
        const std::string_view name = children[i].name();
        if (name.empty())
            continue;
        const uint32_t h = hash(name);
        const Found at = find(name, h, PropertiesChildNames{children});
        if (at.number < 0)
            insert(at, h, static_cast<int32_t>(i));
    }
}

void PropertiesNameIndex::clear() noexcept
{
    if (!m_slots)
        return;
    const size_t capacity = m_mask + 1;
    if (capacity > std::max(KEPT_SLOTS, 4 * m_count)) {
        m_slots.reset();
        m_mask = 0;
        m_shift = 32;
        m_limit = 0;
    } else {
        std::memset(m_slots.get(), 0, capacity * sizeof(Slot));
    }
    m_count = 0;
}

std::string_view PropertiesChildNames::operator()(int32_t n) const
{
    return children[static_cast<size_t>(n)].name();
}
