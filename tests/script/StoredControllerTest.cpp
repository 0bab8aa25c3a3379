// Controllers built from per-instance declarations: which types they accept,
// their type words and editor types, and their stored values.

#include <gtest/gtest.h>

#include <string>

#include "foundation/Properties.h"
#include "script/StoredController.h"

using namespace TollbeckScript;

namespace {

// Builds a Property named "x" of kind "Attribute", with the type text as its value and the
// optional children text, and passes it to newStoredController; a null result means the
// declaration was refused.
std::unique_ptr<AttributeController> declare(const char* type, const char* children = nullptr)
{
    Property node("x", "Attribute", type, children);
    return newStoredController(node);
}

TEST(StoredController, DeclaredTypesGiveTheirControllers)
{
    // Each case pairs a declaration with its expected type word and editor name; a word of 0 marks
    // declarations that must build nothing, such as "int[33]" while "int[32]" is accepted, and
    // "ref" without a non-empty parenthesised name.
    struct Case {
        const char* type;
        TypeWord word; // 0: nothing is built
        const char* editor;
    } cases[] = {
        {"char", 1, "Number"},      {"short", 2, "Number"},    {"int", 3, "Number"},
        {"int64", 4, "Number"},     {"float", 5, "Number"},    {"double", 6, "Number"},
        {"byte", 17, "Number"},     {"ushort", 18, "Number"},  {"uint", 35, "Number"},
        {"uint64", 36, "Number"},   {"string", 16, "String"},  {"float[3]", 0x385, "Vector"},
        {"int[32]", 0x2083, "Vector"}, {"ref(State)", 7, "Reference"},
        {"void", 0, ""},            {"bool", 0, ""},           {"colour", 0, ""},
        {"string[2]", 0, ""},       {"bool[2]", 0, ""},        {"ref[2]", 0, ""},
        {"ref()", 0, ""},           {"ref", 0, ""},            {"ref(", 0, ""},
        {"int[33]", 0, ""},         {"int[16000000]", 0, ""},
    };
    for (const Case& c : cases) {
        std::unique_ptr<AttributeController> k = declare(c.type);
        if (c.word == 0) {
            EXPECT_EQ(k, nullptr) << c.type;
            continue;
        }
        // ASSERT ends the test at an unexpected null, so the lines below never dereference it.
        ASSERT_NE(k, nullptr) << c.type;
        EXPECT_EQ(k->typeWord(), c.word) << c.type;
        // The editor is read from the value of the render property the controller returns.
        EXPECT_EQ(k->render().value(), c.editor) << c.type;
        // What describe writes back reads as the same declaration.
        Property described("x", "", "");
        k->describe(described);
        EXPECT_EQ(described.type(), "Attribute");
        // For "ref(State)", the parenthesised name must come back unchanged.
        EXPECT_EQ(described.value(), c.type) << c.type;
    }
}

TEST(StoredController, ScalarValuesAndRenderCopies)
{
    // The children text declares the render; the controller keeps a copy whose value and "max"
    // child read back as declared.
    std::unique_ptr<AttributeController> speed = declare("float", "render = ValueRender : Range { max = 9 }");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->render().value(), "Range");
    EXPECT_EQ(speed->render().getInt("max", 0), 9);
    std::string text;
    speed->toText(nullptr, nullptr, text);
    // Before any value is set, a float controller saves as "0".
    EXPECT_EQ(text, "0");
    EXPECT_TRUE(speed->setFromText(nullptr, nullptr, "2.5"));
    speed->toText(nullptr, nullptr, text);
    // A value read from text saves back in its short form, so "2.5" gains no trailing zeros.
    EXPECT_EQ(text, "2.5");

    // int64 saves but does not load from text.
    std::unique_ptr<AttributeController> big = declare("int64");
    AttributeValue v(VALUE_INT64);
    v.put<int64_t>(-5);
    // Since int64 does not load from text, the value goes in through set with a VALUE_INT64 value.
    big->set(nullptr, nullptr, v);
    big->toText(nullptr, nullptr, text);
    EXPECT_EQ(text, "-5");

    std::unique_ptr<AttributeController> name = declare("string");
    name->setFromText(nullptr, nullptr, "hola");
    AttributeValue none(VALUE_STRING);
    none.putText(nullptr);
    name->set(nullptr, nullptr, none); // a null text keeps the text
    name->toText(nullptr, nullptr, text);
    EXPECT_EQ(text, "hola");

    // Vectors ignore a declared render.
    std::unique_ptr<AttributeController> vec = declare("float[3]", "render = ValueRender : Range");
    EXPECT_EQ(vec->render().value(), "Vector");
}

TEST(StoredController, VectorsKeepTheirBuffer)
{
    std::unique_ptr<AttributeController> k = declare("float[3]");
    // The cast reaches the vector store so its buffer can be checked directly; a null cast would
    // mean another controller kind was built.
    auto* vec = dynamic_cast<AC_Store_Vector<float>*>(k.get());
    ASSERT_NE(vec, nullptr);
    // Three 4-byte floats give 12 bytes, and the elements start at zero.
    EXPECT_EQ(vec->byteSize(), 12u);
    EXPECT_EQ(vec->elements()[2], 0.0f);
    EXPECT_TRUE(k->setFromText(nullptr, nullptr, "1 2 3"));
    EXPECT_EQ(vec->elements()[0], 1.0f);
    EXPECT_EQ(vec->elements()[2], 3.0f);
    std::string text;
    k->toText(nullptr, nullptr, text);
    // Input elements were separated by blanks, but saved text joins them with commas.
    EXPECT_EQ(text, "1,2,3");

    // Element types without a text form save as "" and do not load.
    std::unique_ptr<AttributeController> shorts = declare("short[2]");
    // A short array accepts no text and reports false.
    EXPECT_FALSE(shorts->setFromText(nullptr, nullptr, "1 2"));
    shorts->toText(nullptr, nullptr, text);
    EXPECT_EQ(text, "");
}

} // namespace
