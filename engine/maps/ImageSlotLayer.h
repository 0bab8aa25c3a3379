#pragma once
// Base of the layers whose items show image-store slots (placed images and
// actor placements): the parallax factors of their drawing, the owning
// stack's image store, and the image-item ids that a map file holds in place
// of slots until relinkImages.

#include <cstdint>

#include "engine/maps/MapLayer.h"

namespace TKAL {
class Image;
}

namespace G2 {

class ImageStore;

// The store belongs to the owning stack. Main thread only.
class ImageSlotLayer : public MapLayer {
public:
    // No tag of its own: the kinds' tags have "MapLayer" as parent, so cast
    // to a kind instead.
    static const TypeTag* staticTypeTag() = delete;

    // Parallax factors, each kept within 0 to 2.
    void setScrollVel(const float factors[2]);
    void getScrollVel(float out[2]) const;

    // The owning stack's store (giving the stack the default store when it
    // has none), taken on first use; null outside a stack.
    ImageStore* imageStore();

protected:
    // The record version a reader follows: 0 and 1 as they stand, any other
    // as 2, the version written.
    static int32_t readableVersion(int32_t version) { return version == 0 || version == 1 ? version : 2; }
    // The start of reading the record: its header with Z, the version made
    // readable, and the check that the chunk holds n entries of
    // entrySizes[version] bytes. False: the record cannot be read.
    bool readEntriesHeader(FieldReader& in, const ChunksReader& reader, const int32_t (&entrySizes)[3],
                           int32_t& version, int32_t& n);
    // copyBaseInto, and the copy shares the store and the state of the slot
    // fields.
    void copySlotLayerInto(ImageSlotLayer& copy) const;
    // Called once the store is first taken; nothing here.
    virtual void storeTaken();
    // The placement of the drawing for the view offset (x, y), by the
    // parallax rule over the layer's limits and the game's screen rectangle.
    void placement(int x, int y, int32_t& left, int32_t& top) const;
    // What the file stores for `slot`: the id of the item in it (a free
    // slot's id for one past the store's end), or the field as it stands
    // while it still holds an id or there is no store.
    int32_t fileIdOf(int32_t slot);
    // The slot of the item with `id`, or 0 when no item has it.
    int32_t slotOfId(int32_t id);
    // The item's slot, or -1 while the fields hold ids or without a store.
    int32_t slotOf(const TKAL::ImageItem* item);
    // The image in the slot; null while the fields hold ids, without a store
    // or for an empty slot.
    TKAL::Image* imageAtSlot(int32_t slot) const;

    float m_parallax[2] = {1, 1};
    ImageStore* m_store = nullptr;
    // The slot fields hold item ids (read from a file, not yet relinked).
    bool m_holds_ids = false;
};

// The parallax placement of one axis: the layer origin on the screen for the
// view offset `view`, with the limits' extent and the screen's.
int32_t parallaxPlace(float factor, int32_t min, int32_t max, int32_t screen, int32_t view, int32_t origin);

} // namespace G2
