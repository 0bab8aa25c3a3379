// The item tree: naming, paths, children, lifetime and the change hook,
// searches, the combined attribute table and the reference passes.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BlockController.h"
#include "foundation/TypeTag.h"
#include "script/Scriptable.h"
#include "script/Folder.h"
#include "script/Item.h"
#include "script/Prototype.h"

using namespace TollbeckScript;

namespace {

// Counts the reference passes and answers reference queries from a cell
// holding a target item.
class CellReference : public BlockController {
public:
    // The object is a cell holding an Item pointer, and it counts as one reference when the cell
    // holds the target. The pass counters add up calls across every item that uses this
    // controller.
    CellReference() : BlockController(VALUE_REF, "Reference") {}
    int itemPasses = 0;
    int objectPasses = 0;
    int32_t countReferences(Item*, void* object, Item* target) override
    {
        return *static_cast<Item**>(object) == target ? 1 : 0;
    }
    void releaseItemReferences(Item*, void*) override { ++itemPasses; }
    void releaseObjectReferences(Item*, void*) override { ++objectPasses; }
};

class RefusingProto : public Prototype {
public:
    using Prototype::Prototype;
    // Refusing in create makes newItem return null; see RefusedCreationLeavesNothingBehind.
    bool create(Item&) override { return false; }
};

class PinnedProto : public Prototype {
public:
    using Prototype::Prototype;
    // Items of this prototype cannot be moved; moveTo fails on them and reports no events.
    bool moveItem(Item&, Item*, int32_t) override { return false; }
};

class FileProto : public Prototype {
public:
    using Prototype::Prototype;
    void collectFiles(Item& item, std::vector<std::string>& out) override { out.push_back(item.name()); }
    // Every item of this prototype adds 10 references to any target, on top of those its
    // attributes count.
    int32_t countReferencesTo(Item&, Item*) override { return 10; }
};

// Each probe prototype is a function-local static, built on first use and shared by all tests.
Prototype& plainProto()
{
    static Prototype p("ProbePlain", &Item::defaultPrototype(), 0);
    return p;
}
Prototype& namingProto()
{
    static Prototype p("ProbeNaming", &Item::defaultPrototype(), PROTO_NAMES_ITEMS);
    return p;
}
Prototype& singleProto()
{
    // With both flags, an unnamed item is named by the class name alone, with no key, as
    // UnnamedItemsAreNamedByClassFlagsAndKey shows.
    static Prototype p("ProbeSingle", &Item::defaultPrototype(), PROTO_NAMES_ITEMS | PROTO_ONE_PER_SUBTREE);
    return p;
}
RefusingProto& refusingProto()
{
    static RefusingProto p("ProbeRefusing", &Item::defaultPrototype(), 0);
    return p;
}
PinnedProto& pinnedProto()
{
    static PinnedProto p("ProbePinned", &Item::defaultPrototype(), 0);
    return p;
}
FileProto& fileProto()
{
    static FileProto p("ProbeFile", &Item::defaultPrototype(), 0);
    return p;
}
// Not derived from the default prototype.
Prototype& strangerProto()
{
    // No parent prototype, so a level of this class blocks resolvePath from creating items below
    // it.
    static Prototype p("ProbeStranger", nullptr, 0);
    return p;
}

// Holds the value of class attribute "a" for every item made from attributeProto.
Block g_class_block;
BlockController& classAttribute()
{
    static BlockController c(VALUE_INT, "Number");
    return c;
}
// Declares the class attribute "a" stored in g_class_block.
class AttributeProto : public Prototype {
public:
    using Prototype::Prototype;
    // Flag 0x1 is read back later through attributeFlags(0), and it counts in
    // countAttributesWithFlags.
    void declareAttributes() override { addAttribute("a", &classAttribute(), 0x1, g_class_block.bytes); }
};
AttributeProto& attributeProto()
{
    static AttributeProto p("ProbeAttributes", &Item::defaultPrototype(), 0);
    return p;
}

void registerProbes()
{
    // SetUp calls this before every test, and the flag keeps each prototype from being registered
    // more than once in the process.
    static bool done = false;
    if (done)
        return;
    done = true;
    for (Prototype* p : std::initializer_list<Prototype*>{&plainProto(), &namingProto(), &singleProto(),
                                                          &refusingProto(), &pinnedProto(), &fileProto(), &strangerProto(),
                                                          &attributeProto()})
        Prototype::registerPrototype(*p);
}

// One call of the change hook. The name is copied when the call happens, so a renamed item shows
// its new name.
struct Event {
    int32_t code;
    std::string name;
    int32_t index;
    bool operator==(const Event& o) const { return code == o.code && name == o.name && index == o.index; }
};
std::ostream& operator<<(std::ostream& os, const Event& e)
{
    return os << "{" << e.code << ", " << e.name << ", " << e.index << "}";
}

std::vector<Event> g_events;
void recordEvent(int32_t code, Item* item, int32_t index)
{
    g_events.push_back(Event{code, item->name(), index});
}

class ItemTree : public testing::Test {
protected:
    void SetUp() override
    {
        registerProbes();
        root = Item::defaultPrototype().newItem(nullptr, "ROOT", nullptr);
        g_events.clear();
        // The hook is set after ROOT is made and the events are cleared, so ROOT's creation is
        // never recorded.
        setItemChangeHook(recordEvent);
    }
    void TearDown() override
    {
        // The tree is released while the hook is still set. Those events are dropped by the clear
        // in the next SetUp.
        dropTree();
        setItemChangeHook(nullptr);
    }
    void dropTree()
    {
        if (root)
            root->release();
        root = nullptr;
    }
    // Items default to the plain probe prototype.
    Item* make(const char* name, Item* parent, Prototype& proto = plainProto())
    {
        return proto.newItem(parent, name, nullptr);
    }
    std::vector<Event> eventsOf(int32_t code) const
    {
        std::vector<Event> out;
        for (const Event& e : g_events)
            if (e.code == code)
                out.push_back(e);
        return out;
    }

    Item* root = nullptr;
};

TEST_F(ItemTree, CastsFollowTheTagChain)
{
    registerItemTypeTags();
    AttributesManager* manager = root;
    EXPECT_EQ(root, tagCast<Item>(manager));
    EXPECT_EQ(manager, tagCast<AttributesManager>(root));
    EXPECT_EQ(nullptr, tagCast<Prototype>(manager));
    AttributesManager* proto = &plainProto();
    EXPECT_EQ(&plainProto(), tagCast<Prototype>(proto));
    EXPECT_EQ(nullptr, tagCast<Item>(proto));
    EXPECT_TRUE(root->typeTag()->derivesFromName("AttributesManager"));
    EXPECT_STREQ("Prototype", proto->typeTag()->name());
}

TEST_F(ItemTree, UnnamedItemsAreNamedByClassFlagsAndKey)
{
    char expected[64];
    Item* plain = make(nullptr, root);
    // A plain item is named by its key padded to five digits; key 7, for example, gives "00007". A
    // naming prototype puts its class name and a dash in front, as in "ProbeNaming-00007".
    std::snprintf(expected, sizeof expected, "%05d", plain->key());
    EXPECT_STREQ(expected, plain->name());

    Item* named = make(nullptr, root, namingProto());
    std::snprintf(expected, sizeof expected, "ProbeNaming-%05d", named->key());
    EXPECT_STREQ(expected, named->name());

    EXPECT_STREQ("ProbeSingle", make(nullptr, root, singleProto())->name());
    // Keys rise with creation order.
    EXPECT_GT(named->key(), plain->key());
}

TEST_F(ItemTree, SetNameRefusesPathCharacters)
{
    Item* item = make("old", root);
    // ':', '#' and '@' separate levels, classes and attributes in paths. A name holding any of
    // them is refused and no rename event is sent.
    for (const char* bad : {"a:b", "a#b", "a@b"})
        EXPECT_FALSE(item->setName(bad));
    EXPECT_STREQ("old", item->name());
    EXPECT_TRUE(eventsOf(ITEM_EVENT_RENAMED).empty());
    EXPECT_TRUE(item->setName("new"));
    // The rename event carries the new name and index -1.
    EXPECT_EQ((std::vector<Event>{{ITEM_EVENT_RENAMED, "new", -1}}), eventsOf(ITEM_EVENT_RENAMED));
}

TEST_F(ItemTree, ResolvePathCreatesMissingLevelsOnceAndReusesThem)
{
    // Both missing levels are created with the default prototype. The second resolve finds them
    // again, so ROOT still has one child.
    Item* b = root->resolvePath("A:B");
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(&Item::defaultPrototype(), &b->prototype());
    EXPECT_EQ(&Item::defaultPrototype(), &b->parent()->prototype());
    EXPECT_EQ(b, root->resolvePath("A:B"));
    EXPECT_EQ(1, root->childCount());
    // findPath ignores the attribute part after '@'.
    EXPECT_EQ(b, root->findPath("A:B@x"));
    // Created items are reported with their index in the parent.
    EXPECT_EQ((std::vector<Event>{{ITEM_EVENT_CREATED, "A", 0}, {ITEM_EVENT_CREATED, "B", 0}}),
              eventsOf(ITEM_EVENT_CREATED));
}

TEST_F(ItemTree, TypedLevelsSelectByClass)
{
    Item* a = root->resolvePath("A");
    struct Case {
        const char* path;
        bool found;
    };
    // A plain child blocks a typed level; unknown classes give nothing.
    for (Case c : {Case{"A#ProbePlain", false}, Case{"A#Item", true}, Case{"A#NoSuchProto", false},
                   Case{"P#ProbePlain:Q", true}}) {
        Item* hit = root->resolvePath(c.path);
        EXPECT_EQ(c.found, hit != nullptr) << c.path;
    }
    EXPECT_EQ(a, root->resolvePath("A#Item"));
    EXPECT_EQ(&plainProto(), &root->childNamed("P")->prototype());
    // A level without class accepts any class built on the default prototype.
    EXPECT_EQ(root->childNamed("P"), root->resolvePath("P"));
    // S is not built on the default prototype, so "S:T" cannot pass through it. ROOT then holds A,
    // P and S.
    make("S", root, strangerProto());
    EXPECT_EQ(nullptr, root->resolvePath("S:T"));
    EXPECT_EQ(3, root->childCount());
    EXPECT_EQ(nullptr, root->findPath("A#ProbePlain"));
}

TEST_F(ItemTree, LookUpWithoutCreateMakesNothing)
{
    Item* a = make("A", root);
    Item* b = make("B", a, plainProto());
    // With create false, only existing items are returned, class checks included, and nothing is
    // added.
    EXPECT_EQ(b, root->resolvePath("A:B#ProbePlain", false));
    EXPECT_EQ(nullptr, root->resolvePath("A:C", false));
    EXPECT_EQ(nullptr, root->resolvePath("X#ProbePlain", false));
    EXPECT_EQ(1, root->childCount());
    EXPECT_EQ(1, a->childCount());
}

TEST_F(ItemTree, PathsAreNamesBelowTheRoot)
{
    Item* b = root->resolvePath("A:B");
    std::string path;
    // path fills in the names below ROOT, joined by ':', and returns the string's length; "A:B"
    // gives 3.
    EXPECT_EQ(3, b->path(path));
    EXPECT_EQ("A:B", path);
    b->parent()->path(path);
    EXPECT_EQ("A", path);
    root->path(path);
    EXPECT_EQ("ROOT", path);
    // An empty path matches nothing until a child with an empty name exists.
    EXPECT_EQ(nullptr, root->findPath(""));
    Item* unnamed = make("", root);
    EXPECT_EQ(unnamed, root->findPath(""));
}

TEST_F(ItemTree, ResolveAttributeTestsTheStartItemOrADeclaredPath)
{
    Item* attributed = make("T", root, attributeProto());
    // A leading "@", or a bare name, tests the start item itself.
    EXPECT_TRUE(attributed->resolveAttribute("@a", nullptr));
    EXPECT_TRUE(attributed->resolveAttribute("a", nullptr));
    EXPECT_FALSE(attributed->resolveAttribute("@b", nullptr));
    // The path part creates X:Y even though the attribute lookup then fails.
    EXPECT_FALSE(root->resolveAttribute("X:Y@a", nullptr));
    EXPECT_NE(nullptr, root->findPath("X:Y"));

    Item* found = nullptr;
    int32_t index = -5;
    EXPECT_TRUE(root->findAttributePath("T@a", &found, &index));
    EXPECT_EQ(attributed, found);
    EXPECT_EQ(0, index);
    EXPECT_FALSE(root->findAttributePath("T@b", &found, &index));
    // On failure the index is set to -1, and found is set to null.
    EXPECT_EQ(-1, index);
    EXPECT_FALSE(root->findAttributePath("Z@a", &found, nullptr));
    EXPECT_EQ(nullptr, found);
}

TEST_F(ItemTree, TypedAttributeFormDeclaresFromTheNamedRegistry)
{
    BlockController controller(VALUE_INT, "Number");
    Block storage;
    registerNamedController("int", &controller);
    registerNamedController("float", &controller);
    Item* item = make("T", root);
    // "#name" picks a controller from the named registry. An unknown name declares nothing.
    EXPECT_FALSE(item->resolveAttribute("@hits#ProbeUnknown", storage.bytes));
    ASSERT_TRUE(item->resolveAttribute("@hits#int", storage.bytes));
    // Resolving the same typed name again succeeds without adding a second entry.
    EXPECT_TRUE(item->resolveAttribute("@hits#int", storage.bytes));
    // The name is taken by an attribute of another type: nothing is declared.
    EXPECT_FALSE(item->resolveAttribute("@hits#float", storage.bytes));
    EXPECT_EQ(1, item->attributeCount());
    EXPECT_EQ(storage.bytes, item->attributeContext(0));
    registerNamedController("int", nullptr);
    registerNamedController("float", nullptr);
    // The items still point at the stack controller, so the tree must go before it does.
    dropTree(); // before the controller goes
}

TEST_F(ItemTree, ChildrenInsertAndRemove)
{
    Item* a = make("a", root);
    Item* b = make("b", root);
    Item* loose = Item::defaultPrototype().newItem(nullptr, "loose", nullptr);
    // Both -1 and an index equal to childCount append the child.
    root->insertChild(loose, -1);
    EXPECT_EQ(2, root->indexOfChild(loose));
    root->removeChild(loose);
    root->insertChild(loose, root->childCount());
    EXPECT_EQ(2, loose->indexInParent());
    root->removeChild(loose);
    root->insertChild(loose, 1);
    EXPECT_EQ((std::vector<Item*>{a, loose, b}), (std::vector<Item*>{root->child(0), root->child(1), root->child(2)}));
    root->removeChild(loose);

    // Removing an item that is not a child still clears its parent.
    a->addChild(loose);
    root->removeChild(loose);
    EXPECT_EQ(nullptr, loose->parent());
    EXPECT_EQ(-1, loose->indexInParent());
    EXPECT_EQ(1, a->childCount());
    a->removeChild(loose);
    loose->release();
}

// A wide item answers name look-ups from a table; after each change of its
// children or their names it must still answer the first child of a name.
TEST_F(ItemTree, NameLookUpsOnAWideItemFollowEveryChange)
{
    // "" and "absent" name no child, so both should give null at every step.
    std::vector<std::string> names{"", "absent"};
    for (int i = 0; i < 20; ++i) {
        names.push_back("n" + std::to_string(i));
        make(names.back().c_str(), root);
    }
    // The reference answer is a linear scan for the first child with each name, compared against
    // the table-backed childNamed.
    auto expectFirstOfEachName = [&](const char* step) {
        SCOPED_TRACE(step);
        for (const std::string& name : names) {
            Item* first = nullptr;
            for (int32_t i = 0; i < root->childCount() && !first; ++i)
                if (name == root->child(i)->name())
                    first = root->child(i);
            EXPECT_EQ(first, root->childNamed(name)) << name;
        }
    };
    expectFirstOfEachName("built");

    Item* laterTwin = make("n3", root);
    expectFirstOfEachName("appended twin");
    // The new n5 is inserted at index 2, ahead of the original n5, so it becomes the first of that
    // name.
    Item* earlierTwin = Item::defaultPrototype().newItem(nullptr, "n5", nullptr);
    root->insertChild(earlierTwin, 2);
    expectFirstOfEachName("twin inserted before the first");
    Item* fresh = Item::defaultPrototype().newItem(nullptr, "fresh", nullptr);
    names.push_back("fresh");
    root->insertChild(fresh, 4);
    expectFirstOfEachName("new name inserted");

    Item* firstN3 = root->childNamed("n3");
    root->removeChild(firstN3);
    expectFirstOfEachName("first of a name removed");
    EXPECT_EQ(laterTwin, root->childNamed("n3"));
    firstN3->release();

    // child(0) takes a name already used further down, which makes it the new first of n7.
    ASSERT_TRUE(root->child(0)->setName("n7"));
    expectFirstOfEachName("renamed to a later child's name");
    ASSERT_TRUE(root->childNamed("n9")->setName("renamed"));
    names.push_back("renamed");
    expectFirstOfEachName("renamed to a new name");

    ASSERT_TRUE(earlierTwin->moveTo(root, 0));
    expectFirstOfEachName("moved to the front");
    ASSERT_TRUE(fresh->moveTo(nullptr, 0));
    expectFirstOfEachName("moved out");
    fresh->release();
    // findPath uses the same name lookup and ignores the attribute part.
    EXPECT_EQ(root->childNamed("n12"), root->findPath("n12@attr"));

    root->releaseChildren();
    expectFirstOfEachName("emptied");
    make("n1", root);
    expectFirstOfEachName("refilled");
}

TEST_F(ItemTree, DestroyingARootDestroysChildrenFirstToLast)
{
    Item* top = make("top", nullptr);
    make("c1", top);
    Item* c2 = make("c2", top);
    make("g", c2);
    make("c3", top);
    g_events.clear();
    // Events come in pre-order: each parent before its children, and siblings from first to last.
    EXPECT_TRUE(top->release());
    EXPECT_EQ((std::vector<Event>{{1, "top", -1}, {1, "c1", -1}, {1, "c2", -1}, {1, "g", -1}, {1, "c3", -1}}),
              g_events);
}

TEST_F(ItemTree, RetainedChildSurvivesItsParent)
{
    Item* parent = make("parent", root);
    Item* kept = make("kept", parent);
    kept->retain();
    // The parent is unlinked first, so its own release is what destroys it.
    root->removeChild(parent);
    EXPECT_TRUE(parent->release());
    // kept's retain keeps it alive. When the parent dies it is unlinked, and its count is left at
    // 0, so the single release below frees it.
    EXPECT_EQ(nullptr, kept->parent());
    EXPECT_EQ(0, kept->referenceCount());
    EXPECT_TRUE(eventsOf(ITEM_EVENT_DESTROYING).size() == 1);
    EXPECT_TRUE(kept->release());
}

TEST_F(ItemTree, ReleaseCountsReferencesBeyondTheOwner)
{
    Item* item = make("x", root);
    // Two retains take two releases, each returning false, and the item stays owned by ROOT.
    item->retain()->retain();
    EXPECT_FALSE(item->release());
    EXPECT_FALSE(item->release());
    EXPECT_EQ(0, item->referenceCount());
    EXPECT_EQ(item, root->child(0));
}

TEST_F(ItemTree, RefusedCreationLeavesNothingBehind)
{
    EXPECT_EQ(nullptr, make("no", root, refusingProto()));
    EXPECT_EQ(0, root->childCount());
    EXPECT_TRUE(eventsOf(ITEM_EVENT_CREATED).empty());
    // The refused item is still destroyed, but it never reports creation and never joins ROOT.
    EXPECT_EQ((std::vector<Event>{{ITEM_EVENT_DESTROYING, "no", -1}}), eventsOf(ITEM_EVENT_DESTROYING));
}

TEST_F(ItemTree, MoveToRefusesCyclesAndReportsTheMove)
{
    Item* a = make("a", root);
    Item* b = make("b", a);
    Item* c = make("c", root);
    g_events.clear();
    // Moving an item into itself or into one of its descendants fails, and no events are sent.
    EXPECT_FALSE(a->moveTo(a, 0));
    EXPECT_FALSE(a->moveTo(b, 0));
    EXPECT_EQ(a, b->parent());
    EXPECT_TRUE(g_events.empty());

    ASSERT_TRUE(b->moveTo(c, 5));
    EXPECT_EQ(c, b->parent());
    EXPECT_EQ(0, a->childCount());
    // A successful move reports two events: one with index -1, then one with the index passed to
    // moveTo.
    EXPECT_EQ((std::vector<Event>{{1, "b", -1}, {2, "b", 5}}), g_events);

    Item* pinned = make("pinned", a, pinnedProto());
    g_events.clear();
    EXPECT_FALSE(pinned->moveTo(c, 0));
    EXPECT_EQ(a, pinned->parent());
    EXPECT_TRUE(g_events.empty());

    ASSERT_TRUE(b->moveTo(nullptr, 0));
    EXPECT_EQ(nullptr, b->parent());
    b->release();
}

TEST_F(ItemTree, SearchesArePreOrderBelowTheStart)
{
    Item* a = make("alpha", root);
    Item* a1 = make("alpha-one", a, namingProto());
    Item* b = make("beta", root, namingProto());
    Item* b1 = make("one", b);
    a1->setFlags(0x4000);
    b->setFlags(0x4000);
    // The start item itself is not searched, so "ROOT" is not found from ROOT.
    EXPECT_EQ(b1, root->findNamed("one"));
    EXPECT_EQ(nullptr, root->findNamed("ROOT"));
    EXPECT_EQ(b, root->findByKey(b->key()));
    EXPECT_EQ(a1, root->findByPrototypeObject(&namingProto()));

    std::vector<Item*> out;
    // Results are appended to out, and the returned count is the vector's size. Without recursion
    // only b is found; the recursive call adds a1 and b in pre-order and returns 3.
    EXPECT_EQ(1, root->findByPrototype("ProbeNaming", out, false));
    EXPECT_EQ(3, root->findByPrototype("ProbeNaming", out, true));
    EXPECT_EQ((std::vector<Item*>{b, a1, b}), out);
    out.clear();
    EXPECT_EQ(2, root->findByFlags(0x4000, out, true));
    EXPECT_EQ((std::vector<Item*>{a1, b}), out);

    auto isOne = [](Item* item, void*) { return std::string(item->name()).find("one") != std::string::npos; };
    EXPECT_EQ(a1, root->findDescendant(isOne, nullptr));
    // Without recursion only direct children are tested, and neither alpha nor beta contains
    // "one".
    EXPECT_EQ(nullptr, root->findChild(isOne, nullptr, false));
    EXPECT_EQ(a1, root->findChild(isOne, nullptr, true));

    EXPECT_EQ(a, a->findNameContaining("alpha"));
    // The Next search starts after the item in pre-order, so from a1 it reaches b1. Nothing
    // containing "alpha" follows b1.
    EXPECT_EQ(a1, a->findNextNameContaining("alpha", false));
    EXPECT_EQ(b1, a1->findNextNameContaining("one", false));
    EXPECT_EQ(nullptr, b1->findNextNameContaining("alpha", false));
}

TEST_F(ItemTree, FlagsSpreadThroughTheSubtree)
{
    Item* a = make("a", root);
    Item* b = make("b", a);
    Item* other = make("other", root);
    // Flags are set and cleared across a's whole subtree and leave sibling subtrees alone.
    a->setFlagsInTree(0x300);
    EXPECT_EQ(0x300u, b->flags() & 0x300);
    EXPECT_EQ(0u, other->flags() & 0x300);
    a->clearFlagsInTree(0x100);
    EXPECT_EQ(0x200u, b->flags() & 0x300);
    // ROOT is depth 0, and hasAncestor does not count the item itself.
    EXPECT_EQ(2, b->depth());
    EXPECT_TRUE(b->hasAncestor(root));
    EXPECT_FALSE(b->hasAncestor(b));
    EXPECT_EQ(root, b->root());
}

class ItemAttributes : public ItemTree {
protected:
    void SetUp() override
    {
        ItemTree::SetUp();
        item = make("T", root, attributeProto());
        // Entries added with a null context resolve to this attached object.
        item->attachObject(&object);
        g_events.clear();
    }
    void TearDown() override
    {
        item->detachObjects();
        ItemTree::TearDown();
    }
    Item* item = nullptr;
    Folder object;
    BlockController own{VALUE_INT, "Number"};
    Block ownBlock;
};

TEST_F(ItemAttributes, OwnEntriesFollowThePrototypesAndShadowThem)
{
    EXPECT_EQ(1, item->attributeCount());
    // Own entries are indexed after the prototype's: the class "a" is 0, own "b" is 1 and own "a"
    // is 2.
    EXPECT_EQ(1, item->addAttribute("b", &own, 0x40, ownBlock.bytes));
    EXPECT_EQ(2, item->addAttribute("a", &own, 0, nullptr));
    EXPECT_EQ(3, item->attributeCount());
    // The own "a" shadows the class entry of the same name.
    EXPECT_EQ(2, item->findAttribute("a"));
    // The "#int" suffix is matched against the entry's type name.
    EXPECT_EQ(1, item->findAttribute("b#int"));
    EXPECT_STREQ("b", item->attributeName(1));
    EXPECT_EQ(&classAttribute(), item->attributeController(0));
    EXPECT_EQ(g_class_block.bytes, item->attributeContext(0));
    EXPECT_EQ(static_cast<void*>(&object), item->attributeContext(2));
    EXPECT_EQ(nullptr, item->attributeContext(3));
    // An entry counts when it has any of the given bits: the class "a" has 0x1 and "b" has 0x40.
    EXPECT_EQ(2, item->countAttributesWithFlags(0x41));
    // Each added entry reports an event that carries its new index.
    EXPECT_EQ((std::vector<Event>{{7, "T", 1}, {7, "T", 2}}), g_events);

    item->setAttributeFlags(1, 0x2);
    // setAttributeFlags adds the given bits to those already set; the prototype's own entry keeps
    // its flags.
    EXPECT_EQ(0x42u, item->attributeFlags(1));
    EXPECT_EQ(0x1u, attributeProto().attributeFlags(0));

    g_events.clear();
    EXPECT_TRUE(item->removeAttribute(2));
    EXPECT_FALSE(item->removeAttribute(2));
    // Once the shadowing entry is gone, "a" finds the class entry again.
    EXPECT_EQ(0, item->findAttribute("a"));
    EXPECT_EQ((std::vector<Event>{{6, "T", 2}}), g_events);
}

TEST_F(ItemAttributes, ValuesGoThroughTheControllerWithTheEntryContext)
{
    item->addAttribute("b", &own, 0, ownBlock.bytes);
    AttributeValue value(VALUE_INT);
    value.put<int32_t>(77);
    // The controller writes into the entry's context, ownBlock, and a single change event is sent.
    EXPECT_TRUE(item->setAttribute("b", value));
    EXPECT_EQ(77, ownBlock.as<int32_t>());
    EXPECT_TRUE(g_events.size() == 1);

    AttributeValue read;
    EXPECT_TRUE(item->getAttribute("b", read));
    EXPECT_EQ(77, read.as<int32_t>());
    EXPECT_FALSE(item->getAttribute("missing", read));
    EXPECT_FALSE(item->setAttribute("missing", value));

    value.put<int32_t>(5);
    item->setAttributeAndNotify(own, 1, value);
    EXPECT_EQ(5, ownBlock.as<int32_t>());
    // setAttributeAndNotify takes the entry index directly and reports it in the change event.
    EXPECT_EQ((Event{ITEM_EVENT_ATTRIBUTE_CHANGED, "T", 1}), g_events.back());
}

TEST_F(ItemTree, ReferencePassesRunOncePerItem)
{
    CellReference reference;
    Item* target = make("target", root);
    // top's and child's cells point at target, and target's own cell is empty.
    Item* cells[3] = {target, target, nullptr};
    Item* top = make("top", root, fileProto());
    Item* child = make("child", top);
    top->addAttribute("r", &reference, 0, &cells[0]);
    child->addAttribute("r", &reference, 0, &cells[1]);
    target->addAttribute("r", &reference, 0, &cells[2]);

    // Only top's subtree is counted: one reference from top and one from child.
    EXPECT_EQ(2, top->countReferencesInTree(target));
    std::vector<Item::ReferenceCount> refs;
    // The file prototype adds 10 of its own; the target itself is left out.
    EXPECT_EQ(12, root->collectReferencesTo(target, refs));
    // Only items with references are listed, in pre-order.
    ASSERT_EQ(2u, refs.size());
    EXPECT_EQ(top, refs[0].item);
    EXPECT_EQ(11, refs[0].count);
    EXPECT_EQ(child, refs[1].item);

    std::vector<std::string> files;
    root->collectFiles(files);
    EXPECT_EQ((std::vector<std::string>{"top"}), files);

    top->releaseObjectReferences();
    // The object pass runs over top and child, once each.
    EXPECT_EQ(2, reference.objectPasses);
    root->removeChild(top);
    top->release();
    // Releasing top runs only the item pass, once for each of its two items.
    EXPECT_EQ(2, reference.objectPasses);
    EXPECT_EQ(2, reference.itemPasses);
    // target still holds an entry for the stack controller, so the tree goes first.
    dropTree();
}

TEST_F(ItemTree, DetachingUnlinksTheSubtreeAndHandsBackTheObject)
{
    Folder parentObject;
    Folder childObject;
    Item* parent = make("p", root);
    Item* child = make("c", parent);
    parent->attachObject(&parentObject);
    child->attachObject(&childObject);
    // Attaching links both ways, and findByObject searches the tree for the item holding an
    // object.
    EXPECT_EQ(parent, parentObject.item());
    EXPECT_EQ(child, root->findByObject(&childObject));

    // detachObjects clears the links on both sides across the whole subtree and returns the start
    // item's object. A second call finds nothing and returns null.
    EXPECT_EQ(&parentObject, parent->detachObjects());
    EXPECT_EQ(nullptr, parent->object());
    EXPECT_EQ(nullptr, child->object());
    EXPECT_EQ(nullptr, parentObject.item());
    EXPECT_EQ(nullptr, childObject.item());
    EXPECT_EQ(nullptr, parent->detachObjects());
}

} // namespace
