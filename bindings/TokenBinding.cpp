/*
 * Keeps one retained symbol folder and turns its children into token options.
 */
#include "bindings/AC_Token.h"

#include "script/Item.h"

namespace TollbeckScript {
namespace binding {

bool SymbolEnumeration::lookUp(Item& item, const char* path)
{
    // A held folder that is still attached to a parent is kept without a new look-up.
    if (m_enum && m_enum->parent())
        return true;
    forget();
    Item* found = item.root()->resolvePath(path ? path : "", false);
    if (found)
        m_enum = found->retain();
    return m_enum != nullptr;
}

void SymbolEnumeration::forget()
{
    if (Item* held = m_enum) {
        m_enum = nullptr;
        held->release();
    }
}

const char* SymbolEnumeration::entry(int32_t index, int32_t& value, bool flags) const
{
    // The unsigned cast also rejects negative indexes.
    if (!m_enum || static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_enum->childCount()))
        return nullptr;
    Item* symbol = m_enum->child(index);
    uint32_t k = static_cast<uint32_t>(symbol->key());
    // Key 3 yields 2, or the flag 4 (1 << 2); key 0 yields -1, or bit 31.
    value = flags ? static_cast<int32_t>(1u << ((k - 1u) & 31u)) : static_cast<int32_t>(k - 1u);
    return symbol->name();
}

} // namespace binding
} // namespace TollbeckScript
