#pragma once
// The shared base of every fixed-size vector controller: its type word and the
// text form of vectors whose element type the controller base cannot print.

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "bindings/ScalarBinding.h"
#include "script/AttributeController.h"

namespace TollbeckScript {
namespace binding {

// Reads the 16-bit integer vector of `controller` from comma-separated numbers
// (missing ones read 0) and sets it; the type word names the element type.
bool narrowVectorFromText(AttributeController& controller, Item* item, void* object, const char* text);
// Gets the 16-bit integer vector of `controller` and prints it as "a,b,...".
bool narrowVectorToText(AttributeController& controller, Item* item, void* object, std::string& out);

// Vector of N elements of T (short, int, unsigned int, float or double). The
// attribute value's payload points at the caller's array of N elements, which
// `get` fills and `set` reads, copying bits only. Short vectors get the same
// comma-separated text form as the wider ones, so that saved data reads back.
template <class T, uint32_t N>
class VectorController : public AttributeController {
    static_assert(std::is_same_v<T, short> || std::is_same_v<T, int> || std::is_same_v<T, unsigned int> ||
                      std::is_same_v<T, float> || std::is_same_v<T, double>,
                  "vector elements are short, int, unsigned int, float or double");
    static_assert(N >= 1 && N <= TYPE_WORD_MAX_COUNT, "vectors hold 1 to 32 elements");

public:
    using Element = T;
    static constexpr uint32_t count = N;
    static constexpr TypeWord word = vectorTypeWord(scalarTypeCode<T>(), N);

    explicit VectorController(const char* editorType = "Vector", const char* parameters = nullptr)
        : AttributeController(word, editorType, parameters)
    {
    }

    bool setFromText(Item* item, void* object, const char* text) override
    {
        if constexpr (std::is_same_v<T, short>)
            return narrowVectorFromText(*this, item, object, text);
        else
            return AttributeController::setFromText(item, object, text);
    }

    bool toText(Item* item, void* object, std::string& out) override
    {
        if constexpr (std::is_same_v<T, short>)
            return narrowVectorToText(*this, item, object, out);
        else
            return AttributeController::toText(item, object, out);
    }

protected:
    // The caller's array, or null when the payload holds none.
    static T* callerArray(const AttributeValue& value) { return static_cast<T*>(value.asPointer()); }
    static void copyElements(void* to, const void* from) { std::memcpy(to, from, N * sizeof(T)); }
};

// Accessor of a vector: void (C::*)(T*) for getters (const or not) and
// void (C::*)(const T*) or (T*) for setters.
template <class F> struct VectorAccessorTraits;
template <class C, class A> struct VectorAccessorTraits<void (C::*)(A*)> {
    using Class = C;
    using Element = std::remove_const_t<A>;
};
template <class C, class A> struct VectorAccessorTraits<void (C::*)(A*) const> : VectorAccessorTraits<void (C::*)(A*)> {};
template <class C, class A>
struct VectorAccessorTraits<void (C::*)(A*) noexcept> : VectorAccessorTraits<void (C::*)(A*)> {};
template <class C, class A>
struct VectorAccessorTraits<void (C::*)(A*) const noexcept> : VectorAccessorTraits<void (C::*)(A*)> {};

template <auto Accessor> using VectorAccessorOf = VectorAccessorTraits<decltype(Accessor)>;

// Member array T C::*[N].
template <class M> struct ArrayMemberTraits;
template <class C, class T, size_t N> struct ArrayMemberTraits<T (C::*)[N]> {
    using Class = C;
    using Element = T;
    static constexpr uint32_t count = static_cast<uint32_t>(N);
};
// The vector controller of an array member's element type and count.
template <auto Member>
using ArrayMemberController = VectorController<typename ArrayMemberTraits<decltype(Member)>::Element,
                                               ArrayMemberTraits<decltype(Member)>::count>;

} // namespace binding
} // namespace TollbeckScript
