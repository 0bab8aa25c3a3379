#pragma once
// A machine of states stepped once per frame. It owns its states; a machine
// nested in another is one of its states.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/TypeTag.h"
#include "script/MachineFactory.h"
#include "script/State.h"

namespace TollbeckScript {

class Condition;
class Conditions;
class MachineProto;

// Static description of a machine class; never freed. Both lists end with a
// null entry; an empty list allows nothing.
struct MachineDescriptor {
    const char* name;
    const char* const* states;
    const char* const* conditions;
};

class Machine : public State {
public:
    // Its prototype in the data tree.
    using Proto = MachineProto;

    // The state part gets the descriptor's name and `owner`; the context
    // object is then replaced by `context`, even when it is null.
    Machine(const MachineDescriptor* descriptor, Scriptable* context, Machine* owner);
    // Destroys the states in order, then its own transitions; never leaves.
    ~Machine() override;

    DECLARE_TYPE_TAG();

    // Copies a template machine into this newly built, empty one: the name,
    // the states by type name (this machine's descriptor decides), the
    // transitions with their conditions and the initial state; then
    // restarts. False when `other` is not a machine, when this machine
    // already holds states, or at the first state that cannot be created
    // (the states created so far stay).
    bool copyFrom(const State& other) override;
    // As a nested state: starts again at the first state.
    void enter(State* from, Condition* condition) override;
    // As a nested state: stop().
    void leave(State* to, Condition* condition) override;
    // One frame: the first step restarts; the transitions of the current
    // state are scanned and at most one switch happens; then the current
    // state steps. Allocates nothing.
    void step() override;

    // Creates a state by type name and appends it (not entered, not made
    // initial). Null when the descriptor does not list the name or no
    // factory is found.
    State* createState(const char* typeName);
    // The factory registered under exactly that name, or null; also null for
    // a single-instance factory whose name a state here already has.
    StateFactory* stateFactory(const char* typeName) const;
    // The same for conditions, the single-instance rule looking at `group`.
    ConditionFactory* conditionFactory(const Conditions* group, const char* typeName) const;
    bool allowsState(const char* typeName) const;
    bool allowsCondition(const char* typeName) const;

    // Drops the current state without leaving it (its conditions are
    // disarmed) and makes the initial state pending (the first state when
    // none is set).
    void restart();
    // Leaves the current state (conditions disarmed first); no current state.
    void stop();

    // Removes and destroys the state; every reference to it or to what it
    // owns (current, next, initial state, next condition, entering
    // conditions, targets) is cleared first. False when it is not here.
    // Neither this nor deleteStates may run while the machine steps.
    bool deleteState(State* state);
    void deleteStates();
    bool moveState(int32_t from, int32_t to);

    int32_t stateCount() const { return static_cast<int32_t>(m_states.size()); }
    // State i, or null when out of range.
    State* state(int32_t i) const { return elementAt(m_states, i); }
    int32_t indexOfState(const State* state) const;
    int32_t indexOfStateNamed(const char* name) const;
    // True when `state` is one of this machine's own states.
    bool holds(const State* state) const;

    State* currentState() const { return m_current; }
    State* nextState() const { return m_next; }
    Condition* nextCondition() const { return m_next_condition; }
    State* initialState() const { return m_initial; }
    // Null clears it; a state of another machine is refused (false).
    bool setInitialState(State* state);
    // The following step enters `state` unless its own scan accepts a
    // transition first. Refused (false) for a state of another machine.
    bool requestTransition(State* state, Condition* condition);
    const MachineDescriptor* descriptor() const { return m_descriptor; }
    // True until the first step.
    bool isFirstStep() const { return m_first_step; }
    // True while inside this machine's step.
    bool isStepping() const { return m_guard != nullptr; }

private:
    friend class Conditions;
    friend class State;
    struct StepGuard;

    bool findTransition(State* current, StepGuard& guard);
    bool setActive(State* state, bool on, StepGuard& guard);
    void dropCurrent();
    // Clears the references to `condition` and the conditions under it.
    void forgetConditions(const Condition* condition);
    // Clears the references to `state` and everything it owns.
    void forgetState(const State* state);

    // What every step reads, together.
    StepGuard* m_guard = nullptr;
    State* m_current = nullptr;
    State* m_next = nullptr;
    Condition* m_next_condition = nullptr;
    bool m_first_step = true;
    const MachineDescriptor* m_descriptor;
    State* m_initial = nullptr;
    std::vector<std::unique_ptr<State>> m_states;
};

} // namespace TollbeckScript
