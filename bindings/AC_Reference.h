#pragma once
// Binds a reference attribute to an object pointer of the bound object: a
// data member, or a setter and getter pair. The value that travels is the
// target item's object as a Scriptable*; the controller base follows it back
// to its item, counts the target and writes its path.

#include <type_traits>

#include "bindings/ScalarBinding.h"
#include "script/ReferenceController.h"
#include "script/Scriptable.h"

namespace TollbeckScript {

namespace binding {

// Target pointers meet the payload's Scriptable* through static_cast only;
// the loader hands over nothing but objects of items of the declared class.
template <class T> T* targetOf(void* payload)
{
    static_assert(std::is_base_of_v<Scriptable, T>, "referenced classes derive from Scriptable");
    return static_cast<T*>(static_cast<Scriptable*>(payload));
}

template <class T> void* payloadOf(T* target)
{
    static_assert(std::is_base_of_v<Scriptable, T>, "referenced classes derive from Scriptable");
    return static_cast<Scriptable*>(const_cast<std::remove_const_t<T>*>(target));
}

// Member pointer T* C::*.
template <class M> struct PointerMemberTraits;
template <class C, class T> struct PointerMemberTraits<T* C::*> {
    using Class = C;
    using Target = T;
};

} // namespace binding

// Reference held in the member `Member` (a T* of `Bound`). The target is
// retained while the member holds it and released by the item's object pass
// (while the object is still whole); release clears the member.
template <auto Member, class Bound = typename binding::PointerMemberTraits<decltype(Member)>::Class>
class AC_Member_Reference : public RawReferenceController {
    using Target = typename binding::PointerMemberTraits<decltype(Member)>::Target;

public:
    // Targets are items whose prototype is or derives from `className`.
    using RawReferenceController::RawReferenceController;

    void set(Item*, void* object, const AttributeValue& value) override
    {
        if (object)
            binding::ownerOf<Member, Bound>(object).*Member = binding::targetOf<Target>(value.asPointer());
    }

    void get(Item*, void* object, AttributeValue& value) override
    {
        value.putPointer(object ? binding::payloadOf(binding::ownerOf<Member, Bound>(object).*Member) : nullptr);
    }
};

// Reference behind `Setter` (void (C::*)(T*)) and `Getter` (T* (C::*)()
// const), both called through the object so overrides run. The getter must
// give back the object the setter was given: a target the setter does not
// keep is not counted. The setter is called once per assignment: with the
// target, or with null when the loader reads the text again. The holder's
// end releases the target without calling it; the object must not use that
// pointer in its own destruction.
template <auto Setter, auto Getter, class Bound = binding::AccessorClass<Setter, Getter>>
class AC_Method_Reference : public RawReferenceController {
    using Argument = typename binding::SetterTraits<decltype(Setter)>::Argument;
    static_assert(std::is_pointer_v<Argument>, "the setter takes a pointer to the referenced class");
    using Target = std::remove_pointer_t<Argument>;
    static_assert(std::is_pointer_v<typename binding::GetterTraits<decltype(Getter)>::Result>,
                  "the getter answers a pointer");

public:
    using RawReferenceController::RawReferenceController;

    void set(Item*, void* object, const AttributeValue& value) override
    {
        if (object)
            (binding::ownerOf<Setter, Bound>(object).*Setter)(binding::targetOf<Target>(value.asPointer()));
    }

    void get(Item*, void* object, AttributeValue& value) override
    {
        value.putPointer(object ? binding::payloadOf((binding::ownerOf<Getter, Bound>(object).*Getter)()) : nullptr);
    }

protected:
    bool clearsOnRelease() const override { return false; }
};

} // namespace TollbeckScript
