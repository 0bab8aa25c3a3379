// Symbol-token enumerations and flag sets over enumeration folders of the
// data tree.

#include <gtest/gtest.h>

#include <string>

#include "BoundObject.h"
#include "OptionCases.h"
#include "bindings/AC_Token.h"
#include "foundation/Properties.h"
#include "script/FolderProto.h"
#include "script/Item.h"
#include "script/Prototype.h"
#include "script/Scriptable.h"
#include "script/SymbolProto.h"

using namespace TollbeckScript;

namespace {

// Test object with a flags accessor pair over int, an enumeration accessor pair over unsigned int,
// and a plain int member bound as flags.
class Layer : public Scriptable {
public:
    void setShapeFlags(int v)
    {
        // Counts setter calls so the text test can show that only the flags accessor binding goes
        // through it.
        ++setterCalls;
        m_flags = v;
    }
    int shapeFlags() const { return m_flags; }
    void setEntryLabel(unsigned int v) { m_label = v; }
    unsigned int entryLabel() const { return m_label; }
    int m_stop_node = 0;
    int m_flags = 0;
    unsigned int m_label = 0;
    int setterCalls = 0;
};

// The symbols folder without a folder object: nested folder objects are not
// this test's subject.
void registerSymbolPrototypes()
{
    // Function-local statics, so the prototypes outlive each SymbolTree and every tree can create
    // items from them; they are registered again on each call.
    static Prototype symbols("SYMBOLS", &Item::defaultPrototype(), 0);
    static EnumProto enumeration("Enum");
    static SymbolProto symbol("Symbol");
    Prototype::registerPrototype(symbols);
    Prototype::registerPrototype(enumeration);
    Prototype::registerPrototype(symbol);
}

// A data root with "Símbolos" and enumeration folders of symbols with the
// given keys; released with the fixture.
class SymbolTree {
public:
    SymbolTree()
    {
        registerSymbolPrototypes();
        // The root has no parent, and the symbols folder is its only child, which the not-found
        // test relies on when it checks childCount.
        m_root = Item::defaultPrototype().newItem(nullptr, "ROOT", nullptr);
        m_symbols = Prototype::find("SYMBOLS")->newItem(m_root, "S\xC3\xADmbolos", nullptr);
    }
    ~SymbolTree()
    {
        // release() may already have freed the root and set it to null.
        if (m_root)
            m_root->release();
    }
    // Creates an enumeration folder under the symbols folder, with one symbol per key in order,
    // named after the folder plus "#" and its index. For example, "Labels" with {1, 2, 5} gives
    // Labels#0 with key 1 up to Labels#2 with key 5.
    Item* addEnumeration(const char* name, std::initializer_list<int32_t> keys)
    {
        Item* folder = Prototype::find("Enum")->newItem(m_symbols, name, nullptr);
        int n = 0;
        for (int32_t key : keys) {
            std::string symbolName = std::string(name) + "#" + std::to_string(n++);
            Prototype::find("Symbol")->newItem(folder, symbolName.c_str(), nullptr)->setKey(key);
        }
        return folder;
    }
    Item& root() { return *m_root; }
    // Frees the tree early and nulls the root so the destructor does not release it a second time.
    void release()
    {
        m_root->release();
        m_root = nullptr;
    }

private:
    Item* m_root;
    Item* m_symbols;
};

using FlagsOfLayer = AC_Method_Token_Flags<&Layer::setShapeFlags, &Layer::shapeFlags>;
using LabelOfLayer = AC_Method_Token_Enum<&Layer::setEntryLabel, &Layer::entryLabel>;
using StopNode = AC_Member_Token_Flags<&Layer::m_stop_node>;

} // namespace

// For an enumeration the value is the key less one: keys 1, 2, 5 give 0, 1, 4. For flags it is one
// bit at position key less one, wrapping past 32: 5 gives 16 and 32 gives bit 31. An index outside
// the folder gives no name and leaves the value untouched.
TEST(TokenBinding, SymbolKeysGiveValuesAndBits)
{
    SymbolTree tree;
    tree.addEnumeration("Labels", {1, 2, 5});
    tree.addEnumeration("Map flags", {1, 2, 5, 32, 33});
    LabelOfLayer label;
    FlagsOfLayer flags;
    StopNode stop;
    ASSERT_TRUE(label.findEnumeration(tree.root(), symbols::LABELS));
    ASSERT_TRUE(flags.findEnumeration(tree.root(), symbols::MAP_FLAGS));
    ASSERT_TRUE(stop.findEnumeration(tree.root(), symbols::MAP_FLAGS));
    expectOptions({
        {&label, 0, "Labels#0", 0},
        {&label, 1, "Labels#1", 1},
        {&label, 2, "Labels#2", 4},
        {&label, 3, nullptr, OPTION_UNTOUCHED},
        {&label, -1, nullptr, OPTION_UNTOUCHED},
        {&flags, 0, "Map flags#0", 1},
        {&flags, 1, "Map flags#1", 2},
        {&flags, 2, "Map flags#2", 16},
        {&flags, 3, "Map flags#3", static_cast<int32_t>(0x80000000u)},
        {&stop, 4, "Map flags#4", 1}, // key 33 wraps to the first bit
        {&stop, 5, nullptr, OPTION_UNTOUCHED},
    });
    // Drops the reference each controller holds on its folder, which the lifetime test sees as the
    // folder's reference count.
    label.forgetEnumeration();
    flags.forgetEnumeration();
    stop.forgetEnumeration();
}

TEST(TokenBinding, AFolderNotFoundGivesNoOptionsAndIsLookedForAgain)
{
    SymbolTree tree;
    LabelOfLayer label;
    int32_t value = 3;
    // Before any look-up, and after a failed one, enumEntry answers null and leaves value at 3.
    EXPECT_EQ(nullptr, label.enumEntry(0, value)); // before any look-up
    EXPECT_FALSE(label.findEnumeration(tree.root(), symbols::LABELS));
    EXPECT_EQ(nullptr, label.enumEntry(0, value));
    EXPECT_EQ(3, value);
    // A folder of the right name but not an enumeration does not answer.
    Item::defaultPrototype().newItem(tree.root().child(0), "Scenes", nullptr);
    EXPECT_FALSE(label.findEnumeration(tree.root(), symbols::SCENES));
    EXPECT_EQ(1, tree.root().childCount()); // the look-up made nothing

    Item* labels = tree.addEnumeration("Labels", {1});
    // The look-up starts from a symbol inside the tree rather than from the root and still finds
    // the folder; key 1 gives value 0.
    ASSERT_TRUE(label.findEnumeration(*labels->child(0), symbols::LABELS));
    EXPECT_EQ(labels, label.enumeration());
    EXPECT_STREQ("Labels#0", label.enumEntry(0, value));
    EXPECT_EQ(0, value);
    label.forgetEnumeration();
}

TEST(TokenBinding, TheFolderOutlivesItsTreeAndANewTreeReplacesIt)
{
    LabelOfLayer label;
    SymbolTree first;
    Item* folder = first.addEnumeration("Labels", {1, 2});
    ASSERT_TRUE(label.findEnumeration(first.root(), symbols::LABELS));
    // The folder carries one reference after the look-up, and after first.release() its symbols
    // are still answered: index 1 gives Labels#1 with value 1, key 2 less one.
    EXPECT_EQ(1, folder->referenceCount());
    first.release();
    // The symbols stay readable after the tree that held them is gone.
    int32_t value = 0;
    EXPECT_STREQ("Labels#1", label.enumEntry(1, value));
    EXPECT_EQ(1, value);

    SymbolTree second;
    Item* fresh = second.addEnumeration("Labels", {3});
    // A look-up in the new tree replaces the released folder: its single key 3 gives value 2 at
    // index 0, and index 1 is now past the end.
    ASSERT_TRUE(label.findEnumeration(second.root(), symbols::LABELS));
    EXPECT_EQ(fresh, label.enumeration());
    EXPECT_STREQ("Labels#0", label.enumEntry(0, value));
    EXPECT_EQ(2, value);
    EXPECT_EQ(nullptr, label.enumEntry(1, value));
    // A folder still in its tree is kept without a new look-up.
    ASSERT_TRUE(label.findEnumeration(second.root(), "nowhere"));
    EXPECT_EQ(fresh, label.enumeration());
    label.forgetEnumeration();
    // Forgetting the enumeration takes the fresh folder's count from the one reference back to 0.
    EXPECT_EQ(0, fresh->referenceCount());
}

// Neither binding reports itself as an enumeration, so text is read as a number, hex included, and
// printed in decimal: "0x10" prints 16, and the full unsigned range survives on the label. After
// the loop m_flags holds the last flags row, -1, and the setter count of 2 is the two flags rows.
TEST(TokenBinding, TextIsThePlainNumber)
{
    Layer layer;
    FlagsOfLayer flags;
    LabelOfLayer label;
    StopNode stop;
    EXPECT_FALSE(flags.isEnum());
    EXPECT_FALSE(label.isEnum());
    struct Case {
        AttributeController* controller;
        const char* text;
        const char* printed;
    };
    const Case cases[] = {
        {&flags, "6", "6"},
        {&stop, "5", "5"},
        {&label, "0x10", "16"},
        {&label, "4294967295", "4294967295"},
        {&flags, "-1", "-1"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.controller->setFromText(nullptr, objectOf(layer), c.text));
        std::string out;
        EXPECT_TRUE(c.controller->toText(nullptr, objectOf(layer), out));
        EXPECT_EQ(c.printed, out) << c.text;
    }
    EXPECT_EQ(-1, layer.m_flags);
    EXPECT_EQ(5, layer.m_stop_node);
    EXPECT_EQ(2, layer.setterCalls);
}

// Flags over int describe as "int" with the "Flags" editor, and the enumeration over unsigned as
// "uint" with "EnumX"; the render child carries no options of its own.
TEST(TokenBinding, DescribeWritesTheValueTypeAndEditor)
{
    struct Case {
        const AttributeController* controller;
        const char* type;
        const char* editor;
    };
    FlagsOfLayer flags;
    LabelOfLayer label;
    const Case cases[] = {{&flags, "int", "Flags"}, {&label, "uint", "EnumX"}};
    for (const Case& c : cases) {
        Property node("a", "", "");
        c.controller->describe(node);
        EXPECT_EQ(c.type, node.value());
        ASSERT_NE(nullptr, node.find("render"));
        EXPECT_EQ(c.editor, node.find("render")->value());
        EXPECT_EQ(0, node.find("render")->count());
    }
}
