#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "foundation/Contract.h"

class Property;

// Finds the entries of a list by name in constant time: a table of entry
// numbers, each with 32 bits of its name's hash. It keeps no names: find asks
// the owner for the name of an entry number, so the entries may move (a
// vector that grows) while they are indexed. Names are compared byte for
// byte; the owner decides whether empty names are indexed.
class PropertiesNameIndex {
public:
    // Where find stopped: the entry found (number -1 for none) and the slot
    // at which insert places the name it looked for.
    struct Found {
        int32_t number;
        size_t slot;
    };

    // The hash of a name's bytes that find and insert take.
    static uint32_t hash(std::string_view name);

    // Makes room for n more entries; on failure (out of memory) the index is
    // as it was.
    void reserve(size_t n)
    {
        if (m_count + n > m_limit)
            grow(m_count + n);
    }
    // The entry named name, nameOf(number) telling the name of each entry
    // met on the way.
    template <class NameOf>
    Found find(std::string_view name, uint32_t hash, const NameOf& nameOf) const
    {
        return findWhere(hash, [&name, &nameOf](int32_t number) { return nameOf(number) == name; });
    }
    // The entry whose name has hash and for whose number same(number) holds:
    // same is asked only of entries of the same hash.
    template <class Same>
    Found findWhere(uint32_t hash, const Same& same) const;
    // Adds number under the name that find, called just before with the
    // same hash, did not find. reserve(1) must have made room after the last
    // insert.
    void insert(const Found& at, uint32_t hash, int32_t number) noexcept
    {
        VORLA_CONTRACT(m_count < m_limit && m_slots[at.slot].entry == 0 && number >= 0);
        m_slots[at.slot] = Slot{hash, static_cast<uint32_t>(number) + 1};
        ++m_count;
    }
    // Starts bringing the slot where a find for hash begins into the cache.
    void prefetch(uint32_t hash) const
    {
        if (m_slots)
            __builtin_prefetch(&m_slots[hash >> m_shift]);
    }
    // Adds the named children of a list, the first of each name as a search
    // of the list finds it, by their indices.
    void addChildren(const std::vector<Property>& children);
    // Empties the index, at the cost of filling it: a table much larger than
    // the entries it held is given back instead, so that a small list after
    // a large one neither pays for nor is spread over all of it.
    void clear() noexcept;
    size_t size() const { return m_count; }
    // Entries met so far by find, clears included: the work of the searches.
    size_t entriesMet() const { return m_met; }

private:
    // Eight bytes, all zero when free: the table is cleared by filling it
    // with zeros.
    struct Slot {
        uint32_t hash;
        // The entry's number plus one; 0 for a free slot.
        uint32_t entry;
    };

    void grow(size_t needed);

    std::unique_ptr<Slot[]> m_slots;
    size_t m_mask = 0;
    // 32 less the bits of a slot's number, which are the top bits of the
    // hash: the table grows without asking for the names again.
    unsigned m_shift = 32;
    size_t m_count = 0;
    // Entries the table takes before it grows: half its slots, so that a
    // name not there meets a free slot after two on average.
    size_t m_limit = 0;
    mutable size_t m_met = 0;
};

// The names of a list of children by index, as find asks for them.
struct PropertiesChildNames {
    const std::vector<Property>& children;
    std::string_view operator()(int32_t n) const;
};

template <class Same>
PropertiesNameIndex::Found PropertiesNameIndex::findWhere(uint32_t hash, const Same& same) const
{
    if (m_count == 0)
        return {-1, m_slots ? hash >> m_shift : 0};
    for (size_t i = hash >> m_shift;; i = (i + 1) & m_mask) {
        const Slot& slot = m_slots[i];
        if (slot.entry == 0)
            return {-1, i};
        ++m_met;
        const int32_t number = static_cast<int32_t>(slot.entry - 1);
        if (slot.hash == hash && same(number))
            return {number, i};
    }
}
