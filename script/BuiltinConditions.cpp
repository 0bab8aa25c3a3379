#include "script/BuiltinConditions.h"

#include <memory>

#include "script/AutomatonProto.h"
#include "script/MachineFactory.h"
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
    return conditionCount() > 0 && !someChildAnswers(*this, false);
}

bool ConditionOr::test()
{
    return someChildAnswers(*this, true);
}

bool ConditionNot::test()
{
    return conditionCount() > 0 && !someChildAnswers(*this, true);
}

void ConditionStateEnter::activate(bool)
{
    m_entered = true;
}

bool ConditionStateEnter::test()
{
    if (!m_entered)
        return false;
    m_entered = false;
    return true;
}

bool ConditionStateFinished::test()
{
    State* source = transition() ? transition()->source() : nullptr;
    return source && source->isFinished();
}

void registerBuiltinConditionTypeTags()
{
    ConditionAnd::staticTypeTag();
    ConditionOr::staticTypeTag();
    ConditionNot::staticTypeTag();
    ConditionStateEnter::staticTypeTag();
    ConditionStateFinished::staticTypeTag();
}

void registerBuiltinConditions()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerBuiltinConditionTypeTags();

    registerConditionFactory(std::make_unique<ConditionFactoryX<ConditionStateEnter>>("StateEnter"));
    registerConditionFactory(std::make_unique<ConditionFactoryX<ConditionStateFinished>>("StateFinished"));
    registerConditionFactory(std::make_unique<ConditionFactoryX<ConditionAnd>>("And"));
    registerConditionFactory(std::make_unique<ConditionFactoryX<ConditionNot>>("Not"));
    registerConditionFactory(std::make_unique<ConditionFactoryX<ConditionOr>>("Or"));

    // The two plain conditions have no parent prototype; the groups derive
    // from "MachineCondition".
    static ConditionProto stateEnter("StateEnter", nullptr);
    static ConditionProto stateFinished("StateFinished", nullptr);
    static ConditionsProto conditionAnd("And");
    static ConditionsProto conditionNot("Not");
    static ConditionsProto conditionOr("Or");
    for (Prototype* prototype : {static_cast<Prototype*>(&stateEnter), static_cast<Prototype*>(&stateFinished),
                                 static_cast<Prototype*>(&conditionAnd), static_cast<Prototype*>(&conditionNot),
                                 static_cast<Prototype*>(&conditionOr)})
        Prototype::registerPrototype(*prototype);
}

} // namespace TollbeckScript
