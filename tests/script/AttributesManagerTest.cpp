// Entry table of the attributes manager: look-ups, flag masks, ownership and
// copying values between objects.

#include <gtest/gtest.h>

#include "BlockController.h"
#include "script/AttributesManager.h"

using namespace TollbeckScript;

namespace {

// Each test gets a fresh manager and three stack controllers: a two-float vector, a plain float
// and an integer. Entries point at these without owning them, so they are added with flags 0.
class AttributesManagerTest : public testing::Test {
protected:
    AttributesManager manager;
    BlockController floatPair{vectorTypeWord(VALUE_FLOAT, 2), "Vector"};
    BlockController plainFloat{VALUE_FLOAT, "Number"};
    BlockController integer{VALUE_INT, "Number"};
};

// A typed look-up "name#type" compares the type only against the first entry that carries the
// name. Entry 0 "pos" is a plain float, so "pos#float" finds 0, while "pos#float[2]" gives -1 even
// though entry 1 is a two-float "pos". "size#float[2]" finds entry 2. A bare prefix such as "siz"
// and a null name both give -1.
TEST_F(AttributesManagerTest, TypedLookUpsWeighOnlyTheFirstEntryOfTheName)
{
    manager.addAttribute("pos", &plainFloat, 0, nullptr);
    manager.addAttribute("pos", &floatPair, 0, nullptr);
    manager.addAttribute("size", &floatPair, 0, nullptr);
    EXPECT_EQ(0, manager.findAttribute("pos"));
    EXPECT_EQ(-1, manager.findAttribute("pos#float[2]"));
    EXPECT_EQ(0, manager.findAttribute("pos#float"));
    EXPECT_EQ(2, manager.findAttribute("size#float[2]"));
    EXPECT_EQ(-1, manager.findAttribute("size#float[3]"));
    EXPECT_EQ(-1, manager.findAttribute("siz"));
    EXPECT_EQ(-1, manager.findAttribute(nullptr));
}

// An entry with a null controller acts as a heading and is skipped by every look-up. "speed"
// resolves to the controller entry at 1, and a name held only by a heading is not found, typed or
// not.
TEST_F(AttributesManagerTest, HeadingsMatchNoLookUp)
{
    manager.addAttribute("speed", nullptr, 0, nullptr);
    manager.addAttribute("speed", &integer, 0, nullptr);
    EXPECT_EQ(1, manager.findAttribute("speed"));
    EXPECT_EQ(1, manager.findAttribute("speed#int"));
    manager.addAttribute("heading", nullptr, 0, nullptr);
    EXPECT_EQ(-1, manager.findAttribute("heading"));
    EXPECT_EQ(-1, manager.findAttribute("heading#int"));
}

// From the table: setting all bits on a zero entry yields 0xFFFFFF3F, so 0x40 and 0x80 are not
// raised through setAttributeFlags, yet an entry created with 0xC0 keeps them. The last row shows
// that setting ORs the bits in: 0x21 plus 0x200 gives 0x221.
TEST_F(AttributesManagerTest, FlagMasksKeepTheInternalBits)
{
    struct FlagCase {
        uint32_t initial;
        bool set;
        uint32_t bits;
        uint32_t result;
    };
    const FlagCase cases[] = {
        {0x00, true, 0xFFFFFFFF, 0xFFFFFF3F}, {0xC0, true, 0xFFFFFFFF, 0xFFFFFFFF},
        {0x230, false, 0, 0},                 {0xE0, false, 0, 0xC0},
        {0xE0, false, 0x80, 0x40},            {0x21, true, 0x200, 0x221},
    };
    for (const FlagCase& c : cases) {
        AttributesManager m;
        // The owning bit needs a controller of its own to hand over.
        auto* owned = new BlockController(VALUE_INT, "Number");
        m.addAttribute("x", owned, c.initial, nullptr);
        if (c.set)
            m.setAttributeFlags(0, c.bits);
        else
            m.clearAttributeFlags(0, c.bits);
        // Printing the initial flags and the mask in hex identifies the failing row.
        EXPECT_EQ(c.result, m.attributeFlags(0)) << std::hex << c.initial << " " << c.bits;
        // The manager takes the controller only when the owning bit survives the change. Otherwise
        // the test still owns it and deletes it here.
        if (!(m.attributeFlags(0) & ATTR_OWNS_CONTROLLER))
            delete owned;
    }
}

// countAttributesWithFlags counts the entries sharing any bit with the mask. For 0x211, "a"
// (0x201) and "b" (0x10) match and "c" does not, giving 2. 0x200 matches only "a", and a zero mask
// matches nothing.
TEST_F(AttributesManagerTest, CountsEntriesSharingABit)
{
    manager.addAttribute("a", &integer, 0x201, nullptr);
    manager.addAttribute("b", &integer, 0x10, nullptr);
    manager.addAttribute("c", &integer, 0, nullptr);
    EXPECT_EQ(2, manager.countAttributesWithFlags(0x211));
    EXPECT_EQ(1, manager.countAttributesWithFlags(0x200));
    EXPECT_EQ(0, manager.countAttributesWithFlags(0));
}

// Removing entry 0 moves the float "twin" down to index 0 and leaves one entry. Index 1 is then
// out of range, so removal there fails, as it does for -1.
TEST_F(AttributesManagerTest, RemovingShiftsLaterEntriesDown)
{
    manager.addAttribute("twin", &integer, 0, nullptr);
    manager.addAttribute("twin", &plainFloat, 0, nullptr);
    ASSERT_TRUE(manager.removeAttribute(0));
    EXPECT_EQ(0, manager.findAttribute("twin"));
    EXPECT_EQ(&plainFloat, manager.attributeController(0));
    EXPECT_FALSE(manager.removeAttribute(1));
    EXPECT_FALSE(manager.removeAttribute(-1));
}

// Index -1 and index 1, one past the only entry, both lie outside the table. The getters return
// null or 0 and the setters are ignored, which the final check on entry 0's flags confirms.
TEST_F(AttributesManagerTest, OutOfRangeReadsGiveNothing)
{
    int context = 0;
    manager.addAttribute("a", &integer, 0x3, &context);
    EXPECT_EQ(&context, manager.attributeContext(0));
    for (int32_t i : {-1, 1}) {
        EXPECT_EQ(nullptr, manager.attributeName(i));
        EXPECT_EQ(nullptr, manager.attributeController(i));
        EXPECT_EQ(nullptr, manager.attributeContext(i));
        EXPECT_EQ(0u, manager.attributeFlags(i));
        manager.setAttributeFlags(i, 0xFF);
        manager.clearAttributeFlags(i, 0xFF);
    }
    EXPECT_EQ(0x3u, manager.attributeFlags(0));
}

// The shared counter counts destructor calls of every controller here. The two heap controllers
// come with flags 0xE0, which must include the owning bit, while "shared" lives on the stack with
// flags 0.
TEST(AttributesManagerOwnership, OwnedControllersDieWithTheirEntry)
{
    int destroyed = 0;
    auto make = [&destroyed] {
        auto* c = new BlockController(VALUE_INT, "Number");
        c->destroyed = &destroyed;
        return c;
    };
    BlockController shared(VALUE_INT, "Number");
    shared.destroyed = &destroyed;
    {
        AttributesManager manager;
        manager.addAttribute("removed", make(), 0xE0, nullptr);
        manager.addAttribute("kept", make(), 0xE0, nullptr);
        manager.addAttribute("shared", &shared, 0, nullptr);
        // Removing an owning entry deletes its controller at once, before the manager itself goes.
        ASSERT_TRUE(manager.removeAttribute(0));
        EXPECT_EQ(1, destroyed);
    }
    // Leaving the block destroys the manager, which deletes "kept". "shared" is not deleted by the
    // manager, and its own destructor runs only after this check.
    EXPECT_EQ(2, destroyed);
}

// Adds a source and a target byte block and a second manager, "from", whose entries describe the
// source, while the fixture's manager describes the target.
class CopyValues : public AttributesManagerTest {
protected:
    Block source;
    Block target;
    AttributesManager from;
};

TEST_F(CopyValues, CopiesSameNamedAttributesOfEqualTypeWord)
{
    BlockController floatTriple(vectorTypeWord(VALUE_FLOAT, 3), "Vector");
    BlockController text(VALUE_STRING, "Text");
    // 33 doubles take 33 × 8 = 264 bytes, above the 256 bytes named below, so "big" is skipped
    // even though both sides give it the same type word.
    BlockController huge(vectorTypeWord(VALUE_DOUBLE, 33), "Vector");

    manager.addAttribute("count", &integer, 0, nullptr);
    manager.addAttribute("pos", &floatPair, 0, nullptr);
    manager.addAttribute("name", &text, 0, nullptr);
    manager.addAttribute("size", &floatPair, 0, nullptr);
    manager.addAttribute("big", &huge, 0, nullptr);
    manager.addAttribute("group", nullptr, 0, nullptr);
    manager.addAttribute("absent", &integer, 0, nullptr);

    from.addAttribute("group", nullptr, 0, nullptr);
    from.addAttribute("size", &floatTriple, 0, nullptr);
    from.addAttribute("name", &text, 0, nullptr);
    from.addAttribute("pos", &floatPair, 0, nullptr);
    from.addAttribute("count", &integer, 0, nullptr);
    from.addAttribute("big", &huge, 0, nullptr);

    // count, pos and name; not size (3 elements), big (over 256 bytes), the
    // headings or absent.
    EXPECT_EQ(3, manager.copyAttributeValues(target.bytes, source.bytes, from));
    // Neither the mismatched controller nor the oversized one was asked for a value.
    EXPECT_EQ(0, floatTriple.gets);
    EXPECT_EQ(0, huge.gets);
}

TEST_F(CopyValues, ScalarsAndVectorsArriveIntact)
{
    // Each pass uses fresh managers so that entries don't pile up. The source holds two floats and
    // the target is zeroed, and only as many bytes as the controller's type word sizes are
    // compared.
    for (BlockController* controller : {&integer, &floatPair}) {
        AttributesManager to;
        AttributesManager src;
        to.addAttribute("v", controller, 0, nullptr);
        src.addAttribute("v", controller, 0, nullptr);
        const float pair[2] = {2.5f, -1.0f};
        std::memcpy(source.bytes, pair, sizeof pair);
        std::memset(target.bytes, 0, sizeof target.bytes);
        ASSERT_EQ(1, to.copyAttributeValues(target.bytes, source.bytes, src));
        EXPECT_EQ(0, std::memcmp(source.bytes, target.bytes, static_cast<size_t>(typeWordSize(controller->typeWord()))));
    }
}

// The target entry is named "pos#float[2]", so it is looked up in "from" with its type, and that
// type is weighed only against the first "pos" there, the plain float. Adding a matching two-float
// "pos" afterwards changes nothing, because it is the second entry of that name.
TEST_F(CopyValues, TypedNamesAreLookedUpWithTheirType)
{
    manager.addAttribute("pos#float[2]", &floatPair, 0, nullptr);
    from.addAttribute("pos", &plainFloat, 0, nullptr);
    EXPECT_EQ(0, manager.copyAttributeValues(target.bytes, source.bytes, from));
    from.addAttribute("pos", &floatPair, 0, nullptr);
    EXPECT_EQ(0, manager.copyAttributeValues(target.bytes, source.bytes, from));
}

} // namespace
