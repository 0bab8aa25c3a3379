#pragma once
// Items that describe machines in the data tree: a machine item holds state
// items (and nested machine items), a state item holds transition items that
// lead to a target state. They keep typed lists of those children, the
// diagram geometry an editor draws, and the transition's target.

#include <cstdint>
#include <vector>

#include "foundation/TypeTag.h"
#include "script/Item.h"
#include "script/Prototype.h"

namespace TollbeckScript {

class AttributeController;
class ReferenceController;

// Gives the state and transition items the point controller they share for
// "GE_POS", "GE_SRC" and "GE_DST" (two floats at the entry's context, text
// "x,y"), which binds through a template of the layer above: the binding
// library's `bindScriptItems` hands it over at start-up. Not owned; it lives
// until exit. Items made before it is given carry no diagram points.
void setEditorPointController(AttributeController& controller);
// The controller of "GE_TARGET": one counted reference to an item whose
// prototype is or derives from "State", stored at the entry's context.
ReferenceController& stateTargetController();

// A state of a machine in the data tree. Its transition children come first
// among its children, in the order the machine scans them. The lists hold
// plain pointers; the children belong to the tree.
class StateItem : public Item {
public:
    class Proto;

    DECLARE_TYPE_TAG();

    // Place in the diagram, two floats; (0, 0) when created.
    const float* position() const { return m_position; }
    float* position() { return m_position; }

    int32_t transitionItemCount() const { return static_cast<int32_t>(m_transitions.size()); }
    // Transition child i in list order, or null when out of range.
    Item* transitionItem(int32_t i) const;
    // The transition children, in the children's order.
    const std::vector<Item*>& transitionItems() const { return m_transitions; }

    // Creates a transition item under this one towards `target` (retained as
    // its target) through the prototype's transition prototype; null when the
    // prototype has none or the item cannot be made.
    Item* addTransitionTo(Item* target);

    // A transition child goes in right after the last transition child (at
    // first, the front); any other child is appended.
    void addChild(Item* child) override;
    void removeChild(Item* child) override;
    // A transition child also takes its rank among the transition children
    // in the list, so the list keeps the children's order.
    void insertChild(Item* child, int32_t index) override;

protected:
    StateItem(Proto& prototype, const char* name);
    ~StateItem() override;

private:
    void addEditorAttributes();

    float m_position[2] = {0.0f, 0.0f};
    std::vector<Item*> m_transitions;
};

// A transition in the data tree: the diagram's two end points and the target
// state item, which it holds as a counted reference.
class TransitionItem : public Item {
public:
    class Proto;

    DECLARE_TYPE_TAG();

    // Diagram end points, two floats each; (1, 1) when created.
    const float* sourcePoint() const { return m_source_point; }
    const float* destinationPoint() const { return m_destination_point; }
    // The target state item, or null. Not the caller's reference.
    Item* targetItem() const { return m_target; }

protected:
    TransitionItem(Proto& prototype, const char* name);
    ~TransitionItem() override;

private:
    friend class StateItem;
    void addEditorAttributes();

    float m_source_point[2] = {1.0f, 1.0f};
    float m_destination_point[2] = {1.0f, 1.0f};
    Item* m_target = nullptr;
};

// A machine in the data tree; also a state of its parent machine. Its own
// transition children come first, then its states.
class AutomatonItem : public StateItem {
public:
    class Proto;

    DECLARE_TYPE_TAG();

    int32_t stateItemCount() const { return static_cast<int32_t>(m_states.size()); }
    // State child i (state or nested machine item) in list order, or null.
    Item* stateItem(int32_t i) const;
    // The state children, in the children's order.
    const std::vector<Item*>& stateItems() const { return m_states; }

    void addChild(Item* child) override;
    void removeChild(Item* child) override;
    void insertChild(Item* child, int32_t index) override;

protected:
    AutomatonItem(Proto& prototype, const char* name);
    ~AutomatonItem() override;

private:
    std::vector<Item*> m_states;
};

// The class of state items: the built-in "State" and, through the machine
// classes' state prototypes, every state type. A state item is made only as
// a root or under a machine item.
class StateItem::Proto : public Prototype {
public:
    // Hidden (class flag 1).
    Proto(const char* name, Prototype* parent);
    // The built-in "State" prototype; lives until exit.
    static Proto& builtin();

    Item* newItem(Item* parent, const char* name, Scriptable* object) override;
    bool isStatePrototype() const override;
    const char* editorIcon(const Item* item) const override;

    // The prototype of transitions made under `item`; null here.
    virtual Prototype* transitionPrototype(Item& item);
    // False when a transition of `stateItem` already leads to `target`.
    virtual bool canAddTransitionTo(StateItem& stateItem, Item* target);

protected:
    Proto(const char* name, Prototype* parent, uint32_t classFlags);
    // Makes, links and equips an item built by this class's newItem.
    Item* finishStateItem(StateItem* fresh, Item* parent, Scriptable* object);
};

// The class of transition items: the built-in "Transition" and the machines'
// "MachineTransition". A transition item is made only as a root or under a
// state item.
class TransitionItem::Proto : public Prototype {
public:
    // Hidden (class flag 1).
    Proto(const char* name, Prototype* parent);
    // The built-in "Transition" prototype; lives until exit.
    static Proto& builtin();

    Item* newItem(Item* parent, const char* name, Scriptable* object) override;
    bool isTransitionPrototype() const override;
    const char* editorIcon(const Item* item) const override;
};

// The class of machine items: the built-in "Automaton" and every machine
// class's prototype. A machine item may be made under any parent.
class AutomatonItem::Proto : public StateItem::Proto {
public:
    // Hidden (class flag 1).
    Proto(const char* name, Prototype* parent);
    // The built-in "Automaton" prototype (parent "State"); lives until exit.
    static Proto& builtin();

    Item* newItem(Item* parent, const char* name, Scriptable* object) override;
    bool isAutomatonPrototype() const override;
    const char* editorIcon(const Item* item) const override;

    // The state prototypes an editor offers under `item`; none here.
    virtual void statePrototypes(const Item& item, std::vector<Prototype*>& out);
};

// Registers "Automaton", "State" and "Transition", in that order; part of
// registerBuiltinPrototypes.
void registerAutomatonItemPrototypes();

} // namespace TollbeckScript
