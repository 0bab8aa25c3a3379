#include "engine/states/VariableStates.h"

#include <memory>

#include "bindings/AC_GameEnum.h"
#include "bindings/AC_Member_Scalar.h"
#include "bindings/AC_Token.h"
#include "bindings/GameValues.h"
#include "bindings/SharedController.h"
#include "engine/Node.h"
#include "foundation/TypeTag.h"
#include "script/MachineFactory.h"

namespace G2 {

namespace {

// Two's complement wrap-around, done where it is defined.
int32_t wrappingAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t wrappingMultiply(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

using ItemTypeController = TollbeckScript::AC_Method_Token_Enum<&ConditionTestItem::setItemType,
                                                                &ConditionTestItem::itemType>;

} // namespace

// --- StateSetVar ----------------------------------------------------------------------

StateSetVar::StateSetVar(const char* name, TollbeckScript::Machine* owner) : State(name, owner) {}

DEFINE_TYPE_TAG(StateSetVar, TollbeckScript::State, "StateSetVar")

bool StateSetVar::copyFrom(const TollbeckScript::State& other)
{
    if (const auto* source = TollbeckScript::tagCast<StateSetVar>(&other)) {
        m_var_id = source->m_var_id;
        m_value = source->m_value;
        m_op = source->m_op;
    }
    return true;
}

bool StateSetVar::canEnter(TollbeckScript::State*, TollbeckScript::Condition*)
{
    if (m_var_id == 0)
        return false;
    TValues& values = currentValues();
    switch (m_op) {
    case SETVAR_SET:
        values.setInt(m_var_id, 0, m_value);
        break;
    case SETVAR_ADD:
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

StateSetVar::Proto::Proto() : StateProto("SetVar")
{
    addClassFlags(TollbeckScript::PROTO_ACTION_STATE);
}

void StateSetVar::Proto::declareAttributes()
{
    using TollbeckScript::AC_Member_Scalar;
    static AC_Member_GameIntEnum<&StateSetVar::m_var_id> varId;
    static AC_Member_Scalar<&StateSetVar::m_op> op("Enum", "Set=0;Add=1;Mult=2");
    static AC_Member_Scalar<&StateSetVar::m_value> value("Number");
    addAttribute("var_id", &varId, 0, nullptr);
    addAttribute("op.", &op, 0, nullptr);
    addAttribute("value", &value, 0, nullptr);
}

// --- ConditionTestVar -------------------------------------------------------------------

ConditionTestVar::ConditionTestVar(const char* name, TollbeckScript::Conditions* parent) : Condition(name, parent) {}

DEFINE_TYPE_TAG(ConditionTestVar, TollbeckScript::Condition, "ConditionTestVar")

bool ConditionTestVar::copyFrom(const TollbeckScript::Condition& other)
{
    if (const auto* source = TollbeckScript::tagCast<ConditionTestVar>(&other)) {
        m_var_id = source->m_var_id;
        m_min_value = source->m_min_value;
        m_max_value = source->m_max_value;
        m_negate = source->m_negate;
    }
    return true;
}

bool ConditionTestVar::test()
{
    if (m_var_id == 0)
        return false;
    Node* node = TollbeckScript::tagCast<Node>(context());
    const int32_t value = currentValues().getInt(m_var_id, node ? node->group() : 0);
    const bool inside = m_min_value <= value && value <= m_max_value;
    return inside != m_negate;
}

ConditionTestVar::Proto::Proto() : ConditionProto("TestVar", &machineCondition()) {}

void ConditionTestVar::Proto::declareAttributes()
{
    using TollbeckScript::AC_Member_Scalar;
    static AC_Member_GameIntEnum<&ConditionTestVar::m_var_id> varId;
    static AC_Member_Scalar<&ConditionTestVar::m_min_value> minValue("Number");
    static AC_Member_Scalar<&ConditionTestVar::m_max_value> maxValue("Number");
    static AC_Member_Scalar<&ConditionTestVar::m_negate> negate("Bool");
    addAttribute("var_id", &varId, 0, nullptr);
    addAttribute("min_value", &minValue, 0, nullptr);
    addAttribute("max_value", &maxValue, 0, nullptr);
    addAttribute("negate", &negate, 0, nullptr);
}

// --- ConditionTestItem --------------------------------------------------------------------

ConditionTestItem::ConditionTestItem(const char* name, TollbeckScript::Conditions* parent) : Condition(name, parent) {}

DEFINE_TYPE_TAG(ConditionTestItem, TollbeckScript::Condition, "ConditionTestItem")

bool ConditionTestItem::copyFrom(const TollbeckScript::Condition& other)
{
    if (const auto* source = TollbeckScript::tagCast<ConditionTestItem>(&other)) {
        m_var_id = source->m_var_id;
        m_item_type = source->m_item_type;
    }
    return true;
}

bool ConditionTestItem::test()
{
    return m_var_id != 0 && currentValues().getInt(m_var_id, 0) == m_item_type;
}

ConditionTestItem::Proto::Proto() : ConditionProto("TestItem", &machineCondition()) {}

void ConditionTestItem::Proto::declareAttributes()
{
    static AC_Member_GameIntEnum<&ConditionTestItem::m_var_id> varId;
    addAttribute("var_id", &varId, 0, nullptr);
    addAttribute("item_type", &TollbeckScript::sharedController<ItemTypeController>(), 0, nullptr);
}

bool ConditionTestItem::Proto::create(TollbeckScript::Item& item)
{
    TollbeckScript::sharedController<ItemTypeController>().findEnumeration(item, TollbeckScript::symbols::ITEM_TYPES);
    return ConditionProto::create(item);
}

// --- registration ---------------------------------------------------------------------------

void registerVariableStates()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    using namespace TollbeckScript;
    StateSetVar::staticTypeTag();
    ConditionTestVar::staticTypeTag();
    ConditionTestItem::staticTypeTag();
    registerStateFactory(std::make_unique<StateFactoryX<StateSetVar>>("SetVar"));
    registerConditionFactory(std::make_unique<ConditionFactoryX<ConditionTestVar>>("TestVar"));
    registerConditionFactory(std::make_unique<ConditionFactoryX<ConditionTestItem>>("TestItem"));
    static StateSetVar::Proto setVar;
    static ConditionTestVar::Proto testVar;
    static ConditionTestItem::Proto testItem;
    Prototype::registerPrototype(setVar);
    Prototype::registerPrototype(testVar);
    Prototype::registerPrototype(testItem);
}

} // namespace G2
