#include "profiles/BProps.h"

#include <climits>
#include <unordered_map>

#include "foundation/Properties.h"
#include "foundation/TextScan.h"
#include "foundation/XLog2.h"
#include "profiles/DecimalText.h"

namespace G2 {

namespace {

// Pairs of one key that reading still finds by searching the key's list.
constexpr int32_t kSearchedPairs = 16;

} // namespace

BProps::~BProps() = default;

BProps::Pair* BProps::findPair(PairList& list, int32_t subkey)
{
    for (Pair& pair : list)
        if (pair.subkey == subkey)
            return &pair;
    return nullptr;
}

const BProps::Pair* BProps::findPair(const PairList& list, int32_t subkey)
{
    for (const Pair& pair : list)
        if (pair.subkey == subkey)
            return &pair;
    return nullptr;
}

BProps::PairList* BProps::exact(uint32_t key)
{
    auto it = m_map.find(key);
    return it == m_map.end() ? nullptr : &it->second;
}

const BProps::PairList* BProps::exact(uint32_t key) const
{
    auto it = m_map.find(key);
    return it == m_map.end() ? nullptr : &it->second;
}

const BProps::PairList* BProps::pairs(uint32_t key) const { return exact(key); }

BProps::PairList* BProps::withWorkingCopy(uint32_t key)
{
    if (PairList* list = exact(key))
        return list;
    if (!isWorking(key))
        return nullptr;
    const PairList* persistent = exact(key | kPersistentBit);
    if (!persistent)
        return nullptr;
    // Copied first: inserting into the map leaves other entries in place, but
    // the copy must not depend on that.
    PairList copy = *persistent;
    return &(m_map[key] = std::move(copy));
}

BProps::PairList& BProps::entry(uint32_t key)
{
    if (PairList* list = withWorkingCopy(key))
        return *list;
    return m_map[key];
}

int32_t BProps::get(uint32_t key, int32_t subkey)
{
    const Pair* pair = findPair(entry(key), subkey);
    return pair ? pair->value : 0;
}

void BProps::set(uint32_t key, int32_t subkey, int32_t value)
{
    PairList& list = entry(key);
    if (Pair* pair = findPair(list, subkey))
        pair->value = value;
    else
        list.push_back(Pair{subkey, value});
    m_dirty = true;
}

int32_t BProps::add(uint32_t key, int32_t subkey, int32_t delta)
{
    auto wrappingSum = [](int32_t a, int32_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
    };
    if (PairList* list = exact(key)) {
        if (Pair* pair = findPair(*list, subkey)) {
            pair->value = wrappingSum(pair->value, delta);
            m_dirty = true;
            return pair->value;
        }
        set(key, subkey, delta);
        return delta;
    }
    const int32_t value = wrappingSum(get(key, subkey), delta);
    set(key, subkey, value);
    return value;
}

int32_t BProps::count(uint32_t key)
{
    const PairList* list = withWorkingCopy(key);
    return list ? static_cast<int32_t>(list->size()) : 0;
}

int32_t BProps::indexOf(uint32_t key, int32_t subkey) const
{
    const PairList* list = exact(key);
    if (!list)
        return -1;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].subkey == subkey)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t BProps::subkeyAt(uint32_t key, int32_t index) const
{
    const PairList* list = exact(key);
    if (!list || index < 0 || static_cast<size_t>(index) >= list->size())
        return 0;
    return (*list)[static_cast<size_t>(index)].subkey;
}

int32_t BProps::valueAt(uint32_t key, int32_t index) const
{
    const PairList* list = exact(key);
    if (!list || index < 0 || static_cast<size_t>(index) >= list->size())
        return 0;
    return (*list)[static_cast<size_t>(index)].value;
}

void BProps::clearKey(uint32_t key)
{
    if (PairList* list = exact(key)) {
        list->clear();
        m_dirty = true;
    }
}

bool BProps::remove(uint32_t key, int32_t subkey)
{
    PairList* list = exact(key);
    if (!list)
        return false;
    for (auto it = list->begin(); it != list->end(); ++it) {
        if (it->subkey == subkey) {
            list->erase(it);
            m_dirty = true;
            return true;
        }
    }
    return false;
}

void BProps::commit(uint32_t key)
{
    if (!isWorking(key))
        return;
    auto working = m_map.find(key);
    if (working == m_map.end())
        return;
    m_map[key | kPersistentBit] = std::move(working->second);
    m_map.erase(working);
    m_dirty = true;
}

void BProps::commitAll()
{
    uint32_t key;
    while (firstWorkingKey(&key))
        commit(key);
}

void BProps::discard(uint32_t key)
{
    if (!isWorking(key))
        return;
    m_map.erase(key);
    m_dirty = true;
}

void BProps::discardAll()
{
    uint32_t key;
    while (firstWorkingKey(&key))
        discard(key);
}

void BProps::clear()
{
    m_map.clear();
    m_dirty = true;
}

bool BProps::firstWorkingKey(uint32_t* key) const
{
    for (const auto& [k, list] : m_map) {
        if (isWorking(k)) {
            *key = k;
            return true;
        }
    }
    return false;
}

int64_t BProps::persistentPairs() const
{
    int64_t pairs = 0;
    for (const auto& [key, list] : m_map)
        if (!isWorking(key))
            pairs += 1 + static_cast<int64_t>(list.size());
    return pairs;
}

void BProps::write(Properties& tree) const
{
    Property& block = tree.add("bprops");
    // Keys and subkeys are unique, so children of a block or key child that
    // held none before are appended without a search.
    const bool newBlock = block.count() == 0;
    for (const auto& [key, list] : m_map) {
        if (isWorking(key))
            continue;
        const char* keyName = intToText(static_cast<int32_t>(key & ~kPersistentBit));
        Property& keyChild = newBlock ? block.append(keyName) : block.add(keyName);
        const bool newKey = keyChild.count() == 0;
        for (const Pair& pair : list) {
            // The subkey's name goes through a copy: intToText's buffer is reused.
            std::string name = intToText(pair.subkey);
            if (newKey)
                keyChild.append(std::move(name), intToText(pair.value));
            else
                keyChild.setString(name.c_str(), intToText(pair.value));
        }
    }
}

void BProps::read(const Properties& tree)
{
    const Property* block = tree.find("bprops");
    if (!block)
        return;
    int32_t skipped = 0;
    // A name or value without digits reads as 0; one out of range is skipped.
    auto number = [&skipped](const std::string& text, int64_t min, int64_t max, int64_t* out) {
        switch (readDecimal(text.c_str(), min, max, out)) {
        case DecimalRead::Ok:
            return true;
        case DecimalRead::None:
            *out = 0;
            return true;
        case DecimalRead::OutOfRange:
            break;
        }
        ++skipped;
        return false;
    };
    // Positions of a list's subkeys, for texts naming more pairs than a
    // search of the list for each would be worth: reading stays linear.
    std::unordered_map<int32_t, size_t> positions;
    for (const Property& keyChild : block->children()) {
        // Key names are written signed; the unsigned spelling of the same
        // 32 bits is taken too.
        int64_t key;
        if (!number(keyChild.name(), INT32_MIN, UINT32_MAX, &key))
            continue;
        PairList& list = m_map[static_cast<uint32_t>(key) | kPersistentBit];
        const bool indexed = keyChild.count() > kSearchedPairs;
        if (indexed) {
            positions.clear();
            for (size_t i = 0; i < list.size(); ++i)
                positions.emplace(list[i].subkey, i);
        }
        for (const Property& pairChild : keyChild.children()) {
            int64_t subkey, value;
            if (!number(pairChild.name(), INT32_MIN, INT32_MAX, &subkey) ||
                !number(pairChild.value(), INT32_MIN, INT32_MAX, &value))
                continue;
            Pair* pair = nullptr;
            if (!indexed) {
                pair = findPair(list, static_cast<int32_t>(subkey));
            } else if (auto found = positions.find(static_cast<int32_t>(subkey)); found != positions.end()) {
                pair = &list[found->second];
            } else {
                positions.emplace(static_cast<int32_t>(subkey), list.size());
            }
            if (pair)
                pair->value = static_cast<int32_t>(value);
            else
                list.push_back(Pair{static_cast<int32_t>(subkey), static_cast<int32_t>(value)});
        }
    }
    if (skipped > 0)
        globalLog().log(LogLevel::Warning, "[BProps] %d numbers out of range skipped", skipped);
}

} // namespace G2
