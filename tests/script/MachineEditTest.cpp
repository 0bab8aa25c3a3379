// Building, copying, editing and querying machines.

#include <gtest/gtest.h>

#include <memory>

#include "MachineFakes.h"
#include "script/MachineFactory.h"

using namespace MachineFakes;
using TollbeckScript::Condition;
using TollbeckScript::Conditions;
using TollbeckScript::Machine;
using TollbeckScript::State;
using TollbeckScript::Transition;

namespace {

// Before each test, SetUp registers the fake factories and empties the shared call log, so
// expectations on callLog() see only this test's calls. The fixture's machine is built on the test
// descriptor with null context and null third argument.
class MachineEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerFakeFactories();
        callLog().clear();
    }

    Machine machine{testDescriptor(), nullptr, nullptr};
};

// Joins the labels of the states in index order. For example, states X, Y and Z added in that
// order give "XYZ", so a whole ordering can be compared with one string.
std::string stateLabels(const Machine& m)
{
    std::string out;
    for (int32_t i = 0; i < m.stateCount(); ++i)
        out += labelOf(m.state(i));
    return out;
}

TEST_F(MachineEdit, CreateStateFollowsTheDescriptorAndTheFactories)
{
    EXPECT_NE(machine.createState("Rec"), nullptr);
    // Lookup of a state class by name is case-exact: "rec" finds nothing although "Rec" exists.
    EXPECT_EQ(machine.createState("rec"), nullptr) << "names are case-exact";
    EXPECT_EQ(machine.createState("Unknown"), nullptr);
    EXPECT_EQ(machine.createState(nullptr), nullptr);

    // Two states of one class share the factory's name.
    State* second = machine.createState("Rec");
    // A second "Rec" state gets the same name, so indexOfStateNamed finds the first one, at index
    // 0.
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->name(), "Rec");
    EXPECT_EQ(machine.indexOfStateNamed("Rec"), 0);
    EXPECT_EQ(second->machine(), &machine);

    // A single-instance factory is refused where its name is present.
    EXPECT_NE(machine.createState("Single"), nullptr);
    // Once a "Single" state exists, stateFactory("Single") answers null, which is why the second
    // createState("Single") is refused.
    EXPECT_EQ(machine.stateFactory("Single"), nullptr);
    EXPECT_EQ(machine.createState("Single"), nullptr);

    // Listed by the descriptor but without a factory; a factory whose name
    // this descriptor does not list.
    Machine narrow{narrowDescriptor(), nullptr, nullptr};
    EXPECT_EQ(narrow.createState("Keyed"), nullptr);
    EXPECT_NE(TollbeckScript::findStateFactory("Keyed"), nullptr);
    // Three states: two "Rec" and one "Single". The refused creations and the separate narrow
    // machine add nothing here.
    EXPECT_EQ(machine.stateCount(), 3);
}

// Checks createCondition against the descriptor and the factories, and the back-pointers each
// condition gets: transition, machine and parent group.
TEST_F(MachineEdit, CreateConditionFollowsTheDescriptorAndTheFactories)
{
    RecState* a = addState(machine, "A");
    Transition* t = a->addTransition(a);
    ASSERT_NE(t, nullptr);
    Condition* group = t->createCondition("Group");
    ASSERT_NE(group, nullptr);
    auto* g = static_cast<Conditions*>(group);
    FlagCondition* inner = addFlag(*g, "inner", true);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->transition(), t);
    EXPECT_EQ(inner->machine(), &machine);
    EXPECT_EQ(inner->parentGroup(), g);
    // A transition answers itself as its own transition(), so code climbing from a condition stops
    // there.
    EXPECT_EQ(t->transition(), t);
    EXPECT_EQ(t->machine(), &machine);

    // Condition names are case-exact too: "flag" is refused.
    EXPECT_EQ(t->createCondition("flag"), nullptr);
    EXPECT_EQ(t->createCondition("Nope"), nullptr);
    EXPECT_NE(t->createCondition("SingleFlag"), nullptr);
    EXPECT_EQ(t->createCondition("SingleFlag"), nullptr);
    // "SingleFlag" is refused a second time on t, but the group g still accepts one, because the
    // single-instance rule only checks the group being added to.
    EXPECT_NE(g->createCondition("SingleFlag"), nullptr) << "the rule looks at one group";

    // A transition of a state outside any machine creates nothing.
    State loose("Loose", nullptr);
    Transition* looseT = loose.addTransition(nullptr);
    // The loose state has no machine, so there is no descriptor to consult and the transition
    // refuses every condition.
    EXPECT_EQ(looseT->createCondition("Flag"), nullptr);
}

// A state may hold one transition per target, and states of another machine are refused wherever a
// state is passed in. A null target is always accepted here.
TEST_F(MachineEdit, AddTransitionRefusesDuplicatesAndOtherMachines)
{
    RecState* a = addState(machine, "A");
    RecState* b = addState(machine, "B");
    Transition* ab = a->addTransition(b);
    ASSERT_NE(ab, nullptr);
    // A second transition from a to b is refused.
    EXPECT_EQ(a->addTransition(b), nullptr);
    EXPECT_EQ(a->indexOfTransitionTo(b), 0);
    EXPECT_EQ(a->indexOfTransitionTo(nullptr), -1);
    EXPECT_TRUE(ab->targets(b));

    Machine other{testDescriptor(), nullptr, nullptr};
    RecState* foreign = addState(other, "F");
    EXPECT_EQ(a->addTransition(foreign), nullptr);
    EXPECT_FALSE(ab->setTarget(foreign));
    EXPECT_EQ(ab->target(), b);
    EXPECT_FALSE(machine.requestTransition(foreign, nullptr));
    EXPECT_FALSE(machine.setInitialState(foreign));
    // Clearing the target and the initial state with null both succeed.
    EXPECT_TRUE(ab->setTarget(nullptr));
    EXPECT_TRUE(machine.setInitialState(nullptr));
}

// One row of the move rule: the from and to indices, whether a move is reported, and the resulting
// label order starting from "XYZ".
struct MoveCase {
    int32_t from;
    int32_t to;
    bool moved;
    const char* order;
};

TEST_F(MachineEdit, MoveRuleOnStatesTransitionsAndConditions)
{
    // Out-of-range "to" indices are clamped. {1,7} sends Y to the end ("XZY") and {1,-3} sends it
    // to the front ("YXZ"). An invalid "from" (-1 or 3), or from equal to to, reports false and
    // leaves "XYZ".
    const MoveCase cases[] = {
        {0, 2, true, "YZX"}, {2, 0, true, "ZXY"}, {1, 7, true, "XZY"}, {1, -3, true, "YXZ"},
        {-1, 0, false, "XYZ"}, {1, 1, false, "XYZ"}, {3, 0, false, "XYZ"},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + "->" + std::to_string(c.to));
        Machine m{testDescriptor(), nullptr, nullptr};
        RecState* x = addState(m, "X");
        addState(m, "Y");
        addState(m, "Z");
        // The same rows are checked on states here and on conditions below, since both lists
        // follow one rule.
        EXPECT_EQ(m.moveState(c.from, c.to), c.moved);
        EXPECT_EQ(stateLabels(m), c.order);

        // x still points at state X wherever the move put it, so the transition and its three
        // flags belong to X in every row.
        Transition* t = x->addTransition(nullptr);
        for (const char* label : {"X", "Y", "Z"})
            addFlag(*t, label, false);
        EXPECT_EQ(t->moveCondition(c.from, c.to), c.moved);
        std::string conditions;
        for (int32_t i = 0; i < t->conditionCount(); ++i)
            conditions += labelOf(t->condition(i));
        EXPECT_EQ(conditions, c.order);

        // t is transition 0 and last is transition 1; moving 1 to 0 must bring last to the front.
        Transition* last = x->addTransition(nullptr);
        EXPECT_TRUE(x->moveTransition(1, 0));
        EXPECT_EQ(x->transition(0), last);
    }
}

// Index accessors answer null, and name or pointer lookups answer -1, when nothing matches.
// Deleting null answers false instead of touching anything.
TEST_F(MachineEdit, AccessorsAnswerNullOrMinusOneOutOfRange)
{
    RecState* a = addState(machine, "A");
    Transition* t = a->addTransition(nullptr);
    EXPECT_EQ(machine.state(-1), nullptr);
    EXPECT_EQ(machine.state(1), nullptr);
    EXPECT_EQ(a->transition(1), nullptr);
    EXPECT_EQ(t->condition(0), nullptr);
    EXPECT_EQ(machine.indexOfState(nullptr), -1);
    EXPECT_EQ(machine.indexOfStateNamed("Nope"), -1);
    EXPECT_EQ(t->indexOfConditionNamed(nullptr), -1);
    EXPECT_FALSE(machine.deleteState(nullptr));
    EXPECT_FALSE(a->deleteTransition(nullptr));
    EXPECT_FALSE(t->deleteCondition(nullptr));
}

// The template has three states with a key on Z and two transitions from X. The first carries two
// flags, one created under the alias name. The second carries a group holding a flag, plus a plain
// flag. A third transition of X has no target, and Y is the initial state.
TEST_F(MachineEdit, CopyFromTemplateRecreatesStatesTransitionsConditionsAndInitialState)
{
    Machine templ{testDescriptor(), nullptr, nullptr};
    RecState* x = addState(templ, "X");
    RecState* y = addState(templ, "Y");
    RecState* z = addState(templ, "Z");
    z->key = 7;
    Transition* xz = x->addTransition(z);
    addFlag(*xz, "xz1", false)->setting = 11;
    addFlag(*xz, "xz2", true, "FlagAlias")->setting = 12;
    Transition* xy = x->addTransition(y);
    auto* group = static_cast<Conditions*>(xy->createCondition("Group"));
    addFlag(*group, "g1", false)->setting = 21;
    addFlag(*xy, "xy2", false);
    x->addTransition(nullptr); // skipped: no target among the states
    templ.setInitialState(y);

    // The template itself serves as the copy's context, so the copy can be checked to keep the
    // pointer it was built with rather than take the template's.
    TollbeckScript::Scriptable* context = &templ;
    Machine copy{testDescriptor(), context, nullptr};
    ASSERT_TRUE(copy.copyFrom(templ));
    EXPECT_EQ(stateLabels(copy), "XYZ");
    EXPECT_EQ(copy.initialState(), copy.state(1));
    // After the copy, initial and next state are both the copy's Y, and nothing is current until a
    // step.
    EXPECT_EQ(copy.nextState(), copy.state(1));
    EXPECT_EQ(copy.currentState(), nullptr);
    EXPECT_EQ(copy.context(), context) << "the copy keeps its own context";
    EXPECT_EQ(static_cast<RecState*>(copy.state(2))->key, 7);

    State* cx = copy.state(0);
    ASSERT_EQ(cx->transitionCount(), 2);
    Transition* cxz = cx->transition(0);
    Transition* cxy = cx->transition(1);
    EXPECT_EQ(cxz->target(), copy.state(2));
    EXPECT_EQ(cxy->target(), copy.state(1));
    ASSERT_EQ(cxz->conditionCount(), 2);
    EXPECT_NE(cxz->condition(0), xz->condition(0)) << "nothing is shared";
    EXPECT_EQ(static_cast<FlagCondition*>(cxz->condition(0))->setting, 11);
    EXPECT_STREQ(cxz->condition(1)->name(), "FlagAlias") << "an alias name survives the copy";
    EXPECT_EQ(static_cast<FlagCondition*>(cxz->condition(1))->setting, 12);
    ASSERT_EQ(cxy->conditionCount(), 2);
    auto* cgroup = static_cast<Conditions*>(cxy->condition(0));
    EXPECT_STREQ(cgroup->name(), "Group");
    ASSERT_EQ(cgroup->conditionCount(), 1);
    EXPECT_EQ(static_cast<FlagCondition*>(cgroup->condition(0))->setting, 21);
    // The group's child points at the copied transition cxy, not at the template's xy.
    EXPECT_EQ(cgroup->condition(0)->transition(), cxy);

    // The copy runs on its own: the first step enters Y.
    copy.step();
    // The first step of the copy enters its initial state, Y.
    EXPECT_EQ(labelOf(copy.currentState()), "Y");
}

// Checks three things: nested machines copy with their own internals; conditions the target
// descriptor does not list are skipped; and copyFrom fails part-way when a state class is refused.
TEST_F(MachineEdit, CopyFromCopiesNestedMachinesAndSkipsWhatTheCopyRefuses)
{
    Machine templ{testDescriptor(), nullptr, nullptr};
    RecState* a = addState(templ, "A");
    // A "TestMachine" state is itself a Machine, here at index 1 of templ, with its own states P
    // and Q.
    auto* inner = static_cast<Machine*>(templ.createState("TestMachine"));
    RecState* p = addState(*inner, "P");
    RecState* q = addState(*inner, "Q");
    addFlag(*p->addTransition(q), "pq", false);
    Transition* ai = a->addTransition(inner);
    addFlag(*ai, "kept", false);
    addFlag(*ai, "dropped", false, "FlagAlias");

    Machine copy{testDescriptor(), nullptr, nullptr};
    ASSERT_TRUE(copy.copyFrom(templ));
    // The nested copy belongs to the outer copy, and its inner transition targets the copied Q,
    // not the template's.
    auto* cinner = static_cast<Machine*>(copy.state(1));
    ASSERT_EQ(cinner->stateCount(), 2);
    EXPECT_EQ(cinner->machine(), &copy);
    EXPECT_EQ(cinner->state(0)->transition(0)->target(), cinner->state(1));

    // A descriptor without "FlagAlias" skips that condition and keeps the rest.
    Machine flat{testDescriptor(), nullptr, nullptr};
    RecState* fa = addState(flat, "A");
    RecState* fb = addState(flat, "B");
    Transition* ab = fa->addTransition(fb);
    addFlag(*ab, "kept", false);
    addFlag(*ab, "dropped", false, "FlagAlias");
    Machine narrow{narrowDescriptor(), nullptr, nullptr};
    ASSERT_TRUE(narrow.copyFrom(flat));
    ASSERT_EQ(narrow.state(0)->transitionCount(), 1);
    EXPECT_EQ(narrow.state(0)->transition(0)->conditionCount(), 1);

    // A state type the copy refuses stops the copy; what was made stays.
    Machine narrowNested{narrowDescriptor(), nullptr, nullptr};
    // The narrow descriptor refuses the nested "TestMachine" state. State A was already made and
    // stays, but it has no transitions, because copying stopped before transitions were copied.
    EXPECT_FALSE(narrowNested.copyFrom(templ));
    ASSERT_EQ(narrowNested.stateCount(), 1);
    EXPECT_EQ(narrowNested.state(0)->transitionCount(), 0);

    // Two transitions of one state that a loader pointed at the same target:
    // the copy keeps the first with its conditions.
    Machine twice{testDescriptor(), nullptr, nullptr};
    RecState* s = addState(twice, "S");
    RecState* t = addState(twice, "T");
    addFlag(*s->addTransition(t), "first", false);
    Transition* late = s->addTransition(nullptr);
    addFlag(*late, "second", false);
    // setTarget accepts a target that another transition of s already has, which is how s ends up
    // with two transitions to t.
    ASSERT_TRUE(late->setTarget(t));
    Machine copyOfTwice{testDescriptor(), nullptr, nullptr};
    ASSERT_TRUE(copyOfTwice.copyFrom(twice));
    // The copy keeps the first of the two transitions to t, with its "first" flag, and drops the
    // later one.
    ASSERT_EQ(copyOfTwice.state(0)->transitionCount(), 1);
    EXPECT_EQ(labelOf(copyOfTwice.state(0)->transition(0)->condition(0)), "first");
    EXPECT_EQ(copyOfTwice.state(0)->transition(0)->target(), copyOfTwice.state(1));
}

// copyFrom needs an empty target machine and a source that is a Machine. A refused copy leaves the
// target as it was ("Old").
TEST_F(MachineEdit, CopyFromRefusesAMachineThatHoldsStatesOrAStateThatIsNoMachine)
{
    Machine templ{testDescriptor(), nullptr, nullptr};
    addState(templ, "A");
    addState(machine, "Old");
    EXPECT_FALSE(machine.copyFrom(templ));
    EXPECT_EQ(stateLabels(machine), "Old");

    Machine empty{testDescriptor(), nullptr, nullptr};
    State plain("Rec", nullptr);
    EXPECT_FALSE(empty.copyFrom(plain));
    // Copying a machine onto itself is refused as well.
    EXPECT_FALSE(templ.copyFrom(templ));
}

// One query: who asks (state C, state B, or condition bc or ab), the key, the depth, and the value
// expected.
struct QueryCase {
    const char* asker;
    int32_t key;
    int32_t depth;
    int32_t expected; // value answered, or -1 for null
};

// Depth counts steps back along the conditions each state was entered through. A state at depth 0
// answers for itself, and a condition at depth 0 answers for the state its transition leaves.
TEST_F(MachineEdit, QueryWalksBackAlongTheEnteringConditionsByDepth)
{
    // A (key 1) -> B (key 2) -> C (no key), entered in that order.
    RecState* a = addState(machine, "A");
    RecState* b = addState(machine, "B");
    RecState* c = addState(machine, "C");
    a->key = 1;
    a->value = 100;
    b->key = 2;
    b->value = 200;
    FlagCondition* ab = addFlag(*a->addTransition(b), "ab", true);
    FlagCondition* bc = addFlag(*b->addTransition(c), "bc", true);
    machine.step();
    machine.step();
    machine.step();
    ASSERT_EQ(machine.currentState(), c);

    // C itself has no key, so key 2 at depth 0 is null, while depth 1 reaches B and gives 200. Key
    // 1 needs depth 2 from C but only depth 1 from B or bc, since bc leaves B. A depth past A (key
    // 9, depth 5) answers null.
    const QueryCase cases[] = {
        {"C", 2, 0, -1}, {"C", 2, 1, 200}, {"C", 1, 1, -1}, {"C", 1, 2, 100}, {"C", 9, 5, -1},
        {"B", 2, 0, 200}, {"B", 1, 1, 100}, {"bc", 2, 0, 200}, {"bc", 1, 0, -1}, {"bc", 1, 1, 100},
        {"ab", 1, 0, 100},
    };
    for (const QueryCase& q : cases) {
        SCOPED_TRACE(std::string(q.asker) + " key " + std::to_string(q.key) + " depth " + std::to_string(q.depth));
        std::string asker = q.asker;
        // Picks the object that asks. Every name not matched above falls to condition ab.
        void* answer = asker == "C"    ? c->query(q.key, q.depth)
                       : asker == "B"  ? b->query(q.key, q.depth)
                       : asker == "bc" ? bc->query(q.key, q.depth)
                                       : ab->query(q.key, q.depth);
        if (q.expected < 0) {
            EXPECT_EQ(answer, nullptr);
        } else {
            ASSERT_NE(answer, nullptr);
            EXPECT_EQ(*static_cast<int32_t*>(answer), q.expected);
        }
    }
}

// With g1 false and g2 true, the second step still switches to B through the group, and the group,
// not g2, is recorded as B's entering condition.
TEST_F(MachineEdit, GroupsPassActivationToTheirChildrenAndAskThemFirst)
{
    RecState* a = addState(machine, "A");
    RecState* b = addState(machine, "B");
    b->key = 5;
    b->value = 55;
    Transition* t = a->addTransition(b);
    auto* group = static_cast<Conditions*>(t->createCondition("Group"));
    FlagCondition* g1 = addFlag(*group, "g1", false);
    FlagCondition* g2 = addFlag(*group, "g2", true);
    machine.step();
    // The first step activates the transition's conditions, and the group passes that on to both
    // children.
    EXPECT_TRUE(g1->active && g2->active);
    machine.step();
    EXPECT_EQ(machine.currentState(), b);
    EXPECT_FALSE(g1->active || g2->active);
    // After the switch, both children are inactive again.
    EXPECT_EQ(b->enteringCondition(), group);
    EXPECT_EQ(b->query(5, 0), &b->value);
}

// Deleting an armed condition disarms it first, and so does emptying the transition with
// deleteConditions. Deleting a condition that is already gone answers false and calls nothing.
TEST_F(MachineEdit, DeletingConditionsDeactivatesThem)
{
    RecState* a = addState(machine, "A");
    Transition* t = a->addTransition(a);
    FlagCondition* first = addFlag(*t, "first", false);
    FlagCondition* second = addFlag(*t, "second", false);
    machine.step();
    ASSERT_TRUE(first->active);
    callLog().clear();
    // first was armed by the step, so its deletion logs exactly one "first.disarm".
    EXPECT_TRUE(t->deleteCondition(first));
    EXPECT_EQ(callLog(), (std::vector<std::string>{"first.disarm"}));
    EXPECT_EQ(t->conditionCount(), 1);
    EXPECT_FALSE(t->deleteCondition(first));
    callLog().clear();
    // Only second is left, so only it is disarmed.
    t->deleteConditions();
    EXPECT_EQ(callLog(), (std::vector<std::string>{"second.disarm"}));
    (void)second;
}

// Covers every pointer that must be cleared when a condition, a state or a transition is deleted:
// the entering condition, the machine's next condition, and the current, next and initial states
// and transition targets.
TEST_F(MachineEdit, DeletingReferencedElementsClearsEveryReference)
{
    RecState* a = addState(machine, "A");
    RecState* b = addState(machine, "B");
    RecState* c = addState(machine, "C");
    FlagCondition* ab = addFlag(*a->addTransition(b), "ab", true);
    addFlag(*b->addTransition(c), "bc", false);
    addFlag(*c->addTransition(b), "cb", false);
    machine.step();
    machine.step();
    ASSERT_EQ(machine.currentState(), b);
    ASSERT_EQ(b->enteringCondition(), ab);

    // The condition that B was entered through goes: B forgets it, and the
    // machine's record of the last switch too.
    ASSERT_TRUE(a->transition(0)->deleteCondition(ab));
    EXPECT_EQ(b->enteringCondition(), nullptr);
    EXPECT_EQ(machine.nextCondition(), nullptr);
    EXPECT_EQ(b->query(1, 3), nullptr);

    // The current state, which is also the target of other transitions.
    machine.requestTransition(b, nullptr);
    // B is now current, next and initial, and the target of transitions from A and C, so deleting
    // it must clear each of these.
    machine.setInitialState(b);
    ASSERT_TRUE(machine.deleteState(b));
    EXPECT_EQ(machine.currentState(), nullptr);
    EXPECT_EQ(machine.nextState(), nullptr);
    EXPECT_EQ(machine.initialState(), nullptr);
    EXPECT_EQ(a->transition(0)->target(), nullptr);
    EXPECT_EQ(c->transition(0)->target(), nullptr);
    // With no current, next or initial state, a step changes nothing.
    machine.step();
    EXPECT_EQ(machine.currentState(), nullptr);
    // restart followed by a step enters A again.
    machine.restart();
    machine.step();
    EXPECT_EQ(machine.currentState(), a);

    // A deleted transition takes its conditions' references with it.
    RecState* d = addState(machine, "D");
    // A's first transition lost its target with B, so the step moves through ad to D.
    Transition* ad = a->addTransition(d);
    addFlag(*ad, "ad", true);
    machine.step();
    ASSERT_EQ(machine.currentState(), d);
    ASSERT_TRUE(a->deleteTransition(ad));
    EXPECT_EQ(d->enteringCondition(), nullptr);
    EXPECT_EQ(machine.nextCondition(), nullptr);

    // Emptying the machine clears the current state, and stepping an empty machine must still
    // return normally.
    machine.deleteStates();
    EXPECT_EQ(machine.stateCount(), 0);
    EXPECT_EQ(machine.currentState(), nullptr);
    machine.step();
}

// The flag "never" stays false, so B is entered through the group. A, two steps back along that
// path, answers key 1 at depth 1.
TEST_F(MachineEdit, EmptyingATransitionClearsTheReferencesToItsConditions)
{
    RecState* a = addState(machine, "A");
    RecState* b = addState(machine, "B");
    a->key = 1;
    a->value = 10;
    Transition* t = a->addTransition(b);
    addFlag(*t, "never", false);
    auto* group = static_cast<Conditions*>(t->createCondition("Group"));
    addFlag(*group, "inner", true);
    machine.step();
    machine.step();
    ASSERT_EQ(machine.currentState(), b);
    ASSERT_EQ(b->enteringCondition(), group);
    // From B, depth 1 reaches A through the group, so the answer points at a->value.
    ASSERT_EQ(b->query(1, 1), &a->value);

    // Emptying t destroys the group that B was entered through, so B's entering condition, the
    // machine's next condition and the walk back must all let go of it.
    t->deleteConditions();
    EXPECT_EQ(t->conditionCount(), 0);
    EXPECT_EQ(b->enteringCondition(), nullptr);
    EXPECT_EQ(machine.nextCondition(), nullptr);
    EXPECT_EQ(b->query(1, 1), nullptr) << "no walk through a destroyed condition";
}

// The owner of a machine defers deleting it while it steps.
struct DeferredOwner {
    // The machine lives in a unique_ptr so a callback can destroy it, or only ask for that, while
    // it steps.
    std::unique_ptr<Machine> machine;
    // Set from inside a step instead of deleting, so that the deletion happens after the step
    // returns.
    bool deleteRequested = false;
};

// The callbacks are captureless lambdas, so they reach the owner through this pointer, which each
// test sets and clears.
DeferredOwner* g_owner = nullptr;

TEST_F(MachineEdit, DeletionAskedFromInsideAStepIsSafeOnceTheStepReturns)
{
    DeferredOwner owner;
    g_owner = &owner;
    owner.machine = std::make_unique<Machine>(testDescriptor(), nullptr, nullptr);
    RecState* a = addState(*owner.machine, "A");
    RecState* b = addState(*owner.machine, "B");
    addFlag(*a->addTransition(b), "ab", true);
    // B's enter callback runs during the second step, while isStepping() is true, and only records
    // the request.
    b->onEnter = [](RecState& s) {
        g_owner->deleteRequested = true;
        EXPECT_TRUE(s.machine()->isStepping());
    };
    owner.machine->step();
    owner.machine->step();
    EXPECT_TRUE(owner.deleteRequested);
    EXPECT_FALSE(owner.machine->isStepping());
    // The last logged call is B's step, so the step went on past the enter callback to its end
    // before the machine was reset.
    EXPECT_EQ(callLog().back(), "B.step") << "the step finished what it began";
    owner.machine.reset();
    g_owner = nullptr;
}

// kill resets the owner's pointer from inside a callback of state B, which sits in a machine
// nested in the owned one, so the outer machine is destroyed while it is stepping.
TEST_F(MachineEdit, AMachineDestroyedByItsOwnCallbackIsNotTouchedAgain)
{
    using Callback = void (*)(RecState&);
    // Captureless, so it converts to the Callback function-pointer type that the arm functions
    // store.
    const Callback kill = [](RecState&) { g_owner->machine.reset(); };
    struct Where {
        const char* name;
        void (*arm)(RecState& a, RecState& b, Callback kill);
    };
    // Arms kill on B's canEnter, enter or step callback, one row per run.
    const Where places[] = {
        {"canEnter", [](RecState&, RecState& b, Callback k) { b.onCanEnter = k; }},
        {"enter", [](RecState&, RecState& b, Callback k) { b.onEnter = k; }},
        {"step", [](RecState&, RecState& b, Callback k) { b.onStep = k; }},
    };
    for (const Where& where : places) {
        SCOPED_TRACE(where.name);
        DeferredOwner owner;
        g_owner = &owner;
        owner.machine = std::make_unique<Machine>(testDescriptor(), nullptr, nullptr);
        auto* inner = static_cast<Machine*>(owner.machine->createState("TestMachine"));
        RecState* a = addState(*inner, "A");
        RecState* b = addState(*inner, "B");
        addFlag(*a->addTransition(b), "ab", true);
        // The nested machine, as a state of the outer one, also carries a transition to itself
        // whose flag stays false.
        addFlag(*inner->addTransition(inner), "again", false);
        where.arm(*a, *b, kill);
        // Up to three steps, stopping as soon as the owner's pointer is null, so no step is called
        // on a destroyed machine.
        for (int i = 0; i < 3 && owner.machine; ++i)
            owner.machine->step();
        EXPECT_EQ(owner.machine, nullptr);
        g_owner = nullptr;
    }
}

} // namespace
