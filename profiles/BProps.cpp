/*
 * Keeps integer values by key and subkey: each key maps to an ordered list of subkey-value pairs,
 * and a key that isWorking accepts is an editable copy, made on first use, of the same key with
 * kPersistentBit set. commit moves a working list over its persistent key, discard drops it, and
 * write and read carry only the other keys to and from a "bprops" block. m_counts tallies the
 * keys, pairs and characters that write would produce, kept in step as the map changes, so
 * blockBytes and countsAfterMerging size that text without writing it. Lists are scanned while
 * short and searched through a lazily built hash index once longer.
 */
#include "profiles/BProps.h"

#include <climits>
#include <string_view>

#include "foundation/Properties.h"
#include "foundation/PropertiesNameIndex.h"
#include "foundation/TextScan.h"
#include "foundation/XLog2.h"
#include "profiles/DecimalText.h"

namespace G2 {

namespace {

// Pairs of one key that are still found by searching the key's list.
constexpr size_t kSearchedPairs = 16;

// The subkey's four bytes as they lie in memory, hashed as a string by the name index.
uint32_t subkeyHash(int32_t subkey)
{
    return PropertiesNameIndex::hash(std::string_view(reinterpret_cast<const char*>(&subkey), sizeof subkey));
}

// The characters of a number as write() puts it ("%d").
int64_t textLength(int32_t value)
{
    // Negated in unsigned arithmetic so INT32_MIN, whose magnitude no int32_t holds, gives
    // 2147483648; the sign adds one character, e.g. -120 gives 4.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    int64_t length = value < 0 ? 2 : 1;
    while (magnitude >= 10) {
        magnitude /= 10;
        ++length;
    }
    return length;
}

int64_t keyNameLength(uint32_t key)
{
    // A persistent key and its working key share one name: the bit is cleared and the rest read as
    // signed, as write() does.
    return textLength(static_cast<int32_t>(key & ~BProps::kPersistentBit));
}

int64_t pairLength(const BProps::Pair& pair)
{
    return textLength(pair.subkey) + textLength(pair.value);
}

// Counts a persistent key that joins the map.
void countKey(BProps::TextCounts& counts, uint32_t key)
{
    ++counts.keys;
    counts.chars += keyNameLength(key);
}

// Counts pair put into a persistent key's list: over old, the pair of its
// subkey there, or appended when old is null to a list that was filled or
// empty.
void countPut(BProps::TextCounts& counts, const BProps::Pair* old, bool filled, const BProps::Pair& pair)
{
    if (old) {
        // Replacing a value keeps the key and pair counts and changes only the value's length,
        // e.g. 7 over 100 takes away 2 characters.
        counts.chars += textLength(pair.value) - textLength(old->value);
        return;
    }
    // An append to an empty list makes the key filled, which adds its braces in blockBytes.
    counts.filledKeys += filled ? 0 : 1;
    ++counts.pairs;
    counts.chars += pairLength(pair);
}

} // namespace

// The positions of the list's first `indexed` pairs by subkey.
struct BProps::Entry::Positions {
    PropertiesNameIndex index;
    // How many pairs from the start of the list the index has taken in; later ones join on the
    // next look-up.
    size_t indexed = 0;
};

BProps::Entry::Entry() = default;
// A copy takes the pairs only; its index is rebuilt on its first look-up of a long list.
BProps::Entry::Entry(const Entry& other) : m_list(other.m_list) {}
BProps::Entry::Entry(Entry&& other) noexcept = default;
BProps::Entry::~Entry() = default;

BProps::Entry& BProps::Entry::operator=(const Entry& other)
{
    if (this != &other) {
        m_list = other.m_list;
        // The old index describes the replaced list, so it is dropped.
        m_positions.reset();
    }
    return *this;
}

BProps::Entry& BProps::Entry::operator=(Entry&& other) noexcept = default;

int32_t BProps::Entry::position(int32_t subkey) const
{
    // Short lists are scanned in order, returning the first matching pair, and build no index.
    if (m_list.size() <= kSearchedPairs) {
        for (size_t i = 0; i < m_list.size(); ++i)
            if (m_list[i].subkey == subkey)
                return static_cast<int32_t>(i);
        return -1;
    }
    if (!m_positions)
        m_positions = std::make_unique<Positions>();
    Positions& positions = *m_positions;
    // The index holds only hashes and positions, so each candidate is confirmed by comparing its
    // pair's subkey, which tells colliding hashes apart.
    const auto holding = [this](int32_t wanted) {
        return [this, wanted](int32_t number) { return m_list[static_cast<size_t>(number)].subkey == wanted; };
    };
    // Pairs appended since the last look-up join the index first.
    if (positions.indexed < m_list.size()) {
        positions.index.reserve(m_list.size() - positions.indexed);
        for (; positions.indexed < m_list.size(); ++positions.indexed) {
            const int32_t listed = m_list[positions.indexed].subkey;
            const uint32_t hash = subkeyHash(listed);
            const PropertiesNameIndex::Found at = positions.index.findWhere(hash, holding(listed));
            // Of repeated subkeys only the first position is indexed, matching the first-match
            // scan of short lists.
            if (at.number < 0)
                positions.index.insert(at, hash, static_cast<int32_t>(positions.indexed));
        }
    }
    return positions.index.findWhere(subkeyHash(subkey), holding(subkey)).number;
}

BProps::Pair* BProps::Entry::find(int32_t subkey)
{
    const int32_t at = position(subkey);
    return at < 0 ? nullptr : &m_list[static_cast<size_t>(at)];
}

void BProps::Entry::erase(size_t position)
{
    // Positions after the erased pair shift down, so the whole index is dropped and rebuilt on
    // demand.
    m_list.erase(m_list.begin() + static_cast<std::ptrdiff_t>(position));
    m_positions.reset();
}

void BProps::Entry::clear()
{
    m_list.clear();
    m_positions.reset();
}

BProps::~BProps() = default;

BProps::Entry* BProps::exact(uint32_t key)
{
    auto it = m_map.find(key);
    return it == m_map.end() ? nullptr : &it->second;
}

const BProps::Entry* BProps::exact(uint32_t key) const
{
    auto it = m_map.find(key);
    return it == m_map.end() ? nullptr : &it->second;
}

const BProps::PairList* BProps::pairs(uint32_t key) const
{
    const Entry* found = exact(key);
    return found ? &found->list() : nullptr;
}

BProps::Entry* BProps::withWorkingCopy(uint32_t key)
{
    if (Entry* found = exact(key))
        return found;
    if (!isWorking(key))
        return nullptr;
    const Entry* persistent = exact(key | kPersistentBit);
    if (!persistent)
        return nullptr;
    // Copied first: inserting into the map leaves other entries in place, but
    // the copy must not depend on that.
    Entry copy = *persistent;
    return &(m_map[key] = std::move(copy));
}

BProps::Entry& BProps::entry(uint32_t key)
{
    // Falls back to a new empty entry when neither the key nor, for a working key, its persistent
    // list exists.
    if (Entry* found = withWorkingCopy(key))
        return *found;
    return made(key);
}

BProps::Entry& BProps::made(uint32_t key)
{
    auto [it, inserted] = m_map.try_emplace(key);
    // Working keys are never written, so they are left out of the counts.
    if (inserted && !isWorking(key))
        countKey(m_counts, key);
    return it->second;
}

void BProps::put(uint32_t key, Entry& entry, int32_t subkey, int32_t value)
{
    Pair* pair = entry.find(subkey);
    // Counted before the change, while the old value is still there to measure.
    if (!isWorking(key))
        countPut(m_counts, pair, !entry.list().empty(), Pair{subkey, value});
    if (pair)
        pair->value = value;
    else
        entry.append(Pair{subkey, value});
}

void BProps::countPairs(uint32_t key, const PairList& list, int sign)
{
    if (isWorking(key) || list.empty())
        return;
    int64_t chars = 0;
    for (const Pair& pair : list)
        chars += pairLength(pair);
    m_counts.filledKeys += sign;
    m_counts.pairs += sign * static_cast<int64_t>(list.size());
    m_counts.chars += sign * chars;
}

int32_t BProps::get(uint32_t key, int32_t subkey)
{
    // Looking up creates the entry: a working copy of the persistent list, or an empty list, which
    // for a non-working key also counts the key.
    const Pair* pair = entry(key).find(subkey);
    return pair ? pair->value : 0;
}

void BProps::set(uint32_t key, int32_t subkey, int32_t value)
{
    put(key, entry(key), subkey, value);
    m_dirty = true;
}

int32_t BProps::add(uint32_t key, int32_t subkey, int32_t delta)
{
    // Overflow wraps through unsigned arithmetic, e.g. INT32_MAX plus 1 gives INT32_MIN.
    auto wrappingSum = [](int32_t a, int32_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
    };
    if (Entry* found = exact(key)) {
        const Pair* pair = found->find(subkey);
        // A missing subkey starts from 0, so the sum is delta itself.
        const int32_t value = pair ? wrappingSum(pair->value, delta) : delta;
        put(key, *found, subkey, value);
        m_dirty = true;
        return value;
    }
    // Without an exact entry, get first makes the working copy or empty entry, then set stores the
    // sum.
    const int32_t value = wrappingSum(get(key, subkey), delta);
    set(key, subkey, value);
    return value;
}

int32_t BProps::count(uint32_t key)
{
    // Unlike get, only a working copy is made; a key with no list anywhere stays absent and counts
    // 0.
    const Entry* found = withWorkingCopy(key);
    return found ? static_cast<int32_t>(found->list().size()) : 0;
}

int32_t BProps::indexOf(uint32_t key, int32_t subkey) const
{
    // indexOf, subkeyAt and valueAt read only the exact key, so a working key not yet copied gives
    // -1 or 0 even when its persistent list has pairs.
    const Entry* found = exact(key);
    return found ? found->position(subkey) : -1;
}

int32_t BProps::subkeyAt(uint32_t key, int32_t index) const
{
    const PairList* list = pairs(key);
    if (!list || index < 0 || static_cast<size_t>(index) >= list->size())
        return 0;
    return (*list)[static_cast<size_t>(index)].subkey;
}

int32_t BProps::valueAt(uint32_t key, int32_t index) const
{
    const PairList* list = pairs(key);
    if (!list || index < 0 || static_cast<size_t>(index) >= list->size())
        return 0;
    return (*list)[static_cast<size_t>(index)].value;
}

void BProps::clearKey(uint32_t key)
{
    if (Entry* found = exact(key)) {
        // The key stays in the map and in the key count, no longer filled.
        countPairs(key, found->list(), -1);
        found->clear();
        m_dirty = true;
    }
}

bool BProps::remove(uint32_t key, int32_t subkey)
{
    Entry* found = exact(key);
    const int32_t at = found ? found->position(subkey) : -1;
    if (at < 0)
        return false;
    // The list's counts are taken out whole and put back after the erase, so a list it empties
    // drops out of the filled keys, e.g. a lone pair 3 = 40 takes away one filled key, one pair
    // and 3 characters.
    countPairs(key, found->list(), -1);
    found->erase(static_cast<size_t>(at));
    countPairs(key, found->list(), 1);
    m_dirty = true;
    return true;
}

void BProps::commit(uint32_t key)
{
    if (!isWorking(key))
        return;
    auto working = m_map.find(key);
    if (working == m_map.end())
        return;
    const uint32_t persistentKey = key | kPersistentBit;
    // made counts the persistent key if it is new; its old list's counts are then swapped for the
    // working list's.
    Entry& persistent = made(persistentKey);
    countPairs(persistentKey, persistent.list(), -1);
    persistent = std::move(working->second);
    countPairs(persistentKey, persistent.list(), 1);
    m_map.erase(working);
    m_dirty = true;
}

void BProps::commitAll()
{
    uint32_t key;
    // Each commit erases the key it is given, so the scan from the start finds another or ends.
    while (firstWorkingKey(&key))
        commit(key);
}

void BProps::discard(uint32_t key)
{
    if (!isWorking(key))
        return;
    // Working keys were never counted, so the counts stay as they are.
    m_map.erase(key);
    m_dirty = true;
}

void BProps::discardAll()
{
    uint32_t key;
    // discard erases each key found, so the loop ends once none is left.
    while (firstWorkingKey(&key))
        discard(key);
}

void BProps::clear()
{
    m_map.clear();
    m_counts = TextCounts();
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

void BProps::write(Properties& tree) const
{
    Property& block = tree.add("bprops");
    // Keys and subkeys are unique, so children of a block or key child that
    // held none before are appended without a search.
    const bool newBlock = block.count() == 0;
    for (const auto& [key, found] : m_map) {
        if (isWorking(key))
            continue;
        const PairList& list = found.list();
        // Names drop kPersistentBit and are written signed.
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
    for (const Property& keyChild : block->children()) {
        // Key names are written signed; the unsigned spelling of the same
        // 32 bits is taken too.
        int64_t keyNumber;
        // E.g. -1 and 4294967295 give the same 32 bits and so the same key.
        if (!number(keyChild.name(), INT32_MIN, UINT32_MAX, &keyNumber))
            continue;
        const uint32_t key = static_cast<uint32_t>(keyNumber) | kPersistentBit;
        // A key is made and counted even when none of its pairs reads, or all are skipped.
        Entry& list = made(key);
        for (const Property& pairChild : keyChild.children()) {
            int64_t subkey, value;
            // A repeated subkey overwrites the earlier value.
            if (number(pairChild.name(), INT32_MIN, INT32_MAX, &subkey) &&
                number(pairChild.value(), INT32_MIN, INT32_MAX, &value))
                put(key, list, static_cast<int32_t>(subkey), static_cast<int32_t>(value));
        }
    }
    if (skipped > 0)
        globalLog().log(LogLevel::Warning, "[BProps] %d numbers out of range skipped", skipped);
}

void BProps::mergeKeys(const BProps& incoming)
{
    for (const auto& [key, found] : incoming.m_map) {
        if (isWorking(key))
            continue;
        // Incoming pairs overwrite this map's pairs of the same subkey and append the rest.
        Entry& list = made(key);
        for (const Pair& pair : found.list())
            put(key, list, pair.subkey, pair.value);
    }
}

BProps::TextCounts BProps::countsAfterMerging(const BProps& incoming) const
{
    // Repeats the counting mergeKeys would do, on a copy of the counts, touching neither map.
    TextCounts after = m_counts;
    for (const auto& [key, found] : incoming.m_map) {
        if (isWorking(key))
            continue;
        const Entry* mine = exact(key);
        if (!mine)
            countKey(after, key);
        // The incoming subkeys are unique: none meets a pair merged before it.
        bool filled = mine && !mine->list().empty();
        for (const Pair& pair : found.list()) {
            const int32_t at = mine ? mine->position(pair.subkey) : -1;
            countPut(after, at < 0 ? nullptr : &mine->list()[static_cast<size_t>(at)], filled, pair);
            // After the first pair the list holds at least one, so later appends never make the
            // key filled again.
            filled = true;
        }
    }
    return after;
}

int64_t BProps::blockBytes(const TextCounts& counts, int32_t depth)
{
    // The writer's layout: two spaces of indent per depth below the top;
    // "name = value", then " {", the children a depth further in, and "}"
    // at their indent for a child that has any; a line feed after each.
    const int64_t indent = 2 * (int64_t(depth) - 1);
    // sizeof takes in the terminating zero, hence the minus one: 9 characters.
    const int64_t head = indent + int64_t(sizeof "bprops = ") - 1;
    if (counts.keys == 0)
        return head + 1;
    const int64_t keyIndent = indent + 2;
    const int64_t pairIndent = keyIndent + 2;
    // " = " and the line feed around each key's name, " {" and a closing
    // line at pairIndent for each filled one, " = " and the line feed around
    // each pair.
    const int64_t keys = counts.keys * (keyIndent + 4) + counts.filledKeys * (2 + pairIndent + 2);
    const int64_t pairs = counts.pairs * (pairIndent + 4);
    // The 3 is " {" and the line feed after the head, keyIndent + 2 the block's closing line; e.g.
    // at depth 1 one key 5 holding 1 = 2 gives 12 + 14 + 8 + 3 + 4 = 41.
    return head + 3 + keys + pairs + counts.chars + keyIndent + 2;
}

} // namespace G2
