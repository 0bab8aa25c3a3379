/*
 * Implements the action "SetVar" and the conditions "TestVar" and "TestItem" on the game's integer
 * values, and registers them. Each one goes through currentValues(), keyed by a variable id, and
 * an id of 0 makes each of them do nothing or fail. SetVar and TestItem always pass 0 as the
 * second argument. TestVar passes the group of the context when the context is a Node.
 */
#include "engine/states/VariableStates.h"

#include "bindings/AC_GameEnum.h"
#include "bindings/AttributeRows.h"
#include "bindings/GameValues.h"
#include "engine/Node.h"
#include "foundation/TypeTag.h"
#include "script/MachineTypes.h"

namespace G2 {

namespace {

// Two's complement wrap-around, done where it is defined.
int32_t wrappingAdd(int32_t a, int32_t b)
{
    // Unsigned arithmetic wraps modulo 2^32. For example, 2147483647 + 1 comes back as
    // -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t wrappingMultiply(int32_t a, int32_t b)
{
    // For example, 65536 * 65536 wraps to 0.
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

} // namespace

// --- StateSetVar ----------------------------------------------------------------------

DEFINE_TYPE_TAG(StateSetVar, TollbeckScript::State, "StateSetVar")

bool StateSetVar::canEnter(TollbeckScript::State*, TollbeckScript::Condition*)
{
    // With no variable, the transition is refused and no value is read or written.
    if (m_var_id == 0)
        return false;
    TValues& values = currentValues();
    // An op outside the three cases writes nothing, but the transition is still refused.
    switch (m_op) {
    case SETVAR_SET:
        values.setInt(m_var_id, 0, m_value);
        break;
    case SETVAR_ADD:
        // This is a read-modify-write. For example, a current value of 10 with a value of -3 gives
        // 7, and Mult with a value of 0 resets the variable to 0.
        values.setInt(m_var_id, 0, wrappingAdd(values.getInt(m_var_id, 0), m_value));
        break;
    case SETVAR_MULT:
        values.setInt(m_var_id, 0, wrappingMultiply(values.getInt(m_var_id, 0), m_value));
        break;
    default:
        break;
    }
    return false;
}

// --- ConditionTestVar -------------------------------------------------------------------

DEFINE_TYPE_TAG(ConditionTestVar, TollbeckScript::Condition, "ConditionTestVar")

bool ConditionTestVar::test()
{
    if (m_var_id == 0)
        return false;
    Node* node = TollbeckScript::tagCast<Node>(context());
    // A context that is not a Node reads with group 0.
    const int32_t value = currentValues().getInt(m_var_id, node ? node->group() : 0);
    // Both bounds are inclusive. For example, min 1 and max 3 count 3 as inside. When min is
    // greater than max, nothing is inside, so the condition holds only with negate.
    const bool inside = m_min_value <= value && value <= m_max_value;
    return inside != m_negate;
}

// --- ConditionTestItem --------------------------------------------------------------------

DEFINE_TYPE_TAG(ConditionTestItem, TollbeckScript::Condition, "ConditionTestItem")

bool ConditionTestItem::test()
{
    // With an id of 0 the && stops before any value is read, so the condition fails.
    return m_var_id != 0 && currentValues().getInt(m_var_id, 0) == m_item_type;
}

// --- registration ---------------------------------------------------------------------------

namespace {

using namespace TollbeckScript;

constexpr uint8_t kWidgetsAndActors = ADMITTED_BY_WIDGET_MACHINES | ADMITTED_BY_ACTOR_MACHINES;

// var_id is bound through a game-enum controller, so the data picks a game integer. The "op."
// numbers are what m_op stores and what the switch tests against the SETVAR_ constants.
constexpr AttributeRow kSetVar[] = {
    {"var_id", &sharedController<AC_Member_GameIntEnum<&StateSetVar::m_var_id, StateSetVar>>},
    {"op.", member<&StateSetVar::m_op, StateSetVar>, "Enum", "Set=0;Add=1;Mult=2"},
    {"value", member<&StateSetVar::m_value, StateSetVar>, "Number"},
};

using TestVar = ConditionTestVar;
constexpr AttributeRow kTestVar[] = {
    {"var_id", &sharedController<AC_Member_GameIntEnum<&TestVar::m_var_id, TestVar>>},
    {"min_value", member<&TestVar::m_min_value, TestVar>, "Number"},
    {"max_value", member<&TestVar::m_max_value, TestVar>, "Number"},
    {"negate", member<&TestVar::m_negate, TestVar>, "Bool"},
};

using TestItem = ConditionTestItem;
constexpr AttributeRow kTestItem[] = {
    {"var_id", &sharedController<AC_Member_GameIntEnum<&TestItem::m_var_id, TestItem>>},
    tokenRow<AC_Method_Token_Enum<&TestItem::setItemType, &TestItem::itemType>>("item_type", symbols::ITEM_TYPES),
};

// "SetVar" is the only action state here. "TestVar" also admits the game machine, while "TestItem"
// admits actor machines only.
constexpr MachineTypeRow kVariableStateRows[] = {
    stateRow<StateSetVar>("SetVar", kWidgetsAndActors, attributeRows(kSetVar)).withClassFlags(PROTO_ACTION_STATE),
    conditionRow<TestVar>("TestVar", kWidgetsAndActors | ADMITTED_BY_GAME_MACHINE, attributeRows(kTestVar)),
    conditionRow<TestItem>("TestItem", ADMITTED_BY_ACTOR_MACHINES, attributeRows(kTestItem)),
};

} // namespace

MachineTypeRows variableStateRows()
{
    return machineTypeRows(kVariableStateRows);
}

void registerVariableStates()
{
    registerMachineTypes(variableStateRows());
}

} // namespace G2
