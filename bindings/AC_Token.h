#pragma once
// Int attributes holding symbols of an enumeration folder that the data
// defines ("Enum" folders under the top-level "SYMBOLS" folder). A token
// enumeration holds key - 1 of one symbol ("EnumX"); a flag set holds the bits
// 1 << ((key - 1) & 31) of its symbols ("Flags"). The data text is the number.

#include "bindings/AC_Member_Scalar.h"
#include "bindings/AC_Method_Scalar.h"

namespace TollbeckScript {

// Paths of the symbol enumerations from the data root (UTF-8).
namespace symbols {
inline constexpr const char* MAP_FLAGS = "S\xC3\xADmbolos#SYMBOLS:Map flags#Enum";
inline constexpr const char* MOVIE_ACTIONS = "S\xC3\xADmbolos#SYMBOLS:Movie actions#Enum";
inline constexpr const char* AVATARS = "S\xC3\xADmbolos#SYMBOLS:Avatars#Enum";
inline constexpr const char* ITEM_TYPES = "S\xC3\xADmbolos#SYMBOLS:Item types#Enum";
inline constexpr const char* LABELS = "S\xC3\xADmbolos#SYMBOLS:Labels#Enum";
inline constexpr const char* MESSAGES = "S\xC3\xADmbolos#SYMBOLS:Messages#Enum";
inline constexpr const char* SCENES = "S\xC3\xADmbolos#SYMBOLS:Scenes#Enum";
inline constexpr const char* FILTER_GROUPS = "S\xC3\xADmbolos#SYMBOLS:Filter groups#Enum";
} // namespace symbols

namespace binding {

// The enumeration folder whose children are a token controller's options.
// A folder found is retained, so it never dangles; once its tree has been
// released (the folder lost its parent) the next look-up drops it and looks
// in the new tree. A folder not found is looked for again at the next call.
class SymbolEnumeration {
public:
    SymbolEnumeration() = default;
    SymbolEnumeration(const SymbolEnumeration&) = delete;
    SymbolEnumeration& operator=(const SymbolEnumeration&) = delete;
    // Static controllers keep their folder until exit: releasing items while
    // statics are torn down could reach prototypes already destroyed.
    ~SymbolEnumeration() = default;

    // Resolves `path` from the root of `item` without creating anything,
    // unless a folder is held that is still in its tree. True when a folder
    // is held afterwards.
    bool lookUp(Item& item, const char* path);
    // Releases the folder held, if any.
    void forget();
    Item* folder() const { return m_enum; }

    // Option `index`: the symbol's name (valid while the folder lives) with
    // its value, or null with `value` unchanged (no folder, index out of
    // 0..children - 1).
    const char* entry(int32_t index, int32_t& value, bool flags) const;

private:
    Item* m_enum = nullptr;
};

template <class ScalarBase, bool Flags>
class TokenController : public ScalarBase {
    static_assert(std::is_same_v<typename ScalarBase::Value, int32_t> ||
                      std::is_same_v<typename ScalarBase::Value, uint32_t>,
                  "tokens are int or unsigned int");

public:
    TokenController() : ScalarBase(Flags ? "Flags" : "EnumX") {}

    const char* enumEntry(int32_t index, int32_t& value) const override
    {
        return m_enum.entry(index, value, Flags);
    }

    // Called by the bound class's prototype before it creates an object for
    // `item`, with one of the symbols:: paths.
    bool findEnumeration(Item& item, const char* path) { return m_enum.lookUp(item, path); }
    void forgetEnumeration() { m_enum.forget(); }
    Item* enumeration() const { return m_enum.folder(); }

private:
    SymbolEnumeration m_enum;
};

} // namespace binding

// A symbol of the enumeration through a setter and getter pair.
template <auto Setter, auto Getter, class Bound = binding::AccessorClass<Setter, Getter>>
class AC_Method_Token_Enum : public binding::TokenController<AC_Method_Scalar<Setter, Getter, Bound>, false> {};

// A set of symbols through a setter and getter pair.
template <auto Setter, auto Getter, class Bound = binding::AccessorClass<Setter, Getter>>
class AC_Method_Token_Flags : public binding::TokenController<AC_Method_Scalar<Setter, Getter, Bound>, true> {};

// A set of symbols in an integer member.
template <auto Member, class Bound = binding::MemberClass<Member>>
class AC_Member_Token_Flags : public binding::TokenController<AC_Member_Scalar<Member, Bound>, true> {};

} // namespace TollbeckScript
