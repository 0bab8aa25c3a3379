// Text conversions, enumerations and editor descriptions of the controller base.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/Properties.h"
#include "script/AttributeController.h"
#include "BlockController.h"

using namespace TollbeckScript;

namespace {

// Seeds the output with a marker, so a toText that returns true without writing shows as
// "unchanged".
std::string printed(AttributeController& c, Block& block)
{
    std::string out = "unchanged";
    EXPECT_TRUE(c.toText(nullptr, block.bytes, out));
    return out;
}

struct TextCase {
    TypeWord word;
    const char* text;
    bool accepted;
    const char* printed; // after the text was applied (or refused)
};

class TextRoundTrip : public testing::TestWithParam<TextCase> {};

TEST_P(TextRoundTrip, ParsesAndPrintsByTypeWord)
{
    const TextCase& c = GetParam();
    BlockController controller(c.word, "Number");
    Block block;
    EXPECT_EQ(c.accepted, controller.setFromText(nullptr, block.bytes, c.text));
    // A refused text must leave sets at 0, and an accepted one must call set exactly once.
    EXPECT_EQ(c.accepted ? 1 : 0, controller.sets);
    EXPECT_EQ(c.printed, printed(controller, block));
    // What was printed reads back to the same value.
    if (c.accepted) {
        Block again;
        ASSERT_TRUE(controller.setFromText(nullptr, again.bytes, c.printed));
        EXPECT_EQ(c.printed, printed(controller, again));
    }
}

// Worked rows: a char keeps 300 mod 256 = 44 and prints -1 as 4294967295; a short keeps 70000 −
// 65536 = 4464; 0xFFFFFFFFF is 2^36 − 1 = 68719476735; floats print six significant digits, so
// 1234567 becomes 1.23457e+06. Text with no number, such as "true" or "abc", is accepted as 0, and
// "x = -0x1F;" gives -31. A vector fills missing elements with 0. Int vectors of 32 elements have
// a text form, but 33 elements, short vectors, references and void are refused.
INSTANTIATE_TEST_SUITE_P(
    ScalarsAndVectors, TextRoundTrip,
    testing::Values(
        TextCase{VALUE_BOOL, "-3", true, "1"}, TextCase{VALUE_BOOL, "1", true, "1"},
        TextCase{VALUE_BOOL, "true", true, "0"}, TextCase{VALUE_BOOL, "", true, "0"},
        TextCase{VALUE_BOOL, " 0", true, "0"},
        TextCase{VALUE_CHAR, "-1", true, "4294967295"}, TextCase{VALUE_CHAR, "300", true, "44"},
        TextCase{VALUE_BYTE, "-1", true, "255"}, TextCase{VALUE_SHORT, "70000", true, "4464"},
        TextCase{VALUE_SHORT, "-2", true, "-2"}, TextCase{VALUE_USHORT, "-1", true, "65535"},
        TextCase{VALUE_INT, "x = -0x1F;", true, "-31"}, TextCase{VALUE_INT, "abc", true, "0"},
        TextCase{VALUE_UINT, "-1", true, "4294967295"},
        TextCase{VALUE_INT64, "-9000000000", true, "-9000000000"},
        TextCase{VALUE_UINT64, "18446744073709551615", true, "18446744073709551615"},
        TextCase{VALUE_UINT64, "0xFFFFFFFFF", true, "68719476735"},
        TextCase{VALUE_FLOAT, "0.1", true, "0.1"}, TextCase{VALUE_FLOAT, "1234567", true, "1.23457e+06"},
        TextCase{VALUE_FLOAT, "", true, "0"}, TextCase{VALUE_DOUBLE, "2.5e-3", true, "0.0025"},
        TextCase{VALUE_DOUBLE, "1234567", true, "1.23457e+06"},
        TextCase{vectorTypeWord(VALUE_FLOAT, 2), "3.5, -1", true, "3.5,-1"},
        TextCase{vectorTypeWord(VALUE_FLOAT, 2), "7", true, "7,0"},
        TextCase{vectorTypeWord(VALUE_FLOAT, 2), "", true, "0,0"},
        TextCase{vectorTypeWord(VALUE_DOUBLE, 2), "1234567 0.5", true, "1234567,0.5"},
        TextCase{vectorTypeWord(VALUE_INT, 3), "(1, -2, 0x10)", true, "1,-2,16"},
        TextCase{vectorTypeWord(VALUE_UINT, 2), "-1 5", true, "4294967295,5"},
        TextCase{vectorTypeWord(VALUE_INT, 32), "", true,
                 "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"},
        TextCase{vectorTypeWord(VALUE_INT, 33), "1", false, ""},
        TextCase{vectorTypeWord(VALUE_SHORT, 2), "1 2", false, ""},
        TextCase{VALUE_REF, "A:B", false, ""}, TextCase{VALUE_VOID, "1", false, ""}));

TEST(AttributeControllerText, TextValuesPassThePointerAndPrintTheCharacters)
{
    BlockController controller(VALUE_STRING, "Text");
    Block block;
    const char* text = "hola, mundo";
    ASSERT_TRUE(controller.setFromText(nullptr, block.bytes, text));
    // EXPECT_EQ compares pointers here, so the block must hold the caller's pointer itself.
    EXPECT_EQ(text, block.as<const char*>());
    EXPECT_EQ("hola, mundo", printed(controller, block));

    block.put<const char*>(nullptr);
    // A null pointer prints as empty text.
    EXPECT_EQ("", printed(controller, block));
}

TEST(AttributeControllerText, VectorsWithoutTextFormAreNeverAskedToFillAnArray)
{
    // A get through the null array of such a vector would write through null.
    for (TypeWord word : {vectorTypeWord(VALUE_SHORT, 2), vectorTypeWord(VALUE_INT, 40), TypeWord(VALUE_REF)}) {
        BlockController controller(word, "Vector");
        Block block;
        EXPECT_EQ("", printed(controller, block));
        // gets stays 0: these types print as empty text without their value being read.
        EXPECT_EQ(0, controller.gets);
    }
}

TEST(AttributeControllerText, VectorElementsPrintWithTheirOwnPrecision)
{
    Block block;
    BlockController floats(vectorTypeWord(VALUE_FLOAT, 1), "Vector");
    block.put<float>(1234567.f);
    // A float element prints six significant digits, while a double element prints 1234567 whole,
    // unlike the scalar double row that gives 1.23457e+06.
    EXPECT_EQ("1.23457e+06", printed(floats, block));
    BlockController doubles(vectorTypeWord(VALUE_DOUBLE, 1), "Vector");
    block.put<double>(1234567.0);
    EXPECT_EQ("1234567", printed(doubles, block));
}

class EnumController : public testing::Test {
protected:
    // The third argument is the render description; its name=value pairs serve as the
    // enumeration's options.
    BlockController controller{VALUE_INT, "Enum", "center=0; start=1; end=2; none=3"};
    Block block;
};

TEST_F(EnumController, OptionsReadAndPrintByName)
{
    EXPECT_TRUE(controller.isEnum());
    ASSERT_TRUE(controller.setFromText(nullptr, block.bytes, "end"));
    EXPECT_EQ(2, block.as<int32_t>());
    block.put<int32_t>(3);
    EXPECT_EQ("none", printed(controller, block));
}

TEST_F(EnumController, UnknownNamesAreRefusedAndTheValueKept)
{
    block.put<int32_t>(1);
    EXPECT_FALSE(controller.setFromText(nullptr, block.bytes, "middle"));
    EXPECT_FALSE(controller.setFromText(nullptr, block.bytes, ""));
    // Neither refused text wrote, and the earlier value 1 is kept.
    EXPECT_EQ(0, controller.sets);
    EXPECT_EQ(1, block.as<int32_t>());
}

TEST_F(EnumController, ValuesWithoutOptionTravelAsNumbers)
{
    block.put<int32_t>(7);
    std::string text = printed(controller, block);
    EXPECT_EQ("7", text);
    Block reloaded;
    // A value with no matching option prints as its number, and that number is accepted back.
    ASSERT_TRUE(controller.setFromText(nullptr, reloaded.bytes, text.c_str()));
    EXPECT_EQ(7, reloaded.as<int32_t>());
}

TEST_F(EnumController, EntriesListTheOptionsInOrder)
{
    int32_t value = -1;
    EXPECT_STREQ("start", controller.enumEntry(1, value));
    EXPECT_EQ(1, value);
    // Index 4 is one past the four options: null comes back and value holds 4.
    EXPECT_EQ(nullptr, controller.enumEntry(4, value));
    EXPECT_EQ(4, value);
    EXPECT_EQ(nullptr, controller.enumEntry(-1, value));
}

TEST(AttributeControllerEnum, OptionsAreWrittenInTheControllersWidth)
{
    static const EnumEntry options[] = {{"minus", -1}, {"big", 0x1234}, {nullptr, 0}};
    struct WidthCase {
        TypeWord word;
        const char* option;
        uint64_t payload; // the 8 bytes handed to set
    };
    for (WidthCase c : {WidthCase{VALUE_CHAR, "minus", 0xFFull}, WidthCase{VALUE_SHORT, "minus", 0xFFFFull},
                        WidthCase{VALUE_USHORT, "big", 0x1234ull}, WidthCase{VALUE_INT, "minus", 0xFFFFFFFFull}}) {
        BlockController controller(c.word, "Enum");
        controller.addRenderOptions(options);
        Block block;
        ASSERT_TRUE(controller.setFromText(nullptr, block.bytes, c.option));
        // Only the controller's width is written: -1 fills one byte for a char, two for a short
        // and four for an int, and the upper bytes of the 8-byte read stay 0.
        EXPECT_EQ(c.payload, block.as<uint64_t>()) << c.word;
        EXPECT_EQ(c.option, printed(controller, block)) << c.word;
    }
    // Other types hold no option and are never read: a vector's `get` would
    // have no array to fill.
    for (TypeWord word : {TypeWord(VALUE_FLOAT), vectorTypeWord(VALUE_INT, 2)}) {
        BlockController other(word, "Enum");
        other.addRenderOptions(options);
        Block block;
        // Float and vector controllers refuse the option and print 0 without calling set or get.
        EXPECT_FALSE(other.setFromText(nullptr, block.bytes, "big"));
        EXPECT_EQ("0", printed(other, block));
        EXPECT_EQ(0, other.sets + other.gets);
    }
}

TEST(AttributeControllerEnum, OnlyTheEditorEnumIsAnEnumeration)
{
    // The match is exact and case-sensitive: near names, a lower-case name and the empty editor
    // are not enumerations.
    for (const char* editor : {"EnumV", "EnumX", "Flags", "enum", ""})
        EXPECT_FALSE(BlockController(VALUE_INT, editor).isEnum()) << editor;
}

TEST(AttributeControllerEnum, AddedOptionsReplaceValuesOfTheSameName)
{
    BlockController controller(VALUE_INT, "Enum", "a=1; b=2");
    static const EnumEntry more[] = {{"b", 5}, {"c", 6}, {nullptr, 0}};
    controller.addRenderOptions(more);
    // b keeps its place but takes 5, and c is appended as the third entry, which gives 3 options,
    // not 4.
    ASSERT_EQ(3, controller.render().count());
    EXPECT_EQ(5, controller.render().getInt("b", 0));
    EXPECT_EQ("c", controller.render().child(2)->name());
}

TEST(AttributeControllerDescribe, WritesTypeNameAndRenderDescription)
{
    BlockController controller(vectorTypeWord(VALUE_FLOAT, 2), "Vector", "units=pixels; min=0");
    Property node("pos", "", "");
    node.add("render").add("stale", "", "kept");
    // describe sets the type and value, but leaves the node's name and the existing children of
    // render in place.
    controller.describe(node);
    EXPECT_EQ("pos", node.name());
    EXPECT_EQ("Attribute", node.type());
    EXPECT_EQ("float[2]", node.value());
    const Property* render = node.find("render");
    ASSERT_NE(nullptr, render);
    EXPECT_EQ("ValueRender", render->type());
    EXPECT_EQ("Vector", render->value());
    EXPECT_STREQ("pixels", render->getString("units", ""));
    EXPECT_STREQ("kept", render->getString("stale", ""));
}

TEST(AttributeControllerDescribe, ReferencesNameTheirClass)
{
    class RefController : public BlockController {
    public:
        RefController() : BlockController(VALUE_REF, "Reference") {}
        bool isReference() const override { return true; }
        const char* referenceClassName() const override { return "State"; }
    } controller;
    Property node("target", "", "");
    controller.describe(node);
    // A reference's value names its class inside ref(...).
    EXPECT_EQ("ref(State)", node.value());
}

TEST(AttributeControllerRegistry, NamedControllersAreFoundByKey)
{
    BlockController controller(VALUE_INT, "Number");
    EXPECT_EQ(nullptr, findNamedController("controller-test-key"));
    registerNamedController("controller-test-key", &controller);
    EXPECT_EQ(&controller, findNamedController("controller-test-key"));
    // Registering null under a key removes the entry, leaving the key free again.
    registerNamedController("controller-test-key", nullptr);
    EXPECT_EQ(nullptr, findNamedController("controller-test-key"));
}

} // namespace
