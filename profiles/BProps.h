#pragma once
// The keyed integer record under every persistent record of the profile
// store: the store's own values, each player slot and each level record.

#include <cstdint>
#include <map>
#include <memory>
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
// A pair is found without a search of its key's list, however long: a long
// list keeps the positions of its subkeys. What the persistent keys' text is
// made of is counted as they change, so that its size is known without
// writing it.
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

    // What the text of the persistent keys (write) is made of.
    struct TextCounts {
        int64_t keys = 0;
        // Keys holding at least one pair: written as a block.
        int64_t filledKeys = 0;
        int64_t pairs = 0;
        // The characters of the keys' names, the subkeys and the values.
        int64_t chars = 0;
    };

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

    // Merges the persistent keys of incoming as read() merges the text
    // they were read from; working entries are not touched, and the map is
    // not marked changed.
    void mergeKeys(const BProps& incoming);

    // The pairs of the persistent keys, each key counting one more (an
    // empty one still makes an entry in the file). Constant time.
    int64_t persistentPairs() const { return m_counts.keys + m_counts.pairs; }
    // Of the persistent keys as they stand. Constant time.
    const TextCounts& textCounts() const { return m_counts; }
    // Those the persistent keys would have after mergeKeys(incoming), found
    // without changing anything: linear in incoming's pairs.
    TextCounts countsAfterMerging(const BProps& incoming) const;
    // The bytes of the "bprops" block that write() adds to a tree holding
    // none, for keys of those counts, when the tree's text is written with
    // that block at depth (the top of a written tree is at depth 1).
    static int64_t blockBytes(const TextCounts& counts, int32_t depth);

    // True when some key exists in either form.
    bool hasEntry(uint32_t key) const { return m_map.count(key) != 0; }
    // The pairs of the exact key; null when it is absent.
    const PairList* pairs(uint32_t key) const;

    bool dirty() const { return m_dirty; }
    void setDirty(bool dirty) { m_dirty = dirty; }

private:
    // One key's pairs. A list longer than a short search keeps its subkeys'
    // positions, added as they are first looked for and forgotten when a
    // pair leaves the list; a copy makes its own when needed.
    class Entry {
    public:
        Entry();
        Entry(const Entry& other);
        Entry(Entry&& other) noexcept;
        Entry& operator=(const Entry& other);
        Entry& operator=(Entry&& other) noexcept;
        ~Entry();

        const PairList& list() const { return m_list; }
        // The position of the subkey's pair; -1 when there is none.
        int32_t position(int32_t subkey) const;
        // The subkey's pair; null when there is none.
        Pair* find(int32_t subkey);
        // The subkey must not be in the list yet.
        void append(const Pair& pair) { m_list.push_back(pair); }
        void erase(size_t position);
        void clear();

    private:
        struct Positions;

        PairList m_list;
        mutable std::unique_ptr<Positions> m_positions;
    };

    static bool isWorking(uint32_t key) { return (key & kPersistentBit) == 0; }
    // The exact entry; null when absent.
    Entry* exact(uint32_t key);
    const Entry* exact(uint32_t key) const;
    // The entry under the working-copy rule; null when neither form exists.
    Entry* withWorkingCopy(uint32_t key);
    // As withWorkingCopy, creating an empty list when neither form exists.
    Entry& entry(uint32_t key);
    // The exact entry, created empty when absent.
    Entry& made(uint32_t key);
    // Sets the subkey's value in entry, the entry of key, or appends the
    // pair; marks nothing.
    void put(uint32_t key, Entry& entry, int32_t subkey, int32_t value);
    // Counts the pairs of key's list in (sign 1) or out (-1) of m_counts.
    void countPairs(uint32_t key, const PairList& list, int sign);

    std::map<uint32_t, Entry> m_map;
    // Of the persistent entries only, kept by every change of them.
    TextCounts m_counts;
    bool m_dirty = false;
};

} // namespace G2
