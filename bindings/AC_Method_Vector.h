#pragma once
// Binds one vector attribute to a setter and getter pair of the bound class,
// or to a getter alone.

#include "bindings/VectorBinding.h"

namespace TollbeckScript {

namespace binding {

// The getter half shared by both accessor controllers: `get` hands the
// caller's array to the getter, which fills N elements.
template <class T, uint32_t N, auto Getter, class Bound>
class VectorGetter : public VectorController<T, N> {
    static_assert(std::is_same_v<typename VectorAccessorOf<Getter>::Element, T>, "the getter fills T elements");

public:
    using VectorController<T, N>::VectorController;

    void get(Item*, void* object, AttributeValue& value) override
    {
        if (T* array = VectorController<T, N>::callerArray(value); object && array)
            (ownerOf<Getter, Bound>(object).*Getter)(array);
    }
};

} // namespace binding

// Read-only controller over `Getter` (void (C::*)(T*) filling N elements,
// possibly virtual: the object's own override runs). `set` accepts and drops
// every value, so a text given in data is parsed and ignored.
template <class T, uint32_t N, auto Getter, class Bound = typename binding::VectorAccessorOf<Getter>::Class>
class AC_Method_Vector_RO : public binding::VectorGetter<T, N, Getter, Bound> {
public:
    using binding::VectorGetter<T, N, Getter, Bound>::VectorGetter;

    void set(Item*, void*, const AttributeValue&) override {}
};

// Controller over `Setter` (void (C::*)(const T*) reading N elements) and
// `Getter`. `Bound` defaults to the more derived of their two classes. Both
// are called through the object, so virtual overrides run; `set` calls the
// setter every time. A null object or array changes nothing.
template <class T, uint32_t N, auto Setter, auto Getter,
          class Bound = binding::MoreDerived<typename binding::VectorAccessorOf<Setter>::Class,
                                             typename binding::VectorAccessorOf<Getter>::Class>>
class AC_Method_Vector : public binding::VectorGetter<T, N, Getter, Bound> {
    static_assert(std::is_same_v<typename binding::VectorAccessorOf<Setter>::Element, T>, "the setter reads T elements");

public:
    using binding::VectorGetter<T, N, Getter, Bound>::VectorGetter;

    void set(Item*, void* object, const AttributeValue& value) override
    {
        if (T* array = binding::VectorController<T, N>::callerArray(value); object && array)
            (binding::ownerOf<Setter, Bound>(object).*Setter)(array);
    }
};

} // namespace TollbeckScript
