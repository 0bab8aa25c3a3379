#pragma once
// Int attributes holding the id of a game value: enumerations whose options
// are the current values table's names of one kind. The data text is the id.

#include "bindings/AC_Enum.h"

class TypeTag;

namespace G2 {

enum class GameValueKind { Int, Float, Text, Object };

namespace binding {

// The name rows of one kind, fetched from the current values table at the
// first option asked and again whenever another table has been installed
// since, or when the last fetch found no table (an object class the table
// does not serve). Loading and saving never ask for options.
class GameValueRows {
public:
    GameValueRows(GameValueKind kind, const TypeTag* tag) : m_kind(kind), m_tag(tag) {}

    // The rows, or null when the current table has none for this kind.
    const EnumEntry* rows() const;
    GameValueKind kind() const { return m_kind; }
    const TypeTag* objectTag() const { return m_tag; }

private:
    GameValueKind m_kind;
    const TypeTag* m_tag;
    mutable const EnumEntry* m_rows = nullptr;
    mutable uint32_t m_serial = 0;
};

template <class EnumBase, GameValueKind Kind>
class GameValueEnum : public EnumBase {
public:
    GameValueEnum() : m_rows(Kind, nullptr) { static_assert(Kind != GameValueKind::Object, "objects need a tag"); }
    // The class whose object values the attribute names (objects only).
    explicit GameValueEnum(const TypeTag* tag) : m_rows(Kind, tag)
    {
        static_assert(Kind == GameValueKind::Object, "only object ids name a class");
    }

    const char* enumEntry(int32_t index, int32_t& value) const override
    {
        return TollbeckScript::binding::walkEnumTable(m_rows.rows(), index, value);
    }

    const TypeTag* objectTag() const { return m_rows.objectTag(); }

private:
    GameValueRows m_rows;
};

template <auto Member, class Bound, GameValueKind Kind>
using MemberGameEnum = GameValueEnum<TollbeckScript::AC_Member_Enum<Member, Bound>, Kind>;
template <auto Setter, auto Getter, class Bound, GameValueKind Kind>
using MethodGameEnum = GameValueEnum<TollbeckScript::AC_Method_Enum<Setter, Getter, Bound>, Kind>;

} // namespace binding

template <auto Member, class Bound = TollbeckScript::binding::MemberClass<Member>>
class AC_Member_GameIntEnum : public binding::MemberGameEnum<Member, Bound, GameValueKind::Int> {};

template <auto Setter, auto Getter, class Bound = TollbeckScript::binding::AccessorClass<Setter, Getter>>
class AC_Method_GameIntEnum : public binding::MethodGameEnum<Setter, Getter, Bound, GameValueKind::Int> {};

template <auto Member, class Bound = TollbeckScript::binding::MemberClass<Member>>
class AC_Member_GameFloatEnum : public binding::MemberGameEnum<Member, Bound, GameValueKind::Float> {};

template <auto Member, class Bound = TollbeckScript::binding::MemberClass<Member>>
class AC_Member_GameTextEnum : public binding::MemberGameEnum<Member, Bound, GameValueKind::Text> {};

template <auto Setter, auto Getter, class Bound = TollbeckScript::binding::AccessorClass<Setter, Getter>>
class AC_Method_GameTextEnum : public binding::MethodGameEnum<Setter, Getter, Bound, GameValueKind::Text> {};

// Object ids: constructed with the tag of the class they name ("ImageItem",
// "AbstractTree").
template <auto Member, class Bound = TollbeckScript::binding::MemberClass<Member>>
class AC_Member_GameObjEnum : public binding::MemberGameEnum<Member, Bound, GameValueKind::Object> {
public:
    explicit AC_Member_GameObjEnum(const TypeTag* tag)
        : binding::MemberGameEnum<Member, Bound, GameValueKind::Object>(tag)
    {
    }
};

template <auto Setter, auto Getter, class Bound = TollbeckScript::binding::AccessorClass<Setter, Getter>>
class AC_Method_GameObjEnum : public binding::MethodGameEnum<Setter, Getter, Bound, GameValueKind::Object> {
public:
    explicit AC_Method_GameObjEnum(const TypeTag* tag)
        : binding::MethodGameEnum<Setter, Getter, Bound, GameValueKind::Object>(tag)
    {
    }
};

} // namespace G2
