/*
 * Answers one option of a table ended by a null name, by walking the rows up to the index.
 */
#include "bindings/EnumBinding.h"

namespace TollbeckScript {
namespace binding {

const char* walkEnumTable(const EnumEntry* table, int32_t index, int32_t& value)
{
    if (!table || index < 0)
        return nullptr;
    // Index 2 checks rows 0 and 1 only.
    for (int32_t k = 0; k < index; ++k)
        if (!table[k].name)
            return nullptr;
    value = table[index].value;
    return table[index].name;
}

} // namespace binding
} // namespace TollbeckScript
