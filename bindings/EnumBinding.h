#pragma once
// The walk over an option table, shared by the enumeration-like controllers.

#include <cstdint>

#include "bindings/ScalarBinding.h"

namespace TollbeckScript {
namespace binding {

// Option `index` of `table` (rows ended by a null name): its name, with its
// value stored in `value`. When a row before `index` ends the table, or the
// index is negative or the table null, answers null and leaves `value` alone;
// an index equal to the number of named rows stores the terminating row's
// value and answers null.
const char* walkEnumTable(const EnumEntry* table, int32_t index, int32_t& value);

} // namespace binding
} // namespace TollbeckScript
