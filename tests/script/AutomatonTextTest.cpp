// Machines written in properties text: loaded into items, built into live
// machines that step, and written back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AutomatonFixture.h"
#include "MachineFakes.h"
#include "foundation/Properties.h"
#include "script/BuiltinConditions.h"
#include "script/FSContext.h"
#include "script/Machine.h"

using namespace TollbeckScript;
using namespace AutomatonFixture;
using MachineFakes::FlagCondition;

namespace {

// The transition toB names M:B before B appears in the text, so its target can only be bound once
// the whole tree has loaded. In S, the And sits between two flags so the test can see that only
// the refused condition is dropped and that the others keep their order.
const char* const kMachineText = R"(
M = AutoMachine: {
  A = Rec: {
    GE_POS = "10,-2.5"
    toB = MachineTransition: {
      GE_TARGET = "M:B"
      GE_SRC = "4,5"
      go = Flag:
      both = And: {
        x = Flag:
        entered = StateEnter:
      }
    }
  }
  B = Rec: {
    back = MachineTransition: {
      GE_TARGET = "M:A"
      never = Not:
    }
  }
}
S = StrictMachine: {
  only = Rec: {
    t = MachineTransition: {
      first = Flag:
      nope = And:
      last = Flag:
    }
  }
}
)";

// Each test gets a fresh ROOT item loaded from kMachineText. traced holds only the lines traced
// while loadItem ran, because the TraceCapture is read right after the load and goes out of scope
// when SetUp ends.
class AutomatonTextTest : public testing::Test {
protected:
    void SetUp() override
    {
        registerAutomatonTypes();
        // ROOT has no parent, so TearDown's release of it takes the loaded machines with it.
        root = Item::defaultPrototype().newItem(nullptr, "ROOT", nullptr);
        Properties tree;
        tree.readText(kMachineText);
        TraceCapture trace;
        // A failed ASSERT here ends SetUp, and gtest then skips the test body.
        ASSERT_TRUE(context.loadItem(root, tree));
        traced = trace.lines();
        machine = objectOf<Machine>("M");
        ASSERT_NE(nullptr, machine);
    }
    void TearDown() override { root->release(); }

    // Finds the item by path from ROOT and casts its attached object by type tag. A missing item,
    // or an object of another type, gives null, so callers check with ASSERT_NE before use.
    template <class T> T* objectOf(const char* path) const
    {
        Item* item = root->findPath(path);
        return item ? tagCast<T>(item->object()) : nullptr;
    }

    FSContext context;
    Item* root = nullptr;
    Machine* machine = nullptr;
    std::vector<std::string> traced;
};

TEST_F(AutomatonTextTest, LoadedMachineEntersItsFirstStateAndFiresOnItsCondition)
{
    State* a = objectOf<State>("M:A");
    State* b = objectOf<State>("M:B");
    ASSERT_NE(nullptr, a);
    // States are numbered in the order the text lists them: A is 0 and B is 1.
    ASSERT_EQ(2, machine->stateCount());
    EXPECT_EQ(a, machine->state(0));
    EXPECT_EQ(b, machine->state(1));

    Transition* toB = objectOf<Transition>("M:A:toB");
    ASSERT_NE(nullptr, toB);
    EXPECT_EQ(b, toB->target()) << "bound once the forward reference resolved";
    EXPECT_EQ(a, objectOf<Transition>("M:B:back")->target());
    ASSERT_EQ(2, toB->conditionCount());
    auto* both = tagCast<ConditionAnd>(toB->condition(1));
    ASSERT_NE(nullptr, both);
    ASSERT_EQ(2, both->conditionCount());
    EXPECT_NE(nullptr, tagCast<ConditionStateEnter>(both->condition(1)));

    auto* go = objectOf<FlagCondition>("M:A:toB:go");
    ASSERT_NE(nullptr, go);
    // The first step only enters A. The next one scans toB while go is false, and the And also
    // fails because its flag x is never set, so A is kept.
    machine->step();
    EXPECT_EQ(a, machine->currentState());
    machine->step();
    EXPECT_EQ(a, machine->currentState());
    // The conditions of a transition are alternatives, so go alone is enough to fire toB.
    go->holds = true;
    machine->step();
    EXPECT_EQ(b, machine->currentState());
    // enteringCondition names the condition that fired the transition into B.
    EXPECT_EQ(go, b->enteringCondition());
}

TEST_F(AutomatonTextTest, RefusedConditionIsDroppedAndTheRestLoads)
{
    // Loading goes on past the refused And, tracing one line for it.
    EXPECT_EQ(std::vector<std::string>{"Condition::Proto::create, 'And' no válido en 'StrictMachine'"}, traced);
    EXPECT_EQ(nullptr, root->findPath("S:only:t:nope"));
    Transition* t = objectOf<Transition>("S:only:t");
    ASSERT_NE(nullptr, t);
    // With nope dropped, only two conditions are left and last moves up to index 1.
    ASSERT_EQ(2, t->conditionCount());
    EXPECT_EQ(objectOf<Condition>("S:only:t:last"), t->condition(1));
}

// Loaded beside "M": targets that name nothing, a transition, a state of
// another machine, and a nested machine.
const char* const kTargetsText = R"(
N = AutoMachine: {
  A = Rec: {
    missing = MachineTransition: {
      GE_TARGET = "N:Z"
      go = Flag:
    }
    notAState = MachineTransition: {
      GE_TARGET = "N:A:missing"
      go = Flag:
    }
    elsewhere = MachineTransition: {
      GE_TARGET = "M:B"
      go = Flag:
    }
    inner = MachineTransition: {
      GE_TARGET = "N:Inner"
      go = Flag:
    }
  }
  Inner = AutoMachine: {
    I = Rec:
  }
}
)";

TEST_F(AutomatonTextTest, OnlyStatesOfTheSameMachineBecomeTargets)
{
    Properties tree;
    tree.readText(kTargetsText);
    ASSERT_TRUE(context.loadItem(root, tree));
    auto* n = objectOf<Machine>("N");
    ASSERT_NE(nullptr, n);

    struct Case {
        const char* transition;
        const char* targetItem; // null: none kept
        State* target;
    };
    // Only N:Inner is both an item of N and a state of N, so only it becomes a live target. M:B
    // belongs to machine M, so it is kept as an item but not bound.
    const Case cases[] = {
        {"N:A:missing", nullptr, nullptr},
        {"N:A:notAState", nullptr, nullptr},
        {"N:A:elsewhere", "M:B", nullptr}, // the reference stays for saving
        {"N:A:inner", "N:Inner", objectOf<State>("N:Inner")},
    };
    for (const Case& c : cases) {
        auto* item = tagCast<TransitionItem>(root->findPath(c.transition));
        ASSERT_NE(nullptr, item) << c.transition;
        EXPECT_EQ(c.targetItem ? root->findPath(c.targetItem) : nullptr, item->targetItem()) << c.transition;
        Transition* transition = objectOf<Transition>(c.transition);
        ASSERT_NE(nullptr, transition) << c.transition;
        EXPECT_EQ(c.target, transition->target()) << c.transition;
        // Every go flag is set, so any transition that has a target would fire.
        objectOf<FlagCondition>((std::string(c.transition) + ":go").c_str())->holds = true;
    }
    ASSERT_NE(nullptr, cases[3].target);

    // The scan passes over the transitions without a target.
    n->step();
    // The first step only enters A, N's first state.
    EXPECT_EQ(objectOf<State>("N:A"), n->currentState());
    n->step();
    // In the second step all four transitions hold, and inner is the one that fires into the
    // nested machine.
    EXPECT_EQ(cases[3].target, n->currentState());
}

TEST_F(AutomatonTextTest, DiagramAttributesAndTargetsAreWrittenBack)
{
    Properties out;
    // Saving starts from ROOT, so the properties are keyed by the machine names, as in the loaded
    // text.
    ASSERT_TRUE(root->save(out, &context, nullptr));
    const Property* a = out.find("M") ? out.find("M")->find("A") : nullptr;
    ASSERT_NE(nullptr, a);
    EXPECT_STREQ("10,-2.5", a->getString("GE_POS", "<none>"));
    const Property* toB = a->find("toB");
    ASSERT_NE(nullptr, toB);
    EXPECT_EQ("MachineTransition", toB->type());
    EXPECT_STREQ("4,5", toB->getString("GE_SRC", "<none>"));
    // GE_DST and B's GE_POS are not in the text, yet the save writes them, as 1,1 and 0,0.
    EXPECT_STREQ("1,1", toB->getString("GE_DST", "<none>"));
    EXPECT_STREQ("M:B", toB->getString("GE_TARGET", "<none>"));
    EXPECT_STREQ("0,0", out.find("M")->find("B")->getString("GE_POS", "<none>"));
}

} // namespace
