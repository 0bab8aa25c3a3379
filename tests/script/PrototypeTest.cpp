// The prototype registry, derivation, and the folder, enumeration, symbol and
// text-chunk prototypes.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bindings/ScriptItemBindings.h"
#include "foundation/Properties.h"
#include "script/AttributeController.h"
#include "script/Folder.h"
#include "script/FolderProto.h"
#include "script/Item.h"
#include "script/SymbolProto.h"
#include "script/TextChunk.h"
#include "script/TextChunkProto.h"

using namespace TollbeckScript;

namespace {

// Counts how often the registry asks this class to declare its attributes and how often newItem
// runs its after step. The registration and newItem tests read these counters to check that each
// step runs once.
class CountingProto : public Prototype {
public:
    using Prototype::Prototype;
    // Counts declareAttributes calls. Probes registers this class twice, and the registration test
    // still expects 1.
    int declared = 0;
    int afterNew = 0;
    void declareAttributes() override { ++declared; }
    void afterNewItem(Item&) override { ++afterNew; }
};

// A family: ProbeTok (a symbol class) with two plain, one hidden and one
// one-per-subtree descendant, a shelf folder offering it, and strays.
struct Probes {
    SymbolProto token{"ProbeTok"};
    // Registered before tokenA, so the name-sorted lists the tests expect cannot come from
    // registration order.
    Prototype tokenB{"ProbeTokB", &token, 0};
    Prototype tokenA{"ProbeTokA", &token, 0};
    Prototype hidden{"ProbeTokHidden", &token, PROTO_HIDDEN};
    Prototype single{"ProbeTokOne", &token, PROTO_ONE_PER_SUBTREE};
    // The first argument names the child class the folder offers. The tests expect childNames to
    // be {"ProbeTok", "Script"}, classFlags to be PROTO_FOLDER_OFFERS_SELF, and itemFlags to be
    // 0x100 OR-ed onto 0x9F.
    FolderProto shelf{"ProbeTok", "ProbeShelf", 0x100};
    Prototype shelfSub{"ProbeShelfSub", &shelf, 0};
    // Has no parent class, so it is not an Item, has no editor icon, and the shelf does not allow
    // it as a child.
    Prototype orphan{"ProbeOrphan", nullptr, 0};
    EnumProto enumeration{"ProbeEnum"};
    TextChunkProto text{"ProbeText", textChunkControllers()};
    CountingProto counting{"ProbeCounting", &Item::defaultPrototype(), 0};
    // Uses the same name as counting and is registered after it. find therefore keeps returning
    // counting, and this object's declareAttributes is never called.
    CountingProto impostor{"ProbeCounting", &Item::defaultPrototype(), 0};

    Probes()
    {
        // counting appears twice on purpose. The registration test checks that a repeated
        // registration does not declare its attributes a second time.
        for (Prototype* p : std::initializer_list<Prototype*>{&token, &tokenB, &tokenA, &hidden, &single, &shelf,
                                                              &shelfSub, &orphan, &enumeration, &text, &counting,
                                                              &counting, &impostor})
            Prototype::registerPrototype(*p);
    }
};

// The function-local static builds and registers the probes once for the whole test binary, so
// every test shares these prototypes and their counters.
Probes& probes()
{
    static Probes p;
    return p;
}

// Maps prototypes to their names in the same order, so whole lists can be compared with expected
// string vectors.
std::vector<std::string> names(const std::vector<Prototype*>& list)
{
    std::vector<std::string> out;
    for (Prototype* p : list)
        out.push_back(p->name());
    return out;
}

class PrototypeTest : public testing::Test {
protected:
    // Each test gets a fresh parentless root from the default class. TearDown releases only this
    // root; the items tests create under it are not released one by one.
    void SetUp() override { root = Item::defaultPrototype().newItem(nullptr, "ROOT", nullptr); }
    void TearDown() override { root->release(); }

    Probes& p = probes();
    Item* root = nullptr;
};

// isA compares names exactly, case included, up the parent chain. enumeration reaches "Item"
// through its own chain; orphan, with no parent, does not.
TEST_F(PrototypeTest, IsAFollowsTheParentChain)
{
    EXPECT_TRUE(p.tokenA.isA("ProbeTokA"));
    EXPECT_TRUE(p.tokenA.isA("ProbeTok"));
    EXPECT_TRUE(p.tokenA.isA("Item"));
    EXPECT_FALSE(p.tokenA.isA("ProbeTokB"));
    EXPECT_FALSE(p.tokenA.isA("probetoka"));
    EXPECT_TRUE(p.enumeration.isA("Item"));
    EXPECT_FALSE(p.orphan.isA("Item"));
}

TEST_F(PrototypeTest, RegistrationKeepsTheFirstAndDeclaresOnce)
{
    // Registration keeps the first prototype of a given name, and an unknown name gives null.
    EXPECT_EQ(&p.counting, Prototype::find("ProbeCounting"));
    EXPECT_EQ(1, p.counting.declared);
    EXPECT_EQ(0, p.impostor.declared);
    EXPECT_EQ(nullptr, Prototype::find("ProbeNever"));
    EXPECT_EQ(&Item::defaultPrototype(), Prototype::find("Item"));
}

TEST_F(PrototypeTest, NewItemRunsTheAfterStepOnce)
{
    // The counters are shared by every test, so the check compares against the count read before
    // this call.
    int before = p.counting.afterNew;
    Item* item = p.counting.newItem(root, "c", nullptr);
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(root, item->parent());
    EXPECT_EQ(before + 1, p.counting.afterNew);
}

TEST_F(PrototypeTest, ListDerivedOffersVisibleDescendantsInNameOrder)
{
    // out starts with one entry. listDerived sorts the found classes in with it and returns the
    // size of the whole vector: 1 existing plus ProbeTok, ProbeTokA, ProbeTokB and ProbeTokOne
    // gives 5. The hidden class is left out.
    std::vector<Prototype*> out{&p.orphan};
    EXPECT_EQ(5, Prototype::listDerived("ProbeTok", out, nullptr));
    EXPECT_EQ((std::vector<std::string>{"ProbeOrphan", "ProbeTok", "ProbeTokA", "ProbeTokB", "ProbeTokOne"}),
              names(out));

    // Under an item that already holds one, the one-per-subtree class is gone.
    Item* holder = p.shelf.newItem(root, "holder", nullptr);
    // The one-per-subtree item is placed two levels below holder. Even there it makes listDerived
    // under holder drop ProbeTokOne.
    p.single.newItem(root->resolvePath("holder:deep"), "only", nullptr);
    out.clear();
    Prototype::listDerived("ProbeTok", out, holder);
    EXPECT_EQ((std::vector<std::string>{"ProbeTok", "ProbeTokA", "ProbeTokB"}), names(out));

    out.clear();
    // With no base name every registered class is considered. ProbeTokOne stays in this list, but
    // hidden classes and the default Item class are left out, and the result is still sorted by
    // name.
    Prototype::listDerived(nullptr, out, holder);
    EXPECT_NE(out.end(), std::find(out.begin(), out.end(), &p.single));
    EXPECT_EQ(out.end(), std::find(out.begin(), out.end(), &p.hidden));
    EXPECT_EQ(out.end(), std::find(out.begin(), out.end(), &Item::defaultPrototype()));
    EXPECT_TRUE(std::is_sorted(out.begin(), out.end(),
                               [](Prototype* a, Prototype* b) { return std::string(a->name()) < b->name(); }));
}

TEST_F(PrototypeTest, FoldersOfferTheirChildClassesAndThemselves)
{
    EXPECT_EQ((std::vector<std::string>{"ProbeTok", "Script"}), p.shelf.childNames());
    EXPECT_EQ(uint32_t(PROTO_FOLDER_OFFERS_SELF), p.shelf.classFlags());
    Item* shelf = p.shelf.newItem(root, "shelf", nullptr);
    std::vector<Prototype*> offered;
    // The offered list holds the shelf and its subclass along with the ProbeTok family. The loop
    // below checks that nothing outside those three families, such as orphan, is offered.
    p.shelf.childPrototypes(*shelf, offered);
    for (const char* expected : {"ProbeShelf", "ProbeShelfSub", "ProbeTok", "ProbeTokA", "ProbeTokB", "ProbeTokOne"})
        EXPECT_NE(offered.end(), std::find_if(offered.begin(), offered.end(),
                                              [&](Prototype* o) { return std::string(o->name()) == expected; }))
            << expected;
    for (Prototype* o : offered)
        EXPECT_TRUE(o->isA("ProbeShelf") || o->isA("ProbeTok") || o->isA("Script")) << o->name();
    EXPECT_TRUE(p.shelf.hasChildPrototypes(*shelf));
    EXPECT_TRUE(p.shelf.allowsChildPrototype(*shelf, &p.tokenA));
    EXPECT_FALSE(p.shelf.allowsChildPrototype(*shelf, &p.orphan));

    // An empty child class name gives no class flags and no child names.
    FolderProto bare("", "ProbeBare", 0);
    EXPECT_EQ(0u, bare.classFlags());
    EXPECT_TRUE(bare.childNames().empty());
    // This is the null-terminated list form. Its items keep exactly the flags passed in (0x20),
    // with no 0x9F added as the shelf's are.
    static const char* const list[] = {"One", "Two", nullptr};
    FolderProto listed(list, "ProbeListed", 0x20);
    EXPECT_EQ((std::vector<std::string>{"One", "Two"}), listed.childNames());
    EXPECT_EQ(0x20u, listed.itemFlags());
}

TEST_F(PrototypeTest, FoldersAndEnumerationsOwnAFolderObject)
{
    // Folders and enumerations share the 0x9F item flags. The shelf adds its own 0x100, and an
    // enumeration offers "Symbol" children.
    EXPECT_EQ(0x9Fu | 0x100u, p.shelf.itemFlags());
    EXPECT_EQ(0x9Fu, p.enumeration.itemFlags());
    EXPECT_EQ((std::vector<std::string>{"Symbol"}), p.enumeration.childNames());
    // The casts let both prototypes sit in one initializer list of Prototype pointers.
    for (Prototype* proto : {static_cast<Prototype*>(&p.shelf), static_cast<Prototype*>(&p.enumeration)}) {
        Item* item = proto->newItem(root, nullptr, nullptr);
        ASSERT_NE(nullptr, item);
        // tagCast gives null unless the object is a Folder. The folder must point back at the item
        // it belongs to.
        Folder* folder = tagCast<Folder>(item->object());
        ASSERT_NE(nullptr, folder);
        EXPECT_EQ(item, folder->item());
        EXPECT_EQ(0x9Fu, item->flags() & 0x9F);
    }
}

TEST_F(PrototypeTest, EditorIconsComeFromTheNearestClass)
{
    // Icons come from the nearest class that has one: shelfSub takes ":folder" from the shelf and
    // tokenA takes ":pindown" from the symbol class. orphan and the default class have none.
    EXPECT_STREQ(":folder", p.shelf.editorIcon(nullptr));
    EXPECT_STREQ(":folder", p.shelfSub.editorIcon(nullptr));
    EXPECT_STREQ(":MetaScrp", p.enumeration.editorIcon(nullptr));
    EXPECT_STREQ(":pindown", p.tokenA.editorIcon(nullptr));
    EXPECT_STREQ(":text", p.text.editorIcon(nullptr));
    EXPECT_EQ(nullptr, p.orphan.editorIcon(nullptr));
    EXPECT_EQ(nullptr, Item::defaultPrototype().editorIcon(nullptr));
}

TEST_F(PrototypeTest, SymbolsTakeTheSmallestFreeKeyBelowTheirParent)
{
    // Each symbol takes the smallest key from 1 upward that no item below the parent already uses.
    Item* list = p.enumeration.newItem(root, "list", nullptr);
    Item* first = p.token.newItem(list, "first", nullptr);
    Item* second = p.token.newItem(list, "second", nullptr);
    EXPECT_EQ(1, first->key());
    EXPECT_EQ(2, second->key());
    list->removeChild(first);
    first->release();
    // Removing "first" frees key 1, so the next symbol takes it again.
    EXPECT_EQ(1, p.token.newItem(list, "third", nullptr)->key());
    EXPECT_EQ(0x15u, p.token.itemFlags());

    // Keys anywhere below the parent count, whatever their size.
    second->setKey(1000);
    Item* deep = p.token.newItem(second, "deep", nullptr);
    deep->setKey(2);
    EXPECT_EQ(3, p.token.newItem(list, "fourth", nullptr)->key());
    EXPECT_EQ(4, p.token.newItem(list, "fifth", nullptr)->key());

    // Without a parent nothing can collide.
    Item* lone = p.token.newItem(nullptr, "lone", nullptr);
    ASSERT_NE(nullptr, lone);
    EXPECT_EQ(1, lone->key());
    lone->release();
}

TEST_F(PrototypeTest, SymbolKeysTravelAsKeyChild)
{
    Item* symbol = p.token.newItem(root, "s", nullptr);
    Property node("s", "ProbeTok", "");
    ASSERT_TRUE(p.token.loadExtra(*symbol, node, nullptr));
    EXPECT_EQ(1, symbol->key()); // no "__key__": the free key stays
    // A "__key__" child in the node replaces the key the symbol was given.
    node.setInt("__key__", 7);
    ASSERT_TRUE(p.token.loadExtra(*symbol, node, nullptr));
    EXPECT_EQ(7, symbol->key());

    Property saved("s", "ProbeTok", "");
    // saveExtra writes the current key back as "__key__".
    ASSERT_TRUE(p.token.saveExtra(*symbol, saved, nullptr));
    EXPECT_EQ(7, saved.getInt("__key__", 0));
}

TEST_F(PrototypeTest, TextChunksBindTheirTextsByAttribute)
{
    // A text chunk declares two attributes: "text", an unsaved string rendered as "Text", and
    // "ltext", with flags 0x2.
    ASSERT_EQ(2, p.text.attributeCount());
    EXPECT_STREQ("text", p.text.attributeName(0));
    EXPECT_EQ(uint32_t(ATTR_NOT_SAVED), p.text.attributeFlags(0));
    EXPECT_EQ(TypeWord(VALUE_STRING), p.text.attributeController(0)->typeWord());
    EXPECT_EQ("Text", p.text.attributeController(0)->render().value());
    EXPECT_STREQ("ltext", p.text.attributeName(1));
    EXPECT_EQ(0x2u, p.text.attributeFlags(1));
    EXPECT_EQ(0x15u, p.text.itemFlags());

    Item* item = p.text.newItem(root, "greeting", nullptr);
    TextChunk* chunk = tagCast<TextChunk>(item->object());
    ASSERT_NE(nullptr, chunk);
    // Attribute 0 on the item is the "text" controller. Setting it from text writes straight into
    // the chunk, and toText reads the same text back.
    AttributeController* text = item->attributeController(0);
    ASSERT_TRUE(text->setFromText(item, item->attributeContext(0), "hola"));
    EXPECT_STREQ("hola", chunk->text());
    std::string out;
    ASSERT_TRUE(text->toText(item, item->attributeContext(0), out));
    EXPECT_EQ("hola", out);

    // Exporting attribute 0 gives a tree with one entry, and attribute 1 exports nothing.
    std::unique_ptr<Properties> exported = p.text.exportTexts(*item, 0);
    ASSERT_NE(nullptr, exported);
    EXPECT_EQ(1, exported->count());
    EXPECT_EQ(nullptr, p.text.exportTexts(*item, 1));

    // Importing through attribute 1 leaves the chunk with one text. Importing the same English
    // text through attribute 0 adds it, for two texts in all.
    Property translated("greeting", "", "");
    translated.setString("en", "hello");
    p.text.importTexts(*item, 1, translated);
    EXPECT_EQ(1u, chunk->langText().texts().size());
    p.text.importTexts(*item, 0, translated);
    EXPECT_EQ(2u, chunk->langText().texts().size());
}

} // namespace
