#pragma once
// Value type codes, type words, the tagged attribute value and name tables.

#include <cstdint>
#include <cstring>

// Numeric code of a value carried by attributes, table cells and chunk files.
enum ValueType : uint32_t {
    VALUE_VOID = 0,
    VALUE_CHAR = 1,
    VALUE_SHORT = 2,
    VALUE_INT = 3,
    VALUE_INT64 = 4,
    VALUE_FLOAT = 5,
    VALUE_DOUBLE = 6,
    VALUE_REF = 7,
    VALUE_STRING = 16,
    VALUE_BYTE = 17,
    VALUE_USHORT = 18,
    VALUE_TIME = 19,  // seconds since 1970 (32-bit), in table cells only
    VALUE_UINT = 35,
    VALUE_UINT64 = 36,
    VALUE_BOOL = 51,
};

// Per-type accessors so that templates build type words without repeating numbers.
constexpr uint32_t valueTypeChar() { return VALUE_CHAR; }
constexpr uint32_t valueTypeShort() { return VALUE_SHORT; }
constexpr uint32_t valueTypeInt() { return VALUE_INT; }
constexpr uint32_t valueTypeInt64() { return VALUE_INT64; }
constexpr uint32_t valueTypeFloat() { return VALUE_FLOAT; }
constexpr uint32_t valueTypeDouble() { return VALUE_DOUBLE; }
constexpr uint32_t valueTypeRef() { return VALUE_REF; }
constexpr uint32_t valueTypeString() { return VALUE_STRING; }
constexpr uint32_t valueTypeText() { return VALUE_STRING; }
constexpr uint32_t valueTypeByte() { return VALUE_BYTE; }
constexpr uint32_t valueTypeUShort() { return VALUE_USHORT; }
constexpr uint32_t valueTypeUInt() { return VALUE_UINT; }
constexpr uint32_t valueTypeUInt64() { return VALUE_UINT64; }
constexpr uint32_t valueTypeBool() { return VALUE_BOOL; }

// Bits 0-6: the ValueType code; bit 7: fixed-size vector; bits 8-31: element count.
typedef uint32_t TypeWord;

constexpr TypeWord TYPE_WORD_CODE_MASK = 0x7F;
constexpr TypeWord TYPE_WORD_VECTOR = 0x80;
// Largest vector that a type name may declare; larger counts are refused.
constexpr uint32_t TYPE_WORD_MAX_COUNT = 32;

constexpr uint32_t typeWordCode(TypeWord w) { return w & TYPE_WORD_CODE_MASK; }
constexpr bool typeWordIsVector(TypeWord w) { return (w & TYPE_WORD_VECTOR) != 0; }
constexpr uint32_t typeWordCount(TypeWord w) { return w >> 8; }
// The word of a vector of count elements of the given code.
constexpr TypeWord vectorTypeWord(uint32_t code, uint32_t count)
{
    return (code & TYPE_WORD_CODE_MASK) | TYPE_WORD_VECTOR | (count << 8);
}

// One row of a name table; a table is an array of rows ended by a row whose name is null.
struct EnumEntry {
    const char* name;
    int32_t value;
};
// Tables are passed as a pointer to their first row.
typedef EnumEntry NameValueTable;

// The type-name table: rows {name, code}, ended by a null name. Static storage.
const NameValueTable* valueTypeTable();
// Byte size of a code 1..36 (string and ref count as 4); 0 for any other code.
int32_t valueTypeSize(uint32_t code);
// Scalar: the code's size; vector: count x element size (0 for an element code outside 1..36).
int32_t typeWordSize(TypeWord word);
// "int", "float[3]", or "?" for an unknown code. A vector's name lives in a per-thread
// buffer valid until the next call on the same thread; scalar names are static.
const char* typeWordName(TypeWord word);
// Reads the longest type name that begins the text, and a vector count in '[...]'.
// Unknown names and vector counts above TYPE_WORD_MAX_COUNT give 0 (void).
TypeWord parseTypeWord(const char* text);

// A type word and an 8-byte payload read from its first byte. Scalars sit in their own
// width (little-endian), bool as a 32-bit 0 or 1, text, references and vector arrays as
// full-width pointers. The value never owns what its pointers point to.
struct AttributeValue {
    TypeWord type = 0;
    alignas(8) unsigned char payload[8] = {};

    AttributeValue() = default;
    explicit AttributeValue(TypeWord t) : type(t) {}

    // Zeroes the type word and the payload.
    void clear() { *this = AttributeValue(); }
    // Zeroes the payload only.
    void clearPayload() { std::memset(payload, 0, sizeof payload); }

    // Reads the first sizeof(T) bytes of the payload as T.
    template <class T> T as() const
    {
        static_assert(sizeof(T) <= 8, "payload holds 8 bytes");
        T v;
        std::memcpy(&v, payload, sizeof(T));
        return v;
    }
    // Writes v into the first sizeof(T) bytes; the rest of the payload is left as it was.
    template <class T> void put(T v)
    {
        static_assert(sizeof(T) <= 8, "payload holds 8 bytes");
        std::memcpy(payload, &v, sizeof(T));
    }

    // True when the 32-bit word is not 0.
    bool asBool() const { return as<uint32_t>() != 0; }
    void putBool(bool b) { put<uint32_t>(b ? 1u : 0u); }
    void* asPointer() const { return as<void*>(); }
    void putPointer(const void* p) { put<void*>(const_cast<void*>(p)); }
    const char* asText() const { return static_cast<const char*>(asPointer()); }
    void putText(const char* t) { putPointer(t); }
};

static_assert(sizeof(void*) <= 8, "pointers must fit the payload");
