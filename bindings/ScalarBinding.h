#pragma once
// Compile-time plumbing shared by the scalar binding templates: the value type
// code of a C++ type, the payload copy in that type's width, and the traits
// that read the bound class and value type off member and accessor pointers.

#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/ValueType.h"
#include "script/Scriptable.h"

namespace TollbeckScript {
namespace binding {

template <class T> inline constexpr bool dependentFalse = false;

// The value type code that a bound C++ type travels under.
template <class T> constexpr TypeWord scalarTypeCode()
{
    if constexpr (std::is_same_v<T, bool>) {
        return VALUE_BOOL;
    } else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, signed char>) {
        return VALUE_CHAR;
    } else if constexpr (std::is_integral_v<T>) {
        constexpr bool s = std::is_signed_v<T>;
        if constexpr (sizeof(T) == 1) return s ? VALUE_CHAR : VALUE_BYTE;
        else if constexpr (sizeof(T) == 2) return s ? VALUE_SHORT : VALUE_USHORT;
        else if constexpr (sizeof(T) == 4) return s ? VALUE_INT : VALUE_UINT;
        else return s ? VALUE_INT64 : VALUE_UINT64;
    } else if constexpr (std::is_same_v<T, float>) {
        return VALUE_FLOAT;
    } else if constexpr (std::is_same_v<T, double>) {
        return VALUE_DOUBLE;
    } else if constexpr (std::is_same_v<T, const char*>) {
        return VALUE_STRING;
    } else if constexpr (std::is_same_v<T, void*>) {
        return VALUE_REF;
    } else {
        static_assert(dependentFalse<T>, "no value type code for this C++ type");
        return VALUE_VOID;
    }
}

// Writes x at the start of the payload in its own width; bool as a 32-bit 0
// or 1, pointers at full width. Later payload bytes are left as they were.
template <class T> void putScalar(AttributeValue& value, T x)
{
    if constexpr (std::is_same_v<T, bool>)
        value.putBool(x);
    else if constexpr (std::is_pointer_v<T>)
        value.putPointer(x);
    else
        value.put<T>(x);
}

// Reads T from the start of the payload; bool is true for a non-zero 32-bit word.
template <class T> T takeScalar(const AttributeValue& value)
{
    if constexpr (std::is_same_v<T, bool>)
        return value.asBool();
    else if constexpr (std::is_same_v<T, const char*>)
        return value.asText();
    else if constexpr (std::is_same_v<T, void*>)
        return value.asPointer();
    else
        return value.as<T>();
}

// The bound object behind an attribute's object argument, which always holds
// a Scriptable (the item's object) seen as void*.
template <class Bound> Bound* boundObject(void* object)
{
    static_assert(std::is_base_of_v<Scriptable, Bound>, "bound classes derive from Scriptable");
    return static_cast<Bound*>(static_cast<Scriptable*>(object));
}

template <class A, class B> using MoreDerived = std::conditional_t<std::is_base_of_v<A, B>, B, A>;

// Member pointer T C::* (a member function pointer matches too, T being
// its function type).
template <class M> struct MemberTraits;
template <class C, class T> struct MemberTraits<T C::*> {
    using Class = C;
    using Value = T;
};

// The bound object as the class that `Pointer` (a data member or member
// function pointer) belongs to, which may be a base without Scriptable. The
// conversion is made here, by the declared types, so that `.*` never adjusts
// a pointer that was reached through void*.
template <auto Pointer, class Bound> auto& ownerOf(void* object)
{
    using Owner = typename MemberTraits<decltype(Pointer)>::Class;
    static_assert(std::is_base_of_v<Owner, Bound>, "the member belongs to the bound class or a base of it");
    return static_cast<Owner&>(*boundObject<Bound>(object));
}

// What a getter's result travels as: text as `const char*`, any other object
// pointer as `void*` (a reference), scalars as themselves. Text is handed out
// as a pointer, so a getter must return text kept by the object (or a static
// buffer): a string returned by value would leave the payload pointing at a
// dead temporary.
template <class R> struct GetterValue {
    using Plain = std::remove_cv_t<std::remove_reference_t<R>>;
    // A string returned by value (const or not) dies with the call.
    static_assert(!std::is_same_v<Plain, std::string> || std::is_lvalue_reference_v<R>,
                  "a text getter must not return a temporary string");
    static constexpr bool isText = std::is_same_v<Plain, std::string> || std::is_same_v<Plain, char*> ||
                                   std::is_same_v<Plain, const char*>;
    using Type = std::conditional_t<isText, const char*, std::conditional_t<std::is_pointer_v<Plain>, void*, Plain>>;

    static Type convert(R r)
    {
        if constexpr (std::is_same_v<Plain, std::string>)
            return r.c_str();
        else if constexpr (std::is_pointer_v<Plain> && !isText)
            return const_cast<void*>(static_cast<const void*>(r));
        else
            return r;
    }
};

// Getter R (C::*)() const, virtual or not.
template <class G> struct GetterTraits;
template <class C, class R> struct GetterTraits<R (C::*)() const> {
    using Class = C;
    using Result = R;
};
template <class C, class R> struct GetterTraits<R (C::*)() const noexcept> : GetterTraits<R (C::*)() const> {};

// Setter void (C::*)(A), virtual or not.
template <class S> struct SetterTraits;
template <class C, class A> struct SetterTraits<void (C::*)(A)> {
    using Class = C;
    using Argument = A;
};
template <class C, class A> struct SetterTraits<void (C::*)(A) noexcept> : SetterTraits<void (C::*)(A)> {};

// The default bound class of a member, and of a setter and getter pair (the
// more derived of their two classes).
template <auto Member> using MemberClass = typename MemberTraits<decltype(Member)>::Class;
template <auto Setter, auto Getter>
using AccessorClass = MoreDerived<typename SetterTraits<decltype(Setter)>::Class,
                                  typename GetterTraits<decltype(Getter)>::Class>;

// The payload value as the setter's argument. Text setters that take a string
// object get "" for a null pointer; a const char* setter gets the pointer as is.
template <class Argument, class Value> decltype(auto) setterArgument(Value v)
{
    using Plain = std::remove_cv_t<std::remove_reference_t<Argument>>;
    if constexpr (std::is_same_v<Value, const char*> && !std::is_pointer_v<Plain>) {
        static_assert(std::is_constructible_v<Plain, const char*>, "text setter must take text");
        return Plain(v ? v : "");
    } else {
        static_assert(std::is_same_v<Plain, Value>, "setter and getter must agree on the value type");
        return v;
    }
}

} // namespace binding
} // namespace TollbeckScript
