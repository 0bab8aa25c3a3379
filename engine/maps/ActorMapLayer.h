#pragma once
// The actor placements of a level map: for each a position, the character to
// spawn, a label, difficulty flags and a scene mask.

#include <cstdint>
#include <vector>

#include "engine/maps/ImageSlotLayer.h"
#include "foundation/TypeTag.h"

class ChunksReader;
class ChunksWriter;

namespace G2 {

class World;

// Entries name characters by image-store slot (item ids in the file until
// relinkImages). The layer creates no actors of its own accord: the world
// spawns them when a level starts. Main thread only.
class ActorMapLayer : public ImageSlotLayer {
public:
    // Entry flag bits; others are carried unchanged.
    enum EntryFlags : uint32_t {
        ENTRY_EASY = 0x10000000, // spawned only at the easy difficulty
        ENTRY_HARD = 0x20000000, // spawned only at the hard difficulty
    };

    // Also the version-2 file record.
    struct Entry {
        int16_t x = 0;          // relative to the layer origin
        int16_t y = 0;
        int32_t character = 0;  // image-store slot (an item id in the file)
        uint32_t label = 0;     // "Labels" token
        uint32_t flags = 0;
        uint32_t scenes = 0;    // "Scenes" flags; 0 = every scene
    };

    ActorMapLayer();
    ~ActorMapLayer() override;

    DECLARE_TYPE_TAG();

    // The entry the accessors act on; -1 for none.
    int32_t selected() const { return m_current; }
    // Stores the index, or -1 when out of range.
    void setCurrent(int32_t index);

    // Current-entry accessors: without a current entry the getters answer 0
    // or false and the setters do nothing; a change marks the layer modified.
    uint32_t entryLabel() const;
    void setEntryLabel(uint32_t label);
    uint32_t entryScenes() const;
    void setEntryScenes(uint32_t scenes);
    bool entryEasy() const;
    void setEntryEasy(bool easy);
    bool entryHard() const;
    void setEntryHard(bool hard);

    // Entries.
    int32_t count() const { return int32_t(m_entries.size()); }
    // Allocated entries; grows by 8 at a time.
    int32_t capacity() const { return int32_t(m_entries.capacity()); }
    // Null out of range.
    const Entry* entryAt(int32_t index) const;
    // The index of an entry with the same position and character, else of a
    // new entry {x, y, slot, label, flags 0, scenes 0}.
    int32_t addEntry(int16_t x, int16_t y, int32_t slot, uint32_t label);
    // Appends copies of n entries; the new count.
    int32_t appendEntries(const Entry* entries, int32_t n);
    void moveEntry(int32_t index, int32_t dx, int32_t dy);
    // To index 0 / to the last index.
    void moveEntryToBack(int32_t index);
    void moveEntryToFront(int32_t index);
    bool removeEntry(int32_t index);
    void clearEntries();
    // The last entry at (x, y) (parent coordinates): its character's image
    // bounds placed at the entry, or a 32 x 32 box without image; -1 for none.
    int32_t hitTest(int32_t x, int32_t y);

    // Whether the entry is spawned in a world showing `scenes` at the
    // difficulty bit `difficulty` (ENTRY_EASY or ENTRY_HARD): a scene mask of
    // 0 or sharing a bit with `scenes`, and difficulty bits both clear or
    // including `difficulty`.
    static bool spawnsIn(const Entry& entry, uint32_t scenes, uint32_t difficulty);
    // Spawns an actor in `world` for every entry that spawnsIn and whose slot
    // holds a character: at the entry's position (the layer origin is not
    // added), without owner, with the entry's label, taking the layer's Z.
    // The number spawned.
    int32_t spawnActors(World& world, uint32_t scenes, uint32_t difficulty);

    // The layer record. read replaces the entries, reading versions other
    // than 0 and 1 as 2; false for a count the chunk cannot hold or a record
    // cut short.
    bool read(ChunksReader& reader);
    bool write(ChunksWriter& writer);

    // MapLayer.
    int32_t typeId() const override;
    void dump(BasicIO* stream) override;
    std::unique_ptr<MapLayer> clone() override;
    void relinkImages() override;
    int32_t countImageUses(const TKAL::ImageItem* item) override;
    // The characters' images at the entries, or green boxes for empty slots;
    // the current entry outlined when `withSelection`.
    void draw(TKAL::Canvas& canvas, int x, int y, bool withSelection) override;

    // Its kind prototype (engine/maps/MapLayerProto.h).
    using Proto = LayerKindProto<ActorMapLayer>;

private:
    Entry* currentEntry();
    const Entry* currentEntry() const;
    // Sets or clears flag bits of the current entry.
    void setCurrentFlag(uint32_t bit, bool on);
    template <class T> void setCurrentField(T Entry::*field, T value);

    int32_t m_current = -1;
    std::vector<Entry> m_entries;
};

} // namespace G2
