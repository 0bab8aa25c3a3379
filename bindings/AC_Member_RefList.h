#pragma once
// Binds a reference-list attribute to a list the bound object keeps by value.

#include <type_traits>

#include "bindings/AC_Reference.h"

namespace TollbeckScript {

// The list a bound object keeps for a reference-list attribute: the targets'
// objects in order, each a counted reference to its item. The controllers
// edit it in place; destroying it releases nothing (the item's object pass
// has released it by then). Entries are Scriptable pointers; `at` answers
// them as T.
template <class T>
class XVector : public ReferenceList {
public:
    T* at(size_t i) const { return binding::targetOf<T>((*this)[i]); }
};

namespace binding {

// List accessors: a getter answering XVector<T>& or XVector<T>* (const or
// not), a setter taking XVector<T>* or a reference to it.
template <class G> struct ListGetterTraits;
template <class C, class R> struct ListGetterTraits<R (C::*)()> {
    using Class = C;
    using List = std::remove_pointer_t<std::remove_reference_t<R>>;
    static_assert(!std::is_const_v<List>, "the list is edited in place");
};
template <class C, class R> struct ListGetterTraits<R (C::*)() const> : ListGetterTraits<R (C::*)()> {};

template <class R> ReferenceList* listAddress(R&& r)
{
    if constexpr (std::is_pointer_v<std::remove_reference_t<R>>)
        return r;
    else
        return &r;
}

} // namespace binding

// Reference list behind `Setter` and `Getter` of `Bound`: `get` answers the
// address of the list the getter gives; `set` hands a list to the setter.
// Reading the attribute's text releases the list first (as every list
// controller does), so a reload holds the new targets only.
template <auto Setter, auto Getter,
          class Bound = binding::MoreDerived<typename binding::SetterTraits<decltype(Setter)>::Class,
                                             typename binding::ListGetterTraits<decltype(Getter)>::Class>>
class AC_Member_RefList : public RawRefListController {
    using List = typename binding::ListGetterTraits<decltype(Getter)>::List;
    static_assert(std::is_base_of_v<ReferenceList, List>, "the list is an XVector");
    using Argument = typename binding::SetterTraits<decltype(Setter)>::Argument;

public:
    // Targets are items whose prototype is or derives from `className`; the
    // editor type is "ReferenceList", with `parameters` as hints.
    explicit AC_Member_RefList(const char* className, const char* scopeName = nullptr,
                               const char* parameters = nullptr)
        : RawRefListController(className, scopeName, parameters)
    {
    }

    void set(Item*, void* object, const AttributeValue& value) override
    {
        auto* list = static_cast<List*>(static_cast<ReferenceList*>(value.asPointer()));
        if (!object)
            return;
        if constexpr (std::is_pointer_v<Argument>)
            (binding::ownerOf<Setter, Bound>(object).*Setter)(list);
        else if (list)
            (binding::ownerOf<Setter, Bound>(object).*Setter)(*list);
    }

    void get(Item*, void* object, AttributeValue& value) override
    {
        value.putPointer(object ? binding::listAddress((binding::ownerOf<Getter, Bound>(object).*Getter)()) : nullptr);
    }
};

} // namespace TollbeckScript
