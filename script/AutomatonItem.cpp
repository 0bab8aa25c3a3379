/*
 * Implements the state, transition and machine items of the data tree and their three built-in
 * prototypes. Each item keeps a typed list of children (transitions in a state, states in a
 * machine) in step with the tree by overriding addChild, removeChild and insertChild. Each
 * prototype's newItem checks the parent's kind, builds the item and hands it to adoptNewItem with
 * a callback that adds the diagram attributes. The point controller is shared state given once by
 * setEditorPointController; items made before it is given carry no diagram points. addTransitionTo
 * goes through the prototype's transition prototype, binds the target, then runs afterLoad and
 * reports the item as loaded.
 */
#include "script/AutomatonItem.h"

#include <algorithm>

#include "script/ReferenceController.h"
#include "script/Scriptable.h"
#include "foundation/TypeTag.h"

namespace TollbeckScript {

namespace {

// Editor hints of the diagram attributes; neither declared per instance nor
// kept out of the saved text.
constexpr uint32_t EDITOR_ATTRIBUTE_FLAGS = 0x3;

// A negative index fails the first test before the cast, so it never turns into a huge unsigned
// index.
Item* entryAt(const std::vector<Item*>& list, int32_t i)
{
    return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)] : nullptr;
}

// Removes only the first occurrence; an item not in the list leaves it unchanged.
void eraseFirst(std::vector<Item*>& list, Item* item)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
}

// Puts `child` into `list` after every entry that stands before it among the
// parent's children, so the list keeps the children's order.
void insertByRank(const Item& parent, std::vector<Item*>& list, Item* child)
{
    // The child must already be in the parent's children, so callers insert into the tree first.
    // Example: children [T0, X, T1, T2] and list [T0, T2]; T1 is at position 2, only T0 stands
    // before it, so rank 1 gives [T0, T1, T2].
    const int32_t position = parent.indexOfChild(child);
    auto rank = std::count_if(list.begin(), list.end(),
                              [&](Item* entry) { return parent.indexOfChild(entry) < position; });
    list.insert(list.begin() + rank, child);
}

bool isTransitionChild(const Item* child)
{
    return child->prototype().isTransitionPrototype();
}

bool isStateChild(const Item* child)
{
    return child->prototype().isStatePrototype();
}

// Given by the layer above; see setEditorPointController.
AttributeController*& pointController()
{
    // Null until the layer above sets it, so every reader must test it.
    static AttributeController* controller = nullptr;
    return controller;
}

} // namespace

void setEditorPointController(AttributeController& controller)
{
    pointController() = &controller;
}

ReferenceController& stateTargetController()
{
    static ReferenceController controller("State");
    return controller;
}

// --- StateItem ---------------------------------------------------------------

StateItem::StateItem(Proto& prototype, const char* name) : Item(prototype, name) {}

StateItem::~StateItem() = default;

DEFINE_TYPE_TAG(StateItem, Item, "StateItem")

void StateItem::addEditorAttributes()
{
    // The context is the position array itself, so the controller reads and writes the two floats
    // in place.
    if (AttributeController* point = pointController())
        addAttribute("GE_POS", point, EDITOR_ATTRIBUTE_FLAGS, m_position);
}

Item* StateItem::transitionItem(int32_t i) const
{
    return entryAt(m_transitions, i);
}

void StateItem::addChild(Item* child)
{
    // Example: children [T0, S] and transitions [T0]; a new T1 goes in at 1, giving [T0, T1, S].
    if (isTransitionChild(child)) {
        // Right after the last transition child: at the front of the
        // children unless an editor moved a transition behind other children.
        int32_t after = m_transitions.empty() ? 0 : indexOfChild(m_transitions.back()) + 1;
        // The qualified call skips this class's insertChild and any subclass's, which would also
        // rank the child into the list and leave it there twice after the push_back below.
        Item::insertChild(child, after);
        m_transitions.push_back(child);
    } else {
        Item::addChild(child);
    }
}

void StateItem::removeChild(Item* child)
{
    // The list entry goes first, then the tree's child.
    if (isTransitionChild(child))
        eraseFirst(m_transitions, child);
    Item::removeChild(child);
}

void StateItem::insertChild(Item* child, int32_t index)
{
    // The tree insert comes first so insertByRank sees the child at its new place.
    Item::insertChild(child, index);
    if (isTransitionChild(child))
        insertByRank(*this, m_transitions, child);
}

Item* StateItem::addTransitionTo(Item* target)
{
    // The constructor takes a StateItem::Proto, so the prototype is of that class.
    Prototype* transitionPrototype = static_cast<Proto&>(prototype()).transitionPrototype(*this);
    if (!transitionPrototype)
        return nullptr;
    // The new item's parent is this state, so a transition prototype that checks for a state
    // parent accepts it.
    Item* made = transitionPrototype->newItem(this, nullptr, nullptr);
    if (!made)
        return nullptr;
    // The target goes through the reference controller so it is held as a counted reference; an
    // item of another class gets no target.
    if (auto* transition = tagCast<TransitionItem>(made))
        stateTargetController().assign(transition, &transition->m_target, target);
    // afterLoad runs only once the target is set, so a runtime transition can take the target's
    // state.
    made->prototype().afterLoad(*made);
    notifyItemChange(ITEM_EVENT_LOADED, made, -1);
    return made;
}

// --- TransitionItem ----------------------------------------------------------

TransitionItem::TransitionItem(Proto& prototype, const char* name) : Item(prototype, name) {}

TransitionItem::~TransitionItem() = default;

DEFINE_TYPE_TAG(TransitionItem, Item, "TransitionItem")

void TransitionItem::addEditorAttributes()
{
    // One allocation instead of a regrowth per entry: every transition made
    // or loaded comes here.
    reserveAttributes(3);
    // Without a point controller only GE_TARGET is added.
    if (AttributeController* point = pointController()) {
        addAttribute("GE_SRC", point, EDITOR_ATTRIBUTE_FLAGS, m_source_point);
        addAttribute("GE_DST", point, EDITOR_ATTRIBUTE_FLAGS, m_destination_point);
    }
    // Added even without a point controller, so every transition can hold a target.
    addAttribute("GE_TARGET", &stateTargetController(), EDITOR_ATTRIBUTE_FLAGS, &m_target);
}

// --- AutomatonItem -----------------------------------------------------------

AutomatonItem::AutomatonItem(Proto& prototype, const char* name) : StateItem(prototype, name) {}

AutomatonItem::~AutomatonItem() = default;

DEFINE_TYPE_TAG(AutomatonItem, StateItem, "AutomatonItem")

Item* AutomatonItem::stateItem(int32_t i) const
{
    return entryAt(m_states, i);
}

void AutomatonItem::addChild(Item* child)
{
    // The base places the child first, so a transition child still goes to the front.
    StateItem::addChild(child);
    if (!isStateChild(child))
        return;
    // A loading machine made room for all its children at once: the state
    // list takes as much with its first state, not a regrowth per state.
    if (m_states.empty())
        m_states.reserve(childCapacity());
    m_states.push_back(child);
}

void AutomatonItem::removeChild(Item* child)
{
    // Same order as the base: the list entry goes, then the tree's child.
    if (isStateChild(child))
        eraseFirst(m_states, child);
    StateItem::removeChild(child);
}

void AutomatonItem::insertChild(Item* child, int32_t index)
{
    // The tree insert, and a transition's ranking, happen before the state is ranked.
    StateItem::insertChild(child, index);
    if (isStateChild(child))
        insertByRank(*this, m_states, child);
}

// --- Prototypes --------------------------------------------------------------

StateItem::Proto::Proto(const char* name, Prototype* parent) : Proto(name, parent, PROTO_HIDDEN) {}

StateItem::Proto::Proto(const char* name, Prototype* parent, uint32_t classFlags)
    : Prototype(name, parent, classFlags)
{
}

StateItem::Proto& StateItem::Proto::builtin()
{
    static Proto prototype("State", nullptr);
    return prototype;
}

Item* StateItem::Proto::newItem(Item* parent, const char* name, Scriptable* object)
{
    // A null parent makes a root state; any other parent must be a machine item.
    if (parent && !parent->prototype().isAutomatonPrototype())
        return nullptr;
    return finishStateItem(new StateItem(*this, name), parent, object);
}

// Shared by state and machine items, so both get GE_POS.
Item* StateItem::Proto::finishStateItem(StateItem* fresh, Item* parent, Scriptable* object)
{
    return adoptNewItem(fresh, parent, object,
                        [](Item& item) { static_cast<StateItem&>(item).addEditorAttributes(); });
}

bool StateItem::Proto::isStatePrototype() const
{
    return true;
}

const char* StateItem::Proto::editorIcon(const Item*) const
{
    return ":idea";
}

Prototype* StateItem::Proto::transitionPrototype(Item&)
{
    // With none, addTransitionTo on a built-in state returns null.
    return nullptr;
}

bool StateItem::Proto::canAddTransitionTo(StateItem& stateItem, Item* target)
{
    // Linear scan of the transitions; a null target also matches a transition that has no target.
    for (int32_t i = 0; i < stateItem.transitionItemCount(); ++i) {
        auto* transition = tagCast<TransitionItem>(stateItem.transitionItem(i));
        if (transition && transition->targetItem() == target)
            return false;
    }
    return true;
}

TransitionItem::Proto::Proto(const char* name, Prototype* parent) : Prototype(name, parent, PROTO_HIDDEN) {}

TransitionItem::Proto& TransitionItem::Proto::builtin()
{
    static Proto prototype("Transition", nullptr);
    return prototype;
}

Item* TransitionItem::Proto::newItem(Item* parent, const char* name, Scriptable* object)
{
    if (parent && !parent->prototype().isStatePrototype())
        return nullptr;
    return adoptNewItem(new TransitionItem(*this, name), parent, object,
                        [](Item& item) { static_cast<TransitionItem&>(item).addEditorAttributes(); });
}

bool TransitionItem::Proto::isTransitionPrototype() const
{
    return true;
}

const char* TransitionItem::Proto::editorIcon(const Item*) const
{
    return ":connect";
}

AutomatonItem::Proto::Proto(const char* name, Prototype* parent) : StateItem::Proto(name, parent, PROTO_HIDDEN) {}

AutomatonItem::Proto& AutomatonItem::Proto::builtin()
{
    // Its parent is the built-in "State", which the call builds first if it does not exist yet.
    static Proto prototype("Automaton", &StateItem::Proto::builtin());
    return prototype;
}

Item* AutomatonItem::Proto::newItem(Item* parent, const char* name, Scriptable* object)
{
    return finishStateItem(new AutomatonItem(*this, name), parent, object);
}

bool AutomatonItem::Proto::isAutomatonPrototype() const
{
    return true;
}

const char* AutomatonItem::Proto::editorIcon(const Item*) const
{
    return ":game_cam";
}

void AutomatonItem::Proto::statePrototypes(const Item&, std::vector<Prototype*>&)
{
}

void registerAutomatonItemPrototypes()
{
    // Registering "Automaton" first also builds "State" through its parent.
    Prototype::registerPrototype(AutomatonItem::Proto::builtin());
    Prototype::registerPrototype(StateItem::Proto::builtin());
    Prototype::registerPrototype(TransitionItem::Proto::builtin());
}

} // namespace TollbeckScript
