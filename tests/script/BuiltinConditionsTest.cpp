// The condition groups And, Or and Not, and the source-state tests
// StateEnter and StateFinished, inside running machines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AutomatonFixture.h"
#include "MachineFakes.h"
#include "foundation/TypeTag.h"
#include "script/BuiltinConditions.h"
#include "script/MachineFactory.h"
#include "script/Prototype.h"

using namespace TollbeckScript;
using namespace AutomatonFixture;
using MachineFakes::addFlag;
using MachineFakes::addState;
using MachineFakes::callLog;
using MachineFakes::FlagCondition;
using MachineFakes::RecState;

namespace {

// Every test builds on one machine with states S and T and a single S-to-T transition. Each test
// adds the conditions it needs. SetUp clears callLog so that calls from earlier tests cannot show
// up.
class BuiltinConditionsTest : public testing::Test {
protected:
    void SetUp() override
    {
        registerAutomatonTypes();
        callLog().clear();
        source = addState(machine, "S");
        target = addState(machine, "T");
        transition = source->addTransition(target);
    }

    // The calls logged since the last clear that start with `prefix`.
    std::vector<std::string> calls(const std::string& prefix) const
    {
        // A line matches only when it begins with prefix; a line shorter than prefix compares
        // unequal. For example, "T.canEnter" matches "T.canEnter(D,StateFinished)".
        std::vector<std::string> out;
        for (const std::string& line : callLog())
            if (line.compare(0, prefix.size(), prefix) == 0)
                out.push_back(line);
        return out;
    }

    Machine machine{automatonDescriptor(), nullptr, nullptr};
    RecState* source = nullptr;
    RecState* target = nullptr;
    Transition* transition = nullptr;
};

TEST_F(BuiltinConditionsTest, GroupsTestChildrenInOrderAndStopAtTheDecidingOne)
{
    struct Case {
        const char* type;
        std::vector<bool> children;
        bool holds;
        std::vector<std::string> tested;
    };
    // Empty groups never hold, Not included. And stops at its first false child and Or at its
    // first true one. Not holds only when every child is false and stops at the first true child,
    // so Not over {true,false} tests only c0.
    const std::vector<Case> cases = {
        {"And", {}, false, {}},
        {"Or", {}, false, {}},
        {"Not", {}, false, {}},
        {"And", {true, true}, true, {"c0.test", "c1.test"}},
        {"And", {false, true}, false, {"c0.test"}},
        {"And", {true, false, true}, false, {"c0.test", "c1.test"}},
        {"Or", {false, false}, false, {"c0.test", "c1.test"}},
        {"Or", {true, false}, true, {"c0.test"}},
        {"Or", {false, true, false}, true, {"c0.test", "c1.test"}},
        {"Not", {false, false}, true, {"c0.test", "c1.test"}},
        {"Not", {false, true}, false, {"c0.test", "c1.test"}},
        {"Not", {true, false}, false, {"c0.test"}},
    };
    for (const Case& c : cases) {
        // Each group is deleted at the end of its pass, so every case starts from the same bare
        // transition.
        Condition* group = transition->createCondition(c.type);
        ASSERT_NE(nullptr, group) << c.type;
        auto* conditions = tagCast<Conditions>(group);
        ASSERT_NE(nullptr, conditions);
        for (size_t i = 0; i < c.children.size(); ++i)
            addFlag(*conditions, ("c" + std::to_string(i)).c_str(), c.children[i]);
        // The log is cleared after the flags are added, so only the calls made by test() are
        // compared.
        callLog().clear();
        EXPECT_EQ(c.holds, group->test()) << c.type << " with " << c.children.size() << " children";
        EXPECT_EQ(c.tested, callLog()) << c.type;
        transition->deleteCondition(group);
    }
}

// Conditions are made by their data names, such as And or StateEnter. Those names register a
// factory and a prototype, while the class tag names register neither.
TEST_F(BuiltinConditionsTest, ClassesAnswerTheirTagsAndDataNamesStayApart)
{
    struct Case {
        const char* dataName;
        const char* tagName;
        const TypeTag* parentTag;
    };
    const Case cases[] = {
        {"And", "ConditionAnd", Conditions::staticTypeTag()},
        {"Or", "ConditionOr", Conditions::staticTypeTag()},
        {"Not", "ConditionNot", Conditions::staticTypeTag()},
        {"StateEnter", "ConditionStateEnter", Condition::staticTypeTag()},
        {"StateFinished", "ConditionStateFinished", Condition::staticTypeTag()},
    };
    for (const Case& c : cases) {
        Condition* made = transition->createCondition(c.dataName);
        ASSERT_NE(nullptr, made) << c.dataName;
        EXPECT_STREQ(c.dataName, made->name());
        EXPECT_STREQ(c.tagName, made->typeTag()->name());
        EXPECT_EQ(c.parentTag, made->typeTag()->parent());
        EXPECT_EQ(made, made->cast(c.parentTag));
        EXPECT_EQ(made, tagCast<Condition>(made));
        EXPECT_EQ(transition, made->transition());

        EXPECT_NE(nullptr, findConditionFactory(c.dataName));
        EXPECT_NE(nullptr, Prototype::find(c.dataName));
        EXPECT_EQ(nullptr, findConditionFactory(c.tagName)) << "class names are not data names";
        EXPECT_EQ(nullptr, Prototype::find(c.tagName));
    }
    // None of the five conditions made in the loop is deleted, so index 1 holds the Or and the
    // cast to ConditionAnd fails.
    EXPECT_EQ(nullptr, tagCast<ConditionAnd>(transition->condition(1)));
    // The group prototypes hang below the machine-condition prototype, while StateEnter has no
    // parent prototype.
    EXPECT_EQ(&ConditionProto::machineCondition(), Prototype::find("And")->parent());
    EXPECT_EQ(nullptr, Prototype::find("StateEnter")->parent());
}

TEST_F(BuiltinConditionsTest, StateEnterFiresOncePerEntryEvenWhenTheTargetRefuses)
{
    // T refuses entry, so the machine stays in S. Each canEnter call then marks one scan in which
    // StateEnter held.
    target->accept = false;
    transition->createCondition("StateEnter");
    // A way out of S and back, to enter it again.
    RecState* away = addState(machine, "U");
    FlagCondition* leave = addFlag(*source->addTransition(away), "leave", false);
    FlagCondition* back = addFlag(*away->addTransition(source), "back", false);

    auto canEnterCalls = [&] { return calls("T.canEnter").size(); };
    machine.step(); // enters S and arms its conditions
    EXPECT_EQ(source, machine.currentState());
    EXPECT_EQ(0u, canEnterCalls());
    // The first scan after the entry finds StateEnter raised and asks T once.
    machine.step();
    EXPECT_EQ(1u, canEnterCalls());
    machine.step();
    machine.step();
    EXPECT_EQ(1u, canEnterCalls()) << "consumed by the refused scan";
    EXPECT_EQ(source, machine.currentState());

    // Going to U and coming back counts as a new entry into S, which raises StateEnter again.
    leave->holds = true;
    machine.step();
    ASSERT_EQ(away, machine.currentState());
    leave->holds = false;
    back->holds = true;
    machine.step();
    ASSERT_EQ(source, machine.currentState());
    // Only the first of these two scans asks T, so the total rises from 1 to 2.
    machine.step();
    machine.step();
    EXPECT_EQ(2u, canEnterCalls()) << "re-armed by the new entry";
}

TEST_F(BuiltinConditionsTest, StateEnterInsideAndIsConsumedOnlyWhenTested)
{
    target->accept = false;
    // second is created first, so it is scanned first. Its gate is tested before its StateEnter,
    // while first tests its StateEnter before later.
    auto* second = tagCast<Conditions>(transition->createCondition("And"));
    FlagCondition* gate = addFlag(*second, "gate", false);
    auto* enterSecond = tagCast<ConditionStateEnter>(second->createCondition("StateEnter"));

    auto* first = tagCast<Conditions>(transition->createCondition("And"));
    auto* enterFirst = tagCast<ConditionStateEnter>(first->createCondition("StateEnter"));
    FlagCondition* later = addFlag(*first, "later", false);

    machine.step();
    EXPECT_TRUE(enterSecond->isRaised());
    EXPECT_TRUE(enterFirst->isRaised());
    // In this scan, second stops at its false gate and never reaches its StateEnter. first tests
    // its StateEnter, which lowers it, and then fails on later.
    machine.step();
    EXPECT_TRUE(enterSecond->isRaised()) << "behind a false child it is not tested";
    EXPECT_FALSE(enterFirst->isRaised()) << "as first child it is consumed though a later child is false";

    // With later now true, first still fails, because its StateEnter was lowered in the scan
    // before.
    later->holds = true;
    machine.step();
    EXPECT_TRUE(calls("T.canEnter").empty()) << "the first And stays false until the next entry";

    // Once gate is true, second tests its StateEnter, which is still raised, so T is asked exactly
    // once.
    gate->holds = true;
    machine.step();
    EXPECT_FALSE(enterSecond->isRaised());
    EXPECT_EQ(1u, calls("T.canEnter").size());
}

TEST_F(BuiltinConditionsTest, StateFinishedFollowsTheSourceStateAtEachScan)
{
    // The items made from "Done" report finished through a field that the test sets.
    auto* finishing = static_cast<DoneState*>(machine.createState("Done"));
    finishing->label = "D";
    addFlag(*source->addTransition(finishing), "go", true);
    finishing->addTransition(target)->createCondition("StateFinished");
    transition->createCondition("StateFinished"); // from a base-behaviour state: never fires

    // The first step enters S and the second fires go into D.
    machine.step();
    machine.step();
    ASSERT_EQ(finishing, machine.currentState());
    machine.step();
    machine.step();
    EXPECT_EQ(finishing, machine.currentState());
    // StateFinished asks the source state at each scan, so it fires on the first scan after
    // finished turns true.
    finishing->finished = true;
    machine.step();
    EXPECT_EQ(target, machine.currentState());
    // The logged call names the source state's label and the name of the condition that fired.
    EXPECT_EQ((std::vector<std::string>{"T.canEnter(D,StateFinished)"}), calls("T.canEnter"));
}

TEST_F(BuiltinConditionsTest, SwitchesArmAndDisarmOnlyWhatArmsAsTheTransitionsAreEdited)
{
    // StateFinished arms nothing; a flag beside it in the same state does.
    transition->createCondition("StateFinished");
    FlagCondition* f = addFlag(*transition, "f", false);
    Transition* back = target->addTransition(source);
    back->createCondition("StateFinished");
    // Keeps only the arm and disarm lines and then clears the log, so each check sees just the
    // calls since the one before.
    const auto armCalls = [this] {
        std::vector<std::string> out;
        for (const std::string& line : callLog())
            if (line.find(".arm") != std::string::npos || line.find(".disarm") != std::string::npos)
                out.push_back(line);
        callLog().clear();
        return out;
    };

    // Entering S arms only f; the StateFinished beside it logs nothing.
    machine.step();
    EXPECT_EQ((std::vector<std::string>{"f.arm"}), armCalls());
    f->holds = true;
    machine.step();
    ASSERT_EQ(target, machine.currentState());
    EXPECT_EQ((std::vector<std::string>{"f.disarm"}), armCalls()) << "T's own transition arms nothing";

    // A flag added to the current state's transition is disarmed when it is
    // left, and one deleted is called no more.
    FlagCondition* g = addFlag(*back, "g", true);
    machine.step();
    ASSERT_EQ(source, machine.currentState());
    EXPECT_EQ((std::vector<std::string>{"g.disarm", "f.arm"}), armCalls());
    ASSERT_TRUE(back->deleteCondition(g));
    EXPECT_EQ((std::vector<std::string>{"g.disarm"}), armCalls()) << "deleting deactivates";
    // f still holds, so the machine returns to T and disarms f.
    machine.step();
    ASSERT_EQ(target, machine.currentState());
    EXPECT_EQ((std::vector<std::string>{"f.disarm"}), armCalls()) << "T arms nothing again";
}

// The step raises the StateEnter in the machine being copied, so the check below shows that the
// copy's StateEnter starts lowered.
TEST_F(BuiltinConditionsTest, CopiesRecreateGroupsAndStartWithTheEnterFlagDown)
{
    auto* group = tagCast<Conditions>(transition->createCondition("Or"));
    group->createCondition("StateEnter");
    addFlag(*group, "f", false);
    machine.step(); // arms the template's flag

    Machine copy(automatonDescriptor(), nullptr, nullptr);
    // copyFrom rebuilds the Or with its two children in their order, StateEnter first.
    ASSERT_TRUE(copy.copyFrom(machine));
    Transition* copied = copy.state(0)->transition(0);
    ASSERT_NE(nullptr, copied);
    auto* copiedGroup = tagCast<ConditionOr>(copied->condition(0));
    ASSERT_NE(nullptr, copiedGroup);
    ASSERT_EQ(2, copiedGroup->conditionCount());
    auto* copiedEnter = tagCast<ConditionStateEnter>(copiedGroup->condition(0));
    ASSERT_NE(nullptr, copiedEnter);
    EXPECT_FALSE(copiedEnter->isRaised());
}

} // namespace
