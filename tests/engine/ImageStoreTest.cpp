/*
 * Checks ImageStore as a table of numbered slots pointing at image items it does not own. add
 * fills the lowest freed slot before appending, release puts the NullImage placeholder in a slot
 * without shrinking the table, and out-of-range slots answer null. The tests also cover lookup by
 * item and by id, renumbering of duplicate ids, clearing, and the store's registration as a
 * resource. They further cover the hidden base prototypes and the attach and destroy helpers
 * through which prototype items take and free slots. CountedItem counts its own deletions, so the
 * tests can show whether the store or a helper deleted an item.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "engine/ImageStore.h"
#include "foundation/TypeTag.h"
#include "platform/gl/GL_GradientImage.h"
#include "script/Item.h"

using G2::ImageStore;
using G2::NullImage;
using TollbeckScript::Item;
using TollbeckScript::Prototype;

namespace {

// An image item with a fixed image that counts its deletions.
class CountedItem : public TKAL::ImageItem {
public:
    // When deletions is null nothing is counted; image() returns picture as it was given.
    explicit CountedItem(int* deletions = nullptr, TKAL::Image* picture = nullptr)
        : m_deletions(deletions), m_picture(picture)
    {
    }
    ~CountedItem() override
    {
        if (m_deletions)
            ++*m_deletions;
    }
    TKAL::Image* image() override { return m_picture; }
    void* getPixmap() override { return nullptr; }
    void setOrg(const int[2]) override {}
    void getOrg(int org[2]) override { org[0] = org[1] = 0; }

private:
    int* m_deletions;
    TKAL::Image* m_picture;
};

// A store filled with `n` items that outlive it.
struct FilledStore {
    // items is declared before store, so the store is destroyed first and does not outlive the
    // items it points at; a deque of n default items gives each item a fixed address.
    explicit FilledStore(int n) : items(n)
    {
        for (CountedItem& item : items)
            store.add(&item);
    }
    std::deque<CountedItem> items;
    ImageStore store;
};

TEST(ImageStore, AddFillsTheFirstFreeSlotBeforeAppending)
{
    FilledStore filled(4);
    ImageStore& store = filled.store;
    // Released slots are kept, so the count stays 4.
    store.release(3);
    store.release(1);
    EXPECT_EQ(4, store.count());

    CountedItem first, second, third;
    // The freed slots 1 and 3 are filled in ascending order, and the next add then appends at 4.
    EXPECT_EQ(1, store.add(&first));
    EXPECT_EQ(3, store.add(&second));
    EXPECT_EQ(4, store.add(&third));
    EXPECT_EQ(5, store.count());
    EXPECT_EQ(&first, store.item(1));
    EXPECT_EQ(&third, store.item(4));
}

TEST(ImageStore, ReleasedSlotHoldsTheNullImage)
{
    GL_GradientImage picture;
    CountedItem shown(nullptr, &picture);
    FilledStore filled(2);
    ImageStore& store = filled.store;
    // Two slots are already filled, so shown lands at slot 2.
    int slot = store.add(&shown);
    EXPECT_EQ(&picture, store.imageAt(slot));

    store.release(slot);
    EXPECT_EQ(-1, store.indexOf(&shown));
    // The placeholder has no image, so imageAt reads null for a released slot while item returns
    // the placeholder.
    EXPECT_EQ(nullptr, store.imageAt(slot));
    EXPECT_EQ(&NullImage::instance(), store.item(slot));
    EXPECT_EQ(3, store.count());
}

TEST(ImageStore, OutOfRangeSlotsAnswerNullAndAreNotReleased)
{
    GL_GradientImage picture;
    std::deque<CountedItem> items;
    items.emplace_back(nullptr, &picture);
    items.emplace_back(nullptr, &picture);
    ImageStore store;
    for (CountedItem& item : items)
        store.add(&item);
    // Negative, past-the-end and extreme slots are all rejected by release and by both getters,
    // and slots 0 and 1 stay as they were.
    for (int32_t slot : {-1, 2, 1000, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(slot);
        store.release(slot);
        EXPECT_EQ(nullptr, store.item(slot));
        EXPECT_EQ(nullptr, store.imageAt(slot));
    }
    EXPECT_EQ(&items[0], store.item(0));
    EXPECT_EQ(&picture, store.imageAt(1));
}

TEST(ImageStore, LookupsFindTheFirstMatchingSlot)
{
    FilledStore filled(3);
    ImageStore& store = filled.store;
    filled.items[0].setId(70);
    filled.items[1].setId(71);
    filled.items[2].setId(71);
    CountedItem absent;

    EXPECT_EQ(2, store.indexOf(&filled.items[2]));
    EXPECT_EQ(-1, store.indexOf(&absent));
    EXPECT_EQ(-1, store.indexOf(nullptr));
    // Slots 1 and 2 both have id 71, and the lower slot is returned.
    EXPECT_EQ(1, store.indexOfId(71));
    EXPECT_EQ(-1, store.indexOfId(72));
    store.release(0);
    // A released slot holds the placeholder, so the old item's id is no longer found.
    EXPECT_EQ(-1, store.indexOfId(70));
}

TEST(ImageStore, RenumberDuplicatesChangesOnlyLaterCopies)
{
    FilledStore filled(4);
    ImageStore& store = filled.store;
    filled.items[0].setId(500);
    filled.items[1].setId(501);
    filled.items[2].setId(500);
    filled.items[3].setId(502);

    // Returns how many items got a new id. Slot 2 repeats slot 0's 500 and is the only one
    // changed, to an id no other slot uses, so a second pass finds nothing.
    EXPECT_EQ(1, store.renumberDuplicates());
    EXPECT_EQ(500u, filled.items[0].id());
    EXPECT_EQ(501u, filled.items[1].id());
    EXPECT_EQ(502u, filled.items[3].id());
    uint32_t fresh = filled.items[2].id();
    EXPECT_NE(500u, fresh);
    EXPECT_NE(501u, fresh);
    EXPECT_NE(502u, fresh);
    EXPECT_EQ(2, store.indexOfId(fresh));
    EXPECT_EQ(0, store.renumberDuplicates());
}

TEST(ImageStore, RenumberDuplicatesLeavesFreeSlotsAlone)
{
    FilledStore filled(4);
    ImageStore& store = filled.store;
    store.release(0);
    store.release(2);
    filled.items[1].setId(9);
    filled.items[3].setId(9);

    // Both free slots hold the placeholder with the same id, but they are not counted: only slot
    // 3, which repeats 9, is renumbered, and the placeholder keeps kId.
    EXPECT_EQ(1, store.renumberDuplicates());
    EXPECT_EQ(NullImage::kId, NullImage::instance().id());
    EXPECT_EQ(&NullImage::instance(), store.item(0));
    EXPECT_EQ(&NullImage::instance(), store.item(2));
}

TEST(ImageStore, ClearEmptiesTheTableAndDeletesNothing)
{
    int deletions = 0;
    CountedItem held(&deletions);
    CountedItem twice(&deletions);
    // Clear must cope with a repeated item, a null entry and a freed slot without deleting
    // anything; afterwards slots restart at 0.
    ImageStore store;
    store.add(&held);
    store.add(&twice);
    store.add(&twice);
    store.add(nullptr);
    store.release(0);

    store.clear();
    EXPECT_EQ(0, deletions) << "the items belong to their data items";
    EXPECT_EQ(0, store.count());
    EXPECT_EQ(-1, store.indexOf(&twice));
    EXPECT_EQ(0, store.add(&held)) << "slots count from 0 again";
    EXPECT_EQ(NullImage::kId, NullImage::instance().id());
}

TEST(ImageStore, DestroyingTheStoreLeavesItemsAlive)
{
    int deletions = 0;
    CountedItem held(&deletions);
    {
        // Destroying a store likewise deletes none of its items.
        ImageStore store;
        store.add(&held);
    }
    EXPECT_EQ(0, deletions);
}

TEST(ImageStore, NullImageIsAnEmptySixteenPixelPlaceholder)
{
    NullImage& placeholder = NullImage::instance();
    EXPECT_EQ(&placeholder, &NullImage::instance());
    EXPECT_EQ(0xFFFFFFFEu, placeholder.id());
    EXPECT_EQ(nullptr, placeholder.image());
    EXPECT_EQ(nullptr, placeholder.getPixmap());
    const int moved[2] = {5, 7};
    // The placeholder ignores setOrg and measures 16 by 16.
    placeholder.setOrg(moved);
    int org[2] = {-1, -1};
    placeholder.getOrg(org);
    EXPECT_EQ(0, org[0]);
    EXPECT_EQ(0, org[1]);
    int w = 0, h = 0;
    placeholder.getSize(w, h);
    EXPECT_EQ(16, w);
    EXPECT_EQ(16, h);
}

TEST(ImageStore, NewImageItemsDrawDistinctFreshIds)
{
    CountedItem first, second;
    // Each new image item draws its own id, and here both differ from 0 and from kId.
    EXPECT_NE(0u, first.id());
    EXPECT_NE(first.id(), second.id());
    EXPECT_NE(NullImage::kId, first.id());
}

TEST(ImageStore, StoreIsAResourceThatMovesTheChangeCounter)
{
    // Type tags are registered first so that tagCast and typeTag work; constructing a store raises
    // the resource change count by exactly one.
    G2::registerImageStoreTypeTags();
    uint32_t before = TKAL::resourceChangeCount();
    ImageStore store;
    EXPECT_EQ(before + 1, TKAL::resourceChangeCount());
    EXPECT_EQ(&store, TollbeckScript::tagCast<TKAL::Resource>(&store));
    EXPECT_EQ(&store, TollbeckScript::tagCast<ImageStore>(&store));
    EXPECT_STREQ("ImageStore", store.typeTag()->name());
    EXPECT_EQ(&G2::defaultImageStore(), &G2::defaultImageStore());
}

TEST(ImageStore, BasePrototypesAreHiddenAndShowTheImageIcon)
{
    // Registering twice adds no duplicates: find returns the same two prototypes, with
    // ImageStoreItem as the root and Image under it.
    G2::registerImageStorePrototypes();
    G2::registerImageStorePrototypes();
    Prototype* root = Prototype::find("ImageStoreItem");
    Prototype* image = Prototype::find("Image");
    ASSERT_EQ(&G2::imageStoreItemPrototype(), root);
    ASSERT_EQ(&G2::imagePrototype(), image);
    EXPECT_EQ(nullptr, root->parent());
    EXPECT_EQ(root, image->parent());
    for (Prototype* proto : {root, image}) {
        SCOPED_TRACE(proto->name());
        EXPECT_EQ(TollbeckScript::PROTO_HIDDEN, proto->classFlags());
        EXPECT_STREQ(":image", proto->editorIcon(nullptr));
    }
    // Hidden: never offered, whatever else the suite has registered below them.
    std::vector<Prototype*> offered;
    // listDerived collects the prototypes under ImageStoreItem and leaves out the hidden ones.
    Prototype::listDerived("ImageStoreItem", offered, nullptr);
    EXPECT_EQ(offered.end(), std::find(offered.begin(), offered.end(), root));
    EXPECT_EQ(offered.end(), std::find(offered.begin(), offered.end(), image));
}

// A prototype whose items hold a counted image item in a store of the test's.
class StoredItemProto : public Prototype {
public:
    // Its items derive from the Image prototype and keep their image items in the given store
    // rather than in the default one.
    StoredItemProto(ImageStore& store, int& deletions)
        : Prototype("StoredTestImage", &G2::imagePrototype(), 0), m_store(store), m_deletions(deletions)
    {
    }
    bool create(Item& item) override
    {
        // Creates a new counted item and attaches it to both the script item and the store.
        G2::attachStoredImageItem(item, new CountedItem(&m_deletions), m_store);
        return true;
    }
    // As the tests below show, this deletes the image item once and frees every slot that points
    // at it.
    void destroy(Item& item) override { G2::destroyStoredImageItem(item, m_store); }

private:
    ImageStore& m_store;
    int& m_deletions;
};

TEST(ImageStore, ItemPrototypesTakeAndFreeSlots)
{
    ImageStore store;
    int deletions = 0;
    StoredItemProto proto(store, deletions);
    Item* first = proto.newItem(nullptr, "first", nullptr);
    Item* second = proto.newItem(nullptr, "second", nullptr);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    auto* firstImage = TollbeckScript::tagCast<TKAL::ImageItem>(first->object());
    auto* secondImage = TollbeckScript::tagCast<TKAL::ImageItem>(second->object());
    EXPECT_EQ(0, store.indexOf(firstImage));
    EXPECT_EQ(1, store.indexOf(secondImage));
    EXPECT_TRUE(proto.isA("ImageStoreItem"));

    // A stray second slot of the same object must not outlive it.
    store.add(firstImage);
    // Releasing first deletes its image once and frees both slot 0 and slot 2, while second stays
    // at slot 1.
    first->release();
    EXPECT_EQ(1, deletions);
    EXPECT_EQ(&NullImage::instance(), store.item(0));
    EXPECT_EQ(&NullImage::instance(), store.item(2));
    EXPECT_EQ(1, store.indexOf(secondImage));

    // third reuses slot 0, the first freed slot.
    Item* third = proto.newItem(nullptr, "third", nullptr);
    EXPECT_EQ(0, store.indexOf(TollbeckScript::tagCast<TKAL::ImageItem>(third->object())));
    third->release();
    second->release();
    // All three image items are now deleted; the table keeps its 3 slots, all holding the
    // placeholder.
    EXPECT_EQ(3, deletions);
    EXPECT_EQ(3, store.count());
}

TEST(ImageStore, ShutdownFreesEveryStoredItemOnceInEitherOrder)
{
    // The game releases its data tree and clears the store as it ends; the
    // order must not matter, nor may a store cleared early free anything
    // the data items still hold.
    for (bool clearFirst : {true, false}) {
        SCOPED_TRACE(clearFirst ? "store cleared first" : "data released first");
        ImageStore store;
        int deletions = 0;
        StoredItemProto proto(store, deletions);
        Prototype folder("TestImageFolder", nullptr, 0);
        // The folder item holds a, b and c, and loose has no parent, which gives four stored
        // items.
        Item* root = folder.newItem(nullptr, "IMAGES", nullptr);
        ASSERT_NE(nullptr, root);
        for (const char* name : {"a", "b", "c"})
            ASSERT_NE(nullptr, proto.newItem(root, name, nullptr));
        Item* loose = proto.newItem(nullptr, "loose", nullptr);
        ASSERT_EQ(4, store.count());

        if (clearFirst)
            store.clear();
        root->release();
        loose->release();
        if (!clearFirst)
            store.clear();
        // Either order deletes each item exactly once and leaves the table empty.
        EXPECT_EQ(4, deletions);
        EXPECT_EQ(0, store.count());
    }
}

} // namespace
