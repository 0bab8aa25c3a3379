/*
 * Reads of a keyed record that take the key's working list when it exists and otherwise its
 * persistent twin (the key with the persistent bit set), and a write that skips values already in
 * place.
 */
#include "game/ProfileKeys.h"

namespace ProfileKeys {

const G2::BProps::PairList* visibleList(const G2::BProps& record, uint32_t key)
{
    if (const G2::BProps::PairList* list = record.pairs(key))
        return list;
    // A key that already carries the persistent bit has no other list to fall back on.
    return (key & G2::BProps::kPersistentBit) ? nullptr : record.pairs(key | G2::BProps::kPersistentBit);
}

int32_t peek(const G2::BProps& record, uint32_t key, int32_t subkey)
{
    if (const G2::BProps::PairList* list = visibleList(record, key))
        for (const G2::BProps::Pair& pair : *list)
            if (pair.subkey == subkey)
                return pair.value;
    return 0;
}

void storeIfChanged(G2::BProps& record, uint32_t key, int32_t subkey, int32_t value)
{
    if (peek(record, key, subkey) != value)
        record.set(key, subkey, value);
}

} // namespace ProfileKeys
