/*
 * Binds the machine runtime (machines, states, transitions, condition groups) to the data tree.
 * Each prototype's create makes the runtime object from the parent item's object and attaches it
 * to the item. destroy detaches that object and deletes it through its owner. moveItem refuses a
 * new parent, except that a machine item not nested in a machine may move to a parent that is not
 * a machine item. A move within the same parent is mirrored in the runtime's own order, at the
 * index rankAfterMove derives from the sibling items. Condition prototypes on offer come from the
 * machine descriptor's list, filtered by factory and by the prototype registry.
 */
#include "script/AutomatonProto.h"

#include "foundation/XLog2.h"
#include "script/Condition.h"
#include "script/Machine.h"
#include "script/State.h"

namespace TollbeckScript {

namespace {

// Item flags of the machine classes' state and machine prototypes.
constexpr uint32_t STATE_ITEM_FLAGS = 0x9d;
// Flags a condition item and a transition item take when created.
constexpr uint32_t CONDITION_ITEM_FLAGS = 0x15;
constexpr uint32_t TRANSITION_ITEM_FLAGS = 0x1f;

// Null for a null item or an object of another type.
template <class T> T* objectOf(const Item* item)
{
    return item ? tagCast<T>(item->object()) : nullptr;
}

// The runtime index that `moved` takes when the tree puts it at child
// `index` of its parent: the number of `siblings` (the same kind of child,
// in the children's order) that will stand before it and have an object.
// The tree appends when the index is out of range once the item is out.
int32_t rankAfterMove(const Item& moved, int32_t index, const std::vector<Item*>& siblings)
{
    // Assumes `moved` has a parent.
    const Item& parent = *moved.parent();
    const int32_t from = parent.indexOfChild(&moved);
    const int32_t remaining = parent.childCount() - 1;
    // Example: children [S0, S1, T, S2], S0 moved to 3: remaining is 3, so place is 3, an append.
    // S1 at 1 counts; S2 at 3 becomes 2 and counts; rank 2, the last state. An index of -1 also
    // appends.
    const int32_t place = index >= 0 && index < remaining ? index : remaining;
    int32_t rank = 0;
    for (Item* sibling : siblings) {
        // Siblings without an object have no runtime entry, so they take no place in the runtime
        // order.
        if (sibling == &moved || !sibling->object())
            continue;
        int32_t position = parent.indexOfChild(sibling);
        // Positions past the moved item shift down by one once it is out.
        if (position > from)
            --position;
        if (position < place)
            ++rank;
    }
    return rank;
}

std::vector<Item*> childrenOf(const Item& parent)
{
    std::vector<Item*> children;
    for (int32_t i = 0; i < parent.childCount(); ++i)
        children.push_back(parent.child(i));
    return children;
}

// Moves the state of a state or nested machine item within its machine to
// match the item's new place among its parent's state items.
bool moveStateItem(Item& item, int32_t index)
{
    auto* state = objectOf<State>(&item);
    Machine* machine = state ? state->machine() : nullptr;
    auto* owner = tagCast<AutomatonItem>(item.parent());
    // With nothing to mirror, the tree move is allowed.
    if (!machine || !owner)
        return true;
    return machine->moveState(machine->indexOfState(state), rankAfterMove(item, index, owner->stateItems()));
}

// The condition prototypes that may be added under a transition or group
// item: those of the machine's list that have a factory here and a
// registered prototype, in the list's order.
void offerConditionPrototypes(const Item& item, std::vector<Prototype*>& out)
{
    auto* group = objectOf<Conditions>(&item);
    Machine* machine = group ? group->machine() : nullptr;
    const MachineDescriptor* descriptor = machine ? machine->descriptor() : nullptr;
    if (!descriptor || !descriptor->conditions)
        return;
    // The list ends with a null name.
    for (const char* const* name = descriptor->conditions; *name; ++name) {
        if (!machine->conditionFactory(group, *name))
            continue;
        if (Prototype* prototype = Prototype::find(*name))
            out.push_back(prototype);
    }
}

} // namespace

// --- Conditions ---------------------------------------------------------------

ConditionProto::ConditionProto(const char* name, Prototype* parent) : Prototype(name, parent, 0)
{
    setItemFlags(0x1f);
}

ConditionProto& ConditionProto::machineCondition()
{
    static ConditionProto prototype("MachineCondition", nullptr);
    return prototype;
}

const char* ConditionProto::editorIcon(const Item*) const
{
    return ":condition";
}

bool ConditionProto::create(Item& item)
{
    // Set before the parent is checked, so a failed item carries them too.
    item.setFlags(CONDITION_ITEM_FLAGS);
    auto* group = objectOf<Conditions>(item.parent());
    if (!group) {
        globalLog().log(LogLevel::Trace, "Condition::Proto::create padre de '%s' no es Conditions", name());
        return false;
    }
    // The prototype's own name picks the condition type.
    if (Condition* condition = group->createCondition(name())) {
        item.attachObject(condition);
        return true;
    }
    Machine* machine = group->machine();
    globalLog().log(LogLevel::Trace, "Condition::Proto::create, '%s' no válido en '%s'", name(),
                    machine ? machine->name() : "");
    return false;
}

void ConditionProto::destroy(Item& item)
{
    // Detached first, so the item no longer refers to the condition once its group deletes it.
    auto* condition = tagCast<Condition>(item.detachObjects());
    if (Conditions* group = condition ? condition->parentGroup() : nullptr)
        group->deleteCondition(condition);
}

bool ConditionProto::moveItem(Item& item, Item* newParent, int32_t index)
{
    // Conditions only reorder within their parent.
    if (newParent != item.parent())
        return false;
    auto* condition = objectOf<Condition>(&item);
    Conditions* group = condition ? condition->parentGroup() : nullptr;
    if (!group || !newParent)
        return true;
    // Every child counts as a sibling, so conditions rank among all children that have objects.
    return group->moveCondition(group->indexOfCondition(condition), rankAfterMove(item, index, childrenOf(*newParent)));
}

ConditionsProto::ConditionsProto(const char* name) : ConditionProto(name, &machineCondition())
{
    // Added to the flags set by ConditionProto's constructor.
    addItemFlags(0x0f);
}

ConditionsProto& ConditionsProto::machineConditions()
{
    static ConditionsProto prototype("MachineConditions");
    return prototype;
}

void ConditionsProto::childPrototypes(const Item& item, std::vector<Prototype*>& out)
{
    offerConditionPrototypes(item, out);
}

// --- Transitions ---------------------------------------------------------------

TransitionProto::TransitionProto() : TransitionItem::Proto("MachineTransition", &TransitionItem::Proto::builtin()) {}

TransitionProto& TransitionProto::machineTransition()
{
    static TransitionProto prototype;
    return prototype;
}

bool TransitionProto::create(Item& item)
{
    // Without a state on the parent the item stays without a transition;
    // its condition items are then refused.
    if (auto* source = objectOf<State>(item.parent())) {
        // No target yet; afterLoad sets it from the item's target.
        if (Transition* transition = source->addTransition(nullptr))
            item.attachObject(transition);
        // Flags are set only when the parent has a state.
        item.setFlags(TRANSITION_ITEM_FLAGS);
    }
    return true;
}

void TransitionProto::afterLoad(Item& item)
{
    auto* transitionItem = tagCast<TransitionItem>(&item);
    auto* transition = objectOf<Transition>(&item);
    if (transitionItem && transition && transitionItem->targetItem())
        transition->setTarget(objectOf<State>(transitionItem->targetItem()));
}

void TransitionProto::destroy(Item& item)
{
    if (auto* transition = tagCast<Transition>(item.detachObjects()))
        transition->source()->deleteTransition(transition);
}

bool TransitionProto::moveItem(Item& item, Item* newParent, int32_t index)
{
    if (newParent != item.parent())
        return false;
    auto* transition = objectOf<Transition>(&item);
    auto* owner = tagCast<StateItem>(newParent);
    if (!transition || !owner)
        return true;
    State* source = transition->source();
    // Ranks only among the state's transition items, matching the runtime's list of transitions.
    return source->moveTransition(source->indexOfTransition(transition),
                                  rankAfterMove(item, index, owner->transitionItems()));
}

void TransitionProto::childPrototypes(const Item& item, std::vector<Prototype*>& out)
{
    offerConditionPrototypes(item, out);
}

// --- States ----------------------------------------------------------------------

StateProto::StateProto(const char* name) : StateItem::Proto(name, &StateItem::Proto::builtin(), 0)
{
    setItemFlags(STATE_ITEM_FLAGS);
}

bool StateProto::create(Item& item)
{
    // A state item's runtime state is made by the parent's machine, named after this prototype.
    auto* machine = objectOf<Machine>(item.parent());
    if (!machine) {
        globalLog().log(LogLevel::Trace, "State::Proto::create padre de '%s' no es Machine", name());
        return false;
    }
    State* state = machine->createState(name());
    if (!state) {
        globalLog().log(LogLevel::Trace, "State::Proto::create, '%s' no válido en '%s'", name(), machine->name());
        return false;
    }
    item.attachObject(state);
    return true;
}

void StateProto::destroy(Item& item)
{
    // Detached first, then deleted through its machine; a state without a machine is only
    // detached.
    auto* state = tagCast<State>(item.detachObjects());
    if (Machine* machine = state ? state->machine() : nullptr)
        machine->deleteState(state);
}

bool StateProto::moveItem(Item& item, Item* newParent, int32_t index)
{
    if (newParent != item.parent())
        return false;
    return moveStateItem(item, index);
}

Prototype* StateProto::transitionPrototype(Item&)
{
    return &TransitionProto::machineTransition();
}

// --- Machines --------------------------------------------------------------------

MachineProto::MachineProto(const char* name) : AutomatonItem::Proto(name, &AutomatonItem::Proto::builtin())
{
    setItemFlags(STATE_ITEM_FLAGS);
}

void MachineProto::destroy(Item& item)
{
    auto* machine = tagCast<Machine>(item.detachObjects());
    if (!machine)
        return;
    // A nested machine is a state of its owner, so the owner deletes it; a top machine is disposed
    // here.
    if (Machine* owner = machine->machine())
        owner->deleteState(machine);
    else
        disposeMachine(machine);
}

void MachineProto::disposeMachine(Machine* machine)
{
    delete machine;
}

bool MachineProto::moveItem(Item& item, Item* newParent, int32_t index)
{
    Item* parent = item.parent();
    // Cases: same parent, nested, mirrors the move; same parent, top-level, allowed. A new machine
    // parent is refused. A new non-machine parent is allowed only for an item not nested in a
    // machine.
    const bool nested = parent && parent->prototype().isAutomatonPrototype();
    if (newParent == parent)
        return nested ? moveStateItem(item, index) : true;
    if (newParent && newParent->prototype().isAutomatonPrototype())
        return false;
    return !nested;
}

Prototype* MachineProto::transitionPrototype(Item&)
{
    return &TransitionProto::machineTransition();
}

} // namespace TollbeckScript
