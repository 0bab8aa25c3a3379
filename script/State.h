#pragma once
// A state of a machine. Every behaviour (actors, widgets, screens) is built
// from states, conditions and transitions; a Machine is itself a State, so
// machines nest.
//
// Re-entrancy rule: the callbacks that a machine step makes (canEnter, enter,
// leave, step, test, activate, arm, query) must not destroy the machine that
// is stepping, nor edit its states, transitions or conditions. A state or
// condition that wants its machine gone asks the machine's owner, which
// deletes it once the step has returned. As a safety net, a step whose
// state callback (canEnter, enter, leave, step) or whose direct condition
// test destroyed the machine returns without touching it again; the object
// whose callback did it must not touch itself afterwards either.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/TypeTag.h"
#include "script/OwnedList.h"
#include "script/Scriptable.h"

namespace G2 {
class Widget;
}

namespace TollbeckScript {

class Condition;
class Machine;
class Transition;
class StateProto;

class State : public Scriptable {
public:
    // Its prototype in the data tree.
    using Proto = StateProto;

    // name is a static text (a factory's type name), kept, not copied.
    // The context object is taken from the owning machine (null without one).
    State(const char* name, Machine* owner);
    // Destroys the transitions in order; never calls leave.
    ~State() override;

    DECLARE_TYPE_TAG();
    const char* name() const override { return m_name; }

    // Copies the settings of another state of the same class. Base: true.
    virtual bool copyFrom(const State& other);
    // Asked of a transition's target during the scan, while `from` is still
    // current and before anything is left or entered. Action states act here
    // and answer false so that the scan goes on. Base: true.
    virtual bool canEnter(State* from, Condition* condition);
    // The state becomes current; `from` is null on a machine's first entry.
    virtual void enter(State* from, Condition* condition);
    // The state stops being current.
    virtual void leave(State* to, Condition* condition);
    // One frame while current.
    virtual void step();
    virtual bool isFinished();
    // Keyed lookup backwards along the path by which the state was reached:
    // the base asks its entering condition with depth - 1 while depth > 0.
    // The value's type is agreed by key between asker and answerer.
    virtual void* query(int32_t key, int32_t depth);

    // The machine that holds this state; null for a top-level machine.
    Machine* machine() const { return m_machine; }
    // The object the machine drives (actor, widget), or null. Not owned.
    Scriptable* context() const { return m_context; }
    // The context object seen as a widget, or null. Defined by the user
    // interface library, where the widget class lives.
    G2::Widget* widget() const;
    // The condition through which this state was last accepted; kept after
    // the state is left. Not owned.
    Condition* enteringCondition() const { return m_entering_condition; }
    void setEnteringCondition(Condition* condition) { m_entering_condition = condition; }

    // Appends a transition towards `target` (null allowed: set it later).
    // Null when the state already leads to that target, or when the target
    // belongs to another machine.
    Transition* addTransition(State* target);
    // Removes and destroys the transition; false when it is not here.
    bool deleteTransition(Transition* transition);
    void deleteTransitions();
    // Moves transition `from` to index `to` (clamped); false when from is out
    // of range or nothing would move.
    bool moveTransition(int32_t from, int32_t to);
    int32_t transitionCount() const { return static_cast<int32_t>(m_transitions.size()); }
    // Transition i in scan order, or null when out of range.
    Transition* transition(int32_t i) const { return elementAt(m_transitions, i); }
    int32_t indexOfTransition(const Transition* transition) const;
    // -1 also for a null target, which is never counted as present.
    int32_t indexOfTransitionTo(const State* target) const;

protected:
    void setName(const char* name) { m_name = name; }
    void setContext(Scriptable* context) { m_context = context; }

private:
    friend class Conditions;
    friend class Machine;
    friend class Transition;

    // One child of one of the transitions, with its test function
    // (Condition::testFunction) and the transition's target (null: the step
    // does not test it, but arms and disarms it). The transition is the
    // condition's own.
    struct ScanEntry {
        Condition* condition;
        bool (*test)(Condition*);
        State* target;
    };

    // The entries of the state's scan: a few inside the state itself, so a
    // step reaches them without another pointer to chase; more on the heap.
    class ScanList {
    public:
        static constexpr size_t kInline = 4;

        ScanList() = default;
        ScanList(const ScanList&) = delete;
        ScanList& operator=(const ScanList&) = delete;

        const ScanEntry* begin() const { return m_begin; }
        const ScanEntry* end() const { return m_end; }
        // True when no entry's condition arms anything
        // (Condition::armsNothing), so that a switch need not walk the list.
        bool armsNothing() const { return m_arms_nothing; }
        // Asks for the lines of the entries kept inside the state, whose
        // address needs no load, so that they do not wait for begin().
        void prefetchInline() const
        {
            const char* const first = reinterpret_cast<const char*>(m_inline);
            for (size_t at = 0; at < sizeof m_inline; at += 64)
                __builtin_prefetch(first + at);
            __builtin_prefetch(first + sizeof m_inline - 1);
        }
        // Room for exactly count entries, which the caller fills; the old
        // entries are gone. `armsNothing` describes the new entries.
        ScanEntry* reset(size_t count, bool armsNothing);

    private:
        ScanEntry* m_begin = m_inline;
        ScanEntry* m_end = m_inline;
        bool m_arms_nothing = true;
        ScanEntry m_inline[kInline];
        std::unique_ptr<ScanEntry[]> m_heap;
        size_t m_heap_size = 0;
    };

    // Lists the children of every transition in scan order. Every edit of
    // the transitions, their targets or their children calls it, so that a
    // step and a switch walk one array and a state without conditions costs
    // an empty test.
    void rebuildScan();

    // First, beside the object's vtable pointer: what a step and a switch
    // read and write.
    Condition* m_entering_condition = nullptr;
    ScanList m_scan;
    const char* m_name;
    Machine* m_machine;
    Scriptable* m_context;
    std::vector<std::unique_ptr<Transition>> m_transitions;
};

// Calls activate(on) on every transition of the state, in order.
void setConditionsActive(State* state, bool on);

// Registers the tags "State", "Condition", "Machine", "Conditions" and
// "Transition", in that order.
void registerAutomatonTypeTags();

} // namespace TollbeckScript
