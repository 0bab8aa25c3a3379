#include "script/Machine.h"

#include <cstring>

#include "script/Condition.h"
#include "script/OwnedList.h"
#include "foundation/Contract.h"
#include "foundation/TypeTag.h"

namespace TollbeckScript {

// One per running step of a machine, on the stack. The machine's destructor
// marks every guard of its running steps, so that a step whose callback
// destroyed the machine returns without touching it again.
struct Machine::StepGuard {
    // The machine keeps the guard's address only while the step runs; the
    // destructor takes it back.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
    explicit StepGuard(Machine& machine) : m_machine(machine), m_outer(machine.m_guard)
    {
        machine.m_guard = this;
    }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    ~StepGuard()
    {
        if (m_alive)
            m_machine.m_guard = m_outer;
    }
    StepGuard(const StepGuard&) = delete;
    StepGuard& operator=(const StepGuard&) = delete;

    Machine& m_machine;
    StepGuard* m_outer;
    bool m_alive = true;
};

namespace {

bool listed(const char* const* names, const char* name)
{
    if (!names || !name)
        return false;
    for (; *names; ++names)
        if (std::strcmp(*names, name) == 0)
            return true;
    return false;
}

// True when `condition` is `root` or lies in a group under it.
bool isWithin(const Condition* condition, const Condition* root)
{
    for (const Condition* c = condition; c; c = c->parentGroup())
        if (c == root)
            return true;
    return false;
}

} // namespace

Machine::Machine(const MachineDescriptor* descriptor, Scriptable* context, Machine* owner)
    : State(descriptor ? descriptor->name : "", owner), m_descriptor(descriptor)
{
    setContext(context);
}

Machine::~Machine()
{
    for (StepGuard* g = m_guard; g; g = g->m_outer)
        g->m_alive = false;
    m_current = m_next = m_initial = nullptr;
    m_next_condition = nullptr;
    destroyInOrder(m_states);
}

DEFINE_TYPE_TAG(Machine, State, "Machine")

// --- stepping ----------------------------------------------------------------

// One caller, inlined: a step that fires nothing is mostly this loop.
inline bool Machine::findTransition(State* current, StepGuard& guard)
{
    // The list is indexed and its end read again after every call: a
    // callback that broke the re-entrancy rule may have rebuilt it.
    const State::ScanList& scan = current->m_scan;
    scan.prefetchInline();
    // The conditions (which most tests read) and the targets (asked and
    // entered once one holds) lie apart from the state: their loads overlap
    // when they are all asked for before the first test.
    for (const State::ScanEntry* entry = scan.begin(); entry < scan.end(); ++entry) {
        __builtin_prefetch(entry->condition);
        __builtin_prefetch(entry->target);
    }
    for (size_t i = 0; scan.begin() + i < scan.end(); ++i) {
        State* const target = scan.begin()[i].target;
        if (!target)
            continue;
        Condition* const condition = scan.begin()[i].condition;
        const bool holds = scan.begin()[i].test(condition);
        if (!guard.m_alive)
            return false;
        if (!holds)
            continue;
        const bool accepted = target->canEnter(current, condition);
        if (!guard.m_alive)
            return false;
        if (accepted) {
            target->setEnteringCondition(condition);
            m_next = target;
            m_next_condition = condition;
            return true;
        }
        // A refusing target ends its transition: its other children are
        // not tried.
        const Transition* const refused = condition->transition();
        while (scan.begin() + i + 1 < scan.end() && scan.begin()[i + 1].condition->transition() == refused)
            ++i;
    }
    return true;
}

void Machine::step()
{
    StepGuard guard(*this);
    if (m_first_step) {
        restart();
        m_first_step = false;
    }
    State* current = m_current;
    if (current && !findTransition(current, guard))
        return;
    State* next = m_next;
    Condition* condition = m_next_condition;
    if (!next) {
        if (current)
            current->step();
        return;
    }
    if (current) {
        if (!setActive(current, false, guard))
            return;
        current->leave(next, condition);
        if (!guard.m_alive)
            return;
    }
    next->enter(current, condition);
    if (!guard.m_alive || !setActive(next, true, guard))
        return;
    m_current = next;
    m_next = nullptr;
    next->step();
}

// What Transition::activate does for each transition of the state, from the
// state's own list.
bool Machine::setActive(State* state, bool on, StepGuard& guard)
{
    const State::ScanList& scan = state->m_scan;
    // Most states arm nothing: one flag beside the list's ends, instead of
    // a walk over entries that the switch would otherwise bring into cache.
    if (scan.armsNothing())
        return true;
    for (size_t i = 0; scan.begin() + i < scan.end(); ++i) {
        const State::ScanEntry& entry = scan.begin()[i];
        Condition* const condition = entry.condition;
        if (condition->armsNothing())
            continue;
        if (on)
            condition->arm(state, entry.target);
        else
            condition->activate(false);
        if (!guard.m_alive)
            return false;
    }
    return true;
}

void Machine::dropCurrent()
{
    State* current = m_current;
    m_current = nullptr;
    if (current)
        setConditionsActive(current, false);
}

void Machine::restart()
{
    dropCurrent();
    if (!m_initial && !m_states.empty())
        m_initial = m_states.front().get();
    m_next = m_initial;
    m_next_condition = nullptr;
}

void Machine::stop()
{
    State* current = m_current;
    if (!current)
        return;
    setConditionsActive(current, false);
    current->leave(m_next, nullptr);
    m_current = nullptr;
}

void Machine::enter(State*, Condition*)
{
    dropCurrent();
    m_initial = m_states.empty() ? nullptr : m_states.front().get();
    m_next = m_initial;
    m_next_condition = nullptr;
}

void Machine::leave(State*, Condition*)
{
    stop();
}

bool Machine::requestTransition(State* state, Condition* condition)
{
    if (state && !holds(state))
        return false;
    m_next = state;
    m_next_condition = condition;
    return true;
}

bool Machine::setInitialState(State* state)
{
    if (state && !holds(state))
        return false;
    m_initial = state;
    return true;
}

// --- building ------------------------------------------------------------------

bool Machine::allowsState(const char* typeName) const
{
    return m_descriptor && listed(m_descriptor->states, typeName);
}

bool Machine::allowsCondition(const char* typeName) const
{
    return m_descriptor && listed(m_descriptor->conditions, typeName);
}

StateFactory* Machine::stateFactory(const char* typeName) const
{
    StateFactory* factory = findStateFactory(typeName);
    if (factory && factory->isSingleInstance() && indexOfStateNamed(typeName) >= 0)
        return nullptr;
    return factory;
}

ConditionFactory* Machine::conditionFactory(const Conditions* group, const char* typeName) const
{
    ConditionFactory* factory = findConditionFactory(typeName);
    if (factory && factory->isSingleInstance() && group && group->indexOfConditionNamed(typeName) >= 0)
        return nullptr;
    return factory;
}

State* Machine::createState(const char* typeName)
{
    if (!typeName || !allowsState(typeName))
        return nullptr;
    StateFactory* factory = stateFactory(typeName);
    if (!factory)
        return nullptr;
    std::unique_ptr<State> state = factory->create(this);
    if (!state)
        return nullptr;
    m_states.push_back(std::move(state));
    return m_states.back().get();
}

// The index among `source`'s states of the target of transition t of
// `original`, or -1 when the copy skips it: no target among the states, or
// the same target as an earlier transition (which addTransition refuses).
static int32_t copiedTargetIndex(const Machine& source, const State& original, int32_t t)
{
    const State* target = original.transition(t)->target();
    const int32_t j = source.indexOfState(target);
    return j >= 0 && original.indexOfTransitionTo(target) == t ? j : -1;
}

bool Machine::copyFrom(const State& other)
{
    const Machine* source = tagCast<Machine>(&other);
    if (!source || source == this || !m_states.empty())
        return false;
    setName(source->name());
    const int32_t count = source->stateCount();
    m_states.reserve(static_cast<size_t>(count));
    // Each state is made together with its transitions and conditions, so
    // that what one step touches lies together in memory: the transitions
    // first, then their conditions, which a step calls one after another.
    // The targets are set once every state exists.
    for (int32_t i = 0; i < count; ++i) {
        const State* original = source->state(i);
        State* copy = createState(original->name());
        if (!copy) {
            // As if the transitions had not been begun: only states stay.
            for (const auto& made : m_states)
                made->deleteTransitions();
            return false;
        }
        copy->copyFrom(*original);
        copy->m_transitions.reserve(original->m_transitions.size());
        for (int32_t t = 0; t < original->transitionCount(); ++t)
            if (copiedTargetIndex(*source, *original, t) >= 0)
                copy->addTransition(nullptr);
        int32_t made = 0;
        for (int32_t t = 0; t < original->transitionCount(); ++t)
            if (copiedTargetIndex(*source, *original, t) >= 0)
                copy->transition(made++)->copyFrom(*original->transition(t));
    }
    for (int32_t i = 0; i < count; ++i) {
        const State* original = source->state(i);
        int32_t made = 0;
        for (int32_t t = 0; t < original->transitionCount(); ++t) {
            const int32_t j = copiedTargetIndex(*source, *original, t);
            if (j >= 0)
                state(i)->transition(made++)->setTarget(state(j));
        }
    }
    if (source->initialState())
        m_initial = state(source->indexOfState(source->initialState()));
    restart();
    return true;
}

// --- editing ---------------------------------------------------------------------

void Machine::forgetConditions(const Condition* condition)
{
    if (isWithin(m_next_condition, condition))
        m_next_condition = nullptr;
    for (const auto& s : m_states)
        if (isWithin(s->enteringCondition(), condition))
            s->setEnteringCondition(nullptr);
}

void Machine::forgetState(const State* state)
{
    if (m_current == state)
        m_current = nullptr;
    if (m_next == state) {
        m_next = nullptr;
        m_next_condition = nullptr;
    }
    if (m_initial == state)
        m_initial = nullptr;
    for (int32_t t = 0; t < state->transitionCount(); ++t)
        forgetConditions(state->transition(t));
    for (const auto& s : m_states)
        for (int32_t t = 0; t < s->transitionCount(); ++t)
            if (s->transition(t)->targets(state))
                s->transition(t)->setTarget(nullptr);
}

bool Machine::deleteState(State* state)
{
    VORLA_CONTRACT(!isStepping());
    const int32_t i = indexOfState(state);
    if (i < 0)
        return false;
    forgetState(state);
    takeAt(m_states, i);
    return true;
}

void Machine::deleteStates()
{
    VORLA_CONTRACT(!isStepping());
    m_current = m_next = m_initial = nullptr;
    m_next_condition = nullptr;
    destroyInOrder(m_states);
}

bool Machine::moveState(int32_t from, int32_t to)
{
    return moveElement(m_states, from, to);
}

int32_t Machine::indexOfState(const State* state) const
{
    return indexOfPointer(m_states, state);
}

int32_t Machine::indexOfStateNamed(const char* name) const
{
    return indexOfNamed(m_states, name);
}

bool Machine::holds(const State* state) const
{
    return state && state->machine() == this && indexOfState(state) >= 0;
}

} // namespace TollbeckScript
