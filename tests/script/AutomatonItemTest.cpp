// Machine, state and transition items: their typed child lists, diagram
// attributes, target references and built-in prototypes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AutomatonFixture.h"
#include "foundation/ValueType.h"
#include "script/AttributeController.h"
#include "script/AutomatonItem.h"
#include "script/ReferenceController.h"

using namespace TollbeckScript;

namespace {

// Every test starts from a fresh ROOT item holding one machine item "M" of the built-in Automaton
// prototype. Releasing ROOT in TearDown is the only cleanup for the items built under it.
class AutomatonItemTest : public testing::Test {
protected:
    void SetUp() override
    {
        AutomatonFixture::registerAutomatonTypes();
        root = Item::defaultPrototype().newItem(nullptr, "ROOT", nullptr);
        machine = tagCast<AutomatonItem>(automaton().newItem(root, "M", nullptr));
        ASSERT_NE(nullptr, machine);
    }
    void TearDown() override { root->release(); }

    static AutomatonItem::Proto& automaton() { return AutomatonItem::Proto::builtin(); }
    static StateItem::Proto& state() { return StateItem::Proto::builtin(); }
    static TransitionItem::Proto& transition() { return TransitionItem::Proto::builtin(); }

    StateItem* newState(Item* parent, const char* name)
    {
        return tagCast<StateItem>(state().newItem(parent, name, nullptr));
    }
    TransitionItem* newTransition(Item* parent, const char* name)
    {
        return tagCast<TransitionItem>(transition().newItem(parent, name, nullptr));
    }

    // Gathers the names of count items fetched by index through at, in index order, so the tests
    // check list order and not just membership.
    template <class At> static std::vector<std::string> namesOf(int32_t count, At at)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < count; ++i)
            names.push_back(at(i)->name());
        return names;
    }
    static std::vector<std::string> childNames(const Item& item)
    {
        return namesOf(item.childCount(), [&](int32_t i) { return item.child(i); });
    }
    static std::vector<std::string> transitionNames(const StateItem& item)
    {
        return namesOf(item.transitionItemCount(), [&](int32_t i) { return item.transitionItem(i); });
    }
    static std::vector<std::string> stateNames(const AutomatonItem& item)
    {
        return namesOf(item.stateItemCount(), [&](int32_t i) { return item.stateItem(i); });
    }
    static std::string text(Item& item, const char* attribute)
    {
        int32_t i = item.findAttribute(attribute);
        std::string out = "<none>";
        if (i >= 0)
            item.attributeController(i)->toText(&item, item.attributeContext(i), out);
        return out;
    }

    Item* root = nullptr;
    AutomatonItem* machine = nullptr;
};

// Automaton derives from State, so it reports being a state prototype as well as an automaton
// prototype. All three are hidden classes, each with its own editor icon.
TEST_F(AutomatonItemTest, BuiltinPrototypesAreRegisteredWithTheirParentsAndIcons)
{
    struct Case {
        const char* name;
        Prototype* expected;
        Prototype* parent;
        bool isState, isAutomaton, isTransition;
        const char* icon;
    };
    const Case cases[] = {
        {"Automaton", &automaton(), &state(), true, true, false, ":game_cam"},
        {"State", &state(), nullptr, true, false, false, ":idea"},
        {"Transition", &transition(), nullptr, false, false, true, ":connect"},
    };
    for (const Case& c : cases) {
        Prototype* p = Prototype::find(c.name);
        EXPECT_EQ(c.expected, p) << c.name;
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(c.parent, p->parent()) << c.name;
        EXPECT_EQ(uint32_t(PROTO_HIDDEN), p->classFlags()) << c.name;
        EXPECT_EQ(c.isState, p->isStatePrototype()) << c.name;
        EXPECT_EQ(c.isAutomaton, p->isAutomatonPrototype()) << c.name;
        EXPECT_EQ(c.isTransition, p->isTransitionPrototype()) << c.name;
        EXPECT_STREQ(c.icon, p->editorIcon(nullptr)) << c.name;
    }
    EXPECT_TRUE(automaton().isA("State"));
}

// Positions default to "0,0" and transition end points to "1,1". An unset target has no text form,
// so toText fails and leaves the string as it was.
TEST_F(AutomatonItemTest, NewItemsCarryTheDiagramAttributesWithTheirDefaults)
{
    StateItem* a = newState(machine, "A");
    TransitionItem* t = newTransition(a, "T");
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, t);

    EXPECT_EQ("0,0", text(*a, "GE_POS"));
    EXPECT_EQ("0,0", text(*machine, "GE_POS"));
    EXPECT_EQ("1,1", text(*t, "GE_SRC"));
    EXPECT_EQ("1,1", text(*t, "GE_DST"));
    EXPECT_EQ(nullptr, t->targetItem());
    std::string targetText = "untouched";
    int32_t target = t->findAttribute("GE_TARGET");
    ASSERT_GE(target, 0);
    EXPECT_FALSE(t->attributeController(target)->toText(t, t->attributeContext(target), targetText));
    EXPECT_EQ("untouched", targetText);

    // The item's own entries, in order, typed and flagged for editors only.
    const std::vector<std::string> transitionAttributes = {"GE_SRC", "GE_DST", "GE_TARGET"};
    // A transition has exactly these three entries, each flagged 0x3. Its target controller is a
    // reference restricted to "State" items.
    ASSERT_EQ(3, t->attributeCount());
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(transitionAttributes[size_t(i)], t->attributeName(i));
        EXPECT_EQ(0x3u, t->attributeFlags(i));
    }
    EXPECT_EQ(TypeWord(0x285), t->attributeController(0)->typeWord());
    EXPECT_TRUE(t->attributeController(2)->isReference());
    EXPECT_STREQ("State", t->attributeController(2)->referenceClassName());
    ASSERT_EQ(1, a->attributeCount());
    EXPECT_EQ(a->attributeController(0), t->attributeController(0)) << "one shared point controller";

    // The text form reads back into the item's own field.
    int32_t pos = a->findAttribute("GE_POS");
    ASSERT_TRUE(a->attributeController(pos)->setFromText(a, a->attributeContext(pos), "12.5,-3"));
    // Parsing "12.5,-3" writes both floats into the item's position, and reading the text back
    // gives the same string.
    EXPECT_FLOAT_EQ(12.5f, a->position()[0]);
    EXPECT_FLOAT_EQ(-3.0f, a->position()[1]);
    EXPECT_EQ("12.5,-3", text(*a, "GE_POS"));
}

// State and transition items refuse a plain folder as parent and leave the folder empty. A state
// with no parent at all is accepted, and a machine item is accepted under any parent.
TEST_F(AutomatonItemTest, StateAndTransitionItemsRefuseParentsOfTheWrongKind)
{
    Item* folder = Item::defaultPrototype().newItem(root, "F", nullptr);
    EXPECT_EQ(nullptr, state().newItem(folder, "S", nullptr));
    EXPECT_EQ(nullptr, transition().newItem(folder, "T", nullptr));
    EXPECT_EQ(0, folder->childCount()) << "a refused item leaves nothing behind";

    StateItem* loose = newState(nullptr, "loose");
    ASSERT_NE(nullptr, loose);
    EXPECT_EQ(nullptr, loose->parent());
    EXPECT_NE(nullptr, newTransition(machine, "onMachine")) << "a machine is a state of its parent";
    Item* nested = automaton().newItem(folder, "N", nullptr);
    EXPECT_NE(nullptr, nested) << "a machine item goes anywhere";
    // The loose state is not under ROOT, so TearDown would not free it.
    loose->release();
}

// The children were added as A, T, B, N, U, yet the child list reads T, U, A, B, N. Transitions
// gather ahead of states in creation order, and the nested machine counts as a state.
TEST_F(AutomatonItemTest, ChildListsFollowTheChildrenTransitionsFirst)
{
    StateItem* a = newState(machine, "A");
    newTransition(machine, "T");
    newState(machine, "B");
    Item* nested = automaton().newItem(machine, "N", nullptr);
    newTransition(machine, "U");
    ASSERT_NE(nullptr, nested);

    EXPECT_EQ((std::vector<std::string>{"T", "U", "A", "B", "N"}), childNames(*machine));
    EXPECT_EQ((std::vector<std::string>{"A", "B", "N"}), stateNames(*machine));
    EXPECT_EQ((std::vector<std::string>{"T", "U"}), transitionNames(*machine));

    // With three states and two transitions, -1 and the first index past each list both give null.
    for (int32_t bad : {-1, 3})
        EXPECT_EQ(nullptr, machine->stateItem(bad)) << bad;
    for (int32_t bad : {-1, 2})
        EXPECT_EQ(nullptr, machine->transitionItem(bad)) << bad;

    // Leaving the parent takes the child out of its list.
    a->retain();
    machine->removeChild(a);
    EXPECT_EQ((std::vector<std::string>{"B", "N"}), stateNames(*machine));
    a->release();
    a->release();
}

// Moving to an index re-sorts the transition list: T3 to 0 gives T3, T1, T2, and T3 back to 2
// gives T1, T2, T3.
TEST_F(AutomatonItemTest, MovedChildrenTakeTheirRankInTheLists)
{
    StateItem* s = newState(machine, "S");
    newTransition(s, "T1");
    newTransition(s, "T2");
    TransitionItem* t3 = newTransition(s, "T3");
    ASSERT_TRUE(t3->moveTo(s, 0));
    EXPECT_EQ((std::vector<std::string>{"T3", "T1", "T2"}), transitionNames(*s));
    ASSERT_TRUE(t3->moveTo(s, 2));
    EXPECT_EQ((std::vector<std::string>{"T1", "T2", "T3"}), transitionNames(*s));

    // A transition moved behind other children: the next one follows it.
    Item::defaultPrototype().newItem(s, "child", nullptr);
    // Index 9 is past the end, so T3 is appended after "child". T4, added next, follows it, and
    // the transition list still keeps child order.
    ASSERT_TRUE(t3->moveTo(s, 9));
    newTransition(s, "T4");
    EXPECT_EQ((std::vector<std::string>{"T1", "T2", "child", "T3", "T4"}), childNames(*s));
    EXPECT_EQ((std::vector<std::string>{"T1", "T2", "T3", "T4"}), transitionNames(*s));

    newState(machine, "B");
    newState(machine, "C");
    // S, B and C are the machine's only children, so child index 2 is the last place and index 1
    // the middle one. The state list then equals the child list.
    ASSERT_TRUE(s->moveTo(machine, 2));
    EXPECT_EQ((std::vector<std::string>{"B", "C", "S"}), stateNames(*machine));
    ASSERT_TRUE(s->moveTo(machine, 1));
    EXPECT_EQ((std::vector<std::string>{"B", "S", "C"}), stateNames(*machine));
    EXPECT_EQ(childNames(*machine), stateNames(*machine));
}

// Assigning through the shared target controller stores b and takes one reference on it. The text
// form joins the machine's name and the state's name with a colon.
TEST_F(AutomatonItemTest, TargetIsACountedReferenceReleasedWithTheTransition)
{
    StateItem* a = newState(machine, "A");
    StateItem* b = newState(machine, "B");
    TransitionItem* t = newTransition(a, "T");
    int32_t slot = t->findAttribute("GE_TARGET");
    stateTargetController().assign(t, t->attributeContext(slot), b);
    EXPECT_EQ(b, t->targetItem());
    EXPECT_EQ(1, b->referenceCount());
    EXPECT_EQ("M:B", text(*t, "GE_TARGET"));
    EXPECT_TRUE(stateTargetController().isCompatible(automaton())) << "a nested machine is a state";
    EXPECT_FALSE(stateTargetController().isCompatible(transition()));

    // Destroying the transition drops the reference through the entry's
    // context, which points into the transition item itself.
    t->release();
    EXPECT_EQ(0, b->referenceCount());
    EXPECT_EQ(0, a->transitionItemCount());
}

// Once t targets b, a second transition from a to b is refused while c is still open. b, which has
// no transitions, may target itself.
TEST_F(AutomatonItemTest, CanAddTransitionToRefusesATargetAlreadyLedTo)
{
    StateItem* a = newState(machine, "A");
    StateItem* b = newState(machine, "B");
    StateItem* c = newState(machine, "C");
    TransitionItem* t = newTransition(a, "T");
    stateTargetController().assign(t, t->attributeContext(t->findAttribute("GE_TARGET")), b);

    EXPECT_FALSE(state().canAddTransitionTo(*a, b));
    EXPECT_TRUE(state().canAddTransitionTo(*a, c));
    EXPECT_TRUE(state().canAddTransitionTo(*b, b));
    // The built-in state class makes no transitions of its own.
    EXPECT_EQ(nullptr, state().transitionPrototype(*a));
    // With no transition prototype, addTransitionTo makes nothing and a keeps its single
    // transition.
    EXPECT_EQ(nullptr, a->addTransitionTo(c));
    EXPECT_EQ(1, a->transitionItemCount());
}

} // namespace
