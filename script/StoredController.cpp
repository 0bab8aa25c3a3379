#include "script/StoredController.h"

#include <cstring>
#include <type_traits>

#include "foundation/Properties.h"

namespace TollbeckScript {

namespace {

template <class T> constexpr uint32_t storedCode();
template <> constexpr uint32_t storedCode<char>() { return VALUE_CHAR; }
template <> constexpr uint32_t storedCode<unsigned char>() { return VALUE_BYTE; }
template <> constexpr uint32_t storedCode<short>() { return VALUE_SHORT; }
template <> constexpr uint32_t storedCode<unsigned short>() { return VALUE_USHORT; }
template <> constexpr uint32_t storedCode<int>() { return VALUE_INT; }
template <> constexpr uint32_t storedCode<unsigned int>() { return VALUE_UINT; }
template <> constexpr uint32_t storedCode<long long>() { return VALUE_INT64; }
template <> constexpr uint32_t storedCode<unsigned long long>() { return VALUE_UINT64; }
template <> constexpr uint32_t storedCode<float>() { return VALUE_FLOAT; }
template <> constexpr uint32_t storedCode<double>() { return VALUE_DOUBLE; }

// Calls `make` with a null T* (T the element type of `code`) and answers
// what it builds; null for codes without a stored number type.
template <class Make> std::unique_ptr<AttributeController> byNumberCode(uint32_t code, Make&& make)
{
    switch (code) {
    case VALUE_CHAR: return make(static_cast<char*>(nullptr));
    case VALUE_SHORT: return make(static_cast<short*>(nullptr));
    case VALUE_INT: return make(static_cast<int*>(nullptr));
    case VALUE_INT64: return make(static_cast<long long*>(nullptr));
    case VALUE_FLOAT: return make(static_cast<float*>(nullptr));
    case VALUE_DOUBLE: return make(static_cast<double*>(nullptr));
    case VALUE_BYTE: return make(static_cast<unsigned char*>(nullptr));
    case VALUE_USHORT: return make(static_cast<unsigned short*>(nullptr));
    case VALUE_UINT: return make(static_cast<unsigned int*>(nullptr));
    case VALUE_UINT64: return make(static_cast<unsigned long long*>(nullptr));
    default: return nullptr;
    }
}

std::unique_ptr<AttributeController> newStoredReference(const std::string& declared, TypeWord word)
{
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
    if (controller)
        if (const Property* render = declaration.find("render"))
            controller->render().copyFrom(*render);
    return controller;
}

template class AC_Store_Scalar<char>;
template class AC_Store_Scalar<unsigned char>;
template class AC_Store_Scalar<short>;
template class AC_Store_Scalar<unsigned short>;
template class AC_Store_Scalar<int>;
template class AC_Store_Scalar<unsigned int>;
template class AC_Store_Scalar<long long>;
template class AC_Store_Scalar<unsigned long long>;
template class AC_Store_Scalar<float>;
template class AC_Store_Scalar<double>;
template class AC_Store_Vector<char>;
template class AC_Store_Vector<unsigned char>;
template class AC_Store_Vector<short>;
template class AC_Store_Vector<unsigned short>;
template class AC_Store_Vector<int>;
template class AC_Store_Vector<unsigned int>;
template class AC_Store_Vector<long long>;
template class AC_Store_Vector<unsigned long long>;
template class AC_Store_Vector<float>;
template class AC_Store_Vector<double>;

} // namespace TollbeckScript
