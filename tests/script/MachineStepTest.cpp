// Stepping, switching, nesting and restarting machines.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "MachineFakes.h"

using namespace MachineFakes;
using TollbeckScript::Machine;
using TollbeckScript::Transition;
using Log = std::vector<std::string>;

namespace {

// Before each test the factories are registered and the log is emptied, so takeLog sees only this
// test's calls. Each test gets a fresh top-level machine with no context and no owner.
class MachineStep : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerFakeFactories();
        callLog().clear();
    }

    // A transition from -> to with one flag condition.
    FlagCondition* link(RecState* from, TollbeckScript::State* to, const char* label, bool holds)
    {
        // EXPECT is used instead of ASSERT because this helper returns a value.
        Transition* t = from->addTransition(to);
        EXPECT_NE(t, nullptr);
        return addFlag(*t, label, holds);
    }

    Log takeLog()
    {
        // Copying and then clearing lets consecutive calls split the log into phases, such as
        // setup and the step under test.
        Log log = callLog();
        callLog().clear();
        return log;
    }

    Machine machine{testDescriptor(), nullptr, nullptr};
};

TEST_F(MachineStep, FirstStepEntersInitialStateArmsAndStepsIt)
{
    // The first state added becomes the initial state unless setInitialState picks another.
    RecState* a = addState(machine, "A");
    RecState* b = addState(machine, "B");
    link(a, b, "ab", false);
    link(b, a, "ba", false);

    EXPECT_TRUE(machine.isFirstStep());
    machine.step();
    // The first step tests no conditions. It enters with null source and condition, arms the
    // outgoing conditions, then steps the state.
    EXPECT_EQ(takeLog(), (Log{"A.enter(null,null)", "ab.arm", "A.step"}));
    EXPECT_EQ(machine.currentState(), a);
    EXPECT_FALSE(machine.isFirstStep());

    // An initial state set before the first step is the one entered.
    Machine other{testDescriptor(), nullptr, nullptr};
    addState(other, "X");
    RecState* y = addState(other, "Y");
    ASSERT_TRUE(other.setInitialState(y));
    other.step();
    EXPECT_EQ(takeLog(), (Log{"Y.enter(null,null)", "Y.step"}));
}

TEST_F(MachineStep, SwitchCallsComeInOrder)
{
    RecState* a = addState(machine, "A");
    RecState* b = addState(machine, "B");
    FlagCondition* k = link(a, b, "k", false);
    link(b, a, "back", false);
    machine.step();
    takeLog();

    k->holds = true;
    machine.step();
    // A switch runs in this order: test, target canEnter, disarm the old conditions, leave, enter,
    // arm the new conditions, step the new state.
    EXPECT_EQ(takeLog(), (Log{"k.test", "B.canEnter(A,k)", "k.disarm", "A.leave(B,k)", "B.enter(A,k)",
                              "back.arm", "B.step"}));
    EXPECT_EQ(machine.currentState(), b);
    // After the switch nextState is cleared, but nextCondition still names the condition that
    // fired.
    EXPECT_EQ(b->enteringCondition(), k);
    EXPECT_EQ(machine.nextState(), nullptr);
    EXPECT_EQ(machine.nextCondition(), k);
}

TEST_F(MachineStep, RefusedTargetLetsTheScanGoOn)
{
    RecState* a = addState(machine, "A");
    RecState* action = addState(machine, "Act");
    RecState* c = addState(machine, "C");
    action->accept = false;
    Transition* first = a->addTransition(action);
    // Both conditions hold, but only k1 is tested. When Act refuses, the scan moves on to the next
    // transition.
    addFlag(*first, "k1", true);
    addFlag(*first, "k2", true);
    link(a, c, "kc", true);
    machine.step();
    takeLog();

    machine.step();
    // The refusing target is asked once; the other children of its
    // transition are not tried; the next transition's target accepts.
    EXPECT_EQ(takeLog(), (Log{"k1.test", "Act.canEnter(A,k1)", "kc.test", "C.canEnter(A,kc)", "k1.disarm",
                              "k2.disarm", "kc.disarm", "A.leave(C,kc)", "C.enter(A,kc)", "C.step"}));
    EXPECT_EQ(machine.currentState(), c);
}

TEST_F(MachineStep, ActionStatesRefusingEverythingKeepTheCurrentState)
{
    RecState* a = addState(machine, "A");
    RecState* act1 = addState(machine, "Act1");
    RecState* act2 = addState(machine, "Act2");
    act1->accept = act2->accept = false;
    link(a, act1, "k1", true);
    link(a, act2, "k2", true);
    machine.step();
    takeLog();

    machine.step();
    // When every target refuses, nothing is left or entered, and the current state is simply
    // stepped.
    EXPECT_EQ(takeLog(), (Log{"k1.test", "Act1.canEnter(A,k1)", "k2.test", "Act2.canEnter(A,k2)", "A.step"}));
    EXPECT_EQ(machine.currentState(), a);
}

TEST_F(MachineStep, OneSwitchPerStep)
{
    RecState* a = addState(machine, "A");
    RecState* b = addState(machine, "B");
    RecState* c = addState(machine, "C");
    // Both conditions hold, yet the second step only reaches B. The bc condition is first tested
    // on the third step.
    link(a, b, "ab", true);
    link(b, c, "bc", true);
    machine.step();
    machine.step();
    EXPECT_EQ(machine.currentState(), b);
    for (const std::string& line : takeLog())
        EXPECT_NE(line, "C.canEnter(B,bc)");
    machine.step();
    EXPECT_EQ(machine.currentState(), c);
}

TEST_F(MachineStep, SelfTransitionLeavesAndReentersAndRearms)
{
    RecState* a = addState(machine, "A");
    // link returns the flag, so holds is set after the transition is armed.
    link(a, a, "self", false)->holds = true;
    machine.step();
    takeLog();
    machine.step();
    EXPECT_EQ(takeLog(), (Log{"self.test", "A.canEnter(A,self)", "self.disarm", "A.leave(A,self)",
                              "A.enter(A,self)", "self.arm", "A.step"}));
}

TEST_F(MachineStep, TransitionsWithoutTargetAndStatesWithoutTransitions)
{
    RecState* a = addState(machine, "A");
    Transition* open = a->addTransition(nullptr);
    addFlag(*open, "never", true);
    // Conditions on a transition without a target are never tested, as the log of later steps
    // shows.
    EXPECT_NE(a->addTransition(nullptr), nullptr) << "any number of transitions may lack a target";
    machine.step();
    takeLog();
    for (int i = 0; i < 3; ++i)
        machine.step();
    EXPECT_EQ(takeLog(), (Log{"A.step", "A.step", "A.step"}));

    // A machine with no states steps without effect and stays without a current state.
    Machine empty{testDescriptor(), nullptr, nullptr};
    empty.step();
    empty.step();
    EXPECT_EQ(empty.currentState(), nullptr);
}

// Every edit between two steps changes what the next step tests, and in
// which order; a transition's children beyond the few a state keeps inline
// are tested as well.
TEST_F(MachineStep, EditsBetweenStepsChangeWhatTheNextStepTests)
{
    RecState* a = addState(machine, "A");
    RecState* b = addState(machine, "B");
    RecState* c = addState(machine, "C");
    Transition* ab = a->addTransition(b);
    Transition* ac = a->addTransition(c);
    addFlag(*ab, "k1", false);
    addFlag(*ac, "k2", false);
    machine.step();
    takeLog();

    // k3 is captured by reference so a later case can delete it.
    FlagCondition* k3 = nullptr;
    const struct {
        const char* edit;
        std::function<void()> apply;
        Log tested;
    } cases[] = {
        {"none", [] {}, {"k1.test", "k2.test"}},
        {"condition added", [&] { k3 = addFlag(*ab, "k3", false); }, {"k1.test", "k3.test", "k2.test"}},
        {"transitions moved", [&] { a->moveTransition(1, 0); }, {"k2.test", "k1.test", "k3.test"}},
        {"target cleared", [&] { ac->setTarget(nullptr); }, {"k1.test", "k3.test"}},
        {"conditions moved", [&] { ab->moveCondition(1, 0); }, {"k3.test", "k1.test"}},
        {"condition deleted", [&] { ab->deleteCondition(k3); }, {"k1.test"}},
        {"target set", [&] { ac->setTarget(c); }, {"k2.test", "k1.test"}},
        {"many conditions",
         [&] {
             // Five more flags on ac exceed the few conditions a state keeps inline.
             for (const char* label : {"m1", "m2", "m3", "m4", "m5"})
                 addFlag(*ac, label, false);
         },
         {"k2.test", "m1.test", "m2.test", "m3.test", "m4.test", "m5.test", "k1.test"}},
        {"transition deleted", [&] { a->deleteTransition(ac); }, {"k1.test"}},
        {"conditions emptied", [&] { ab->deleteConditions(); }, {}},
    };
    // Every flag is false, so no case switches. Each case applies its edit, discards any calls the
    // edit itself logged, steps once, and expects its listed tests followed by A.step.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        c.apply();
        takeLog();
        machine.step();
        Log expected = c.tested;
        expected.push_back("A.step");
        EXPECT_EQ(takeLog(), expected);
    }

    // The list follows its state into a switch: the new state's conditions
    // are armed and tested, the old ones no more.
    addFlag(*ab, "go", true);
    // After the switch to B only back is armed and tested; the conditions of A are left out.
    FlagCondition* back = addFlag(*b->addTransition(a), "back", false);
    machine.step();
    EXPECT_EQ(machine.currentState(), b);
    EXPECT_TRUE(back->active);
    takeLog();
    machine.step();
    EXPECT_EQ(takeLog(), (Log{"back.test", "B.step"}));
}

TEST_F(MachineStep, RequestTransitionEntersUnlessTheScanFiresFirst)
{
    RecState* a = addState(machine, "A");
    RecState* b = addState(machine, "B");
    RecState* c = addState(machine, "C");
    FlagCondition* k = link(a, c, "k", false);
    machine.step();
    // The request uses a null condition. Because k is false, the next step enters B.
    ASSERT_TRUE(machine.requestTransition(b, nullptr));
    machine.step();
    EXPECT_EQ(machine.currentState(), b);

    machine.restart();
    machine.step();
    // After restart and the first step A is current again. Since k now holds, the scan fires first
    // and C wins over the requested B.
    ASSERT_TRUE(machine.requestTransition(b, nullptr));
    k->holds = true;
    machine.step();
    EXPECT_EQ(machine.currentState(), c);
}

TEST_F(MachineStep, RestartDisarmsWithoutLeavingAndReentersNextStep)
{
    RecState* a = addState(machine, "A");
    RecState* b = addState(machine, "B");
    FlagCondition* ab = link(a, b, "ab", false);
    FlagCondition* ba = link(b, a, "ba", false);
    machine.step();
    ab->holds = true;
    machine.step();
    ASSERT_EQ(machine.currentState(), b);
    takeLog();

    // Restart disarms ba without calling leave and clears the current state.
    machine.restart();
    // No leave, but the running state's conditions are disarmed, so that the
    // next entry arms them exactly once.
    EXPECT_EQ(takeLog(), (Log{"ba.disarm"}));
    EXPECT_FALSE(ba->active);
    EXPECT_EQ(machine.currentState(), nullptr);
    // nextState already names the initial state that the next step will enter.
    EXPECT_EQ(machine.nextState(), a);

    ab->holds = false;
    machine.step();
    EXPECT_EQ(takeLog(), (Log{"A.enter(null,null)", "ab.arm", "A.step"}));
}

TEST_F(MachineStep, StopLeavesTheCurrentState)
{
    RecState* a = addState(machine, "A");
    RecState* b = addState(machine, "B");
    link(a, b, "ab", false);
    machine.step();
    takeLog();
    machine.stop();
    // Stop disarms before it leaves, and leave receives null for both the target and the
    // condition.
    EXPECT_EQ(takeLog(), (Log{"ab.disarm", "A.leave(null,null)"}));
    EXPECT_EQ(machine.currentState(), nullptr);
    // A stopped machine does nothing on step.
    machine.step();
    EXPECT_TRUE(takeLog().empty());
}

TEST_F(MachineStep, NestedMachineRunsInsideTheOuterStepAndRestartsAtItsFirstState)
{
    // The factory makes a TestMachine, so the returned State is cast to Machine. As the first
    // state added, the inner machine is the outer machine's initial state.
    auto* inner = static_cast<Machine*>(machine.createState("TestMachine"));
    ASSERT_NE(inner, nullptr);
    RecState* out = addState(machine, "Out");
    RecState* p = addState(*inner, "P");
    RecState* q = addState(*inner, "Q");
    FlagCondition* pq = link(p, q, "pq", false);
    // A Machine is a State, so it carries outgoing transitions like any other state.
    Transition* leaveInner = inner->addTransition(out);
    FlagCondition* exit = addFlag(*leaveInner, "exit", false);
    link(out, inner, "back", false);
    EXPECT_EQ(inner->context(), machine.context());

    machine.step();
    // Entering the inner machine is not logged. Its exit condition is armed first, and then the
    // inner machine's own first step enters P.
    EXPECT_EQ(takeLog(), (Log{"exit.arm", "P.enter(null,null)", "pq.arm", "P.step"}));
    pq->holds = true;
    machine.step();
    EXPECT_EQ(inner->currentState(), q);
    takeLog();

    exit->holds = true;
    machine.step();
    // Leaving the inner machine makes Q leave with null arguments. The inner machine appears under
    // its name, "TestMachine".
    EXPECT_EQ(takeLog(), (Log{"exit.test", "Out.canEnter(TestMachine,exit)", "exit.disarm", "Q.leave(null,null)",
                              "Out.enter(TestMachine,exit)", "back.arm", "Out.step"}));
    EXPECT_EQ(inner->currentState(), nullptr);

    // Entered again it starts at its first state, whatever was set before.
    ASSERT_TRUE(inner->setInitialState(q));
    exit->holds = false;
    pq->holds = false;
    // The result is not checked. The step that follows re-enters the inner machine.
    machine.requestTransition(inner, nullptr);
    machine.step();
    EXPECT_EQ(inner->currentState(), p);
    // Re-entry also resets initialState to the first state.
    EXPECT_EQ(inner->initialState(), p);
}

TEST_F(MachineStep, OuterRestartLeavesNoNestedConditionArmedTwice)
{
    auto* inner = static_cast<Machine*>(machine.createState("TestMachine"));
    RecState* p = addState(*inner, "P");
    RecState* q = addState(*inner, "Q");
    FlagCondition* pq = link(p, q, "pq", false);
    machine.step();
    ASSERT_TRUE(pq->active);
    takeLog();

    // The inner machine is still running P when the outer machine restarts.
    machine.restart();
    machine.step();
    // The inner running state's conditions are disarmed before its
    // machine starts again, then armed once.
    EXPECT_EQ(takeLog(), (Log{"pq.disarm", "P.enter(null,null)", "pq.arm", "P.step"}));
}

TEST_F(MachineStep, RestartKeepsASetInitialState)
{
    addState(machine, "A");
    RecState* b = addState(machine, "B");
    machine.step();
    // The initial state is set after the first step. Unlike re-entry of a nested machine, restart
    // keeps it.
    machine.setInitialState(b);
    machine.restart();
    machine.step();
    EXPECT_EQ(machine.currentState(), b);
}

} // namespace
