#pragma once

#include "foundation/AbstractTree.h"
#include "foundation/ValueType.h"

#include <cstdint>
#include <memory>

class ChunksReader;
class ChunksWriter;

// Typed values under 32-bit keys, kept in ascending key order: the property
// store of level maps, stored in chunk files as type 544 and able to nest
// further stores. The store owns its texts (private copies) and the objects in
// its payloads (nested stores and other factory objects); scalars own nothing.
// The item argument of the AbstractTree operations is the key itself.
class MappedTreeStore : public AbstractTree {
public:
    static constexpr int32_t TYPE_ID = 544;

    MappedTreeStore();
    // Frees every entry and what it owns.
    ~MappedTreeStore() override;

    MappedTreeStore(const MappedTreeStore&) = delete;
    MappedTreeStore& operator=(const MappedTreeStore&) = delete;

    int32_t typeId() const override;
    int32_t count() const override;
    // The entry's type word; 0 when the key is absent.
    int32_t itemType(int32_t key) const override;
    // A copy of the stored value, all zero when absent. A text's copy has type
    // word 0 and points at the store's own text, valid until the entry changes.
    AttributeValue item(int32_t key) const override;
    // setEntry with the key carried in the pointer's low 32 bits.
    bool setItem(const char* key, int32_t typeId, const AttributeValue& value) override;
    // removeEntry with the key carried in the pointer's low 32 bits.
    bool removeItem(const char* key) override;
    // Visits (key, type, value) in ascending key order until the visitor
    // refuses; the number of visits it accepted.
    int32_t forEach(TreeVisitor& visitor) override;

    // Stores value under key. An object payload (a nested store, type 544, or
    // any other factory type) passes into the store; a text is copied. A key
    // of the same type is replaced and what it owned freed. False when the key
    // holds another type (the store is unchanged and an object given is
    // freed), for a vector type (the store cannot own the caller's array) and
    // for the store itself as a payload.
    bool setEntry(uint32_t key, TypeWord type, const AttributeValue& value);
    // Frees the entry and what it owns; false when the key is absent.
    bool removeEntry(uint32_t key);

    // Adds the entries found in the reader's current chunk; unreadable value
    // chunks are skipped, and reading ends where no further chunk can begin.
    // A key read twice keeps its first type. Always true.
    bool read(ChunksReader& reader);
    // Writes every entry as a value chunk in ascending key order (key 0
    // without an id field); every entry is attempted. False when any failed.
    bool write(ChunksWriter& writer);

private:
    struct Entries;

    // setEntry; with adoptText a text payload is a new[] text that passes
    // into the store (or is freed) instead of being copied.
    bool storeEntry(uint32_t key, TypeWord type, const AttributeValue& value, bool adoptText);

    std::unique_ptr<Entries> m_entries;
};
