#pragma once
// The conditions every machine may use: the groups And, Or and Not, and the
// tests of the state a transition leaves, StateEnter and StateFinished.

#include "foundation/TypeTag.h"
#include "script/Condition.h"

namespace TollbeckScript {

// Groups test their children in order and stop at the first child that
// decides the answer, so later one-shot children keep their state. All three
// answer false without children.

// Holds when every child holds.
class ConditionAnd : public Conditions {
public:
    using Conditions::Conditions;
    DECLARE_TYPE_TAG();
    bool test() override;
};

// Holds when some child holds.
class ConditionOr : public Conditions {
public:
    using Conditions::Conditions;
    DECLARE_TYPE_TAG();
    bool test() override;
};

// Holds when no child holds.
class ConditionNot : public Conditions {
public:
    using Conditions::Conditions;
    DECLARE_TYPE_TAG();
    bool test() override;
};

// Holds once per entry into the source state: every activation raises the
// flag, and the first test after it consumes it, even when the target then
// refuses. Copies start with the flag down.
class ConditionStateEnter : public Condition {
public:
    using Condition::Condition;
    DECLARE_TYPE_TAG();
    void activate(bool on) override;
    bool test() override;
    bool isRaised() const { return m_entered; }

private:
    bool m_entered = false;
};

// Holds while the source state of its transition reports that it is finished.
class ConditionStateFinished : public Condition {
public:
    using Condition::Condition;
    DECLARE_TYPE_TAG();
    bool test() override;
};

struct MachineTypeRows;

// The rows of "StateEnter", "StateFinished", "And", "Not" and "Or", in that
// order (script/MachineTypes.h).
MachineTypeRows builtinConditionRows();

// Registers the rows, once: part of the game's type registration, and of
// programs that build machines without it. Later calls do nothing.
void registerBuiltinConditions();

} // namespace TollbeckScript
