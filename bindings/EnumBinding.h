#pragma once
// Pieces shared by the enumeration-like controllers: the default bound class
// of a member or an accessor pair, and the walk over an option table.

#include <cstdint>

#include "bindings/ScalarBinding.h"

namespace TollbeckScript {
namespace binding {

template <auto Member> using MemberClass = typename MemberTraits<decltype(Member)>::Class;
template <auto Setter, auto Getter>
using AccessorClass = MoreDerived<typename SetterTraits<decltype(Setter)>::Class,
                                  typename GetterTraits<decltype(Getter)>::Class>;

// Option `index` of `table` (rows ended by a null name): its name, with its
// value stored in `value`. When a row before `index` ends the table, or the
// index is negative or the table null, answers null and leaves `value` alone;
// an index equal to the number of named rows stores the terminating row's
// value and answers null.
const char* walkEnumTable(const EnumEntry* table, int32_t index, int32_t& value);

} // namespace binding
} // namespace TollbeckScript
