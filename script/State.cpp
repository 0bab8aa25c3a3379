/*
 * Implements the base state: default hooks that accept everything and do nothing, the transitions
 * the state owns, and the flat scan array rebuilt from them. Removing transitions makes the
 * machine forget their conditions first. Each removal or reorder then brings the scan up to date
 * from the transition list.
 */
#include "script/State.h"

#include "script/Condition.h"
#include "script/Machine.h"
#include "script/OwnedList.h"
#include "foundation/TypeTag.h"

namespace TollbeckScript {

State::State(const char* name, Machine* owner)
    : m_name(name ? name : ""), m_machine(owner), m_context(owner ? owner->context() : nullptr)
{
}

State::~State()
{
    destroyInOrder(m_transitions);
}

DEFINE_TYPE_TAG(State, Scriptable, "State")

bool State::copyFrom(const State&)
{
    return true;
}

bool State::canEnter(State*, Condition*)
{
    return true;
}

void State::enter(State*, Condition*) {}

void State::leave(State*, Condition*) {}

void State::step() {}

bool State::isFinished()
{
    return false;
}

void* State::query(int32_t key, int32_t depth)
{
    // Walks back one link per call. With depth 2, the entering condition is asked with depth 1. A
    // depth of 0, or no entering condition, answers null.
    if (m_entering_condition && depth > 0)
        return m_entering_condition->query(key, depth - 1);
    return nullptr;
}

State::ScanEntry* State::ScanList::reset(size_t count, bool armsNothing)
{
    m_arms_nothing = armsNothing;
    // Up to kInline entries live inside the state, and any heap block is freed. A larger count
    // reuses the heap block when it is big enough, so shrinking from 6 to 5 entries keeps the
    // 6-entry block.
    if (count <= kInline) {
        m_heap.reset();
        m_heap_size = 0;
        m_begin = m_inline;
    } else {
        if (count > m_heap_size) {
            m_heap.reset(new ScanEntry[count]);
            m_heap_size = count;
        }
        m_begin = m_heap.get();
    }
    m_end = m_begin + count;
    return m_begin;
}

void State::rebuildScan()
{
    // Works in two passes. The first sizes the list and ANDs armsNothing over every condition; the
    // second fills it. Two transitions with 3 and 2 conditions give 5 entries, one more than
    // kInline, so the entries go to the heap.
    size_t count = 0;
    bool armsNothing = true;
    for (const auto& t : m_transitions) {
        count += static_cast<size_t>(t->conditionCount());
        for (int32_t c = 0; c < t->conditionCount(); ++c)
            armsNothing = armsNothing && t->condition(c)->armsNothing();
    }
    ScanEntry* entry = m_scan.reset(count, armsNothing);
    for (const auto& t : m_transitions)
        for (int32_t c = 0; c < t->conditionCount(); ++c)
            *entry++ = ScanEntry{t->condition(c), t->condition(c)->testFunction(), t->target()};
}

Transition* State::addTransition(State* target)
{
    // A null target skips both checks, so several transitions without a target may coexist.
    if (target && (target->machine() != m_machine || indexOfTransitionTo(target) >= 0))
        return nullptr;
    m_transitions.push_back(std::make_unique<Transition>(this, target));
    return m_transitions.back().get();
}

bool State::deleteTransition(Transition* transition)
{
    const int32_t i = indexOfTransition(transition);
    if (i < 0)
        return false;
    if (m_machine)
        m_machine->forgetConditions(transition);
    takeAt(m_transitions, i);
    rebuildScan();
    return true;
}

void State::deleteTransitions()
{
    if (m_machine)
        for (const auto& t : m_transitions)
            m_machine->forgetConditions(t.get());
    // The scan is emptied before the transitions are destroyed, so it keeps no pointers to their
    // conditions.
    m_scan.reset(0, true);
    destroyInOrder(m_transitions);
}

bool State::moveTransition(int32_t from, int32_t to)
{
    if (!moveElement(m_transitions, from, to))
        return false;
    rebuildScan();
    return true;
}

int32_t State::indexOfTransition(const Transition* transition) const
{
    return indexOfPointer(m_transitions, transition);
}

int32_t State::indexOfTransitionTo(const State* target) const
{
    if (!target)
        return -1;
    for (size_t i = 0; i < m_transitions.size(); ++i)
        if (m_transitions[i]->targets(target))
            return static_cast<int32_t>(i);
    return -1;
}

void setConditionsActive(State* state, bool on)
{
    for (int32_t i = 0; i < state->transitionCount(); ++i)
        state->transition(i)->activate(on);
}

void registerAutomatonTypeTags()
{
    State::staticTypeTag();
    Condition::staticTypeTag();
    Machine::staticTypeTag();
    Conditions::staticTypeTag();
    Transition::staticTypeTag();
}

} // namespace TollbeckScript
