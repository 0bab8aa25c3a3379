#pragma once
// Attributes that one item declares for itself in data: controllers that keep
// the value inside themselves, built from "__customize__" declarations.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/ReferenceController.h"

class Property;

namespace TollbeckScript {

// A scalar kept in the controller (T = const char* keeps an owned text).
// get and set ignore the item and object arguments.
template <class T> class AC_Store_Scalar : public AttributeController {
public:
    AC_Store_Scalar();

    void set(Item* item, void* object, const AttributeValue& value) override;
    void get(Item* item, void* object, AttributeValue& value) override;

    const T& value() const { return m_value; }

private:
    T m_value{};
};

// Text scalar: a null text pointer in set keeps the current text; get hands
// out a pointer valid until the next set.
template <> class AC_Store_Scalar<const char*> : public AttributeController {
public:
    AC_Store_Scalar();

    void set(Item* item, void* object, const AttributeValue& value) override;
    void get(Item* item, void* object, AttributeValue& value) override;

    const char* value() const { return m_value.c_str(); }

private:
    std::string m_value;
};

// A fixed-size vector kept in a zero-filled buffer of count x sizeof(T)
// bytes; get and set copy the whole buffer from and to the array the
// payload points at.
template <class T> class AC_Store_Vector : public AttributeController {
public:
    explicit AC_Store_Vector(uint32_t count);

    void set(Item* item, void* object, const AttributeValue& value) override;
    void get(Item* item, void* object, AttributeValue& value) override;

    uint32_t byteSize() const { return static_cast<uint32_t>(m_buffer.size()); }
    const T* elements() const { return reinterpret_cast<const T*>(m_buffer.data()); }

private:
    std::vector<unsigned char> m_buffer;
};

// A reference kept in the controller as the target's object pointer.
class AC_Store_Reference : public RawReferenceController {
public:
    explicit AC_Store_Reference(const char* className);

    void set(Item* item, void* object, const AttributeValue& value) override;
    void get(Item* item, void* object, AttributeValue& value) override;

private:
    void* m_object = nullptr;
};

// The controller a declaration node (type "Attribute", the value type as its
// value, an optional "render" child) asks for; null for a type that cannot
// be stored: void, bool, unknown names, vectors of text, references or bools,
// vectors beyond TYPE_WORD_MAX_COUNT elements, references without a class.
std::unique_ptr<AttributeController> newStoredController(const Property& declaration);

} // namespace TollbeckScript
