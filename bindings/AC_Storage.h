#pragma once
// Binds one attribute to storage that belongs to no bound object: a global
// setting, or a value an item keeps in itself. The storage address is the
// attribute entry's context, which the item passes as the object argument.

#include "bindings/ScalarBinding.h"
#include "bindings/VectorBinding.h"

namespace TollbeckScript {

// One scalar of type T at the storage address. get/set copy the value in T's
// width and store exactly what they are given: consumers check ranges. A
// null address changes nothing. Instances are static; the storage outlives
// every item that refers to it.
template <class T>
class AC_Scalar : public AttributeController {
public:
    explicit AC_Scalar(const char* editorType = "Number", const char* parameters = nullptr)
        : AttributeController(binding::scalarTypeCode<T>(), editorType, parameters)
    {
    }

    void set(Item*, void* object, const AttributeValue& value) override
    {
        if (object)
            *static_cast<T*>(object) = binding::takeScalar<T>(value);
    }

    void get(Item*, void* object, AttributeValue& value) override
    {
        if (object)
            binding::putScalar<T>(value, *static_cast<const T*>(object));
    }
};

// N elements of T at the storage address, copied bit for bit to and from the
// caller's array. One static instance may serve any number of items, each
// giving the address of its own array as context.
template <class T, uint32_t N>
class AC_Vector : public binding::VectorController<T, N> {
    using Base = binding::VectorController<T, N>;

public:
    using Base::Base;

    void set(Item*, void* object, const AttributeValue& value) override
    {
        if (object && Base::callerArray(value))
            Base::copyElements(object, Base::callerArray(value));
    }

    void get(Item*, void* object, AttributeValue& value) override
    {
        if (object && Base::callerArray(value))
            Base::copyElements(Base::callerArray(value), object);
    }
};

} // namespace TollbeckScript
