/*
 * Implements conditions, condition groups and transitions. A condition copies its machine, context
 * and transition from its parent group when it is built, so every child in a group points at the
 * same transition. A transition is the top group and points at itself. Groups own their children,
 * create them through the machine's condition factories, and ask the source state to rebuild its
 * scan after any change to a transition's own children. Removal runs in one order: the machine
 * forgets the condition, it leaves the list, and then it is deactivated and destroyed.
 */
#include "script/Condition.h"

#include "script/Machine.h"
#include "script/OwnedList.h"
#include "script/State.h"
#include "foundation/TypeTag.h"

namespace TollbeckScript {

// --- Condition -------------------------------------------------------------

Condition::Condition(const char* name, Conditions* parent)
    : m_name(name ? name : ""),
      m_machine(parent ? parent->machine() : nullptr),
      m_context(parent ? parent->context() : nullptr),
      m_transition(parent ? parent->transition() : nullptr),
      m_parent(parent)
{
}

// Used by transitions. There is no parent group, and Transition's constructor sets the transition
// afterwards.
Condition::Condition(const char* name, Machine* machine, Scriptable* context)
    : m_name(name ? name : ""), m_machine(machine), m_context(context), m_transition(nullptr), m_parent(nullptr)
{
}

Condition::~Condition() = default;

DEFINE_TYPE_TAG(Condition, Scriptable, "Condition")

bool Condition::copyFrom(const Condition&)
{
    return true;
}

void Condition::activate(bool) {}

void Condition::arm(State*, State*)
{
    activate(true);
}

bool Condition::test()
{
    return false;
}

void* Condition::query(int32_t key, int32_t depth)
{
    // A condition without a transition answers null.
    State* source = m_transition ? m_transition->source() : nullptr;
    return source ? source->query(key, depth) : nullptr;
}

// --- Conditions ------------------------------------------------------------

Conditions::Conditions(const char* name, Conditions* parent) : Condition(name, parent) {}

Conditions::Conditions(const char* name, Machine* machine, Scriptable* context)
    : Condition(name, machine, context)
{
}

Conditions::~Conditions()
{
    destroyChildren();
}

DEFINE_TYPE_TAG(Conditions, Condition, "Conditions")

bool Conditions::copyFrom(const Condition& other)
{
    // A source of another class has nothing to copy and still counts as success.
    const Conditions* group = tagCast<Conditions>(&other);
    if (!group)
        return true;
    const int32_t count = group->conditionCount();
    // Copies are appended after the children already present. With 2 children and a source of 3,
    // up to 5 follow.
    m_children.reserve(m_children.size() + static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const Condition* child = group->condition(i);
        // Each copy is created by name in this group, so a type this machine refuses or no factory
        // makes is skipped.
        if (Condition* copy = createCondition(child->name()))
            copy->copyFrom(*child);
    }
    return true;
}

void Conditions::activate(bool on)
{
    for (const auto& child : m_children)
        child->activate(on);
}

void Conditions::arm(State* source, State* target)
{
    for (const auto& child : m_children)
        child->arm(source, target);
}

void* Conditions::query(int32_t key, int32_t depth)
{
    for (const auto& child : m_children)
        if (void* answer = child->query(key, depth))
            return answer;
    // Children are asked in order and the first non-null answer wins. The source state is asked
    // only after every child answers null.
    return Condition::query(key, depth);
}

Condition* Conditions::createCondition(const char* typeName)
{
    Machine* m = machine();
    // The machine's list of allowed names is checked before any factory is looked up.
    if (!m || !typeName || !m->allowsCondition(typeName))
        return nullptr;
    ConditionFactory* factory = m->conditionFactory(this, typeName);
    if (!factory)
        return nullptr;
    std::unique_ptr<Condition> condition = factory->create(this);
    if (!condition)
        return nullptr;
    m_children.push_back(std::move(condition));
    // The rebuild comes after the push, so the rebuilt scan already sees the new child.
    childrenChanged();
    return m_children.back().get();
}

void Conditions::childrenChanged()
{
    // Only the transition itself has transition() equal to this. Changes inside a nested group
    // leave the scan alone.
    if (transition() == this)
        transition()->source()->rebuildScan();
}

bool Conditions::deleteCondition(Condition* condition)
{
    const int32_t i = indexOfCondition(condition);
    if (i < 0)
        return false;
    // The machine forgets the condition before it leaves the list. It is deactivated only after it
    // is out of the list and the scan is rebuilt.
    if (machine())
        machine()->forgetConditions(condition);
    std::unique_ptr<Condition> doomed = takeAt(m_children, i);
    childrenChanged();
    // An armed condition may hold subscriptions; it ends them before it goes.
    doomed->activate(false);
    return true;
}

void Conditions::deleteConditions()
{
    if (Machine* m = machine())
        for (const auto& child : m_children)
            m->forgetConditions(child.get());
    destroyChildren();
}

void Conditions::destroyChildren()
{
    // The list is moved out and cleared first, so the group already reads as empty while its
    // children deactivate. The scan is rebuilt once, and only when there were children.
    std::vector<std::unique_ptr<Condition>> doomed = std::move(m_children);
    m_children.clear();
    if (!doomed.empty())
        childrenChanged();
    for (auto& child : doomed) {
        // Each child is deactivated and then destroyed before the next one, in list order.
        child->activate(false);
        child.reset();
    }
}

bool Conditions::moveCondition(int32_t from, int32_t to)
{
    // A refused move leaves the scan as it was.
    if (!moveElement(m_children, from, to))
        return false;
    childrenChanged();
    return true;
}

int32_t Conditions::indexOfCondition(const Condition* condition) const
{
    return indexOfPointer(m_children, condition);
}

int32_t Conditions::indexOfConditionNamed(const char* name) const
{
    return indexOfNamed(m_children, name);
}

// --- Transition ------------------------------------------------------------

namespace {

bool sameMachine(const State* source, const State* target)
{
    // A null target always counts as the same machine.
    return !target || target->machine() == source->machine();
}

} // namespace

// A target of another machine is stored as null here, whereas setTarget refuses it and keeps the
// old target.
Transition::Transition(State* source, State* target)
    : Conditions("", source->machine(), source->context()),
      m_source(source),
      m_target(sameMachine(source, target) ? target : nullptr)
{
    // The transition becomes its own transition(), so children created in it copy this pointer.
    setTransition(this);
}

Transition::~Transition()
{
    // The children are deactivated while the transition is still whole.
    destroyChildren();
}

DEFINE_TYPE_TAG(Transition, Conditions, "Transition")

void Transition::activate(bool on)
{
    const int32_t count = conditionCount();
    for (int32_t i = 0; i < count; ++i) {
        // Entering arms each child with both states. Leaving only deactivates, so arm is never
        // reached with on false.
        if (on)
            condition(i)->arm(m_source, m_target);
        else
            condition(i)->activate(false);
    }
}

bool Transition::setTarget(State* target)
{
    if (!sameMachine(m_source, target))
        return false;
    m_target = target;
    // The source state scans its transitions, so a new target needs a rebuild.
    m_source->rebuildScan();
    return true;
}

Condition* firstTrueCondition(Transition* transition)
{
    const int32_t count = transition->conditionCount();
    for (int32_t i = 0; i < count; ++i) {
        Condition* c = transition->condition(i);
        // This calls test() virtually rather than through testFunction().
        if (c->test())
            return c;
    }
    return nullptr;
}

} // namespace TollbeckScript
