#pragma once
// Machines and the game's integer values (the current TValues table):
// "SetVar" sets, adds to or multiplies a value; "TestVar" tests it against
// a range; "TestItem" compares it with an item type of the data's symbols.

#include <cstdint>

#include "foundation/TypeTag.h"
#include "script/WithSettings.h"

namespace TollbeckScript {
struct MachineTypeRows;
}

namespace G2 {

// The operations of "SetVar" (option text of "op.").
enum SetVarOp : int32_t {
    SETVAR_SET = 0,
    SETVAR_ADD = 1,
    SETVAR_MULT = 2,
};

// An action state: a transition that tries to enter it writes value id
// "var_id" at index 0 of the current table and is refused. Add and Mult
// wrap in 32 bits. Id 0, or an unknown operation, writes nothing. Copies
// take id, value and operation.
struct SetVarSettings {
    int32_t m_var_id = 0;
    int32_t m_value = 0;
    int32_t m_op = SETVAR_SET;
};

class StateSetVar : public TollbeckScript::WithSettings<StateSetVar, TollbeckScript::State, SetVarSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    // Performs the operation; false.
    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    void set(int32_t varId, int32_t op, int32_t value)
    {
        m_var_id = varId;
        m_op = op;
        m_value = value;
    }
};

// Holds while min <= value <= max (signed), inverted by "negate". The value
// is read with the context node's group as index (an actor's label), or 0
// when the machine drives no node. Id 0 never holds, whatever "negate" says.
// Copies take id, bounds and negation.
struct TestVarSettings {
    int32_t m_var_id = 0;
    int32_t m_min_value = 0;
    int32_t m_max_value = 0;
    bool m_negate = false;
};

class ConditionTestVar
    : public TollbeckScript::WithSettings<ConditionTestVar, TollbeckScript::Condition, TestVarSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool test() override;

    void set(int32_t varId, int32_t minValue, int32_t maxValue, bool negate)
    {
        m_var_id = varId;
        m_min_value = minValue;
        m_max_value = maxValue;
        m_negate = negate;
    }
};

// Holds while value id "var_id" at index 0 equals the item type. Id 0 never
// holds. Copies take id and item type.
struct TestItemSettings {
    int32_t m_var_id = 0;
    int32_t m_item_type = 0;
};

class ConditionTestItem
    : public TollbeckScript::WithSettings<ConditionTestItem, TollbeckScript::Condition, TestItemSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool test() override;

    int32_t varId() const { return m_var_id; }
    void setVarId(int32_t id) { m_var_id = id; }
    // Key - 1 of a symbol of the item-types enumeration.
    int32_t itemType() const { return m_item_type; }
    void setItemType(int32_t type) { m_item_type = type; }
};

// The rows of "SetVar" (marked as an action state: "var_id", the table's
// integer value names, "op.", "Set", "Add" or "Mult" in data, and "value"),
// "TestVar" ("var_id", "min_value", "max_value" and "negate") and
// "TestItem" ("var_id" and "item_type", whose options are the symbols of the
// data's item-types enumeration, looked up below the data root when a
// condition is created, until found) (script/MachineTypes.h).
TollbeckScript::MachineTypeRows variableStateRows();
// Registers the rows, once.
void registerVariableStates();

} // namespace G2
