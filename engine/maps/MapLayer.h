#pragma once
// Base of every layer of a level map and of the map stack itself: origin, Z
// draw number, limits, the owning stack, the modified and hidden flags, and
// the operations every kind answers.

#include <cstdint>
#include <memory>

#include "foundation/TypeTag.h"
#include "script/Scriptable.h"

namespace TKAL {
class Canvas;
class ImageItem;
} // namespace TKAL

class ChunksReader;

namespace G2 {

class FieldReader;
class FieldWriter;
class MapStack;

// Chunk tags of the map file, which are also the type factory ids.
enum MapTypeId : int32_t {
    MAP_STACK_TYPE_ID = 435200,   // 0x6A400
    IMAGE_LAYER_TYPE_ID = 257536, // 0x3EE00
    ACTOR_LAYER_TYPE_ID = 256768, // 0x3EB00
    SHAPE_LAYER_TYPE_ID = 256512, // 0x3EA00
    PATH_LAYER_TYPE_ID = 257024,  // 0x3EC00
    ZONE_LAYER_TYPE_ID = 257280,  // 0x3ED00: shapes that all act as sensor level zones
};

// The interface id every layer type and the stack count as in the type
// factory, and their interface table ({1000, 0}).
constexpr int32_t MAP_LAYER_INTERFACE = 1000;
extern const int32_t layer_interfaces[];

template <class Layer> class LayerKindProto;

// A layer belongs to at most one stack, which owns it; outside a stack its
// creator owns it. Main thread only.
class MapLayer : public TollbeckScript::Scriptable {
public:
    enum Flags : uint32_t {
        MODIFIED = 0x1, // changed since the last load or save
        HIDDEN = 0x2,   // draws nothing
    };

    MapLayer() = default;
    // An item still showing the layer is left without an object.
    ~MapLayer() override;

    DECLARE_TYPE_TAG();

    // The chunk tag of the kind.
    virtual int32_t typeId() const = 0;
    // Shape and path layers carry data for the game rather than scenery; the
    // stack's Z renumbering leaves them alone.
    virtual bool isDataLayer() const;
    // Statistics of the drawn area; 0 here.
    virtual uint32_t viewSurface();
    virtual uint32_t renderSurface();
    virtual uint32_t renderItems();
    // A new layer of the same kind with this layer's flags, origin, Z and a
    // copy of its items, owned by the caller and without parent.
    virtual std::unique_ptr<MapLayer> clone();
    // Turns the image-item ids read from a file into image-store slots;
    // nothing here.
    virtual void relinkImages();
    // Items that show `item`'s image-store slot; 0 here.
    virtual int32_t countImageUses(const TKAL::ImageItem* item);
    // Draws the layer at the client's view offset (x, y); nothing here.
    virtual void draw(TKAL::Canvas& canvas, int x, int y, bool withSelection);

    // true sets MODIFIED here and on every stack above; false clears it here
    // only.
    void setModified(bool modified);
    bool isModified() const { return (m_flags & MODIFIED) != 0; }
    bool isHidden() const { return (m_flags & HIDDEN) != 0; }

    // The owning stack, not owned; null outside a stack.
    MapStack* parentStack() const { return m_parent; }
    // Only stacks call this as they take or hand back the layer. When the
    // parent changes, the old and the new parent are marked modified.
    void setParent(MapStack* stack);

    // x0, y0, x1, y1; a change marks the layer modified.
    void setLimits(const int32_t limits[4]);
    void getLimits(int32_t out[4]) const;
    // z0 and z1, the limits' third coordinates, which the map file keeps
    // beside x and y; a change marks the layer modified.
    void setLimitsZ(const int32_t z[2]);
    void getLimitsZ(int32_t out[2]) const;
    // Origin x and y into out[0], out[1].
    void getOrg2(int32_t out[2]) const;
    // Stores origin x and y and marks the layer modified.
    void setOrg2(const int32_t org[2]);
    // The draw number; set without marking anything, and replaced by the
    // stack's renumbering for scenery layers.
    void setZ(int32_t z) { m_z = z; }
    int32_t getZ() const { return m_z; }

    uint32_t flags() const { return m_flags; }
    void setFlags(uint32_t bits) { m_flags |= bits; }
    void clearFlags(uint32_t bits) { m_flags &= ~bits; }

    class Proto;
    class KindProto;

protected:
    // What every kind's clone shares: the flags word gains this layer's
    // flags, and origin x, y and Z are copied.
    void copyBaseInto(MapLayer& copy) const;
    // The header of a layer record: i32 version, i16 origin x and y, i16 Z
    // when `withZ`, i32 count. read stores the origin (and Z) and leaves the
    // version to the kind; false when the header is cut short.
    bool readRecordHeader(FieldReader& in, bool withZ, int32_t& version, int32_t& count);
    void writeRecordHeader(FieldWriter& out, int32_t version, bool withZ, int32_t count) const;
    // Whether `count` records of `size` bytes fit in what the chunk has left:
    // a count beyond it is damage, not a size to allocate.
    static bool chunkHolds(const ChunksReader& reader, int32_t count, int32_t size);
    int32_t m_org_x = 0;
    int32_t m_org_y = 0;
    int32_t m_z = 0;
    int32_t m_limits_min[3] = {0, 0, 0};
    int32_t m_limits_max[3] = {500, 500, 500};
    MapStack* m_parent = nullptr;
    uint32_t m_flags = MODIFIED;
};

// Objects of the layer and stack factories travel through the type factory
// as MapLayer* seen as void*, whatever their kind.
inline void* layerPayload(MapLayer* layer)
{
    return static_cast<void*>(layer);
}

inline MapLayer* layerFromPayload(void* payload)
{
    return static_cast<MapLayer*>(payload);
}

} // namespace G2
