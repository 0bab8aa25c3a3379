#include "foundation/ValueType.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct TypeWordCase {
    const char* text;
    TypeWord word;
    const char* name;  // what typeWordName gives back
    int32_t size;
};

TEST(TypeWord, ParseNameAndSizeAgree)
{
    const TypeWordCase cases[] = {
        {"void", 0, "void", 0},
        {"char", 1, "char", 1},
        {"int", 3, "int", 4},
        {"int64", 4, "int64", 8},  // longest name wins over "int"
        {"uint", 35, "uint", 4},
        {"uint64", 36, "uint64", 8},
        {"string", 16, "string", 4},
        {"bool", 51, "bool", 0},
        {"ref(State)", 7, "ref", 4},
        {"short[2]", 0x282, "short[2]", 4},
        {"float[3]", 0x385, "float[3]", 12},
        {"double[32]", 0x2086, "double[32]", 256},
        {"int[0]", 0x83, "int[0]", 0},
        {"uint64[ 4]", 0x4A4, "uint64[4]", 32},
        {"bool[2]", 0x2B3, "bool[2]", 0},  // bool lies outside the size table
    };
    for (const TypeWordCase& c : cases) {
        SCOPED_TRACE(c.text);
        TypeWord w = parseTypeWord(c.text);
        EXPECT_EQ(c.word, w);
        EXPECT_STREQ(c.name, typeWordName(w));
        EXPECT_EQ(c.size, typeWordSize(w));
    }
}

TEST(TypeWord, UnknownTextsAndCodes)
{
    EXPECT_EQ(3u, parseTypeWord("integer"));  // the rest is left to the caller
    EXPECT_EQ(0u, parseTypeWord("Int"));
    EXPECT_EQ(0u, parseTypeWord(""));
    EXPECT_EQ(0u, parseTypeWord(nullptr));
    EXPECT_STREQ("?", typeWordName(8));
    EXPECT_STREQ("?", typeWordName(19));
    EXPECT_STREQ("?", typeWordName(vectorTypeWord(8, 2)));
    EXPECT_EQ(0, typeWordSize(vectorTypeWord(51, 4)));
    EXPECT_EQ(0, typeWordSize(vectorTypeWord(40, 4)));
}

// Counts come from data; one that does not fit the cap must not wrap into a small one.
TEST(TypeWord, VectorCountsAboveTheCapAreRefused)
{
    const char* texts[] = {"float[33]", "int[16777217]", "double[99999999999999999999]", "short[-1]"};
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        EXPECT_EQ(0u, parseTypeWord(t));
    }
    EXPECT_EQ(vectorTypeWord(5, 32), parseTypeWord("float[32]"));
    // The largest word a caller may build by hand still sizes without overflow.
    EXPECT_EQ(0xFFFFFF * 8, typeWordSize(vectorTypeWord(VALUE_DOUBLE, 0xFFFFFF)));
}

TEST(TypeWord, NameLengthStepsOverTheTypeName)
{
    const char* text = "ref(Widget)";
    TypeWord w = parseTypeWord(text);
    ASSERT_EQ(7u, w);
    EXPECT_STREQ("(Widget)", text + std::strlen(typeWordName(w)));
}

TEST(TypeWord, TableAndSizes)
{
    const NameValueTable* t = valueTypeTable();
    int rows = 0;
    while (t[rows].name)
        ++rows;
    EXPECT_EQ(14, rows);
    EXPECT_STREQ("string", t[7].name);
    EXPECT_EQ(16, t[7].value);
    const int32_t sizes[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 8}, {5, 4}, {6, 8}, {7, 4}, {8, 0},
                                {16, 4}, {17, 1}, {18, 2}, {19, 0}, {35, 4}, {36, 8}, {37, 0}, {51, 0}};
    for (auto& s : sizes)
        EXPECT_EQ(s[1], valueTypeSize(static_cast<uint32_t>(s[0]))) << "code " << s[0];
}

TEST(AttributeValue, PayloadWidthsAndPointers)
{
    AttributeValue v(VALUE_SHORT);
    v.put<uint64_t>(0x1122334455667788ull);
    v.put<int16_t>(-2);
    // Only the type's own width is written; the rest of the payload keeps its bytes.
    EXPECT_EQ(0x112233445566FFFEull, v.as<uint64_t>());
    EXPECT_EQ(-2, v.as<int16_t>());

    v.putBool(true);
    EXPECT_EQ(1u, v.as<uint32_t>());
    v.put<uint32_t>(7);
    EXPECT_TRUE(v.asBool());

    int array[3] = {1, 2, 3};
    v.putPointer(array);
    EXPECT_EQ(static_cast<void*>(array), v.asPointer());  // full width, no truncation
    v.putText("abc");
    EXPECT_STREQ("abc", v.asText());

    v.put<float>(1.5f);
    uint32_t bits;
    float f = 1.5f;
    std::memcpy(&bits, &f, 4);
    EXPECT_EQ(bits, v.as<uint32_t>());  // a float's bits travel unconverted

    v.clear();
    EXPECT_EQ(0u, v.type);
    EXPECT_EQ(0u, v.as<uint64_t>());
    EXPECT_EQ(16u, sizeof(AttributeValue));
}

} // namespace
