// Reference bindings to members and accessors, and reference lists kept by
// the bound object, with the counts they hold on their targets. The steps the
// loader takes are called directly: the text read (setFromText), then the
// resolved target handed back (assign, or insertAt at the end for lists).

#include <gtest/gtest.h>

#include <string>

#include "bindings/AC_Member_RefList.h"
#include "bindings/AC_Reference.h"
#include "foundation/Properties.h"
#include "script/Item.h"
#include "script/Prototype.h"
#include "script/Scriptable.h"

using namespace TollbeckScript;

namespace {

// Incremented by each Font destructor and reset in SetUp; it tells which fonts have actually been
// destroyed.
int g_fonts_destroyed = 0;

class Font : public Scriptable {
public:
    ~Font() override { ++g_fonts_destroyed; }
};

class Picture : public Scriptable {};

// A referenced class whose Scriptable part does not start the object.
struct Padding {
    virtual ~Padding() = default;
    long long m_pad[2] = {1, 2};
};
class Glyphs : public Padding, public Scriptable {};

// A holder with member references, a setter/getter reference and a reference list, each bound by
// one attribute of ProbeLabel.
class Label : public Scriptable {
public:
    Font* m_font = nullptr;
    Glyphs* m_glyphs = nullptr;
    XVector<Picture> m_images;

    // Counts every call, including calls made while locked; a locked label keeps its current font
    // and ignores the argument.
    virtual void setItemFont(Font* font)
    {
        ++setterCalls;
        if (!fontLocked)
            m_item_font = font;
    }
    Font* itemFont() const { return m_item_font; }
    XVector<Picture>& images() { return m_images; }
    // Does nothing; the list controller changes m_images through images().
    void setImages(XVector<Picture>*) {}

    Font* m_item_font = nullptr;
    int setterCalls = 0;
    // The setter keeps the font it holds.
    bool fontLocked = false;
};

// Unlike the loader test's version, this takes the parent prototype by pointer rather than by
// name.
template <class T>
class ObjectProto : public Prototype {
public:
    ObjectProto(const char* name, Prototype* parent) : Prototype(name, parent, 0) {}
    bool create(Item& item) override
    {
        item.attachObject(new T);
        return true;
    }
    void destroy(Item& item) override { delete item.detachObjects(); }
};

using FontRef = AC_Member_Reference<&Label::m_font>;
using GlyphsRef = AC_Member_Reference<&Label::m_glyphs>;
using ItemFontRef = AC_Method_Reference<&Label::setItemFont, &Label::itemFont>;
using ImagesRef = AC_Member_RefList<&Label::setImages, &Label::images>;

class LabelProto : public ObjectProto<Label> {
public:
    LabelProto() : ObjectProto<Label>("ProbeLabel", &Item::defaultPrototype()) {}
    void declareAttributes() override
    {
        // Each controller accepts targets of the prototype named by its argument. The list also
        // gets the extra render text "cursor=frame".
        static FontRef font("Font");
        static GlyphsRef glyphs("Glyphs");
        static ItemFontRef itemFont("Font");
        static ImagesRef images("Image", nullptr, "cursor=frame");
        addAttribute("font", &font, 0, nullptr);
        addAttribute("glyphs", &glyphs, 0, nullptr);
        addAttribute("item_font", &itemFont, 0, nullptr);
        addAttribute("images", &images, 0x100, nullptr);
    }
};

// Used only as a parent and a factory here; it is never registered, while labelProto registers the
// label prototype on each call.
Prototype& fontProto()
{
    static ObjectProto<Font> proto("Font", &Item::defaultPrototype());
    return proto;
}

Prototype& labelProto()
{
    static LabelProto proto;
    Prototype::registerPrototype(proto);
    return proto;
}

// A data root with fonts, images and labels; released with the fixture.
class RefTree : public ::testing::Test {
protected:
    // Builds ROOT with fonts:{big, small, hollow}, glyphs, a:{x, y}, label and other. Saved paths
    // are relative to ROOT, such as "fonts:big" and "a:x".
    void SetUp() override
    {
        g_fonts_destroyed = 0;
        root = Item::defaultPrototype().newItem(nullptr, "ROOT", nullptr);
        fonts = Item::defaultPrototype().newItem(root, "fonts", nullptr);
        big = fontProto().newItem(fonts, "big", nullptr);
        small = fontProto().newItem(fonts, "small", nullptr);
        static ObjectProto<Glyphs> glyphsProto("Glyphs", &Item::defaultPrototype());
        glyphs = glyphsProto.newItem(root, "glyphs", nullptr);
        // A font class whose items have no object.
        static Prototype hollowProto("HollowFont", &fontProto(), 0);
        hollow = hollowProto.newItem(fonts, "hollow", nullptr);
        static ObjectProto<Picture> imageProto("Image", &Item::defaultPrototype());
        Item* a = Item::defaultPrototype().newItem(root, "a", nullptr);
        x = imageProto.newItem(a, "x", nullptr);
        y = imageProto.newItem(a, "y", nullptr);
        label = labelProto().newItem(root, "label", nullptr);
        other = labelProto().newItem(root, "other", nullptr);
    }
    // Tests that release label or other themselves set the pointer to null, so only the root
    // release is left for TearDown.
    void TearDown() override
    {
        if (root)
            root->release();
    }

    // Casts the attribute's controller to ReferenceController; use it only for the reference
    // attributes declared by LabelProto.
    ReferenceController& controller(Item* holder, const char* name)
    {
        return static_cast<ReferenceController&>(*holder->attributeController(holder->findAttribute(name)));
    }
    // The attribute's context, passed to controller calls in place of the bound object.
    void* context(Item* holder, const char* name) { return holder->attributeContext(holder->findAttribute(name)); }
    // The loader's two steps for a single reference.
    void loadReference(Item* holder, const char* name, Item* resolved)
    {
        ReferenceController& c = controller(holder, name);
        // The text itself is never resolved here: setFromText only clears what the attribute held,
        // and the target arrives through assign.
        ASSERT_TRUE(c.setFromText(holder, context(holder, name), "ignored"));
        if (resolved)
            c.assign(holder, context(holder, name), resolved);
    }
    // The loader's steps for a list: the text, then each target appended.
    void loadList(Item* holder, std::initializer_list<Item*> resolved)
    {
        auto& c = static_cast<RefListController&>(controller(holder, "images"));
        void* o = context(holder, "images");
        ASSERT_TRUE(c.setFromText(holder, o, "ignored"));
        for (Item* target : resolved)
            c.insertAt(holder, o, c.count(holder, o), target);
    }
    // The result of toText is ignored, so an empty string can also mean there was nothing to
    // write.
    std::string save(Item* holder, const char* name)
    {
        std::string out;
        controller(holder, name).toText(holder, context(holder, name), out);
        return out;
    }

    Item* root = nullptr;
    Item* fonts = nullptr;
    Item* big = nullptr;
    Item* small = nullptr;
    Item* glyphs = nullptr;
    Item* hollow = nullptr;
    Item* x = nullptr;
    Item* y = nullptr;
    Item* label = nullptr;
    Item* other = nullptr;
};

Label& labelOf(Item* holder)
{
    return static_cast<Label&>(*holder->object());
}

} // namespace

TEST_F(RefTree, MemberReferenceStoresTheObjectCountsAndWritesThePath)
{
    // Assigning stores the target's object, adds one count to big and makes save write its path.
    loadReference(label, "font", big);
    EXPECT_EQ(big->object(), labelOf(label).m_font);
    EXPECT_EQ(1, big->referenceCount());
    EXPECT_EQ("fonts:big", save(label, "font"));
    Item* target = nullptr;
    // target() maps the stored object back to the item that holds it.
    controller(label, "font").target(label, context(label, "font"), target);
    EXPECT_EQ(big, target);
    EXPECT_EQ(1, label->countReferencesInTree(big));
    EXPECT_EQ(0, label->countReferencesInTree(small));

    // The holder's destruction gives the count back.
    label->release();
    label = nullptr;
    EXPECT_EQ(0, big->referenceCount());
}

// m_glyphs receives the adjusted Glyphs address. getAttribute, by contrast, hands back the address
// of the Scriptable part that object() returns.
TEST_F(RefTree, TargetsWhoseScriptablePartIsNotFirstKeepTheirAddress)
{
    loadReference(label, "glyphs", glyphs);
    Glyphs* expected = static_cast<Glyphs*>(glyphs->object());
    EXPECT_EQ(expected, labelOf(label).m_glyphs);
    EXPECT_EQ("glyphs", save(label, "glyphs"));
    AttributeValue v;
    ASSERT_TRUE(label->getAttribute("glyphs", v));
    EXPECT_EQ(static_cast<void*>(glyphs->object()), v.asPointer());
}

TEST_F(RefTree, ReloadingReleasesTheOldTargetThenRetainsTheNew)
{
    loadReference(label, "font", big);
    // Reading a path as text only clears the old reference: m_font becomes null and big's count
    // goes back to 0.
    ASSERT_TRUE(controller(label, "font").setFromText(label, context(label, "font"), "fonts:small"));
    EXPECT_EQ(nullptr, labelOf(label).m_font);
    EXPECT_EQ(0, big->referenceCount());
    EXPECT_EQ("stale", [&] {
        std::string out = "stale";
        // With no target, toText fails and leaves its output as it was.
        EXPECT_FALSE(controller(label, "font").toText(label, context(label, "font"), out));
        return out;
    }());
    controller(label, "font").assign(label, context(label, "font"), small);
    EXPECT_EQ(1, small->referenceCount());
    // Assigning the same target again leaves its count as it was.
    controller(label, "font").assign(label, context(label, "font"), small);
    EXPECT_EQ(1, small->referenceCount());
}

// Each holder counts once, and collectReferencesTo finds both of them from the root.
TEST_F(RefTree, TwoHoldersCountTwiceAndTheTargetOutlivesItsParent)
{
    loadReference(label, "font", big);
    loadReference(other, "item_font", big);
    EXPECT_EQ(2, big->referenceCount());
    std::vector<Item::ReferenceCount> holders;
    EXPECT_EQ(2, root->collectReferencesTo(big, holders));

    // The fonts' folder goes away; the references keep "big" alive.
    root->removeChild(fonts);
    fonts->release();
    // hollow has no object, so small is the only Font destroyed at this point; big stays alive
    // with no parent.
    EXPECT_EQ(1, g_fonts_destroyed); // "small" only
    EXPECT_EQ(nullptr, big->parent());
    EXPECT_EQ(1, big->referenceCount());
    other->release();
    other = nullptr;
    // big keeps label's count, so it survives until label is released.
    EXPECT_EQ(1, g_fonts_destroyed);
    label->release();
    label = nullptr;
    EXPECT_EQ(2, g_fonts_destroyed);
}

TEST_F(RefTree, ATargetWithoutAnObjectIsRefused)
{
    // hollow is refused both as a single reference and as a list entry. The list keeps x and y in
    // order without it.
    loadReference(label, "font", hollow);
    EXPECT_EQ(nullptr, labelOf(label).m_font);
    EXPECT_EQ(0, hollow->referenceCount());
    EXPECT_EQ(0, label->countReferencesInTree(hollow));
    loadList(label, {x, hollow, y});
    EXPECT_EQ(0, hollow->referenceCount());
    EXPECT_EQ("a:x|a:y", save(label, "images"));
}

TEST_F(RefTree, AccessorReferenceCallsItsSetterOncePerAssignmentAndNeverAtTheEnd)
{
    Label& l = labelOf(label);
    ReferenceController& c = controller(label, "item_font");
    void* o = context(label, "item_font");
    // Reading the text clears the reference (one call with null); the
    // resolved target comes with one more call.
    loadReference(label, "item_font", big);
    EXPECT_EQ(2, l.setterCalls);
    EXPECT_EQ(big->object(), l.itemFont());
    EXPECT_EQ(1, big->referenceCount());
    EXPECT_EQ("fonts:big", save(label, "item_font"));

    // A direct assign calls the setter once, with no clearing call first, and moves the count from
    // big to small.
    c.assign(label, o, small);
    EXPECT_EQ(3, l.setterCalls) << "no null before a real assignment";
    EXPECT_EQ(small->object(), l.itemFont());
    EXPECT_EQ(1, small->referenceCount());
    EXPECT_EQ(0, big->referenceCount());
    // Re-assigning the same target still calls the setter, but small stays counted once.
    c.assign(label, o, small);
    EXPECT_EQ(4, l.setterCalls);
    EXPECT_EQ(1, small->referenceCount());

    // A setter that keeps what it holds: the held target stays counted, the
    // refused one is not.
    l.fontLocked = true;
    // The setter is called, but because the label keeps small, small stays counted and big is
    // never counted.
    c.assign(label, o, big);
    EXPECT_EQ(small->object(), l.itemFont());
    EXPECT_EQ(1, small->referenceCount());
    EXPECT_EQ(0, big->referenceCount());
    l.fontLocked = false;

    // The holder's end gives the count back without calling the setter.
    label->releaseObjectReferences();
    EXPECT_EQ(5, l.setterCalls);
    EXPECT_EQ(0, small->referenceCount());
    label->release();
    label = nullptr;
    EXPECT_EQ(0, small->referenceCount());
}

TEST_F(RefTree, ListsLoadInOrderAndWriteTheirPathsJoined)
{
    loadList(label, {x, y});
    Label& l = labelOf(label);
    ASSERT_EQ(2u, l.m_images.size());
    EXPECT_EQ(x->object(), l.m_images.at(0));
    EXPECT_EQ(y->object(), l.m_images.at(1));
    EXPECT_EQ("a:x|a:y", save(label, "images"));
    EXPECT_EQ(1, x->referenceCount());

    // Reloading releases what the list held before appending the new targets.
    loadList(label, {y});
    ASSERT_EQ(1u, l.m_images.size());
    EXPECT_EQ(0, x->referenceCount());
    EXPECT_EQ(1, y->referenceCount());
    EXPECT_EQ("a:y", save(label, "images"));

    // An empty list writes "" and reports success, unlike a single reference with no target.
    loadList(label, {});
    EXPECT_EQ(0, y->referenceCount());
    std::string out = "stale";
    EXPECT_TRUE(controller(label, "images").toText(label, context(label, "images"), out));
    EXPECT_EQ("", out);
}

TEST_F(RefTree, ListInsertionRemovalAndRepeatedTargets)
{
    auto& c = static_cast<RefListController&>(controller(label, "images"));
    void* o = context(label, "images");
    struct Step {
        int32_t index;
        Item* target;
        const char* text;
    };
    // Index -1 on the empty list and index 5 on a one-entry list both land at the end. Index 0
    // inserts at the front, and 3, the count, appends.
    const Step steps[] = {
        {-1, x, "a:x"},
        {5, y, "a:x|a:y"},
        {0, y, "a:y|a:x|a:y"},
        {3, x, "a:y|a:x|a:y|a:x"},
    };
    for (const Step& s : steps) {
        c.insertAt(label, o, s.index, s.target);
        EXPECT_EQ(s.text, save(label, "images")) << s.index;
    }
    // Each target appears twice in the list, so each is counted twice.
    EXPECT_EQ(2, x->referenceCount());
    EXPECT_EQ(2, y->referenceCount());
    EXPECT_EQ(2, c.countReferences(label, o, y));
    // Removing the leading y gives back one of y's two counts.
    c.removeAt(label, o, 0);
    EXPECT_EQ(1, y->referenceCount());
    EXPECT_EQ("a:x|a:y|a:x", save(label, "images"));
    Item* at = nullptr;
    // Reads the item at index 1 of "a:x|a:y|a:x".
    c.at(label, o, 1, at);
    EXPECT_EQ(y, at);

    // The holder's object pass empties the list and gives every count back.
    label->release();
    label = nullptr;
    EXPECT_EQ(0, x->referenceCount());
    EXPECT_EQ(0, y->referenceCount());
}

// describe writes the bound class in the value as "ref(Class)". The render is "Reference" for
// single references and "ReferenceList" for lists.
TEST_F(RefTree, DescribeWritesTheClassInParentheses)
{
    struct Case {
        const char* name;
        const char* value;
        const char* editor;
    };
    const Case cases[] = {
        {"font", "ref(Font)", "Reference"},
        {"item_font", "ref(Font)", "Reference"},
        {"images", "ref(Image)", "ReferenceList"},
    };
    for (const Case& c : cases) {
        Property node(c.name, "", "");
        controller(label, c.name).describe(node);
        EXPECT_EQ(c.value, node.value());
        EXPECT_EQ(c.editor, node.find("render")->value());
    }
    Property node("images", "", "");
    controller(label, "images").describe(node);
    // The list's "cursor=frame" render text appears as a "cursor" property of the render entry.
    EXPECT_STREQ("frame", node.find("render")->getString("cursor", ""));
}
