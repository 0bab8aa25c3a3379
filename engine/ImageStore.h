#pragma once
// The table of the loaded data's image items, indexed by slot. Map layers and
// placed actors keep slot numbers instead of pointers.

#include <cstdint>
#include <vector>

#include "foundation/TypeTag.h"
#include "platform/ImageItem.h"
#include "platform/Resource.h"
#include "script/Prototype.h"

namespace TollbeckScript {
class Item;
}

namespace G2 {

// The placeholder held by freed slots: no image, no pixmap, origin (0, 0),
// 16 x 16, id 0xFFFFFFFE. One per process; never deleted.
class NullImage : public TKAL::ImageItem {
public:
    static constexpr uint32_t kId = 0xFFFFFFFEu;

    static NullImage& instance();

    TKAL::Image* image() override;
    void* getPixmap() override;
    void setOrg(const int org[2]) override;
    void getOrg(int org[2]) override;

private:
    NullImage();
};

// Slots hold image items the store never owns: the prototypes that create
// them delete them, after releasing their slot. Slot numbers stay stable
// until clear. Main thread only.
class ImageStore : public TKAL::Resource {
public:
    ImageStore();
    // Frees the table, not the items.
    ~ImageStore() override;

    DECLARE_TYPE_TAG();

    // Puts `item` (not owned) in the first free slot, else appends it; the slot.
    int32_t add(TKAL::ImageItem* item);
    // Frees the slot (the null image takes it); out-of-range slots are ignored.
    // The item is neither deleted nor told.
    void release(int32_t slot);
    // Empties the table, deleting nothing: the items stay with the data items
    // that own them, so clearing before or after the data is released frees
    // each item once.
    void clear();

    // Number of slots, free ones included.
    int32_t count() const { return static_cast<int32_t>(m_items.size()); }
    // The item in the slot (the null image when free); null out of range.
    TKAL::ImageItem* item(int32_t slot) const;
    // The slot's current image; null out of range or when the slot is free.
    TKAL::Image* imageAt(int32_t slot) const;
    // First slot holding `item`; -1 when absent.
    int32_t indexOf(const TKAL::ImageItem* item) const;
    // First slot whose item has `id`; -1 when absent.
    int32_t indexOfId(uint32_t id) const;
    // Gives a fresh id to every item whose id an earlier slot already uses, in
    // slot order; free slots are skipped. The number of items changed.
    int32_t renumberDuplicates();

private:
    std::vector<TKAL::ImageItem*> m_items;
};

// The process-wide store that characters and image items use.
ImageStore& defaultImageStore();

// Prototype "ImageStoreItem": hidden root of every image item's prototype;
// editor icon ":image".
class ImageStoreItemProto : public TollbeckScript::Prototype {
public:
    ImageStoreItemProto();
    const char* editorIcon(const TollbeckScript::Item* item) const override;
};

// The shared prototypes; registered by registerImageStorePrototypes.
ImageStoreItemProto& imageStoreItemPrototype();
// Prototype "Image" (parent "ImageStoreItem", hidden): base of the picture
// items' prototypes.
TollbeckScript::Prototype& imagePrototype();

// Attaches `object` (owned by the item from now on) to `item` and puts it in
// `store`; what image item prototypes do on create.
void attachStoredImageItem(TollbeckScript::Item& item, TKAL::ImageItem* object, ImageStore& store);
// Detaches the item's object, frees its slot in `store` and deletes it; what
// image item prototypes do on destroy.
void destroyStoredImageItem(TollbeckScript::Item& item, ImageStore& store);

// Registers the store's tag.
void registerImageStoreTypeTags();
// Registers "ImageStoreItem" then "Image"; later calls do nothing.
void registerImageStorePrototypes();

} // namespace G2
