#pragma once
// A class's attributes as one constant table of rows, and the prototype that
// declares them: the table replaces a hand-written declareAttributes. Rows
// are plain constant data (function pointers, static texts), so a table at
// namespace scope needs no dynamic initialisation.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "script/AutomatonProto.h"

namespace TollbeckScript {

class AttributeController;
class Item;

// One attribute of a class, in declaration order.
struct AttributeRow {
    const char* name;
    // The class's shared controller, built at its first call from the row's
    // editor type and parameters and kept until exit; every later call
    // answers the same one. bindings/AttributeRows.h makes these. Null makes
    // a heading, an entry with no value.
    AttributeController& (*controller)(const AttributeRow& row);
    const char* editor = nullptr;
    // The controller's parameters (properties text, or a reference's folder).
    const char* parameters = nullptr;
    uint32_t flags = 0;
    // Symbol enumerations: the path (symbols::) whose folder the controller
    // looks up, through `findEnumeration`, before each new item is created.
    const char* enumeration = nullptr;
    bool (*findEnumeration)(Item& item, const AttributeRow& row) = nullptr;
};

// A table of rows; empty for classes without attributes.
struct AttributeRows {
    const AttributeRow* rows = nullptr;
    size_t count = 0;

    const AttributeRow* begin() const { return rows; }
    const AttributeRow* end() const { return rows + count; }
};

template <size_t N> constexpr AttributeRows attributeRows(const AttributeRow (&rows)[N])
{
    return AttributeRows{rows, N};
}

// Adds each row's shared controller to `prototype`, in order.
void declareAttributeRows(Prototype& prototype, AttributeRows rows);
// Looks up the enumerations of the rows that name one, for `item`.
void findRowEnumerations(Item& item, AttributeRows rows);

// The prototype of a state or condition class declared by rows: `Base` is the
// prototype class its items use without rows (StateProto, ConditionProto, or
// a family's own), whose constructor takes the data name, or the name and
// the parent for conditions (parent "MachineCondition"). The name is a
// static text, kept; `itemFlags` are added to Base's when the attributes are
// declared.
template <class Base>
class RowProto : public Base {
public:
    template <class B = Base, std::enable_if_t<std::is_constructible_v<B, const char*, Prototype*>, int> = 0>
    RowProto(const char* name, AttributeRows rows, uint32_t itemFlags = 0)
        : Base(name, &ConditionProto::machineCondition()), m_rows(rows), m_item_flags(itemFlags)
    {
    }
    template <class B = Base, std::enable_if_t<!std::is_constructible_v<B, const char*, Prototype*>, int> = 0>
    RowProto(const char* name, AttributeRows rows, uint32_t itemFlags = 0)
        : Base(name), m_rows(rows), m_item_flags(itemFlags)
    {
    }

    void declareAttributes() override
    {
        Base::declareAttributes();
        this->addItemFlags(m_item_flags);
        declareAttributeRows(*this, m_rows);
    }

    bool create(Item& item) override
    {
        findRowEnumerations(item, m_rows);
        return Base::create(item);
    }

private:
    AttributeRows m_rows;
    uint32_t m_item_flags;
};

} // namespace TollbeckScript
