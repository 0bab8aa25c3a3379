/*
 * Keeps image items in a vector of slots and marks a freed slot by storing the address of the
 * single NullImage, so slot numbers never shift. Image item prototypes call attachStoredImageItem
 * on create, which attaches the object to the data item and adds it to a store. They call
 * destroyStoredImageItem on destroy, which releases every slot of the object before deleting it.
 * The two hidden prototypes are built on first use, parent first, and registered once.
 */
#include "engine/ImageStore.h"

#include <unordered_set>

#include "foundation/TypeTag.h"
#include "foundation/UniqueId.h"
#include "script/Item.h"

namespace G2 {

NullImage::NullImage()
{
    // The base has drawn a fresh id already, so the counter still advances.
    setId(kId);
}

NullImage& NullImage::instance()
{
    // Made on first call and never deleted, so the address that marks free slots stays valid for
    // the whole process.
    static NullImage* const placeholder = new NullImage;
    return *placeholder;
}

TKAL::Image* NullImage::image()
{
    return nullptr;
}

void* NullImage::getPixmap()
{
    return nullptr;
}

void NullImage::setOrg(const int[2]) {}

void NullImage::getOrg(int org[2])
{
    org[0] = 0;
    org[1] = 0;
}

DEFINE_TYPE_TAG(ImageStore, TKAL::Resource, "ImageStore")

ImageStore::ImageStore() = default;

ImageStore::~ImageStore() = default;

int32_t ImageStore::add(TKAL::ImageItem* item)
{
    // A slot is free only when it holds the placeholder's address; a null entry does not count.
    // Example: slots [A, free, B] plus C gives slot 1; [A, B] plus C appends slot 2.
    TKAL::ImageItem* free = &NullImage::instance();
    for (size_t slot = 0; slot < m_items.size(); ++slot) {
        if (m_items[slot] == free) {
            m_items[slot] = item;
            return static_cast<int32_t>(slot);
        }
    }
    m_items.push_back(item);
    return count() - 1;
}

void ImageStore::release(int32_t slot)
{
    // Releasing a slot that is already free just stores the placeholder again.
    if (slot >= 0 && slot < count())
        m_items[slot] = &NullImage::instance();
}

void ImageStore::clear()
{
    // After this, add numbers slots from 0 again, so slot numbers kept from before no longer name
    // the same items.
    m_items.clear();
}

TKAL::ImageItem* ImageStore::item(int32_t slot) const
{
    return slot >= 0 && slot < count() ? m_items[slot] : nullptr;
}

TKAL::Image* ImageStore::imageAt(int32_t slot) const
{
    TKAL::ImageItem* held = item(slot);
    // A free slot yields null too, because NullImage::image() returns null.
    return held ? held->image() : nullptr;
}

int32_t ImageStore::indexOf(const TKAL::ImageItem* item) const
{
    for (size_t slot = 0; slot < m_items.size(); ++slot) {
        // Only the first match is returned; an item added twice holds two slots.
        if (m_items[slot] == item)
            return static_cast<int32_t>(slot);
    }
    return -1;
}

int32_t ImageStore::indexOfId(uint32_t id) const
{
    for (size_t slot = 0; slot < m_items.size(); ++slot) {
        // Free slots answer NullImage::kId, so asking for that id finds the first free slot; null
        // entries are skipped.
        if (m_items[slot] && m_items[slot]->id() == id)
            return static_cast<int32_t>(slot);
    }
    return -1;
}

int32_t ImageStore::renumberDuplicates()
{
    // Free slots all hold the one placeholder: renumbering it would change the
    // id every free slot answers, so they take no part.
    TKAL::ImageItem* free = &NullImage::instance();
    std::unordered_set<uint32_t> seen;
    int32_t changed = 0;
    for (TKAL::ImageItem* item : m_items) {
        if (!item || item == free)
            continue;
        // The first slot with an id keeps it; later ones are renumbered. Example: ids [7, 9, 7]
        // give the third item a fresh id and return 1.
        if (!seen.insert(item->id()).second) {
            uint32_t fresh = newUniqueId();
            // A fresh id that some item already uses is drawn again, so the ids stay unique.
            while (!seen.insert(fresh).second)
                fresh = newUniqueId();
            item->setId(fresh);
            ++changed;
        }
    }
    return changed;
}

ImageStore& defaultImageStore()
{
    // Never destroyed: items may still name it while statics are torn down.
    static ImageStore* const store = new ImageStore;
    return *store;
}

ImageStoreItemProto::ImageStoreItemProto()
    : Prototype("ImageStoreItem", nullptr, TollbeckScript::PROTO_HIDDEN)
{
}

const char* ImageStoreItemProto::editorIcon(const TollbeckScript::Item*) const
{
    return ":image";
}

ImageStoreItemProto& imageStoreItemPrototype()
{
    static ImageStoreItemProto prototype;
    return prototype;
}

TollbeckScript::Prototype& imagePrototype()
{
    // Calling imageStoreItemPrototype here builds the parent before the child that names it.
    static TollbeckScript::Prototype prototype("Image", &imageStoreItemPrototype(),
                                               TollbeckScript::PROTO_HIDDEN);
    return prototype;
}

void attachStoredImageItem(TollbeckScript::Item& item, TKAL::ImageItem* object, ImageStore& store)
{
    item.attachObject(object);
    // The slot number from add is dropped; callers find the item later with indexOf.
    store.add(object);
}

void destroyStoredImageItem(TollbeckScript::Item& item, ImageStore& store)
{
    TollbeckScript::Scriptable* object = item.detachObjects();
    // A non-image object gives null here, so no slot is searched, but the object is still deleted.
    TKAL::ImageItem* image = TollbeckScript::tagCast<TKAL::ImageItem>(object);
    // Every slot goes: a slot left behind would outlive the object.
    for (int32_t slot = image ? store.indexOf(image) : -1; slot >= 0; slot = store.indexOf(image))
        store.release(slot);
    // Deleting only after every release means no slot ever points at freed memory.
    delete object;
}

void registerImageStoreTypeTags()
{
    ImageStore::staticTypeTag();
}

void registerImageStorePrototypes()
{
    static bool registered = false;
    if (registered)
        return;
    // Set before registering, so a call made during registration returns at once.
    registered = true;
    // The parent goes first, so "Image" finds "ImageStoreItem" already registered.
    TollbeckScript::Prototype::registerPrototype(imageStoreItemPrototype());
    TollbeckScript::Prototype::registerPrototype(imagePrototype());
}

} // namespace G2
