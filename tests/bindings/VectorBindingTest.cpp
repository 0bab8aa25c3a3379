// Fixed-size vector bindings (member, accessor, read-only accessor) and the
// storage bindings that keep a value at an address given as context.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "BoundObject.h"
#include "bindings/AC_Member_Vector.h"
#include "bindings/AC_Method_Vector.h"
#include "bindings/AC_Storage.h"
#include "foundation/Properties.h"
#include "script/Item.h"
#include "script/Prototype.h"
#include "script/Scriptable.h"

using namespace TollbeckScript;

namespace {

// Test object with fixed-size arrays of each element type for member bindings, and accessors that
// copy pairs in and out through arrays. The org accessors are virtual so ClippedBody's versions
// can be reached through Body's pointers.
class Body : public Scriptable {
public:
    float m_vel[2] = {0, 0};
    short m_step[2] = {0, 0};
    int m_extent[4] = {0, 0, 0, 0};
    float m_angle[3] = {0, 0, 0};
    double m_scale[2] = {0, 0};

    virtual void setOrg(const int* v)
    {
        m_org[0] = v[0];
        m_org[1] = v[1];
    }
    virtual void getOrg(int* out) const
    {
        out[0] = m_org[0];
        out[1] = m_org[1];
    }
    // Stored narrow, answered wide, as a layer's element position is.
    void setPad(const short* v) { std::memcpy(m_pad, v, sizeof m_pad); }
    void getPad(short* out) const { std::memcpy(out, m_pad, sizeof m_pad); }
    // Derived answer: org plus (10, 20) in the last two elements, so org (5, 6) reads as
    // 5,6,15,26.
    void getRect(int* out) const
    {
        out[0] = m_org[0];
        out[1] = m_org[1];
        out[2] = m_org[0] + 10;
        out[3] = m_org[1] + 20;
    }

    int m_org[2] = {0, 0};
    short m_pad[2] = {0, 0};
};

// Its own org accessors must run when the base's pointers are bound.
class ClippedBody : public Body {
public:
    // Scales on set and negates on get, so 3,4 stores 300,400 and reads back as -300,-400, results
    // only the overrides could give.
    void setOrg(const int* v) override
    {
        m_org[0] = v[0] * 100;
        m_org[1] = v[1] * 100;
    }
    void getOrg(int* out) const override
    {
        out[0] = -m_org[0];
        out[1] = -m_org[1];
    }
};

// The payload is a pointer to the caller's element array; vector bindings copy to or from those
// elements.
AttributeValue arrayValue(void* elements)
{
    AttributeValue v;
    v.putPointer(elements);
    return v;
}

// Compares by bytes, so -0.0 differs from 0.0 and NaNs match only with the same payload, which
// operator== would not tell apart.
template <class T> bool sameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

} // namespace

// The words pack an element code with 0x80 and put the count in the second byte: float[3] is
// 0x385, count 3 with code 5, and short, int and double use codes 2, 3 and 6. AC_Vector is checked
// here with no member or accessor behind it.
TEST(VectorBinding, TypeWordsCarryElementCodeVectorBitAndCount)
{
    struct Case {
        TypeWord word;
        TypeWord expected;
        const char* name;
    };
    const Case cases[] = {
        {AC_Member_Vector<&Body::m_step>().typeWord(), 0x282, "short[2]"},
        {AC_Method_Vector<int, 2, &Body::setOrg, &Body::getOrg>().typeWord(), 0x283, "int[2]"},
        {AC_Member_Vector<&Body::m_extent>().typeWord(), 0x483, "int[4]"},
        {AC_Member_Vector<&Body::m_vel>().typeWord(), 0x285, "float[2]"},
        {AC_Member_Vector<&Body::m_angle>().typeWord(), 0x385, "float[3]"},
        {AC_Vector<float, 4>().typeWord(), 0x485, "float[4]"},
        {AC_Member_Vector<&Body::m_scale>().typeWord(), 0x286, "double[2]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, c.word) << c.name;
        EXPECT_STREQ(c.name, typeWordName(c.word));
    }
}

TEST(VectorBinding, MemberCopiesAreBitExactThroughTheCallersArray)
{
    const float nan = [] {
        uint32_t bits = 0x7FA12345u; // a signalling NaN with a payload
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }();
    // a's negative zeros and NaNs go out through get into the caller's arrays and in to b through
    // set; matching bits show that neither direction converts the values.
    Body a, b;
    a.m_vel[0] = -0.0f;
    a.m_vel[1] = nan;
    a.m_scale[0] = -0.0;
    a.m_scale[1] = -std::numeric_limits<double>::quiet_NaN();
    AC_Member_Vector<&Body::m_vel> vel;
    AC_Member_Vector<&Body::m_scale> scale;

    float fl[2] = {1, 1};
    double db[2] = {1, 1};
    AttributeValue fv = arrayValue(fl), dv = arrayValue(db);
    vel.get(nullptr, objectOf(a), fv);
    scale.get(nullptr, objectOf(a), dv);
    vel.set(nullptr, objectOf(b), fv);
    scale.set(nullptr, objectOf(b), dv);
    EXPECT_TRUE(sameBits(a.m_vel, b.m_vel));
    EXPECT_TRUE(sameBits(a.m_scale, b.m_scale));
    // The payload still points at the caller's array.
    EXPECT_EQ(static_cast<void*>(fl), fv.asPointer());
}

// get writes three floats for a float[3], leaving the caller's fourth element at 9.
TEST(VectorBinding, GetWritesExactlyCountElements)
{
    Body body;
    body.m_angle[0] = 1;
    body.m_angle[1] = 2;
    body.m_angle[2] = 3;
    float out[4] = {9, 9, 9, 9};
    AttributeValue v = arrayValue(out);
    AC_Member_Vector<&Body::m_angle>().get(nullptr, objectOf(body), v);
    EXPECT_EQ(1, out[0]);
    EXPECT_EQ(3, out[2]);
    EXPECT_EQ(9, out[3]);
}

// An empty value carries no array and a null object gives nothing to read or write; in none of
// these calls do the member or the caller's data change.
TEST(VectorBinding, NullObjectOrArrayChangesNothing)
{
    Body body;
    body.m_extent[0] = 4;
    AC_Member_Vector<&Body::m_extent> extent;
    AC_Method_Vector<int, 2, &Body::setOrg, &Body::getOrg> org;
    int data[4] = {7, 7, 7, 7};
    AttributeValue empty;
    extent.set(nullptr, objectOf(body), empty);
    org.set(nullptr, objectOf(body), empty);
    extent.get(nullptr, objectOf(body), empty);
    AttributeValue v = arrayValue(data);
    extent.set(nullptr, nullptr, v);
    extent.get(nullptr, nullptr, v);
    org.get(nullptr, nullptr, v);
    EXPECT_EQ(4, body.m_extent[0]);
    EXPECT_EQ(7, data[0]);
}

// The binding uses Body's member-function pointers, yet a ClippedBody gets its own setOrg and
// getOrg.
TEST(VectorBinding, AccessorsRunTheObjectsOwnOverrides)
{
    ClippedBody clip;
    AC_Method_Vector<int, 2, &Body::setOrg, &Body::getOrg> org;
    int in[2] = {3, 4};
    AttributeValue v = arrayValue(in);
    org.set(nullptr, objectOf(clip), v);
    EXPECT_EQ(300, clip.m_org[0]);
    EXPECT_EQ(400, clip.m_org[1]);
    int out[2] = {};
    AttributeValue o = arrayValue(out);
    org.get(nullptr, objectOf(clip), o);
    EXPECT_EQ(-300, out[0]);
    EXPECT_EQ(-400, out[1]);
}

// set and setFromText both accept the value, the second returning true, but org is untouched;
// toText prints getRect's answer.
TEST(VectorBinding, ReadOnlyAcceptsAndDropsEveryValue)
{
    Body body;
    body.m_org[0] = 5;
    body.m_org[1] = 6;
    AC_Method_Vector_RO<int, 4, &Body::getRect> rect;
    int in[4] = {1, 2, 3, 4};
    AttributeValue v = arrayValue(in);
    rect.set(nullptr, objectOf(body), v);
    EXPECT_TRUE(rect.setFromText(nullptr, objectOf(body), "1,2,3,4"));
    EXPECT_EQ(5, body.m_org[0]);
    EXPECT_EQ(6, body.m_org[1]);
    std::string text;
    EXPECT_TRUE(rect.toText(nullptr, objectOf(body), text));
    EXPECT_EQ("5,6,15,26", text);
}

// The text form: comma-separated numbers, missing elements reading 0, short
// vectors included so that their saved values read back.
TEST(VectorBinding, TextFormsReadAndPrintEveryElementType)
{
    struct Case {
        AttributeController* controller;
        const char* text;
        const char* printed;
    };
    Body body;
    AC_Member_Vector<&Body::m_vel> vel;
    AC_Member_Vector<&Body::m_step> step;
    AC_Method_Vector<short, 2, &Body::setPad, &Body::getPad> pad("VectorPad");
    AC_Member_Vector<&Body::m_extent> extent;
    AC_Member_Vector<&Body::m_scale> scale;
    AC_Member_Vector<&Body::m_angle> angle;
    // Spaces separate like commas, extra elements are dropped ("1,2,3,4" on a float[3] prints
    // 1,2,3), and hex is read. A short keeps the low 16 bits of 70000, that is 70000 - 65536 =
    // 4464.
    const Case cases[] = {
        {&vel, "1.5,2", "1.5,2"},
        {&vel, "7", "7,0"},
        {&vel, "", "0,0"},
        {&vel, "-0.25 3e2", "-0.25,300"},
        {&angle, "1,2,3,4", "1,2,3"},
        {&step, "3,-4", "3,-4"},
        {&step, "0x10", "16,0"},
        {&step, "70000,-32768", "4464,-32768"},
        {&pad, "-1 2", "-1,2"},
        {&extent, "1,2,3", "1,2,3,0"},
        {&scale, "0.1,123456.789", "0.1,123456.789"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.controller->setFromText(nullptr, objectOf(body), c.text)) << c.text;
        // Starts non-empty so the check shows toText replaces the string rather than appending to
        // it.
        std::string out = "stale";
        EXPECT_TRUE(c.controller->toText(nullptr, objectOf(body), out));
        EXPECT_EQ(c.printed, out) << c.text;
    }
    // The pad row ran through setPad, leaving its first element at -1.
    EXPECT_EQ(-1, body.m_pad[0]);
}

TEST(VectorBinding, DescribeNamesTheVectorTypeAndEditor)
{
    // The second argument is an option list; its entries end up on the render child, where min
    // reads back as "-5000".
    AC_Method_Vector<short, 2, &Body::setPad, &Body::getPad> pad("VectorPad", "step=0.1; min=-5000; max=5000");
    Property node("pos", "", "");
    pad.describe(node);
    EXPECT_EQ("Attribute", node.type());
    EXPECT_EQ("short[2]", node.value());
    const Property* render = node.find("render");
    ASSERT_NE(nullptr, render);
    EXPECT_EQ("VectorPad", render->value());
    EXPECT_STREQ("-5000", render->getString("min", ""));
}

namespace {

// Settings in the manner of the game machine's: statics that every item of
// the class reaches through the attribute's context.
unsigned int g_tick = 40;
double g_speed = 1.5;
float g_density = 2.0f;

// declareAttributes registers three storage controllers, each given a global's address as its
// context, so every item of this class reads and writes the same three values. The trailing space
// in the last name is part of the name, and every lookup repeats it.
class SettingsProto : public Prototype {
public:
    SettingsProto() : Prototype("ProbeSettings", &Item::defaultPrototype(), 0) {}
    void declareAttributes() override
    {
        static AC_Scalar<unsigned int> tick;
        static AC_Scalar<double> speed;
        static AC_Scalar<float> density;
        addAttribute("tick", &tick, 0, &g_tick);
        addAttribute("velocidad", &speed, 0, &g_speed);
        addAttribute("densidad agua ", &density, 0, &g_density);
    }
};

// Registers the prototype on every call before handing back the single static instance.
SettingsProto& settingsProto()
{
    static SettingsProto proto;
    Prototype::registerPrototype(proto);
    return proto;
}

// Loads text into a named attribute through its controller and stored context; a missing name
// returns false.
bool loadAttribute(Item& item, const char* name, const char* text)
{
    int32_t i = item.findAttribute(name);
    return i >= 0 && item.attributeController(i)->setFromText(&item, item.attributeContext(i), text);
}

// Prints a named attribute through its controller and context; a missing name gives an empty
// string.
std::string saveAttribute(Item& item, const char* name)
{
    int32_t i = item.findAttribute(name);
    std::string out;
    if (i >= 0)
        item.attributeController(i)->toText(&item, item.attributeContext(i), out);
    return out;
}

} // namespace

TEST(StorageBinding, ItemsOfOneClassShareTheSettingsTheLastLoadWins)
{
    Item* first = settingsProto().newItem(nullptr, "one", nullptr);
    Item* second = settingsProto().newItem(nullptr, "two", nullptr);
    ASSERT_TRUE(first && second);
    EXPECT_EQ("40", saveAttribute(*first, "tick"));
    EXPECT_EQ("1.5", saveAttribute(*second, "velocidad"));
    EXPECT_EQ("2", saveAttribute(*first, "densidad agua "));

    // Both items write the same g_tick: first loads 25, then second loads 0x28, which is 40, so
    // reading from first shows 40.
    ASSERT_TRUE(loadAttribute(*first, "tick", "25"));
    ASSERT_TRUE(loadAttribute(*second, "tick", "0x28"));
    EXPECT_EQ(40u, g_tick);
    EXPECT_EQ("40", saveAttribute(*first, "tick"));
    AttributeValue v;
    ASSERT_TRUE(first->getAttribute("tick", v));
    EXPECT_EQ(40u, v.as<uint32_t>());

    // What data says is stored as read; the consumers clamp.
    ASSERT_TRUE(loadAttribute(*first, "tick", "0"));
    EXPECT_EQ(0u, g_tick);
    ASSERT_TRUE(loadAttribute(*first, "tick", "4294967295"));
    EXPECT_EQ(4294967295u, g_tick);
    ASSERT_TRUE(loadAttribute(*second, "velocidad", "-3.25"));
    EXPECT_EQ(-3.25, g_speed);
    ASSERT_TRUE(loadAttribute(*second, "densidad agua ", "0.95"));
    EXPECT_EQ(0.95f, g_density);

    first->release();
    second->release();
    // The globals are put back so later tests and repeated runs start from the declared values.
    g_tick = 40;
    g_speed = 1.5;
    g_density = 2.0f;
}

TEST(StorageBinding, OneSharedPairControllerServesEachItemsOwnPair)
{
    // One static controller is bound to two items with different arrays as context; each item's
    // load and save reach only its own pair.
    static AC_Vector<float, 2> position;
    float pairA[2] = {0, 0};
    float pairB[2] = {1.0f, 1.0f};
    Item* a = Item::defaultPrototype().newItem(nullptr, "a", nullptr);
    Item* b = Item::defaultPrototype().newItem(nullptr, "b", nullptr);
    ASSERT_TRUE(a && b);
    a->addAttribute("GE_POS", &position, 3, pairA);
    b->addAttribute("GE_SRC", &position, 3, pairB);
    // 0x285 is float[2], the same word a float[2] member binding gives.
    EXPECT_EQ(0x285u, position.typeWord());
    EXPECT_EQ("0,0", saveAttribute(*a, "GE_POS"));
    EXPECT_EQ("1,1", saveAttribute(*b, "GE_SRC"));

    ASSERT_TRUE(loadAttribute(*a, "GE_POS", "120.5,-8"));
    EXPECT_EQ(120.5f, pairA[0]);
    EXPECT_EQ(-8.0f, pairA[1]);
    EXPECT_EQ(1.0f, pairB[0]);
    EXPECT_EQ(1.0f, pairB[1]);
    float out[2] = {};
    AttributeValue v = arrayValue(out);
    ASSERT_TRUE(b->getAttribute("GE_SRC", v));
    EXPECT_EQ(1.0f, out[1]);

    a->release();
    b->release();
}

TEST(StorageBinding, ScalarCopiesOnlyItsWidthAndNullStorageIsIgnored)
{
    AC_Scalar<float> density;
    float stored = 0;
    AttributeValue in;
    // The upper bytes are set so that only the low four, 0x3F000000, which is 0.5f, must reach the
    // float.
    in.put<uint64_t>(0xFFFFFFFF3F000000ull);
    density.set(nullptr, &stored, in);
    EXPECT_EQ(0.5f, stored);
    AttributeValue out;
    out.put<uint64_t>(0xAAAAAAAAAAAAAAAAull);
    // get overwrites only the four low bytes, keeping the 0xAA upper half.
    density.get(nullptr, &stored, out);
    EXPECT_EQ(0xAAAAAAAA3F000000ull, out.as<uint64_t>());
    // With null storage neither set nor get does anything, so out keeps its previous bits.
    density.set(nullptr, nullptr, in);
    density.get(nullptr, nullptr, out);
    EXPECT_EQ(0xAAAAAAAA3F000000ull, out.as<uint64_t>());
}
