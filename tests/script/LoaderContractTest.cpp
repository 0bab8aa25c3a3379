// What later prototypes rely on when items load, resolve their references,
// save and die: the loading flag, the order of the after-load hooks and
// event 3, a refusing loadExtra, the file context's setRoot, where a
// symbol's key is written and the order of an item's destruction.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Properties.h"
#include "script/FSContext.h"
#include "script/Folder.h"
#include "script/FolderProto.h"
#include "script/Item.h"
#include "script/Prototype.h"
#include "script/ReferenceController.h"
#include "script/SymbolProto.h"

using namespace TollbeckScript;

namespace {

std::vector<std::string> g_log;

void note(const std::string& line)
{
    g_log.push_back(line);
}

void recordEvent(int32_t event, Item* item, int32_t)
{
    if (event == ITEM_EVENT_LOADED || event == ITEM_EVENT_DESTROYING)
        note("event" + std::to_string(event) + ":" + item->name());
}

// References kept in cells outside the items: one target, and a list.
Item* g_target = nullptr;
ReferenceList g_friends;
void* g_friends_cell = &g_friends;

// Logs every hook the loader calls, with the loading flags it sees. Items
// named "Refuse..." are refused by loadExtra.
class HookProto : public Prototype {
public:
    HookProto() : Prototype("LcHook", &Item::defaultPrototype(), 0) {}
    void declareAttributes() override
    {
        static ReferenceController target("LcHook");
        static RefListController friends("LcHook");
        addAttribute("target", &target, 0, &g_target);
        addAttribute("friends", &friends, 0, &g_friends_cell);
    }
    bool loadExtra(Item& item, const Properties&, FSContext*) override
    {
        note(std::string("loadExtra:") + item.name() + loading(item));
        return std::string(item.name()).rfind("Refuse", 0) != 0;
    }
    void afterLoad(Item& item) override { note(std::string("afterLoad:") + item.name() + loading(item)); }

private:
    // "" when neither the item nor its parent is loading.
    static std::string loading(const Item& item)
    {
        std::string out;
        if (item.flags() & ITEM_LOADING)
            out += " loading";
        if (item.parent() && (item.parent()->flags() & ITEM_LOADING))
            out += " parent-loading";
        return out;
    }
};

// Counts the reference passes of its items and logs them with the item's
// parent, to tell where in the destruction they come.
class PassLog : public ReferenceController {
public:
    PassLog() : ReferenceController("LcHook") {}
    void releaseItemReferences(Item* item, void*) override { note(std::string("itemRefs:") + item->name() + parentOf(item)); }
    void releaseObjectReferences(Item* item, void*) override
    {
        note(std::string("objectRefs:") + item->name() + parentOf(item));
    }
    static std::string parentOf(const Item* item) { return item->parent() ? " in parent" : " alone"; }
};

Item* g_unused_cell = nullptr;

// Logs its destroy; with `folderObject` its items hold a Folder object
// although the class is no folder: such items keep the base order of
// destruction.
class DyingProto : public Prototype {
public:
    DyingProto(const char* name, bool folderObject)
        : Prototype(name, &Item::defaultPrototype(), 0), m_folder_object(folderObject)
    {
    }
    void declareAttributes() override
    {
        static PassLog passes;
        addAttribute("passes", &passes, 0, &g_unused_cell);
    }
    bool create(Item& item) override
    {
        if (m_folder_object)
            item.attachObject(new Folder);
        return true;
    }
    void destroy(Item& item) override
    {
        note(std::string("destroy:") + item.name() + PassLog::parentOf(&item) + " children " +
             std::to_string(item.childCount()));
        delete item.detachObjects();
    }

private:
    bool m_folder_object;
};

struct Protos {
    HookProto hook;
    DyingProto dying{"LcDying", true};
    DyingProto leaf{"LcLeaf", false};
    SymbolProto symbol{"LcSymbol"};
    FolderProto folder{static_cast<const char* const*>(nullptr), "LcFolder", 0};
    Protos()
    {
        for (Prototype* p : std::initializer_list<Prototype*>{&hook, &dying, &leaf, &symbol, &folder})
            Prototype::registerPrototype(*p);
    }
};

Protos& protos()
{
    static Protos p;
    return p;
}

Properties parse(const char* text)
{
    Properties tree;
    tree.readText(text);
    return tree;
}

class LoaderContract : public testing::Test {
protected:
    void SetUp() override
    {
        protos();
        g_log.clear();
        setItemChangeHook(recordEvent);
        root = Item::defaultPrototype().newItem(nullptr, "R", nullptr);
    }
    void TearDown() override
    {
        setItemChangeHook(nullptr);
        if (root)
            root->release();
        // The cells live outside the items: give back what they still hold.
        if (g_target)
            g_target->release();
        g_target = nullptr;
        for (void* entry : g_friends)
            static_cast<Item*>(entry)->release();
        g_friends.clear();
    }

    FSContext context;
    Item* root = nullptr;
};

TEST_F(LoaderContract, HooksRunChildrenFirstWhileTheParentLoadsAndAgainPerResolvedTarget)
{
    Properties tree = parse("A = LcHook : {\n"
                            "  target = \"A:C\"\n"
                            "  friends = \"A:B|A:Missing|A:C\"\n"
                            "  B = LcHook : {}\n"
                            "  C = LcHook : {}\n"
                            "}\n");
    ASSERT_TRUE(context.loadItem(root, tree));
    EXPECT_EQ(g_log, (std::vector<std::string>{
                         "loadExtra:A parent-loading",
                         "loadExtra:B parent-loading",
                         "afterLoad:B parent-loading",
                         "event3:B",
                         "loadExtra:C parent-loading",
                         "afterLoad:C parent-loading",
                         "event3:C",
                         "afterLoad:A parent-loading",
                         "event3:A",
                         "event3:R",
                         // the single reference, then each target of the list found
                         "afterLoad:A",
                         "event3:A",
                         "afterLoad:A",
                         "event3:A",
                         "afterLoad:A",
                         "event3:A",
                     }));
    EXPECT_EQ(g_target, root->findPath("A:C"));
    EXPECT_EQ(g_friends.size(), 2u);
    EXPECT_EQ(root->flags() & ITEM_LOADING, 0u);
}

TEST_F(LoaderContract, ARefusingLoadExtraStopsTheLoadBeforeAnythingElse)
{
    Item* refused = protos().hook.newItem(root, "Refuse", nullptr);
    Properties tree = parse("target = Refuse\nChild = LcHook : {}\n");
    EXPECT_FALSE(refused->load(tree, &context));
    EXPECT_FALSE(context.loadItem(refused, tree));
    EXPECT_EQ(g_log, (std::vector<std::string>{"loadExtra:Refuse", "loadExtra:Refuse"}));
    EXPECT_EQ(refused->childCount(), 0);
    EXPECT_EQ(g_target, nullptr);
    EXPECT_EQ(refused->flags() & ITEM_LOADING, 0u);

    // Below a parent that loads, a refused child stays as created and the
    // rest of the parent loads.
    g_log.clear();
    ASSERT_TRUE(context.loadItem(root, parse("Refuse = LcHook : { X = LcHook : {} }\nNext = LcHook : {}\n")));
    EXPECT_EQ(refused->childCount(), 0);
    EXPECT_NE(root->childNamed("Next"), nullptr);
}

TEST_F(LoaderContract, SetRootResetsAndTakesOverTheCallersReference)
{
    Item* first = Item::defaultPrototype().newItem(nullptr, "First", nullptr);
    context.setRoot(first);
    const int32_t key = context.registerFile("some.rc");
    ASSERT_NE(key, 0);
    EXPECT_EQ(first->referenceCount(), 0) << "taken over, not retained";

    Item* second = Item::defaultPrototype().newItem(nullptr, "Second", nullptr);
    g_log.clear();
    context.setRoot(second);
    EXPECT_EQ(g_log, (std::vector<std::string>{"event1:First"}));
    EXPECT_EQ(context.root(), second);
    EXPECT_EQ(context.fileName(key), "");
    EXPECT_EQ(second->referenceCount(), 0);

    g_log.clear();
    context.reset();
    EXPECT_EQ(context.root(), nullptr);
    EXPECT_EQ(g_log, (std::vector<std::string>{"event1:Second"}));
}

TEST_F(LoaderContract, ASymbolWritesItsKeyAfterItsChildItems)
{
    Item* symbol = protos().symbol.newItem(root, "S", nullptr);
    symbol->setKey(9);
    protos().hook.newItem(symbol, "Inner", nullptr);
    Property saved("S", "", "");
    ASSERT_TRUE(symbol->save(saved, &context, nullptr));
    ASSERT_EQ(saved.count(), 2);
    EXPECT_EQ(saved.child(0)->name(), "Inner");
    EXPECT_EQ(saved.child(0)->type(), "LcHook");
    EXPECT_EQ(saved.child(1)->name(), "__key__");
    EXPECT_EQ(saved.child(1)->value(), "9");

    // Read back, the key comes before anything else of the symbol.
    Item* again = protos().symbol.newItem(root, "T", nullptr);
    ASSERT_TRUE(again->load(saved, &context));
    EXPECT_EQ(again->key(), 9);
}

TEST_F(LoaderContract, AnItemDiesInTheDocumentedOrder)
{
    // Object references, the prototype's destroy, leaving the parent, item
    // references, then the children: also for an item whose object is a
    // folder's when its class is no folder.
    Item* parent = Item::defaultPrototype().newItem(root, "P", nullptr);
    Item* dying = protos().dying.newItem(parent, "D", nullptr);
    protos().leaf.newItem(dying, "K", nullptr);
    g_log.clear();
    dying->release();
    EXPECT_EQ(g_log, (std::vector<std::string>{
                         "event1:D",
                         "objectRefs:K in parent",
                         "objectRefs:D in parent",
                         "destroy:D in parent children 1",
                         "itemRefs:K in parent",
                         "itemRefs:D alone",
                         "event1:K",
                         "destroy:K alone children 0",
                     }));
    EXPECT_EQ(parent->childCount(), 0);
}

TEST_F(LoaderContract, FoldersLetTheirChildrenGoInTheirOwnDestroy)
{
    Item* folder = protos().folder.newItem(root, "F", nullptr);
    protos().leaf.newItem(folder, "K", nullptr);
    g_log.clear();
    folder->release();
    // The child is gone before the folder leaves its parent.
    EXPECT_EQ(g_log, (std::vector<std::string>{
                         "event1:F",
                         "objectRefs:K in parent",
                         "event1:K",
                         "destroy:K alone children 0",
                         "itemRefs:K alone",
                     }));
    EXPECT_EQ(root->childCount(), 0);
}

} // namespace
