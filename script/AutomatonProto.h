#pragma once
// Prototypes that tie machine items to the runtime machines: creating an item
// creates its state, transition or condition by the prototype's name, and
// deleting or moving the item deletes or moves the object to match.

#include <cstdint>
#include <vector>

#include "script/AutomatonItem.h"

namespace TollbeckScript {

class Machine;

// Condition items: the prototype's name is the condition type created in the
// parent item's transition or group. An item whose parent holds no group, or
// whose type the machine refuses, is not created (one TRACE line says why).
class ConditionProto : public Prototype {
public:
    // Item flags 0x1f, class flags 0.
    ConditionProto(const char* name, Prototype* parent);
    // "MachineCondition": the unregistered parent of condition classes.
    static ConditionProto& machineCondition();

    const char* editorIcon(const Item* item) const override;
    bool create(Item& item) override;
    // Deletes the condition through its group.
    void destroy(Item& item) override;
    // Only within the same parent; the condition moves in its group.
    bool moveItem(Item& item, Item* newParent, int32_t index) override;
};

// Condition group items ("And", "Or", "Not" and the like): their children
// are conditions of the group.
class ConditionsProto : public ConditionProto {
public:
    // Parent "MachineCondition".
    explicit ConditionsProto(const char* name);
    // "MachineConditions": an unregistered spare instance.
    static ConditionsProto& machineConditions();

    // The registered condition prototypes the machine accepts in the group.
    void childPrototypes(const Item& item, std::vector<Prototype*>& out) override;
};

// "MachineTransition", the one transition prototype of machine items: each
// item makes a transition without target on its parent's state, and takes
// its target from "GE_TARGET" once loaded.
class TransitionProto : public TransitionItem::Proto {
public:
    TransitionProto();
    // The instance; registered by the game's type registration.
    static TransitionProto& machineTransition();

    bool create(Item& item) override;
    void afterLoad(Item& item) override;
    void destroy(Item& item) override;
    bool moveItem(Item& item, Item* newParent, int32_t index) override;
    void childPrototypes(const Item& item, std::vector<Prototype*>& out) override;
};

// Base of every state type's prototype: each item creates a state of the
// prototype's name in its parent's machine. An item whose parent holds no
// machine, or whose type the machine refuses, is not created (one TRACE line
// says why), so every state item has its state.
class StateProto : public StateItem::Proto {
public:
    // Parent "State", item flags 0x9d, class flags 0.
    explicit StateProto(const char* name);

    bool create(Item& item) override;
    // Deletes the state through its machine.
    void destroy(Item& item) override;
    // Only within the same parent; the state moves in its machine.
    bool moveItem(Item& item, Item* newParent, int32_t index) override;
    Prototype* transitionPrototype(Item& item) override;
};

// Base of every machine class's prototype, which supplies create (binding or
// creating the machine). A nested machine is deleted through its owning
// machine; a top-level one is handed to disposeMachine.
class MachineProto : public AutomatonItem::Proto {
public:
    // Parent "Automaton", item flags 0x9d, class flags 1.
    explicit MachineProto(const char* name);

    void destroy(Item& item) override;
    // Within a machine item as a state; a top-level machine may move between
    // parents that are not machine items, a nested one never leaves its
    // machine.
    bool moveItem(Item& item, Item* newParent, int32_t index) override;
    Prototype* transitionPrototype(Item& item) override;

protected:
    // A top-level machine, already detached from its item: deleted here.
    // A prototype that binds a machine it did not create keeps it.
    virtual void disposeMachine(Machine* machine);
};

} // namespace TollbeckScript
