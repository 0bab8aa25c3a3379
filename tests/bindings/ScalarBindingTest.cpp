// Member, accessor and read-only accessor bindings of scalar attributes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "BoundObject.h"
#include "bindings/AC_Member_Scalar.h"
#include "bindings/AC_Method_Scalar.h"
#include "script/Scriptable.h"

using namespace TollbeckScript;

namespace {

// Test object with one public member per scalar width, and accessor pairs for int, double, C text,
// std::string and bool, plus read-only pointer getters. level and setScale are virtual, so
// bindings built from Gadget's member-function pointers can be shown to reach FancyGadget's
// overrides.
class Gadget : public Scriptable {
public:
    bool m_flag = false;
    char m_char = 0;
    unsigned char m_byte = 0;
    short m_short = 0;
    unsigned short m_ushort = 0;
    int m_int = 0;
    unsigned int m_uint = 0;
    float m_float = 0;

    // Counts setLevel calls, so a test can tell that the accessor binding calls the setter on
    // every set and that the read-only binding never does.
    int setterCalls = 0;
    void setLevel(int v)
    {
        ++setterCalls;
        m_int = v;
    }
    virtual int level() const { return m_int; }
    virtual void setScale(double v) { m_scale = v; }
    double scale() const { return m_scale; }
    // A null argument is stored as "(null)" rather than handed to std::string.
    void setTitle(const char* t) { m_title = t ? t : "(null)"; }
    const char* title() const { return m_title.c_str(); }
    void setLabel(const std::string& t) { m_label = t; }
    const std::string& label() const { return m_label; }
    void setOn(bool on) { m_on = on; }
    bool on() const { return m_on; }
    void* pixmap() const { return m_pixmap; }
    // Returns the object's own address; bound read-only, it is expected to give VALUE_REF and the
    // same pointer as &g.
    const Gadget* self() const { return this; }

    double m_scale = 0;
    std::string m_title;
    // Starts non-empty so that setting the label from a value with nothing put in it visibly
    // changes it.
    std::string m_label = "start";
    bool m_on = false;
    void* m_pixmap = nullptr;
};

// Overrides reached through the base's member-function pointers.
class FancyGadget : public Gadget {
public:
    // Adds 1000 so a read that reached Gadget::level instead can be told apart: with m_int 7 the
    // binding must answer 1007.
    int level() const override { return 1000 + m_int; }
    // Doubles the value, so 1.25 set through the base's pointer ends as 2.5.
    void setScale(double v) override { m_scale = v * 2; }
};

// A bound class whose Scriptable part does not start the object.
struct Padding {
    // The virtual destructor and the three long longs give Padding a size of its own ahead of
    // Offset's Scriptable base; m_pad[2] is checked afterwards to show a write did not land here.
    virtual ~Padding() = default;
    long long m_pad[3] = {1, 2, 3};
};
// Padding comes first, so a binding handed the Scriptable part must adjust back to the whole
// Offset before it can reach m_value.
class Offset : public Padding, public Scriptable {
public:
    int m_value = 0;
};

// Builds an AttributeValue holding a raw 64-bit pattern, so a test can see which payload bytes a
// controller reads and which it leaves alone.
AttributeValue filled(uint64_t bits)
{
    AttributeValue v;
    v.put<uint64_t>(bits);
    return v;
}

// The string argument names the editor and plays no part in the type word. m_char bound as "Bool"
// still gives VALUE_CHAR, and "Number" gives VALUE_SHORT, VALUE_FLOAT or VALUE_DOUBLE by the bound
// type.
TEST(MemberScalar, TypeWordsFollowTheMemberType)
{
    struct Case {
        TypeWord word;
        TypeWord expected;
    };
    const Case cases[] = {
        {AC_Member_Scalar<&Gadget::m_flag>("Bool").typeWord(), VALUE_BOOL},
        {AC_Member_Scalar<&Gadget::m_char>("Bool").typeWord(), VALUE_CHAR},
        {AC_Member_Scalar<&Gadget::m_byte>("Range").typeWord(), VALUE_BYTE},
        {AC_Member_Scalar<&Gadget::m_short>("Number").typeWord(), VALUE_SHORT},
        {AC_Member_Scalar<&Gadget::m_ushort>("Flags").typeWord(), VALUE_USHORT},
        {AC_Member_Scalar<&Gadget::m_int>("Enum").typeWord(), VALUE_INT},
        {AC_Member_Scalar<&Gadget::m_uint>("Color").typeWord(), VALUE_UINT},
        {AC_Member_Scalar<&Gadget::m_float>("Number").typeWord(), VALUE_FLOAT},
        {AC_Method_Scalar<&Gadget::setScale, &Gadget::scale>("Number").typeWord(), VALUE_DOUBLE},
        {AC_Method_Scalar<&Gadget::setTitle, &Gadget::title>("Text").typeWord(), VALUE_STRING},
        {AC_Method_Scalar_RO<&Gadget::pixmap>("Pixmap").typeWord(), VALUE_REF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.word);
}

// Each member takes the first bytes of the payload, whatever their width.
TEST(MemberScalar, SetNarrowsThePayloadToTheMembersWidth)
{
    Gadget g;
    struct Case {
        uint64_t payload;
        bool flag;
        int expectedChar;
        int expectedByte;
        int expectedShort;
        int expectedUShort;
        long long expectedInt;
    };
    // 300 is 0x12C, so the one-byte members take 0x2C = 44. 70000 is 0x11170, giving 0x70 = 112 in
    // one byte and 0x1170 = 4464 in two. 0xFFFFFFFF reads as -1 signed and as 255 or 65535
    // unsigned. The last payload has its low four bytes zero, so every member, the flag included,
    // ends as 0 or false.
    const Case cases[] = {
        {300, true, 44, 44, 300, 300, 300},
        {2, true, 2, 2, 2, 2, 2},
        {0xFFFFFFFFull, true, -1, 255, -1, 65535, -1},
        {70000, true, 112, 112, 4464, 4464, 70000},
        {0xFFFFFFFF00000000ull, false, 0, 0, 0, 0, 0},
    };
    AC_Member_Scalar<&Gadget::m_flag> flag("Bool");
    AC_Member_Scalar<&Gadget::m_char> ch("Bool");
    AC_Member_Scalar<&Gadget::m_byte> byte("Bool");
    AC_Member_Scalar<&Gadget::m_short> sh("Number");
    AC_Member_Scalar<&Gadget::m_ushort> ush("Number");
    AC_Member_Scalar<&Gadget::m_int> in("Number");
    // All six members are written from the same payload before any is checked, so each row shows
    // what every width takes from one value.
    for (const Case& c : cases) {
        AttributeValue v = filled(c.payload);
        flag.set(nullptr, objectOf(g), v);
        ch.set(nullptr, objectOf(g), v);
        byte.set(nullptr, objectOf(g), v);
        sh.set(nullptr, objectOf(g), v);
        ush.set(nullptr, objectOf(g), v);
        in.set(nullptr, objectOf(g), v);
        EXPECT_EQ(c.flag, g.m_flag) << c.payload;
        EXPECT_EQ(c.expectedChar, g.m_char) << c.payload;
        EXPECT_EQ(c.expectedByte, g.m_byte) << c.payload;
        EXPECT_EQ(c.expectedShort, g.m_short) << c.payload;
        EXPECT_EQ(c.expectedUShort, g.m_ushort) << c.payload;
        EXPECT_EQ(c.expectedInt, g.m_int) << c.payload;
    }
}

// The payload starts as all 0xAA bytes, and get replaces only the low bytes. The bool member
// writes a 32-bit 1, the char writes -2 as the byte 0xFE, the short writes -3 as 0xFFFD, and the
// float writes 1.5f as its four bits 0x3FC00000.
TEST(MemberScalar, GetWritesOnlyTheMembersWidth)
{
    Gadget g;
    g.m_flag = true;
    g.m_char = -2;
    g.m_short = -3;
    g.m_float = 1.5f;
    struct Case {
        AttributeController* controller;
        uint64_t expected;
    };
    AC_Member_Scalar<&Gadget::m_flag> flag("Bool");
    AC_Member_Scalar<&Gadget::m_char> ch("Bool");
    AC_Member_Scalar<&Gadget::m_short> sh("Number");
    AC_Member_Scalar<&Gadget::m_float> fl("Number");
    const Case cases[] = {
        {&flag, 0xAAAAAAAA00000001ull},
        {&ch, 0xAAAAAAAAAAAAAAFEull},
        {&sh, 0xAAAAAAAAAAAAFFFDull},
        {&fl, 0xAAAAAAAA3FC00000ull},
    };
    for (const Case& c : cases) {
        AttributeValue v = filled(0xAAAAAAAAAAAAAAAAull);
        c.controller->get(nullptr, objectOf(g), v);
        EXPECT_EQ(c.expected, v.as<uint64_t>()) << std::hex << c.expected;
    }
}

// The pattern's top four bytes are set to show that set takes only the low four. The NaN bits
// reaching m_float and coming back unchanged show that no float conversion happens on either side.
TEST(MemberScalar, FloatBitsPassUnconverted)
{
    const uint32_t nan = 0x7FC12345u;
    Gadget g;
    AC_Member_Scalar<&Gadget::m_float> fl("Number");
    AttributeValue in = filled(0xFFFFFFFF00000000ull | nan);
    fl.set(nullptr, objectOf(g), in);
    uint32_t bits;
    std::memcpy(&bits, &g.m_float, 4);
    EXPECT_EQ(nan, bits);
    AttributeValue out;
    fl.get(nullptr, objectOf(g), out);
    EXPECT_EQ(uint64_t(nan), out.as<uint64_t>());
}

// With a null object neither call touches the value, so the 5 placed before set is still there
// after get.
TEST(MemberScalar, NullObjectChangesNothing)
{
    AC_Member_Scalar<&Gadget::m_int> in("Number");
    AttributeValue v = filled(5);
    in.set(nullptr, nullptr, v);
    in.get(nullptr, nullptr, v);
    EXPECT_EQ(5u, v.as<uint64_t>());
}

// Setting writes m_value inside Offset while m_pad[2] keeps its 3, and get reads the same 9 back.
TEST(MemberScalar, ReachesTheBoundClassThroughItsScriptablePart)
{
    Offset o;
    AC_Member_Scalar<&Offset::m_value> value("Number");
    value.set(nullptr, objectOf(o), filled(9));
    EXPECT_EQ(9, o.m_value);
    EXPECT_EQ(3, o.m_pad[2]);
    AttributeValue v;
    value.get(nullptr, objectOf(o), v);
    EXPECT_EQ(9, v.as<int32_t>());
}

// The second template argument names the bound class when the member belongs to a base; the write
// still lands in the FancyGadget's inherited m_int.
TEST(MemberScalar, BaseMembersBindOnADerivedClass)
{
    FancyGadget f;
    AC_Member_Scalar<&Gadget::m_int, FancyGadget> in("Number");
    in.set(nullptr, objectOf(f), filled(12));
    EXPECT_EQ(12, f.m_int);
}

// Text goes through the member's own type. For an Enum editor it also goes through the option list
// given as the second argument, mapping "end" to 2 on load and 2 back to "end" on print.
TEST(MemberScalar, TextConversionsGoThroughTheMember)
{
    Gadget g;
    AC_Member_Scalar<&Gadget::m_char> ch("Bool");
    ASSERT_TRUE(ch.setFromText(nullptr, objectOf(g), "2"));
    EXPECT_EQ(2, g.m_char); // a char flag keeps its value, not just 0 or 1
    AC_Member_Scalar<&Gadget::m_int> mode("Enum", "center=0; start=1; end=2");
    ASSERT_TRUE(mode.setFromText(nullptr, objectOf(g), "end"));
    EXPECT_EQ(2, g.m_int);
    std::string out;
    ASSERT_TRUE(mode.toText(nullptr, objectOf(g), out));
    EXPECT_EQ("end", out);
}

// Two sets of the same value call setLevel twice, with no comparison against the current value.
// get calls FancyGadget::level through the base pointer, writing 1007 into the low 32 bits and
// keeping the upper 0xAA bytes.
TEST(MethodScalar, AccessorsRunEveryTimeAndReachOverrides)
{
    FancyGadget f;
    AC_Method_Scalar<&Gadget::setLevel, &Gadget::level> level("Number");
    level.set(nullptr, objectOf(f), filled(7));
    level.set(nullptr, objectOf(f), filled(7));
    EXPECT_EQ(2, f.setterCalls);
    AttributeValue v = filled(0xAAAAAAAAAAAAAAAAull);
    level.get(nullptr, objectOf(f), v);
    EXPECT_EQ(0xAAAAAAAA00000000ull | 1007u, v.as<uint64_t>());

    AC_Method_Scalar<&Gadget::setScale, &Gadget::scale> scale("Number");
    AttributeValue s;
    s.put<double>(1.25);
    scale.set(nullptr, objectOf(f), s);
    EXPECT_EQ(2.5, f.scale());
}

// A double NaN with a payload in its low bits comes back unchanged, so the accessor path copies
// all eight bytes without converting.
TEST(MethodScalar, DoublesKeepAllSixtyFourBits)
{
    Gadget g;
    AC_Method_Scalar<&Gadget::setScale, &Gadget::scale> scale("Number");
    const uint64_t nan = 0x7FF8000012345678ull;
    scale.set(nullptr, objectOf(g), filled(nan));
    AttributeValue out;
    scale.get(nullptr, objectOf(g), out);
    EXPECT_EQ(nan, out.as<uint64_t>());
}

// The bool accessor reads a 32-bit word: 0x100 has a zero low byte yet still sets true, while
// 0x5500000000 has its low 32 bits zero and gives false. get writes 1 into the low word and leaves
// the 0xAA upper half.
TEST(MethodScalar, BoolsTravelAsThirtyTwoBitWords)
{
    Gadget g;
    AC_Method_Scalar<&Gadget::setOn, &Gadget::on> on("Bool");
    for (uint64_t payload : {2ull, 0xFFFFFFFFull, 0x100ull}) {
        g.m_on = false;
        on.set(nullptr, objectOf(g), filled(payload));
        EXPECT_TRUE(g.m_on) << payload;
    }
    on.set(nullptr, objectOf(g), filled(0x5500000000ull));
    EXPECT_FALSE(g.m_on);
    g.m_on = true;
    AttributeValue v = filled(0xAAAAAAAAAAAAAAAAull);
    on.get(nullptr, objectOf(g), v);
    EXPECT_EQ(0xAAAAAAAA00000001ull, v.as<uint64_t>());
}

// get hands back the pointer title() returns into m_title's own buffer, which is why the text is
// checked by address.
TEST(MethodScalar, TextsPassAsFullWidthPointers)
{
    Gadget g;
    AC_Method_Scalar<&Gadget::setTitle, &Gadget::title> title("Text");
    const char* text = "Nivel 1";
    AttributeValue in;
    in.putText(text);
    title.set(nullptr, objectOf(g), in);
    EXPECT_EQ("Nivel 1", g.m_title);
    AttributeValue out;
    title.get(nullptr, objectOf(g), out);
    EXPECT_EQ(g.m_title.c_str(), out.asText());

    // A string setter is never handed a null pointer.
    AC_Method_Scalar<&Gadget::setLabel, &Gadget::label> label("String");
    AttributeValue none;
    // A default-constructed value turns the label from "start" into the empty string.
    label.set(nullptr, objectOf(g), none);
    EXPECT_EQ("", g.m_label);
    // setFromText stores the text through setLabel; get then answers the pointer into m_label's
    // buffer, and toText prints the same text.
    ASSERT_TRUE(label.setFromText(nullptr, objectOf(g), "etiqueta"));
    label.get(nullptr, objectOf(g), out);
    EXPECT_EQ(g.m_label.c_str(), out.asText());
    std::string printed;
    ASSERT_TRUE(label.toText(nullptr, objectOf(g), printed));
    EXPECT_EQ("etiqueta", printed);
}

// The read-only binding accepts every write and drops it: setFromText still returns true, m_int
// stays 4 and the setter is never called. get reads through level, so a FancyGadget with m_int 0
// answers 1000.
TEST(MethodScalarRO, SetSwallowsEveryValue)
{
    Gadget g;
    g.m_int = 4;
    AC_Method_Scalar_RO<&Gadget::level> level("Number");
    level.set(nullptr, objectOf(g), filled(9));
    EXPECT_TRUE(level.setFromText(nullptr, objectOf(g), "9"));
    EXPECT_EQ(4, g.m_int);
    EXPECT_EQ(0, g.setterCalls);
    AttributeValue v;
    level.get(nullptr, objectOf(g), v);
    EXPECT_EQ(4, v.as<int32_t>());

    FancyGadget f;
    level.get(nullptr, objectOf(f), v);
    EXPECT_EQ(1000, v.as<int32_t>());
}

// Starting from 0xAA bytes, reading a null pointer must clear every payload byte, which shows the
// pointer fills the full width.
TEST(MethodScalarRO, PointersAreStoredAtFullWidth)
{
    Gadget g;
    AC_Method_Scalar_RO<&Gadget::pixmap> pixmap("Pixmap");
    AttributeValue v = filled(0xAAAAAAAAAAAAAAAAull);
    pixmap.get(nullptr, objectOf(g), v);
    EXPECT_EQ(nullptr, v.asPointer());
    int target = 0;
    g.m_pixmap = &target;
    pixmap.get(nullptr, objectOf(g), v);
    EXPECT_EQ(&target, v.asPointer());

    // A getter returning a const pointer to a Scriptable class is still typed VALUE_REF, and the
    // value read is the object's own address.
    AC_Method_Scalar_RO<&Gadget::self> self("Pixmap");
    EXPECT_EQ(TypeWord(VALUE_REF), self.typeWord());
    self.get(nullptr, objectOf(g), v);
    EXPECT_EQ(static_cast<void*>(&g), v.asPointer());
}

} // namespace
