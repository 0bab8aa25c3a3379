// Machine item trees built into live machines: states, transitions and
// conditions created by prototype name, targets bound after loading, and
// deletions and moves of items mirrored on the runtime objects.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AutomatonFixture.h"
#include "MachineFakes.h"
#include "script/BuiltinConditions.h"
#include "script/Machine.h"
#include "script/ReferenceController.h"

using namespace TollbeckScript;
using namespace AutomatonFixture;
using MachineFakes::FlagCondition;
using MachineFakes::RecState;

namespace {

// Each test starts with the automaton types registered, the fakes' call log emptied, and a ROOT
// item holding machine item "M" of the "AutoMachine" prototype, whose live Machine is kept in
// machine.
class AutomatonProtoTest : public testing::Test {
protected:
    void SetUp() override
    {
        registerAutomatonTypes();
        MachineFakes::callLog().clear();
        root = Item::defaultPrototype().newItem(nullptr, "ROOT", nullptr);
        machineItem = newMachine(root, "AutoMachine", "M");
        ASSERT_NE(nullptr, machineItem);
        machine = tagCast<Machine>(machineItem->object());
        ASSERT_NE(nullptr, machine);
    }
    void TearDown() override { root->release(); }

    // Looks a prototype up by name and builds an item with it. An unknown name or a refused item
    // gives nullptr.
    static Item* make(const char* prototype, Item* parent, const char* name)
    {
        Prototype* p = Prototype::find(prototype);
        return p ? p->newItem(parent, name, nullptr) : nullptr;
    }
    static AutomatonItem* newMachine(Item* parent, const char* prototype, const char* name)
    {
        return tagCast<AutomatonItem>(make(prototype, parent, name));
    }
    // A state item whose recording state is labelled with the item's name.
    static StateItem* newState(Item* parent, const char* name, const char* type = "Rec")
    {
        auto* item = tagCast<StateItem>(make(type, parent, name));
        if (auto* state = item ? dynamic_cast<RecState*>(item->object()) : nullptr)
            state->label = name;
        return item;
    }
    // Builds a "MachineTransition" under source. When given a target, it stores the target in
    // GE_TARGET and then runs the prototype's afterLoad, so the runtime transition is bound to the
    // target state as it is after loading.
    static Item* newTransition(Item* source, const char* name, Item* target)
    {
        Item* item = make("MachineTransition", source, name);
        auto* transition = tagCast<TransitionItem>(item);
        if (transition && target) {
            int32_t slot = transition->findAttribute("GE_TARGET");
            stateTargetController().assign(transition, transition->attributeContext(slot), target);
            transition->prototype().afterLoad(*transition);
        }
        return item;
    }
    // Returns the fake condition behind a new "Flag" item, labelled and preset to holds, or
    // nullptr if creation failed.
    static FlagCondition* newFlag(Item* parent, const char* name, bool holds = false)
    {
        Item* item = make("Flag", parent, name);
        auto* flag = item ? dynamic_cast<FlagCondition*>(item->object()) : nullptr;
        if (flag) {
            flag->label = name;
            flag->holds = holds;
        }
        return flag;
    }
    template <class T> static T* objectOf(Item* item) { return item ? tagCast<T>(item->object()) : nullptr; }

    Item* root = nullptr;
    AutomatonItem* machineItem = nullptr;
    Machine* machine = nullptr;
};

// The And group needs both flags: first holds from the start and second does not.
TEST_F(AutomatonProtoTest, ItemTreeBuildsAMachineThatSteps)
{
    StateItem* a = newState(machineItem, "A");
    StateItem* b = newState(machineItem, "B");
    Item* t = newTransition(a, "T", b);
    Item* go = make("And", t, "go");
    FlagCondition* first = newFlag(go, "first", true);
    FlagCondition* second = newFlag(go, "second");
    ASSERT_NE(nullptr, second);

    EXPECT_EQ((std::vector<std::string>{"A", "B"}), stateLabels(*machine));
    auto* transition = objectOf<Transition>(t);
    ASSERT_NE(nullptr, transition);
    EXPECT_EQ(objectOf<State>(a), transition->source());
    EXPECT_EQ(objectOf<State>(b), transition->target());
    auto* group = objectOf<ConditionAnd>(go);
    ASSERT_NE(nullptr, group);
    ASSERT_EQ(2, group->conditionCount());
    EXPECT_EQ(first, group->condition(0));
    EXPECT_EQ(second, group->condition(1));
    EXPECT_EQ(t, transition->item());

    // The first step makes A current. It stays there while second is false and moves to B once
    // both flags hold.
    machine->step();
    EXPECT_EQ(objectOf<State>(a), machine->currentState());
    machine->step();
    EXPECT_EQ(objectOf<State>(a), machine->currentState());
    second->holds = true;
    machine->step();
    EXPECT_EQ(objectOf<State>(b), machine->currentState());
}

// The expected flag words are compared on their low 16 bits only. Machine and state items share
// one value, and transition and condition items share another.
TEST_F(AutomatonProtoTest, ItemFlagsAndIconsOfTheMachineClasses)
{
    StateItem* a = newState(machineItem, "A");
    Item* t = newTransition(a, "T", nullptr);
    Item* group = make("Or", t, "or");
    Item* flag = make("Flag", group, "f");
    ASSERT_NE(nullptr, flag);
    struct Case {
        Item* item;
        uint32_t flags;
        const char* icon;
    };
    const Case cases[] = {
        {machineItem, 0x9d, ":game_cam"}, {a, 0x9d, ":idea"},       {t, 0x1f, ":connect"},
        {group, 0x1f, ":condition"},     {flag, 0x1f, ":condition"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.flags, c.item->flags() & 0xffff) << c.item->name();
        EXPECT_STREQ(c.icon, c.item->prototype().editorIcon(c.item)) << c.item->name();
    }
    // Only the built-in automaton class is hidden, and "Rec" has no class flags. The state class
    // hands out the registered "MachineTransition", while the machine condition prototype is
    // reachable only as the parent of the conditions group, not by name.
    EXPECT_EQ(uint32_t(PROTO_HIDDEN), machineItem->prototype().classFlags());
    EXPECT_EQ(0u, a->prototype().classFlags());
    EXPECT_EQ(&TransitionProto::machineTransition(), Prototype::find("MachineTransition"));
    EXPECT_EQ(&TransitionProto::machineTransition(), a->prototype().isStatePrototype()
                                                         ? static_cast<StateItem::Proto&>(a->prototype()).transitionPrototype(*a)
                                                         : nullptr);
    EXPECT_EQ(&ConditionProto::machineCondition(), ConditionsProto::machineConditions().parent());
    EXPECT_EQ(nullptr, Prototype::find("MachineCondition"));
}

TEST_F(AutomatonProtoTest, RefusedItemsAreDroppedWithATraceLine)
{
    AutomatonItem* strict = newMachine(root, "StrictMachine", "Strict");
    ASSERT_NE(nullptr, strict);
    StateItem* s = newState(strict, "S");
    ASSERT_NE(nullptr, s);
    Item* t = newTransition(s, "T", nullptr);
    StateItem* a = newState(machineItem, "A");

    struct Case {
        const char* type;
        Item* parent;
        const char* line;
    };
    const Case cases[] = {
        {"And", t, "Condition::Proto::create, 'And' no válido en 'StrictMachine'"},
        {"Flag", a, "Condition::Proto::create padre de 'Flag' no es Conditions"},
        {"Done", strict, "State::Proto::create, 'Done' no válido en 'StrictMachine'"},
        {"Rec", root, nullptr}, // not under a machine item: refused silently
    };
    // Each refused item must leave the parent's child count unchanged and log exactly the listed
    // TRACE line, or nothing for "Rec" directly under ROOT.
    for (const Case& c : cases) {
        TraceCapture trace;
        int32_t before = c.parent->childCount();
        EXPECT_EQ(nullptr, make(c.type, c.parent, "refused")) << c.type;
        EXPECT_EQ(before, c.parent->childCount()) << c.type;
        if (c.line)
            EXPECT_EQ(std::vector<std::string>{c.line}, trace.lines()) << c.type;
        else
            EXPECT_TRUE(trace.lines().empty()) << c.type;
    }
    // The refusals left the strict machine with only S and the transition with no conditions.
    EXPECT_EQ(1, tagCast<Machine>(strict->object())->stateCount());
    EXPECT_EQ(0, objectOf<Transition>(t)->conditionCount());

    // A state item of a machine class with no machine object above it.
    Item* plain = AutomatonItem::Proto::builtin().newItem(root, "plain", nullptr);
    TraceCapture trace;
    EXPECT_EQ(nullptr, make("Rec", plain, "orphan"));
    EXPECT_EQ(std::vector<std::string>{"State::Proto::create padre de 'Rec' no es Machine"}, trace.lines());
}

// The Not group holds two flags. Stepping once makes A current, so deleting A later must also
// clear the machine's current state.
TEST_F(AutomatonProtoTest, DeletingItemsDeletesTheirObjects)
{
    StateItem* a = newState(machineItem, "A");
    StateItem* b = newState(machineItem, "B");
    Item* ab = newTransition(a, "AB", b);
    Item* ba = newTransition(b, "BA", a);
    Item* group = make("Not", ab, "not");
    newFlag(group, "x");
    Item* y = make("Flag", group, "y");
    machine->step();

    // Each release removes the runtime object from its owner: a condition from its group, the
    // group from its transition, and a transition from its state.
    y->release();
    EXPECT_EQ(1, objectOf<Conditions>(group)->conditionCount());
    group->release();
    EXPECT_EQ(0, objectOf<Transition>(ab)->conditionCount());
    ba->release();
    EXPECT_EQ(0, objectOf<State>(b)->transitionCount());

    // The state goes with its transitions and conditions; the machine drops
    // every reference to it.
    ab->release();
    // Both transitions touching A are gone before A itself is released.
    a->release();
    EXPECT_EQ((std::vector<std::string>{"B"}), stateLabels(*machine));
    EXPECT_EQ(nullptr, machine->currentState());
    // With no current state, restart and then step make B, the only state left, current.
    machine->restart();
    machine->step();
    EXPECT_EQ(objectOf<State>(b), machine->currentState());
}

TEST_F(AutomatonProtoTest, MovingItemsMovesTheirObjectsToTheSameRank)
{
    // The machine item lists its own transitions before its states.
    Item* outer = newMachine(root, "AutoMachine", "Outer");
    AutomatonItem* m = newMachine(outer, "AutoMachine", "Nested");
    ASSERT_NE(nullptr, m);
    auto* nested = tagCast<Machine>(m->object());
    StateItem* x = newState(outer, "X");
    newTransition(m, "out1", x);
    newState(m, "A");
    newState(m, "B");
    newState(m, "C");
    newTransition(m, "out2", nullptr);
    // Because transitions go first, the child list is out1, out2, A, B, C, and the cases below
    // index into that list.
    ASSERT_EQ(5, m->childCount());

    struct Case {
        const char* item;
        int32_t index;
        bool moved;
        std::vector<std::string> states;
    };
    // A to 4 lands after C, which leaves out1, out2, B, C, A, so A to 3 then takes C's place. C to
    // 0, ahead of the transitions, becomes the first state. B to 2 is where B already sits, so
    // moveTo reports false.
    const Case cases[] = {
        {"A", 4, true, {"B", "C", "A"}},  // child index 4 is the third state
        {"A", 3, true, {"B", "A", "C"}},
        {"C", 0, true, {"C", "B", "A"}},  // before the transitions: first state
        {"C", 9, true, {"B", "A", "C"}},  // out of range: appended
        {"B", 2, false, {"B", "A", "C"}}, // already there
    };
    for (const Case& c : cases) {
        Item* item = m->childNamed(c.item);
        EXPECT_EQ(c.moved, item->moveTo(m, c.index)) << c.item << " to " << c.index;
        EXPECT_EQ(c.states, stateLabels(*nested)) << c.item << " to " << c.index;
        std::vector<std::string> listed;
        for (int32_t i = 0; i < m->stateItemCount(); ++i)
            listed.push_back(m->stateItem(i)->name());
        // The state items' list must match the machine's state order after every move.
        EXPECT_EQ(c.states, listed);
    }

    // Transitions and conditions likewise; none of them changes parent.
    StateItem* a = tagCast<StateItem>(m->childNamed("A"));
    Item* t1 = newTransition(a, "t1", m->childNamed("B"));
    Item* t2 = newTransition(a, "t2", m->childNamed("C"));
    // Reordering transitions within A reorders the state's runtime transitions in the same way.
    // Conditions within t1 follow likewise, and every move that would change a transition's,
    // condition's or state's parent is refused.
    ASSERT_TRUE(t2->moveTo(a, 0));
    EXPECT_EQ(objectOf<Transition>(t2), objectOf<State>(a)->transition(0));
    EXPECT_EQ(objectOf<Transition>(t1), objectOf<State>(a)->transition(1));
    newFlag(t1, "p");
    FlagCondition* q = newFlag(t1, "q");
    ASSERT_TRUE(t1->childNamed("q")->moveTo(t1, 0));
    EXPECT_EQ(q, objectOf<Transition>(t1)->condition(0));
    EXPECT_FALSE(t1->childNamed("q")->moveTo(t2, 0));
    EXPECT_FALSE(t1->moveTo(tagCast<StateItem>(m->childNamed("B")), 0));
    EXPECT_FALSE(a->moveTo(outer, 0));
}

// A top-level machine item may move between folders but never into a machine item, and a nested
// one never leaves its machine item. The nested machine is state 0 of M because it is M's first
// state.
TEST_F(AutomatonProtoTest, MachineItemsMoveBetweenFoldersButNeverOutOfTheirMachine)
{
    Item* folderA = Item::defaultPrototype().newItem(root, "FA", nullptr);
    Item* folderB = Item::defaultPrototype().newItem(root, "FB", nullptr);
    AutomatonItem* top = newMachine(folderA, "AutoMachine", "Top");
    AutomatonItem* nested = newMachine(machineItem, "AutoMachine", "Nested");
    ASSERT_NE(nullptr, nested);
    EXPECT_EQ(tagCast<State>(nested->object()), machine->state(0));

    EXPECT_TRUE(top->moveTo(folderB, 0));
    EXPECT_EQ(folderB, top->parent());
    // Index 5 lies past folderB's only child, and the move still succeeds.
    EXPECT_TRUE(top->moveTo(folderB, 5)) << "within a folder nothing runs";
    EXPECT_FALSE(top->moveTo(machineItem, 0)) << "a top-level machine does not become a state";
    EXPECT_FALSE(nested->moveTo(folderA, 0));
    EXPECT_FALSE(nested->moveTo(top, 0));
    EXPECT_EQ(machineItem, nested->parent());
}

// Of the nine condition names in the descriptor, "FlagAlias" has no prototype and "Missing" has
// neither a factory nor a prototype, which leaves the seven listed.
TEST_F(AutomatonProtoTest, ConditionTypesOfferedFollowTheMachineList)
{
    StateItem* a = newState(machineItem, "A");
    Item* t = newTransition(a, "T", nullptr);
    Item* group = make("Or", t, "or");
    auto names = [](const std::vector<Prototype*>& list) {
        std::vector<std::string> out;
        for (Prototype* p : list)
            out.push_back(p->name());
        return out;
    };
    // Only types with both a factory and a prototype, in the machine's order.
    const std::vector<std::string> all = {"Flag", "And", "Or", "Not", "StateEnter", "StateFinished", "SingleFlag"};
    std::vector<Prototype*> offered;
    t->prototype().childPrototypes(*t, offered);
    EXPECT_EQ(all, names(offered));
    offered.clear();
    group->prototype().childPrototypes(*group, offered);
    EXPECT_EQ(all, names(offered));

    // A one-per-group type is no longer offered where one already is.
    ASSERT_NE(nullptr, make("SingleFlag", group, "once"));
    offered.clear();
    group->prototype().childPrototypes(*group, offered);
    // SingleFlag is last in the list, so dropping it leaves every name but the final one.
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.end() - 1), names(offered));
    offered.clear();
    t->prototype().childPrototypes(*t, offered);
    EXPECT_EQ(all, names(offered)) << "the transition is another group";

    AutomatonItem* strict = newMachine(root, "StrictMachine", "Strict");
    Item* strictTransition = newTransition(newState(strict, "S"), "T", nullptr);
    offered.clear();
    strictTransition->prototype().childPrototypes(*strictTransition, offered);
    // The strict descriptor lists only "Flag", so that is all its transition offers.
    EXPECT_EQ(std::vector<std::string>{"Flag"}, names(offered));
    offered.clear();
    make("Flag", t, "leaf")->prototype().childPrototypes(*t->childNamed("leaf"), offered);
    EXPECT_TRUE(offered.empty()) << "a plain condition holds no children";
}

// addTransitionTo builds a "MachineTransition" aimed at b, takes one reference on b and binds the
// runtime target, and afterwards a second transition to b is refused.
TEST_F(AutomatonProtoTest, AddTransitionToMakesATargetedTransition)
{
    StateItem* a = newState(machineItem, "A");
    StateItem* b = newState(machineItem, "B");
    EXPECT_TRUE(a->prototype().isStatePrototype());
    Item* made = a->addTransitionTo(b);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(&TransitionProto::machineTransition(), &made->prototype());
    EXPECT_EQ(b, tagCast<TransitionItem>(made)->targetItem());
    EXPECT_EQ(1, b->referenceCount());
    EXPECT_EQ(objectOf<State>(b), objectOf<Transition>(made)->target());
    EXPECT_FALSE(static_cast<StateItem::Proto&>(a->prototype()).canAddTransitionTo(*a, b));
}

// The machine comes from outside and the bound prototype's disposeMachine does nothing, so
// releasing the item detaches the machine and its state from their items but deletes neither.
TEST_F(AutomatonProtoTest, TopLevelMachinesAreDeletedOnlyByTheirCreator)
{
    Machine external(automatonDescriptor(), nullptr, nullptr);
    BoundMachineProto bound(external);
    Item* item = bound.newItem(root, "Bound", nullptr);
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(&external, item->object());
    newState(item, "A");
    EXPECT_EQ(1, external.stateCount());
    item->release();
    EXPECT_EQ(nullptr, external.item()) << "the machine survives, detached";
    EXPECT_EQ(nullptr, external.state(0)->item());
    EXPECT_EQ(1, external.stateCount()) << "what it holds is its owner's to clear";
}

} // namespace
