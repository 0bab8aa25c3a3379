#pragma once
// Int attributes whose value is one of a table of named options. The data
// text is the plain number (editor type "EnumV"); the names serve editors.

#include "bindings/AC_Member_Scalar.h"
#include "bindings/AC_Method_Scalar.h"
#include "bindings/EnumBinding.h"

namespace TollbeckScript {

namespace binding {

// An int scalar controller with a borrowed option table, null until
// setOptions; enumEntry walks it (walkEnumTable).
template <class ScalarBase>
class OptionTableController : public ScalarBase {
    static_assert(std::is_same_v<typename ScalarBase::Value, int32_t>, "enumerations are int");

public:
    OptionTableController() : ScalarBase("EnumV") {}

    const char* enumEntry(int32_t index, int32_t& value) const override
    {
        return walkEnumTable(m_options, index, value);
    }

    // `table` is not copied and must stay valid while options are asked.
    void setOptions(const EnumEntry* table) { m_options = table; }
    const EnumEntry* options() const { return m_options; }

private:
    const EnumEntry* m_options = nullptr;
};

} // namespace binding

// The int member `Member` of `Bound` with an option table.
template <auto Member, class Bound = binding::MemberClass<Member>>
class AC_Member_Enum : public binding::OptionTableController<AC_Member_Scalar<Member, Bound>> {};

// The int setter and getter pair of `Bound` with an option table.
template <auto Setter, auto Getter, class Bound = binding::AccessorClass<Setter, Getter>>
class AC_Method_Enum : public binding::OptionTableController<AC_Method_Scalar<Setter, Getter, Bound>> {};

} // namespace TollbeckScript
