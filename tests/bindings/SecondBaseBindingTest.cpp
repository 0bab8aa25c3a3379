// Every controller kind bound to members and accessors of a second base that
// is not Scriptable, as a list widget binds the row look it also derives
// from: each reaches the base's own fields, not bytes at the Scriptable part.

#include <gtest/gtest.h>

#include <cstring>

#include "BoundObject.h"
#include "bindings/AC_Member_RefList.h"
#include "bindings/AC_Member_Scalar.h"
#include "bindings/AC_Member_Vector.h"
#include "bindings/AC_Method_Scalar.h"
#include "bindings/AC_Method_Vector.h"
#include "bindings/AC_Reference.h"
#include "script/Scriptable.h"

using namespace TollbeckScript;

namespace {

// Empty Scriptable class used as the target of the reference and list bindings.
class Face : public Scriptable {};

// Sized and virtual, so it sits at its own offset inside the bound class.
class RowLook {
public:
    virtual ~RowLook() = default;

    int m_align = 0;
    float m_offset[2] = {0, 0};
    Face* m_font = nullptr;
    // Read back through the list binding as a ReferenceList*.
    XVector<Face> m_faces;

    void setColor(unsigned argb) { m_color = argb; }
    unsigned color() const { return m_color; }
    void setItemFont(Face* f) { m_itemFont = f; }
    Face* itemFont() const { return m_itemFont; }
    void setSpan(const short* v) { std::memcpy(m_span, v, sizeof m_span); }
    void getSpan(short* out) const { std::memcpy(out, m_span, sizeof m_span); }
    // Ignores its argument; only the faces() getter is exercised, through the list binding's get.
    void setFaces(XVector<Face>*) {}
    XVector<Face>& faces() { return m_faces; }

    unsigned m_color = 0;
    Face* m_itemFont = nullptr;
    short m_span[2] = {0, 0};
};

// Scriptable comes first and RowLook second, so bindings handed the Scriptable part must go
// through RowList to its RowLook base to reach the fields.
class RowList : public Scriptable, public RowLook {
public:
    // Guards on both sides of the row look: a binding that missed the
    // base's offset would write here or into the Scriptable part.
    long long m_before = 0x1111;
    long long m_after = 0x2222;
};

// Wraps a pointer as the payload: vector bindings copy through the array it points at, and
// reference bindings take it as the referenced object.
AttributeValue pointerValue(void* p)
{
    AttributeValue v;
    v.putPointer(p);
    return v;
}

class SecondBase : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The list holds no counts here: nothing was loaded through items.
        list.m_faces.clear();
        // Checked after every test, so a binding that wrote at the wrong offset fails the test
        // that used it.
        EXPECT_EQ(list.m_before, 0x1111);
        EXPECT_EQ(list.m_after, 0x2222);
    }

    RowList list;
    // The Scriptable-part pointer of list, handed to every controller in these tests.
    void* object = objectOf(list);
};

TEST_F(SecondBase, ScalarMembersAndAccessorsReadAndWriteTheBase)
{
    // The member pointers are RowLook's, while the last template argument names RowList as the
    // bound class.
    AC_Member_Scalar<&RowLook::m_align, RowList> align("Number");
    AC_Method_Scalar<&RowLook::setColor, &RowLook::color, RowList> color("Color");
    AC_Method_Scalar_RO<&RowLook::color, RowList> colorRO("Color");

    AttributeValue v;
    v.put<int>(2);
    align.set(nullptr, object, v);
    v.put<unsigned>(0xff102030u);
    color.set(nullptr, object, v);
    EXPECT_EQ(list.m_align, 2);
    EXPECT_EQ(list.color(), 0xff102030u);

    list.m_align = -7;
    list.setColor(0x80808080u);
    AttributeValue out;
    align.get(nullptr, object, out);
    EXPECT_EQ(out.as<int>(), -7);
    color.get(nullptr, object, out);
    EXPECT_EQ(out.as<unsigned>(), 0x80808080u);
    // out is zeroed first, so the value seen after colorRO.get comes from that call and not from
    // color.get.
    out.put<unsigned>(0);
    colorRO.get(nullptr, object, out);
    EXPECT_EQ(out.as<unsigned>(), 0x80808080u);
}

TEST_F(SecondBase, VectorMembersAndAccessorsReadAndWriteTheBase)
{
    AC_Member_Vector<&RowLook::m_offset, RowList> offset("Point");
    AC_Method_Vector<short, 2, &RowLook::setSpan, &RowLook::getSpan, RowList> span("Size");
    AC_Method_Vector_RO<short, 2, &RowLook::getSpan, RowList> spanRO("Size");

    float givenOffset[2] = {1.5f, -2.25f};
    short givenSpan[2] = {40, -3};
    // set copies from the array the payload points at: the given values land in m_offset and,
    // through setSpan, in m_span.
    offset.set(nullptr, object, pointerValue(givenOffset));
    span.set(nullptr, object, pointerValue(givenSpan));
    EXPECT_EQ(list.m_offset[0], 1.5f);
    EXPECT_EQ(list.m_offset[1], -2.25f);
    EXPECT_EQ(list.m_span[0], 40);
    EXPECT_EQ(list.m_span[1], -3);

    list.m_offset[1] = 8.0f;
    list.m_span[0] = 12;
    float readOffset[2] = {0, 0};
    short readSpan[2] = {0, 0};
    short readOnly[2] = {0, 0};
    // Each get writes into the array its own payload points at, so three separate arrays keep the
    // results apart.
    AttributeValue offsetOut = pointerValue(readOffset);
    AttributeValue spanOut = pointerValue(readSpan);
    AttributeValue readOnlyOut = pointerValue(readOnly);
    offset.get(nullptr, object, offsetOut);
    span.get(nullptr, object, spanOut);
    spanRO.get(nullptr, object, readOnlyOut);
    EXPECT_EQ(readOffset[1], 8.0f);
    EXPECT_EQ(readSpan[0], 12);
    EXPECT_EQ(readOnly[0], 12);
    EXPECT_EQ(readOnly[1], -3);
}

TEST_F(SecondBase, ReferencesAndListsReadAndWriteTheBase)
{
    AC_Member_Reference<&RowLook::m_font, RowList> font("Face");
    AC_Method_Reference<&RowLook::setItemFont, &RowLook::itemFont, RowList> itemFont("Face");
    AC_Member_RefList<&RowLook::setFaces, &RowLook::faces, RowList> faces("Face");

    Face face;
    // The payload holds face's Scriptable part while the fields hold a Face*; both fields end
    // equal to &face, and get turns them back into objectOf(face).
    font.set(nullptr, object, pointerValue(objectOf(face)));
    itemFont.set(nullptr, object, pointerValue(objectOf(face)));
    EXPECT_EQ(list.m_font, &face);
    EXPECT_EQ(list.itemFont(), &face);

    AttributeValue out;
    font.get(nullptr, object, out);
    EXPECT_EQ(out.asPointer(), objectOf(face));
    out.putPointer(nullptr);
    itemFont.get(nullptr, object, out);
    EXPECT_EQ(out.asPointer(), objectOf(face));
    faces.get(nullptr, object, out);
    // The list binding answers the address of m_faces itself, seen as a ReferenceList*.
    EXPECT_EQ(out.asPointer(), static_cast<ReferenceList*>(&list.m_faces));

    // Cleared before face goes out of scope at the end of the test, leaving no pointer to it in
    // the fixture's list.
    list.m_font = nullptr;
    list.setItemFont(nullptr);
}

} // namespace
