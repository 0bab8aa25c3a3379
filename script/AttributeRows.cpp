/*
 * Walks a row table in order, declaring each row's shared controller or running its enumeration
 * lookup.
 */
#include "script/AttributeRows.h"

namespace TollbeckScript {

void declareAttributeRows(Prototype& prototype, AttributeRows rows)
{
    // A row with no controller function adds a heading with a null controller.
    for (const AttributeRow& row : rows)
        prototype.addAttribute(row.name, row.controller ? &row.controller(row) : nullptr, row.flags, nullptr);
}

void findRowEnumerations(Item& item, AttributeRows rows)
{
    for (const AttributeRow& row : rows)
        if (row.findEnumeration)
            row.findEnumeration(item, row);
}

} // namespace TollbeckScript
