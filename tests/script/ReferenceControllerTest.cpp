// Reference controllers: counting across assign and release, raw references
// to items with and without objects, list editing and text, class checks and
// candidate lists.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Properties.h"
#include "script/Item.h"
#include "script/Prototype.h"
#include "script/ReferenceController.h"
#include "script/Scriptable.h"

#include "ObjectItemProto.h"

using namespace TollbeckScript;

namespace {

// "RcWidget" derives from "RcBase" through "RcMiddle"; "RcScreens" holds
// widgets; "RcPlain" items have no object.
struct RefProtos {
    // RcWidget reaches RcBase through RcMiddle. Widget items own a Scriptable through
    // ObjectItemProto, while RcPlain items have no object.
    Prototype base{"RcBase", &Item::defaultPrototype(), 0};
    Prototype middle{"RcMiddle", &base, 0};
    ObjectItemProto widget{"RcWidget", &middle, 0};
    Prototype screens{"RcScreens", &Item::defaultPrototype(), 0};
    Prototype plain{"RcPlain", &Item::defaultPrototype(), 0};

    RefProtos()
    {
        for (Prototype* p : std::initializer_list<Prototype*>{&base, &middle, &widget, &screens, &plain})
            Prototype::registerPrototype(*p);
    }
};

// Built and registered once for the whole binary; every test shares these prototypes.
RefProtos& protos()
{
    static RefProtos p;
    return p;
}

class ReferenceControllerTest : public ::testing::Test {
protected:
    // The names are crossed on purpose: a is "b-widget" and b is "a-widget". The candidate lists
    // expect b before a, which shows they follow names rather than creation order.
    void SetUp() override
    {
        RefProtos& p = protos();
        root = Item::defaultPrototype().newItem(nullptr, "root", nullptr);
        screens = p.screens.newItem(root, "S", nullptr);
        a = p.widget.newItem(screens, "b-widget", nullptr);
        b = p.widget.newItem(screens, "a-widget", nullptr);
        loose = p.widget.newItem(root, "loose", nullptr);
        bare = p.plain.newItem(root, "bare", nullptr);
    }
    void TearDown() override { root->release(); }

    Item* root = nullptr;
    Item* screens = nullptr;
    Item* a = nullptr;
    Item* b = nullptr;
    Item* loose = nullptr;
    Item* bare = nullptr;
};

TEST_F(ReferenceControllerTest, AssignAndReleaseKeepCountsBalanced)
{
    // With no item and a plain cell, the controller stores the Item pointer in the cell and keeps
    // the target's reference count in step.
    ReferenceController ref("RcWidget");
    void* cell = nullptr;
    ref.assign(nullptr, &cell, a);
    EXPECT_EQ(cell, a);
    EXPECT_EQ(a->referenceCount(), 1);
    EXPECT_EQ(ref.countReferences(nullptr, &cell, a), 1);

    // Assigning a new target releases the old one: a drops to 0 and b rises to 1.
    ref.assign(nullptr, &cell, b);
    EXPECT_EQ(a->referenceCount(), 0);
    EXPECT_EQ(b->referenceCount(), 1);
    std::string text;
    // The text is the target's path below the root, its parts joined by ":".
    EXPECT_TRUE(ref.toText(nullptr, &cell, text));
    EXPECT_EQ(text, "S:a-widget");

    ref.assign(nullptr, &cell, nullptr);
    EXPECT_EQ(cell, nullptr);
    EXPECT_EQ(b->referenceCount(), 0);
    // An empty cell makes toText return false and leaves the output string as it was.
    text = "kept";
    EXPECT_FALSE(ref.toText(nullptr, &cell, text));
    EXPECT_EQ(text, "kept");

    // Release clears the cell, so the two item passes cannot release twice;
    // the raw-object pass leaves an item-pointer reference alone.
    ref.assign(nullptr, &cell, a);
    ref.releaseObjectReferences(nullptr, &cell);
    EXPECT_EQ(a->referenceCount(), 1);
    // The first item pass releases a and clears the cell, so the second finds nothing to release.
    ref.releaseItemReferences(nullptr, &cell);
    ref.releaseItemReferences(nullptr, &cell);
    EXPECT_EQ(cell, nullptr);
    EXPECT_EQ(a->referenceCount(), 0);

    // setFromText drops the target; the path itself is resolved later.
    ref.assign(nullptr, &cell, a);
    // setFromText succeeds but only empties the cell and releases a. Without a file context the
    // new path stays unresolved.
    EXPECT_TRUE(ref.setFromText(nullptr, &cell, "S:b-widget"));
    EXPECT_EQ(cell, nullptr);
    EXPECT_EQ(a->referenceCount(), 0);

    // Without a cell nothing is stored or counted.
    ref.assign(nullptr, nullptr, a);
    EXPECT_EQ(a->referenceCount(), 0);
}

TEST_F(ReferenceControllerTest, RawReferencesStoreObjectsAndCountOnlyWhatTheyHold)
{
    // The raw controller stores the target's object rather than the item. bare has no object, so
    // nothing is stored or counted, and target writes null over out.
    RawReferenceController raw("RcBase");
    void* cell = nullptr;
    raw.assign(nullptr, &cell, bare);
    EXPECT_EQ(cell, nullptr);
    EXPECT_EQ(bare->referenceCount(), 0);
    Item* out = root;
    raw.target(nullptr, &cell, out);
    EXPECT_EQ(out, nullptr);

    // The cell holds loose's object, while target and refersTo map it back to loose.
    raw.assign(nullptr, &cell, loose);
    EXPECT_EQ(cell, loose->object());
    EXPECT_EQ(loose->referenceCount(), 1);
    raw.target(nullptr, &cell, out);
    EXPECT_EQ(out, loose);
    EXPECT_TRUE(raw.refersTo(nullptr, &cell, loose));
    // The item pass leaves a raw reference alone. The object pass releases it once and clears the
    // cell, so the repeated call changes nothing.
    raw.releaseItemReferences(nullptr, &cell);
    EXPECT_EQ(loose->referenceCount(), 1);
    raw.releaseObjectReferences(nullptr, &cell);
    raw.releaseObjectReferences(nullptr, &cell);
    EXPECT_EQ(loose->referenceCount(), 0);
    EXPECT_EQ(cell, nullptr);
}

TEST_F(ReferenceControllerTest, ListsInsertRemoveAndWriteInOrder)
{
    // A list controller's cell points to the ReferenceList it edits.
    RefListController list("RcWidget");
    ReferenceList entries;
    void* cell = &entries;
    list.insertAt(nullptr, &cell, 0, a);         // [a]
    list.insertAt(nullptr, &cell, 1, b);         // index == count appends: [a b]
    list.insertAt(nullptr, &cell, -1, loose);    // negative appends: [a b loose]
    list.insertAt(nullptr, &cell, 0, b);         // [b a b loose]
    // Each entry holds its own count: b appears twice, so it has count 2 and countReferences finds
    // 2.
    ASSERT_EQ(list.count(nullptr, &cell), 4);
    EXPECT_EQ(b->referenceCount(), 2);
    EXPECT_EQ(list.countReferences(nullptr, &cell, b), 2);
    EXPECT_EQ(list.indexOf(nullptr, &cell, a), 1);
    // An item that is not in the list gives -1.
    EXPECT_EQ(list.indexOf(nullptr, &cell, bare), -1);

    std::string text = "old";
    // The entries are written as paths joined by "|", and the old text is replaced.
    EXPECT_TRUE(list.toText(nullptr, &cell, text));
    EXPECT_EQ(text, "S:a-widget|S:b-widget|S:a-widget|loose");

    // Removing index 0 drops one b, leaving [a b loose]. Index 7 is past the end and is ignored.
    list.removeAt(nullptr, &cell, 0);
    list.removeAt(nullptr, &cell, 7); // out of range: nothing
    EXPECT_EQ(b->referenceCount(), 1);
    Item* out = nullptr;
    list.at(nullptr, &cell, 2, out);
    EXPECT_EQ(out, loose);

    // Single-reference operations do nothing to a list.
    list.assign(nullptr, &cell, a);
    list.target(nullptr, &cell, out);
    EXPECT_EQ(list.count(nullptr, &cell), 3);
    EXPECT_EQ(out, loose);

    // Releasing the list empties it and gives every target back its count. Unlike a single
    // reference, an empty list still writes successfully, as "".
    list.releaseItemReferences(nullptr, &cell);
    EXPECT_EQ(list.count(nullptr, &cell), 0);
    for (Item* i : {a, b, loose})
        EXPECT_EQ(i->referenceCount(), 0) << i->name();
    EXPECT_TRUE(list.toText(nullptr, &cell, text));
    EXPECT_EQ(text, "");

    // Reading a text again gives back what the list held: a reload holds
    // the targets of the new text only, once the file context resolves it.
    list.insertAt(nullptr, &cell, 0, a);
    list.insertAt(nullptr, &cell, 0, a);
    // The two copies of a are released at once. The new path is not resolved here, so the list
    // stays empty until a file context resolves it.
    EXPECT_TRUE(list.setFromText(nullptr, &cell, "S:a-widget"));
    EXPECT_EQ(list.count(nullptr, &cell), 0);
    EXPECT_EQ(a->referenceCount(), 0);
}

TEST_F(ReferenceControllerTest, ListsDescribeThemselvesAsReferenceLists)
{
    // The third argument adds render options, which show up as children of render(). The second, a
    // null scope class, is left empty.
    RefListController list("RcWidget", nullptr, "cursor=frame");
    RawRefListController raw("RcWidget");
    ReferenceController single("RcWidget");
    EXPECT_EQ(list.render().value(), "ReferenceList");
    EXPECT_EQ(list.render().getString("cursor", ""), std::string("frame"));
    EXPECT_EQ(raw.render().value(), "ReferenceList");
    EXPECT_EQ(single.render().value(), "Reference");
    EXPECT_FALSE(list.isEnum());
    Property described("images", "", "");
    // describe sets the node's value to "ref(<class>)" and adds a "render" child naming the list
    // render.
    list.describe(described);
    EXPECT_EQ(described.value(), "ref(RcWidget)");
    ASSERT_NE(described.find("render"), nullptr);
    EXPECT_EQ(described.find("render")->value(), "ReferenceList");
}

TEST_F(ReferenceControllerTest, RawListsSkipItemsWithoutObjects)
{
    RawRefListController list("RcBase");
    ReferenceList entries;
    void* cell = &entries;
    // bare has no object, so the raw list skips it and does not count it. Only loose and a
    // ("S:b-widget") are stored.
    list.insertAt(nullptr, &cell, 0, loose);
    list.insertAt(nullptr, &cell, 1, bare);
    list.insertAt(nullptr, &cell, 2, a);
    EXPECT_EQ(bare->referenceCount(), 0);
    std::string text;
    list.toText(nullptr, &cell, text);
    EXPECT_EQ(text, "loose|S:b-widget");
    EXPECT_EQ(list.countReferences(nullptr, &cell, bare), 0);
    // The object pass releases every raw entry.
    list.releaseObjectReferences(nullptr, &cell);
    EXPECT_EQ(loose->referenceCount(), 0);
    EXPECT_EQ(a->referenceCount(), 0);
}

TEST_F(ReferenceControllerTest, CompatibilityAndCandidates)
{
    RefProtos& p = protos();
    // isCompatible follows the class chain, so an RcWidget two levels below RcBase matches, while
    // RcPlain does not.
    ReferenceController ref("RcBase");
    EXPECT_TRUE(ref.isCompatible(p.widget)); // two ancestors up
    EXPECT_TRUE(ref.isCompatible(p.base));
    EXPECT_FALSE(ref.isCompatible(p.plain));

    std::vector<Item*> all;
    // Starting from any item, collectCandidates gathers every compatible item in that item's tree,
    // ordered by name, and returns how many it found.
    EXPECT_EQ(ref.collectCandidates(bare, all), 3);
    EXPECT_EQ(all, (std::vector<Item*>{b, a, loose}));

    // The second argument limits candidates to items below an RcScreens item, so from loose only
    // the two widgets in S qualify. The options string again reaches render().
    ReferenceController scoped("RcWidget", "RcScreens", "cursor=frame");
    std::vector<Item*> inScreens;
    EXPECT_EQ(scoped.collectCandidates(loose, inScreens), 2);
    EXPECT_EQ(inScreens, (std::vector<Item*>{b, a}));
    EXPECT_EQ(scoped.render().value(), "Reference");
    EXPECT_EQ(scoped.render().getString("cursor", ""), std::string("frame"));
    EXPECT_EQ(scoped.typeWord(), static_cast<TypeWord>(VALUE_REF));
}

TEST_F(ReferenceControllerTest, DestroyingTheHolderReleasesItsTargets)
{
    // A per-instance reference on one item, a list on another: destroying the
    // holders gives every target its count back.
    ReferenceController ref("RcWidget");
    void* cell = nullptr;
    // The attribute is added to bare alone, with cell as its per-instance storage. A negative
    // index would mean it was not added.
    int32_t index = bare->addAttribute("target", &ref, 0, &cell);
    ASSERT_GE(index, 0);
    ref.assign(bare, &cell, a);
    EXPECT_EQ(root->countReferencesInTree(a), 1);
    EXPECT_FALSE(bare->isReferencedFrom(a, nullptr)); // not in a file
    // Releasing the holder releases what its attribute held and clears the cell. bare is nulled so
    // the fixture no longer names the item.
    bare->release();
    bare = nullptr;
    EXPECT_EQ(a->referenceCount(), 0);
    EXPECT_EQ(cell, nullptr);
}

} // namespace
