// Whole trees through the item loader and writer: vector, token, game-value,
// storage, reference and reference-list attributes read and written back
// unchanged, references resolved after the tree has loaded.

#include <gtest/gtest.h>

#include <string>

#include "bindings/AC_Enum.h"
#include "bindings/AC_GameEnum.h"
#include "bindings/AC_Member_RefList.h"
#include "bindings/AC_Member_Vector.h"
#include "bindings/AC_Reference.h"
#include "bindings/AC_Storage.h"
#include "bindings/AC_Token.h"
#include "foundation/Properties.h"
#include "script/FSContext.h"
#include "script/Item.h"
#include "script/Prototype.h"
#include "script/Scriptable.h"

using namespace TollbeckScript;

namespace {

// The storage target of the "tick" attribute, passed as the attribute's context. TearDown sets it
// back to 40 because loads write to this global.
unsigned int g_tick = 40;

class Font : public Scriptable {};
class Picture : public Scriptable {};

// One field per attribute kind. setImages does nothing, so loaded images reach m_images through
// images(), as the size checks show.
class Sprite : public Scriptable {
public:
    float m_vel[2] = {0, 0};
    short m_step[2] = {0, 0};
    int m_stop_node = 0;
    int m_var_id = 0;
    Font* m_font = nullptr;
    XVector<Picture> m_images;
    XVector<Picture>* images() { return &m_images; }
    void setImages(XVector<Picture>*) {}
};

// create attaches a new T to the item, and destroy deletes what detachObjects returns. The parent
// is found by name, so it must already be registered.
template <class T>
class ObjectProto : public Prototype {
public:
    ObjectProto(const char* name, const char* parent) : Prototype(name, Prototype::find(parent), 0) {}
    bool create(Item& item) override
    {
        item.attachObject(new T);
        return true;
    }
    void destroy(Item& item) override { delete item.detachObjects(); }
};

class SpriteProto : public ObjectProto<Sprite> {
public:
    SpriteProto() : ObjectProto<Sprite>("LsSprite", "Item") {}
    void declareAttributes() override
    {
        // Static, so the addresses handed to addAttribute stay valid for the whole program.
        static AC_Member_Vector<&Sprite::m_vel> velocity;
        static AC_Member_Vector<&Sprite::m_step> step;
        static AC_Member_Token_Flags<&Sprite::m_stop_node> stopNode;
        static G2::AC_Member_GameIntEnum<&Sprite::m_var_id> varId;
        static AC_Scalar<unsigned int> tick;
        static AC_Member_Reference<&Sprite::m_font> font("LsFont");
        static AC_Member_RefList<&Sprite::setImages, &Sprite::images> images("LsImage", nullptr, "cursor=frame");
        addAttribute("velocity", &velocity, 0, nullptr);
        addAttribute("step", &step, 0, nullptr);
        addAttribute("stop node", &stopNode, 0, nullptr);
        addAttribute("var_id", &varId, 0, nullptr);
        // &g_tick is the context, so this scalar reads and writes the global rather than a sprite
        // field.
        addAttribute("tick", &tick, 0, &g_tick);
        addAttribute("font", &font, 0, nullptr);
        addAttribute("images", &images, 0x100, nullptr);
    }
};

// Called from every fixture SetUp. The prototypes are function statics, built on the first call
// and registered on each call.
void registerPrototypes()
{
    registerBuiltinPrototypes();
    // Each is registered before the next names it as its parent.
    static ObjectProto<Font> font("LsFont", "Item");
    Prototype::registerPrototype(font);
    static ObjectProto<Font> fancy("LsFancyFont", "LsFont");
    Prototype::registerPrototype(fancy);
    static ObjectProto<Picture> image("LsImage", "Item");
    Prototype::registerPrototype(image);
    static SpriteProto sprite;
    Prototype::registerPrototype(sprite);
}

// Flattens a tree into "name:type=value;" entries, with children nested in braces, so two trees
// can be compared as one string.
void dump(const Properties& node, std::string& out)
{
    for (const Property& child : node.children()) {
        out += child.name() + ":" + child.type() + "=" + child.value();
        if (child.count()) {
            out += '{';
            dump(child, out);
            out += '}';
        }
        out += ';';
    }
}

std::string dump(const Properties& node)
{
    std::string out;
    dump(node, out);
    return out;
}

struct SpriteText {
    const char* font;
    const char* images;
};

// The sprite comes first, so its references name items not read yet.
Properties spriteTree(const SpriteText& text)
{
    Properties tree;
    Property& sprite = tree.add("sprite", "LsSprite", "");
    sprite.add("velocity", "", "1.5,-2");
    sprite.add("step", "", "3,-4");
    sprite.add("stop node", "", "5");
    sprite.add("var_id", "", "12");
    sprite.add("tick", "", "40");
    // The font reference text and the '|'-joined image paths come from the caller, before "fonts"
    // and "pics" are read.
    sprite.add("font", "", text.font);
    sprite.add("images", "", text.images);
    Property& fonts = tree.add("fonts", "Item", "");
    fonts.add("big", "LsFont", "");
    fonts.add("fancy", "LsFancyFont", "");
    Property& pics = tree.add("pics", "Item", "");
    pics.add("x", "LsImage", "");
    pics.add("y", "LsImage", "");
    return tree;
}

// Each test starts with the prototypes registered and a fresh "ROOT" item. TearDown releases that
// item and resets g_tick.
class LoadedTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerPrototypes();
        root = Item::defaultPrototype().newItem(nullptr, "ROOT", nullptr);
    }
    void TearDown() override
    {
        root->release();
        g_tick = 40;
    }
    // Loads into the same root every time, so a second call reloads the existing sprite's
    // attributes; returns that sprite item.
    Item* load(const SpriteText& text)
    {
        Properties tree = spriteTree(text);
        EXPECT_TRUE(context.loadItem(root, tree));
        return root->findPath("sprite");
    }
    Item* item(const char* path) { return root->findPath(path); }
    std::string saved(const char* name)
    {
        Properties out;
        EXPECT_TRUE(root->save(out, &context, nullptr));
        const Property* sprite = out.find("sprite");
        return sprite ? sprite->getString(name, "<none>") : "<no sprite>";
    }

    FSContext context;
    Item* root = nullptr;
};

// Assumes the item was created by the LsSprite prototype.
Sprite& spriteOf(Item* item)
{
    return static_cast<Sprite&>(*item->object());
}

} // namespace

TEST_F(LoadedTree, EveryAttributeKindIsWrittenBackAsItWasRead)
{
    Properties tree = spriteTree({"fonts:big", "pics:x|pics:y"});
    ASSERT_TRUE(context.loadItem(root, tree));
    Properties out;
    ASSERT_TRUE(root->save(out, &context, nullptr));
    // The saved tree matches the loaded one entry for entry, so each attribute kind writes back
    // the text it read.
    EXPECT_EQ(dump(tree), dump(out));
    // The short vector is written as integers, "3,-4".
    EXPECT_NE(std::string::npos, dump(out).find("step:=3,-4;"));

    Sprite& s = spriteOf(item("sprite"));
    EXPECT_EQ(-2.0f, s.m_vel[1]);
    EXPECT_EQ(-4, s.m_step[1]);
    EXPECT_EQ(5, s.m_stop_node);
    EXPECT_EQ(12, s.m_var_id);
    EXPECT_EQ(item("fonts:big")->object(), s.m_font);
    ASSERT_EQ(2u, s.m_images.size());
    EXPECT_EQ(item("pics:y")->object(), s.m_images.at(1));
    // Forward references resolved after the load, one count each.
    EXPECT_EQ(1, item("fonts:big")->referenceCount());
    EXPECT_EQ(1, item("pics:x")->referenceCount());
}

// A path resolves when it names an item of the bound class or a derived class. Missing paths,
// wrong classes and empty pieces are dropped from the saved text.
TEST_F(LoadedTree, ReferencesThatDoNotResolveStayEmpty)
{
    struct Case {
        SpriteText text;
        const char* font;
        const char* images;
    };
    const Case cases[] = {
        {{"fonts:fancy", "pics:x|"}, "fonts:fancy", "pics:x"},       // a derived class; no empty piece
        {{"pics:x", "pics:x|fonts:big|pics:y"}, "", "pics:x|pics:y"}, // wrong classes skipped
        {{"fonts:none", "nowhere|pics:y"}, "", "pics:y"},            // missing paths
        {{"fonts:big", "|pics:x||pics:y"}, "fonts:big", "pics:x|pics:y"}, // empty pieces name nothing
        {{"", ""}, "", ""},
    };
    for (const Case& c : cases) {
        // Each case reloads into the same root, replacing the previous case's references.
        load(c.text);
        EXPECT_EQ(c.font, saved("font")) << c.text.font;
        EXPECT_EQ(c.images, saved("images")) << c.text.images;
    }
}

// A reload drops the counts held by the old targets and counts each new entry, so listing "pics:y"
// twice gives y a count of 2.
TEST_F(LoadedTree, ReloadingReleasesWhatTheAttributesHeld)
{
    load({"fonts:big", "pics:x|pics:y"});
    Item* big = item("fonts:big");
    Item* x = item("pics:x");
    Item* y = item("pics:y");
    load({"fonts:fancy", "pics:y|pics:y"});
    EXPECT_EQ(0, big->referenceCount());
    EXPECT_EQ(0, x->referenceCount());
    EXPECT_EQ(2, y->referenceCount());
    EXPECT_EQ(1, item("fonts:fancy")->referenceCount());
    EXPECT_EQ("pics:y|pics:y", saved("images"));
    ASSERT_EQ(2u, spriteOf(item("sprite")).m_images.size());

    // Letting the sprite go gives every count back.
    Item* sprite = item("sprite");
    // Removing and releasing the sprite gives back every count its font and image list held.
    root->removeChild(sprite);
    sprite->release();
    EXPECT_EQ(0, y->referenceCount());
    EXPECT_EQ(0, item("fonts:fancy")->referenceCount());
}

// The loaded text goes into g_tick. "0x28" is read as 40, and a later "0" overwrites it and is
// saved as "0".
TEST_F(LoadedTree, StorageTakesWhatTheDataSays)
{
    Properties tree;
    tree.add("sprite", "LsSprite", "").add("tick", "", "0x28");
    ASSERT_TRUE(context.loadItem(root, tree));
    EXPECT_EQ(40u, g_tick);
    Properties zero;
    zero.add("sprite", "LsSprite", "").add("tick", "", "0");
    ASSERT_TRUE(context.loadItem(root, zero));
    EXPECT_EQ(0u, g_tick);
    EXPECT_EQ("0", saved("tick"));
}
