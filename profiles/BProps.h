#pragma once
// The keyed integer record under every persistent record of the profile
// store: the store's own values, each player slot and each level record.

#include <cstdint>
#include <map>
#include <vector>

class Properties;

namespace G2 {

// Maps a 32-bit key to a short list of (subkey, value) pairs, in insertion
// order, one pair per subkey. Bit 15 of a key tells the two forms of a key
// apart: with it set, the persistent list (what the files hold); without it,
// the working copy of that persistent list, which the game changes during a
// level and then commits or discards. Both are entries of the same map.
//
// The working-copy rule: an operation "with working copy" given a working key
// that has no entry, while its persistent key has one, first makes the
// working entry as a copy of the persistent list. A persistent key is always
// used as it is.
//
// The changed mark is set by every change and cleared only by the record's
// owner once it has written the record. Main thread only.
class BProps {
public:
    static constexpr uint32_t kPersistentBit = 0x8000;

    struct Pair {
        int32_t subkey;
        int32_t value;
        bool operator==(const Pair& other) const
        {
            return subkey == other.subkey && value == other.value;
        }
    };
    using PairList = std::vector<Pair>;

    BProps() = default;
    BProps(const BProps&) = default;
    BProps& operator=(const BProps&) = default;
    // Records derived from this one are destroyed through it.
    virtual ~BProps();

    // With working copy. The value of the subkey, 0 when absent; a key found
    // in neither form gets an empty list under that very key.
    int32_t get(uint32_t key, int32_t subkey);
    // With working copy (a missing key gets an empty list first); replaces
    // the subkey's value or appends the pair. Marks changed.
    void set(uint32_t key, int32_t subkey, int32_t value);
    // Adds delta to the subkey's value (wrapping at 32 bits), as get then
    // set when the exact key is missing. The new value. Marks changed.
    int32_t add(uint32_t key, int32_t subkey, int32_t delta);
    // With working copy, but never makes an empty list: pairs of the key, 0
    // when it exists in neither form.
    int32_t count(uint32_t key);
    // Exact key only (no working copy is made). Position of the subkey's
    // pair, -1 when the key or the subkey is absent.
    int32_t indexOf(uint32_t key, int32_t subkey) const;
    // Exact key only. Subkey and value of the pair at index; 0 when the key
    // is absent or index is outside the list.
    int32_t subkeyAt(uint32_t key, int32_t index) const;
    int32_t valueAt(uint32_t key, int32_t index) const;
    // Exact key only. Empties the key's list (the entry stays); marks
    // changed when the key exists.
    void clearKey(uint32_t key);
    // Exact key only. Takes the subkey's pair out, keeping the order of the
    // others; true and marked changed when a pair was removed.
    bool remove(uint32_t key, int32_t subkey);
    // Working keys only: the persistent list becomes a copy of the working
    // list, which is erased. Marks changed when the working entry existed.
    void commit(uint32_t key);
    // Commits every working key, in ascending order.
    void commitAll();
    // Working keys only: erases the working entry, and marks changed even
    // when there was none.
    void discard(uint32_t key);
    // Discards every working key; a map without any stays unchanged.
    void discardAll();
    // Erases every entry of both forms. Marks changed.
    void clear();
    // The smallest working key; false when there is none.
    bool firstWorkingKey(uint32_t* key) const;

    // Writes the persistent keys into the child "bprops" of tree (found or
    // appended): one child per key named by its number without bit 15
    // ("%d"), holding one child per pair named by the subkey and valued by
    // the value. Children of the same names are overwritten, others stay.
    void write(Properties& tree) const;
    // Merges the child "bprops" of tree into the persistent keys: pairs the
    // text names are set or appended, others stay, working entries are not
    // touched, and the map is not marked changed. A name without digits
    // reads as 0; a key outside 32 bits, or a subkey or value outside signed
    // 32 bits, is skipped (and counted in one warning).
    void read(const Properties& tree);

    // The pairs of the persistent keys, each key counting one more (an
    // empty one still makes an entry in the file).
    int64_t persistentPairs() const;

    // True when some key exists in either form.
    bool hasEntry(uint32_t key) const { return m_map.count(key) != 0; }
    // The pairs of the exact key; null when it is absent.
    const PairList* pairs(uint32_t key) const;

    bool dirty() const { return m_dirty; }
    void setDirty(bool dirty) { m_dirty = dirty; }

private:
    static bool isWorking(uint32_t key) { return (key & kPersistentBit) == 0; }
    static Pair* findPair(PairList& list, int32_t subkey);
    static const Pair* findPair(const PairList& list, int32_t subkey);
    // The exact entry; null when absent.
    PairList* exact(uint32_t key);
    const PairList* exact(uint32_t key) const;
    // The entry under the working-copy rule; null when neither form exists.
    PairList* withWorkingCopy(uint32_t key);
    // As withWorkingCopy, creating an empty list when neither form exists.
    PairList& entry(uint32_t key);

    std::map<uint32_t, PairList> m_map;
    bool m_dirty = false;
};

} // namespace G2
