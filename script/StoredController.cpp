/*
 * Builds controllers that keep an attribute's value inside themselves. The class is chosen from
 * the type word parsed out of a declaration's value: a vector of numbers, a reference to a class,
 * a text, or a number scalar. One X-macro list of number types with their value codes drives three
 * things: the code lookup, the switch that turns a code back into a type, and the explicit
 * instantiations at the end. Adding a type to that list covers all three. The controllers ignore
 * the item and object arguments and copy between their own storage and the AttributeValue.
 */
#include "script/StoredController.h"

#include <cstring>
#include <type_traits>

#include "foundation/Properties.h"

namespace TollbeckScript {

namespace {

// The number types a declaration may store, each with its value code: one
// list for the codes, the lookup by code and the instantiations below.
#define VORLA_STORED_NUMBERS(X)                                                                                       \
    X(char, VALUE_CHAR)                                                                                                \
    X(unsigned char, VALUE_BYTE)                                                                                       \
    X(short, VALUE_SHORT)                                                                                              \
    X(unsigned short, VALUE_USHORT)                                                                                    \
    X(int, VALUE_INT)                                                                                                  \
    X(unsigned int, VALUE_UINT)                                                                                        \
    X(long long, VALUE_INT64)                                                                                          \
    X(unsigned long long, VALUE_UINT64)                                                                                \
    X(float, VALUE_FLOAT)                                                                                              \
    X(double, VALUE_DOUBLE)

// Defined only for the listed types, through the specializations below. Any other T has no
// definition, so a controller for it does not build.
template <class T> constexpr uint32_t storedCode();
#define VORLA_STORED_CODE(T, CODE)                                                                                     \
    template <> constexpr uint32_t storedCode<T>() { return CODE; }
VORLA_STORED_NUMBERS(VORLA_STORED_CODE)
#undef VORLA_STORED_CODE

// Calls `make` with a null T* (T the element type of `code`) and answers
// what it builds; null for codes without a stored number type.
template <class Make> std::unique_ptr<AttributeController> byNumberCode(uint32_t code, Make&& make)
{
    switch (code) {
#define VORLA_STORED_CASE(T, CODE)                                                                                     \
    case CODE: return make(static_cast<T*>(nullptr));
        VORLA_STORED_NUMBERS(VORLA_STORED_CASE)
#undef VORLA_STORED_CASE
    default: return nullptr;
    }
}

std::unique_ptr<AttributeController> newStoredReference(const std::string& declared, TypeWord word)
{
    // Skips the type word's name plus one more character, then drops the last character. With a
    // three-letter name and a nine-character declaration, skip is 4, five characters remain, and
    // the class name keeps four. If nothing is left, or only the dropped character, the result is
    // null.
    size_t skip = std::strlen(typeWordName(word)) + 1;
    if (declared.size() <= skip)
        return nullptr;
    std::string className = declared.substr(skip);
    if (className.size() <= 1)
        return nullptr;
    className.pop_back();
    return std::make_unique<AC_Store_Reference>(className.c_str());
}

} // namespace

template <class T> AC_Store_Scalar<T>::AC_Store_Scalar() : AttributeController(storedCode<T>(), "Number")
{
}

template <class T> void AC_Store_Scalar<T>::set(Item*, void*, const AttributeValue& value)
{
    m_value = value.as<T>();
}

template <class T> void AC_Store_Scalar<T>::get(Item*, void*, AttributeValue& value)
{
    value.put<T>(m_value);
}

AC_Store_Scalar<const char*>::AC_Store_Scalar() : AttributeController(VALUE_STRING, "String")
{
}

void AC_Store_Scalar<const char*>::set(Item*, void*, const AttributeValue& value)
{
    if (const char* text = value.asText())
        m_value = text;
}

void AC_Store_Scalar<const char*>::get(Item*, void*, AttributeValue& value)
{
    value.putText(m_value.c_str());
}

template <class T>
AC_Store_Vector<T>::AC_Store_Vector(uint32_t count)
    : AttributeController(vectorTypeWord(storedCode<T>(), count), "Vector"), m_buffer(count * sizeof(T), 0)
{
}

template <class T> void AC_Store_Vector<T>::set(Item*, void*, const AttributeValue& value)
{
    // Copies byteSize bytes from the payload's array, which must hold at least that many. A null
    // pointer or a zero count copies nothing.
    if (const void* from = value.asPointer(); from && !m_buffer.empty())
        std::memcpy(m_buffer.data(), from, m_buffer.size());
}

template <class T> void AC_Store_Vector<T>::get(Item*, void*, AttributeValue& value)
{
    if (void* to = value.asPointer(); to && !m_buffer.empty())
        std::memcpy(to, m_buffer.data(), m_buffer.size());
}

AC_Store_Reference::AC_Store_Reference(const char* className) : RawReferenceController(className)
{
}

void AC_Store_Reference::set(Item*, void*, const AttributeValue& value)
{
    m_object = value.asPointer();
}

void AC_Store_Reference::get(Item*, void*, AttributeValue& value)
{
    value.putPointer(m_object);
}

std::unique_ptr<AttributeController> newStoredController(const Property& declaration)
{
    const std::string& declared = declaration.value();
    TypeWord word = parseTypeWord(declared.c_str());
    uint32_t code = typeWordCode(word);

    if (typeWordIsVector(word)) {
        uint32_t count = typeWordCount(word);
        // A count above the limit gives null before any buffer is sized.
        if (count > TYPE_WORD_MAX_COUNT)
            return nullptr;
        return byNumberCode(code, [count](auto* tag) -> std::unique_ptr<AttributeController> {
            using T = std::remove_pointer_t<decltype(tag)>;
            return std::make_unique<AC_Store_Vector<T>>(count);
        });
    }
    if (code == VALUE_REF)
        return newStoredReference(declared, word);

    std::unique_ptr<AttributeController> controller;
    if (code == VALUE_STRING)
        controller = std::make_unique<AC_Store_Scalar<const char*>>();
    else
        controller = byNumberCode(code, [](auto* tag) -> std::unique_ptr<AttributeController> {
            using T = std::remove_pointer_t<decltype(tag)>;
            return std::make_unique<AC_Store_Scalar<T>>();
        });
    // Only scalars reach this step; vector and reference controllers have already returned above
    // without a render copy.
    if (controller)
        if (const Property* render = declaration.find("render"))
            controller->render().copyFrom(*render);
    return controller;
}

#define VORLA_STORED_INSTANCES(T, CODE)                                                                                \
    template class AC_Store_Scalar<T>;                                                                                 \
    template class AC_Store_Vector<T>;
// The member definitions live in this file, so these instantiations are what other files link
// against, and only for the listed types.
VORLA_STORED_NUMBERS(VORLA_STORED_INSTANCES)
#undef VORLA_STORED_INSTANCES
#undef VORLA_STORED_NUMBERS

} // namespace TollbeckScript
