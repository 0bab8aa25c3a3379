/*
 * Maps value type codes to names and byte sizes, and converts type words to and from text such as
 * "float[3]". The name table serves both directions: rowOfCode scans it by code when naming,
 * parseTypeWord scans it for the longest name prefix when parsing, and both stop at the null-name
 * row.
 */
#include "foundation/ValueType.h"

#include <cstdio>

namespace {

// Codes absent from this table, VALUE_TIME among them, have no name, so typeWordName gives "?" for
// them and parseTypeWord never produces them.
const EnumEntry kTypeNames[] = {
    {"void", VALUE_VOID},     {"char", VALUE_CHAR},     {"short", VALUE_SHORT}, {"int", VALUE_INT},
    {"int64", VALUE_INT64},   {"float", VALUE_FLOAT},   {"double", VALUE_DOUBLE},
    {"string", VALUE_STRING}, {"ref", VALUE_REF},       {"byte", VALUE_BYTE},
    {"ushort", VALUE_USHORT}, {"uint", VALUE_UINT},     {"bool", VALUE_BOOL},
    {"uint64", VALUE_UINT64}, {nullptr, 0},
};

const EnumEntry* rowOfCode(uint32_t code)
{
    for (const EnumEntry* row = kTypeNames; row->name; ++row)
        if (static_cast<uint32_t>(row->value) == code)
            return row;
    return nullptr;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

} // namespace

const NameValueTable* valueTypeTable() { return kTypeNames; }

int32_t valueTypeSize(uint32_t code)
{
    switch (code) {
    case VALUE_CHAR:
    case VALUE_BYTE:
        return 1;
    case VALUE_SHORT:
    case VALUE_USHORT:
        return 2;
    case VALUE_INT:
    case VALUE_FLOAT:
    case VALUE_STRING:
    case VALUE_REF:
    case VALUE_UINT:
        return 4;
    case VALUE_INT64:
    case VALUE_DOUBLE:
    case VALUE_UINT64:
        return 8;
    // Codes not listed above, bool and time among them, give 0.
    default:
        return 0;
    }
}

int32_t typeWordSize(TypeWord word)
{
    int32_t element = valueTypeSize(typeWordCode(word));
    if (!typeWordIsVector(word))
        return element;
    // The count has at most 24 bits and an element at most 8 bytes: no overflow.
    return static_cast<int32_t>(typeWordCount(word)) * element;
}

const char* typeWordName(TypeWord word)
{
    const EnumEntry* row = rowOfCode(typeWordCode(word));
    if (!row)
        return "?";
    if (!typeWordIsVector(word))
        return row->name;
    // A six-letter name, a count of up to eight digits and the brackets fit in 32 bytes.
    thread_local char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s[%u]", row->name, static_cast<unsigned>(typeWordCount(word)));
    return buffer;
}

TypeWord parseTypeWord(const char* text)
{
    if (!text)
        return 0;
    const EnumEntry* best = nullptr;
    size_t bestLength = 0;
    for (const EnumEntry* row = kTypeNames; row->name; ++row) {
        size_t n = std::strlen(row->name);
        // Keeps the longest name that prefixes the text, so "int64" wins over "int" and "uint64"
        // over "uint".
        if (n > bestLength && std::strncmp(text, row->name, n) == 0) {
            best = row;
            bestLength = n;
        }
    }
    if (!best)
        return 0;
    TypeWord word = static_cast<TypeWord>(best->value);
    const char* p = text + bestLength;
    // Anything but '[' after the name gives a scalar, and the rest of the text is not examined.
    if (*p != '[')
        return word;
    // The count reads like atoi: leading blanks, an optional sign, digits.
    ++p;
    while (isBlank(*p))
        ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    uint32_t count = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        count = count * 10 + static_cast<uint32_t>(*p - '0');
        // Checked after every digit, so count stays below 330 and never wraps.
        if (count > TYPE_WORD_MAX_COUNT)
            return 0;
    }
    // A '-' sign is accepted only with a zero count; "[]" and "[-0]" both give a vector of 0
    // elements.
    if (negative && count != 0)
        return 0;
    // Example: "int64[3]" gives 4 | 0x80 | (3 << 8) = 0x384.
    return vectorTypeWord(word, count);
}
