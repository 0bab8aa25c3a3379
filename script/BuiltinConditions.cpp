/*
 * Implements the tests of the built-in groups And, Or and Not and of the state tests StateEnter
 * and StateFinished, and lists them as machine type rows for registration. The three groups share
 * one scan, someChildAnswers, which stops at the first child giving the sought answer. Each row
 * ties a type name to the machines that admit it and to the function that makes its prototype.
 */
#include "script/BuiltinConditions.h"

#include <memory>

#include "script/AutomatonProto.h"
#include "script/MachineTypes.h"
#include "script/State.h"
#include "foundation/TypeTag.h"

namespace TollbeckScript {

namespace {

// The first child (in order) whose test answers `answer`; the children after
// it are not tested.
bool someChildAnswers(const Conditions& group, bool answer)
{
    for (int32_t i = 0; i < group.conditionCount(); ++i)
        if (group.condition(i)->test() == answer)
            return true;
    return false;
}

} // namespace

DEFINE_TYPE_TAG(ConditionAnd, Conditions, "ConditionAnd")
DEFINE_TYPE_TAG(ConditionOr, Conditions, "ConditionOr")
DEFINE_TYPE_TAG(ConditionNot, Conditions, "ConditionNot")
DEFINE_TYPE_TAG(ConditionStateEnter, Condition, "ConditionStateEnter")
DEFINE_TYPE_TAG(ConditionStateFinished, Condition, "ConditionStateFinished")

bool ConditionAnd::test()
{
    // With children a and b, a false answer from a ends the scan before b is tested and gives
    // false. The count check makes an empty group answer false.
    return conditionCount() > 0 && !someChildAnswers(*this, false);
}

bool ConditionOr::test()
{
    return someChildAnswers(*this, true);
}

bool ConditionNot::test()
{
    // Not is true only when no child is true. Like And it answers false when empty, though the
    // scan alone would give true for no children.
    return conditionCount() > 0 && !someChildAnswers(*this, true);
}

void ConditionStateEnter::activate(bool)
{
    m_entered = true;
}

bool ConditionStateEnter::test()
{
    // The flag is lowered by the test that reads it, so a second test before the next activation
    // answers false.
    if (!m_entered)
        return false;
    m_entered = false;
    return true;
}

bool ConditionStateFinished::test()
{
    // A condition that is not inside a transition has no source state and answers false.
    State* source = transition() ? transition()->source() : nullptr;
    return source && source->isFinished();
}

namespace {

// The plain conditions' prototypes have no parent.
std::unique_ptr<Prototype> parentlessCondition(const MachineTypeRow& row)
{
    return std::make_unique<ConditionProto>(row.name, nullptr);
}

// StateEnter is also admitted by the game machine, while the other four rows admit only widget and
// actor machines.
constexpr uint8_t kEveryMachine =
    ADMITTED_BY_WIDGET_MACHINES | ADMITTED_BY_ACTOR_MACHINES | ADMITTED_BY_GAME_MACHINE;
constexpr uint8_t kWidgetsAndActors = ADMITTED_BY_WIDGET_MACHINES | ADMITTED_BY_ACTOR_MACHINES;

// Plain conditions get a ConditionProto without a parent, and the groups get their own
// ConditionsProto through ownPrototype.
constexpr MachineTypeRow kBuiltinConditionRows[] = {
    conditionRow<ConditionStateEnter>("StateEnter", kEveryMachine).withPrototype(&parentlessCondition),
    conditionRow<ConditionStateFinished>("StateFinished", kWidgetsAndActors).withPrototype(&parentlessCondition),
    conditionRow<ConditionAnd>("And", kWidgetsAndActors).withPrototype(&ownPrototype<ConditionsProto>),
    conditionRow<ConditionNot>("Not", kWidgetsAndActors).withPrototype(&ownPrototype<ConditionsProto>),
    conditionRow<ConditionOr>("Or", kWidgetsAndActors).withPrototype(&ownPrototype<ConditionsProto>),
};

} // namespace

MachineTypeRows builtinConditionRows()
{
    return machineTypeRows(kBuiltinConditionRows);
}

void registerBuiltinConditions()
{
    registerMachineTypes(builtinConditionRows());
}

} // namespace TollbeckScript
