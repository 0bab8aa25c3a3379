// The contracts the script headers state, checked in the sanitizer build: an
// index in range, no cycle in the item tree, no state deleted while its
// machine steps.

#include <gtest/gtest.h>

#include "MachineFakes.h"
#include "script/Item.h"
#include "script/Prototype.h"

using namespace TollbeckScript;

namespace {

#ifdef VORLA_CHECK_CONTRACTS

class ScriptContractDeathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::FLAGS_gtest_death_test_style = "threadsafe";
        root = Item::defaultPrototype().newItem(nullptr, "R", nullptr);
        a = Item::defaultPrototype().newItem(root, "A", nullptr);
    }
    void TearDown() override { root->release(); }

    Item* root = nullptr;
    Item* a = nullptr;
};

TEST_F(ScriptContractDeathTest, AChildIndexOutOfRange)
{
    EXPECT_DEATH(root->child(1), "contract broken");
    EXPECT_DEATH(root->child(-1), "contract broken");
    EXPECT_EQ(root->child(0), a);
}

TEST_F(ScriptContractDeathTest, AnItemAddedBelowItselfOrItsSubtree)
{
    EXPECT_DEATH(a->addChild(root), "contract broken");
    EXPECT_DEATH(a->addChild(a), "contract broken");
    EXPECT_DEATH(a->insertChild(root, 0), "contract broken");
}

TEST_F(ScriptContractDeathTest, AStateDeletedWhileItsMachineSteps)
{
    using namespace MachineFakes;
    registerFakeFactories();
    Machine machine(testDescriptor(), nullptr, nullptr);
    RecState* first = addState(machine, "first");
    addState(machine, "second");
    first->onStep = [](RecState& s) { s.machine()->deleteState(s.machine()->state(1)); };
    EXPECT_DEATH(machine.step(), "contract broken: !isStepping");

    // Outside the step the same edit is fine.
    first->onStep = nullptr;
    machine.step();
    EXPECT_TRUE(machine.deleteState(machine.state(1)));
}

#endif

} // namespace
