#pragma once
// A level map: an ordered stack of map layers with the level's identity and
// settings, its property store, and the ".mst" file that holds them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/maps/MapLayer.h"
#include "foundation/LangText.h"
#include "foundation/TypeTag.h"

class ChunksReader;
class ChunksWriter;
class MappedTreeStore;

namespace TKAL {
class Frame;
class ImageItem;
} // namespace TKAL

namespace G2 {

class GlobalSignal;
class ImageStore;

// Where new stacks take the variable parts of their uid from: the high word
// is the calendar time, the low word a creation count over random bits.
class MapUidSource {
public:
    virtual ~MapUidSource();
    // Seconds since 1970.
    virtual uint32_t seconds() = 0;
    // Random bits; the low 24 are used.
    virtual uint32_t randomBits() = 0;
};

// Installs `source` (not owned; it must outlive its installation) for every
// stack constructed from now on, or the clock and the standard library's rand
// again for null. Answers the source installed before (null for the default).
// Tests and tools use it to make files reproducible.
MapUidSource* setMapUidSource(MapUidSource* source);

// The stack owns its layers and its property store; the image store, frame,
// exterior image and signal belong to others and must outlive the stack. The
// layer vector's order is the drawing order. Main thread only; the label
// registry and the creation counter are process-wide and unlocked.
class MapStack : public MapLayer {
public:
    // Stack flag bits beside the layer flags.
    enum StackFlags : uint32_t {
        SOLO = 0x10, // only the current layer is shown
    };

    // A new, empty map whose layers resolve images through `store` (not
    // owned), or through the default image store for null.
    explicit MapStack(ImageStore* store = nullptr);
    // Deletes the layers and the property store; leaves the label registry.
    ~MapStack() override;

    DECLARE_TYPE_TAG();

    // Identity.
    uint32_t uidLow() const { return m_uid_low; }
    uint32_t uidHigh() const { return m_uid_high; }
    uint64_t uid() const { return uint64_t(m_uid_high) << 32 | m_uid_low; }
    // Gives the map another identity; tools that build maps set a fixed one.
    void setUid(uint32_t low, uint32_t high);
    // 16 upper-case hexadecimal digits, high word first; valid until the next
    // call on this stack.
    const char* uidStr() const;

    // The title in the current language as UTF-8 ("" when none); null sets "".
    const char* title() const;
    void setTitle(const char* text);
    // The same as UTF-16 for display; valid until the title or the language
    // changes.
    const uint16_t* titleText();
    // The whole title as properties text, one child per language; valid until
    // the next call on any multi-language text.
    const char* titleData() const;
    // The title in every language; valid while the stack lives.
    const LangText& titleTexts() const { return m_title; }
    // Replaces the whole title; text that does not parse is logged and
    // leaves the title as it was.
    void setTitleData(const char* text);

    // Seed of the level's random numbers; stored in the map file. A change
    // marks the stack modified.
    int32_t randSeed() const { return m_rand_seed; }
    void setRandSeed(int32_t seed);
    // Settings of the data that mark nothing.
    int32_t goal() const { return m_goal; }
    void setGoal(int32_t goal) { m_goal = goal; }
    bool isPlayable() const { return m_playable; }
    void setPlayable(bool playable) { m_playable = playable; }
    bool isRecordable() const { return m_recordable; }
    void setRecordable(bool recordable) { m_recordable = recordable; }
    uint32_t levelNumber() const { return m_level_num; }
    void setLevelNumber(uint32_t number) { m_level_num = number; }
    uint32_t exteriorColor() const { return m_exterior_color; }
    uint32_t border() const { return m_border; }
    TKAL::Frame* frame() const { return m_frame; }
    TKAL::ImageItem* exterior() const { return m_exterior; }
    GlobalSignal* signal() const { return m_signal; }

    // The level label, key of the process-wide label registry: a new label
    // removes every entry of the old one (when not 0) and registers this
    // stack under the new one, replacing any other stack there.
    uint32_t levelLabel() const { return m_level_label; }
    void setLevelLabel(uint32_t label);
    // The stack registered under `label`, or null.
    static MapStack* findByLabel(uint32_t label);

    // The property store, created empty on first use; owned by the stack.
    MappedTreeStore& properties();
    // Detaches the store (null when there is none); marks the stack modified.
    std::unique_ptr<MappedTreeStore> takeProperties();
    // Installs `store` (may be null) in place of the old one, which is
    // deleted; marks the stack modified.
    void setProperties(std::unique_ptr<MappedTreeStore> store);
    bool hasProperties() const { return m_properties != nullptr; }

    // The store that resolves the layers' image and character slots; the
    // default image store when none was given. Not owned.
    ImageStore& imageStore();

    // Layers. Every change marks the stack modified and renumbers Z.
    int32_t layerCount() const { return int32_t(m_layers.size()); }
    // Null out of range.
    MapLayer* layerAt(int32_t index) const;
    // Appends the layer (null is ignored) and becomes its parent; the count.
    // A stack is never a layer: one given is refused and deleted.
    int32_t addLayer(std::unique_ptr<MapLayer> layer);
    // Inserts at 0..count (other indices and null are refused, the layer
    // deleted); the count.
    int32_t insertLayer(int32_t index, std::unique_ptr<MapLayer> layer);
    // Hands the layer back without deleting it, its parent cleared; null when
    // it is not in this stack.
    std::unique_ptr<MapLayer> removeLayer(MapLayer* layer);
    // The same by index; the index becomes the current layer (-1 when it is
    // now past the end). Null for an index out of range.
    std::unique_ptr<MapLayer> removeLayerAt(int32_t index);
    // Deletes the property store and every layer.
    void clear();
    int32_t indexOfLayer(const MapLayer* layer) const;
    // The layer the editor works on; -1 for none.
    int32_t currentLayer() const { return m_current_layer; }
    // Stores the index, or -1 when out of range; answers what was stored.
    int32_t setCurrentLayer(int32_t index);
    // Scans from *cursor (0 for a null cursor) for the first layer of the
    // type; the cursor is left one past it, or at count + 1 when none.
    MapLayer* findLayerByType(int32_t typeId, int32_t* cursor) const;
    // Appends a new layer made by the type factory of `typeId` when that
    // type is a layer kind; the new layer or null.
    MapLayer* addLayerObject(int32_t typeId);
    // Shows only the current layer (stack flag SOLO), or every layer again.
    void soloCurrentLayer();
    void unsoloLayers();

    // Files. The path of the ".mst" file; "?" until one is given.
    const char* getPath() const { return m_path.c_str(); }
    // Stores the path and loads the file through the current I/O domain;
    // nothing when the path is the current one. The content is replaced only
    // when the file's first chunk is a map stack; items that showed the old
    // layers show the new layer of the same index and kind, or nothing. The
    // modified flag is cleared, except that a stack holding layers is marked
    // modified when the disk domain, where saves go, holds no file at the
    // path yet, so that its next save writes them there.
    void setPath(const char* path);
    // The file setPath last read exists but could not be read whole (no map
    // stack first, a damaged layer, a stream that failed): the stack holds
    // what was read of it, maybe nothing.
    bool fileDamaged() const { return m_file_damaged; }
    // Writes the map file through the disk domain: into a temporary file
    // beside it, moved over the path once complete. Success clears the
    // modified flag; failure leaves the old file and the flag as they were.
    bool saveFile(const char* path);
    // A new stack read from the file through the current I/O domain, owned by
    // the caller; null when the file cannot be read whole or holds another type.
    static std::unique_ptr<MapStack> loadFile(const char* path);
    // Only the property store of the file, or null.
    static std::unique_ptr<MappedTreeStore> readFileProperties(const char* path);

    // The chunk body: header, property store and layers. read fills a fresh
    // stack from the reader's current chunk and answers false at the first
    // layer chunk it cannot take (the layers read so far stay); write
    // always writes a property chunk and answers whether every write
    // succeeded.
    bool read(ChunksReader& reader);
    bool write(ChunksWriter& writer);

    // MapLayer.
    int32_t typeId() const override;
    void dump(BasicIO* stream) override;
    uint32_t viewSurface() override;
    uint32_t renderSurface() override;
    uint32_t renderItems() override;
    std::unique_ptr<MapLayer> clone() override;
    void relinkImages() override;

    class Proto;

private:
    void renumberLayers();
    void adopt(MapLayer& layer);

    uint32_t m_level_num = 0;
    TKAL::Frame* m_frame = nullptr;
    TKAL::ImageItem* m_exterior = nullptr;
    uint32_t m_exterior_color = 0;
    uint32_t m_border = 0;
    GlobalSignal* m_signal = nullptr;
    uint32_t m_uid_low = 0;
    uint32_t m_uid_high = 0;
    std::unique_ptr<MappedTreeStore> m_properties;
    std::vector<std::unique_ptr<MapLayer>> m_layers;
    std::string m_path = "?";
    uint32_t m_level_label = 0;
    int32_t m_current_layer = -1;
    int32_t m_rand_seed = 12345;
    int32_t m_goal = 0;
    bool m_playable = true;
    bool m_recordable = true;
    bool m_file_damaged = false;
    LangText m_title;
    ImageStore* m_image_store;
    mutable char m_uid_text[17] = {};
};

} // namespace G2
