#pragma once
// Conditions that fire transitions, condition groups, and the transition
// itself (a group whose children are alternatives).

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/TypeTag.h"
#include "script/OwnedList.h"
#include "script/Scriptable.h"

namespace TollbeckScript {

class Conditions;
class Machine;
class State;
class Transition;
class ConditionProto;
class ConditionsProto;
class TransitionProto;

class Condition : public Scriptable {
public:
    // Its prototype in the data tree.
    using Proto = ConditionProto;

    // name is a static text (a factory's type name), kept, not copied.
    // Machine, context object and transition are copied from the parent
    // group; without one they are null.
    Condition(const char* name, Conditions* parent);
    ~Condition() override;

    DECLARE_TYPE_TAG();
    const char* name() const override { return m_name; }

    // Copies the settings of another condition of the same class. Base: true.
    virtual bool copyFrom(const Condition& other);
    // False when the source state of the transition is left; true (through
    // arm) when it is entered.
    virtual void activate(bool on);
    // The source state was entered; base calls activate(true).
    virtual void arm(State* source, State* target);
    // The condition holds. Only tested while the source state is current.
    virtual bool test();
    // True when arm and activate are known to be Condition's own, which do
    // nothing, so that a switch of states may skip them. Set by the factory
    // that knows the class; false, the safe answer, for any other.
    bool armsNothing() const { return m_arms_nothing; }
    // Base asks the source state of the transition with the same key, depth.
    virtual void* query(int32_t key, int32_t depth);

    // What a machine's scan calls instead of test(): set by the factory that
    // made the condition to a plain call of its exact class's test, which
    // needs no vtable read from the object; for any other, a virtual call.
    using TestFunction = bool (*)(Condition*);
    TestFunction testFunction() const { return m_test_function; }

    // The machine whose transition holds this condition. Not owned.
    Machine* machine() const { return m_machine; }
    Scriptable* context() const { return m_context; }
    Transition* transition() const { return m_transition; }
    // The group that owns this condition; null for a transition.
    Conditions* parentGroup() const { return m_parent; }

protected:
    // For transitions: no parent group, machine and context given.
    Condition(const char* name, Machine* machine, Scriptable* context);
    void setTransition(Transition* transition) { m_transition = transition; }

private:
    template <class X>
    friend class ConditionFactoryX;

    static bool testVirtually(Condition* condition) { return condition->test(); }

    const char* m_name;
    Machine* m_machine;
    Scriptable* m_context;
    Transition* m_transition;
    Conditions* m_parent;
    TestFunction m_test_function = &testVirtually;
    bool m_arms_nothing = false;
};

class Conditions : public Condition {
public:
    // Its prototype in the data tree.
    using Proto = ConditionsProto;

    Conditions(const char* name, Conditions* parent);
    // Deactivates and destroys the children in order.
    ~Conditions() override;

    DECLARE_TYPE_TAG();

    // Recreates the other group's children by type name, in order, and
    // copies each one's settings; children that cannot be created are
    // skipped. True.
    bool copyFrom(const Condition& other) override;
    // Passed on to every child.
    void activate(bool on) override;
    void arm(State* source, State* target) override;
    // Children first; when all answer null, the transition's source state.
    void* query(int32_t key, int32_t depth) override;

    // Creates a child by type name through the condition factories and
    // appends it. Null when the machine's descriptor does not list the name,
    // no factory is registered under it, or a single-instance factory's name
    // is already among the children.
    Condition* createCondition(const char* typeName);
    // Removes, deactivates and destroys the child; false when absent.
    bool deleteCondition(Condition* condition);
    // Deactivates and destroys every child in order; the machine forgets
    // them first, as it does for deleteCondition.
    void deleteConditions();
    bool moveCondition(int32_t from, int32_t to);
    int32_t conditionCount() const { return static_cast<int32_t>(m_children.size()); }
    // Child i, or null when out of range.
    Condition* condition(int32_t i) const { return elementAt(m_children, i); }
    int32_t indexOfCondition(const Condition* condition) const;
    int32_t indexOfConditionNamed(const char* name) const;

protected:
    Conditions(const char* name, Machine* machine, Scriptable* context);
    // Deactivates and destroys the children in order. Destructors use it: by
    // then the owner has cleared the machine's references.
    void destroyChildren();

private:
    // A transition's own children are what its source state scans.
    void childrenChanged();

    std::vector<std::unique_ptr<Condition>> m_children;
};

class Transition final : public Conditions {
public:
    // Its prototype in the data tree.
    using Proto = TransitionProto;

    // Owned by `source`, which must not be null. The target may be null; a
    // state of another machine is taken as none.
    Transition(State* source, State* target);
    ~Transition() override;

    DECLARE_TYPE_TAG();

    // true: arm(source, target) on every child; false: activate(false).
    void activate(bool on) override;

    State* source() const { return m_source; }
    State* target() const { return m_target; }
    // Sets the target; refused (false) for a state of another machine.
    bool setTarget(State* target);
    bool targets(const State* state) const { return m_target == state; }

private:
    State* m_source;
    State* m_target;
};

// Tests the transition's children in order; the first that holds, or null.
// The children after it are not tested.
Condition* firstTrueCondition(Transition* transition);

} // namespace TollbeckScript
