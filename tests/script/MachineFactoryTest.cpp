// The registries of state and condition factories.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MachineFakes.h"
#include "script/MachineFactory.h"

using namespace TollbeckScript;

namespace {

// Quiet and Loud differ only in class, so a dynamic_cast on a created state shows which factory
// made it.
class Quiet : public State {
public:
    Quiet(const char* name, Machine* owner) : State(name, owner) {}
};

class Loud : public State {
public:
    Loud(const char* name, Machine* owner) : State(name, owner) {}
};

TEST(MachineFactory, LookupIsCaseExact)
{
    // The early return in registerFakeFactories makes this call cheap in any test.
    MachineFakes::registerFakeFactories();
    // Names match exactly: "Rec" is found, while "rec" and "REC" are not. Empty and null names
    // give nullptr and do not fail.
    EXPECT_NE(findStateFactory("Rec"), nullptr);
    EXPECT_EQ(findStateFactory("rec"), nullptr);
    EXPECT_EQ(findStateFactory("REC"), nullptr);
    EXPECT_EQ(findStateFactory(""), nullptr);
    EXPECT_EQ(findStateFactory(nullptr), nullptr);
    EXPECT_NE(findConditionFactory("Group"), nullptr);
    EXPECT_EQ(findConditionFactory("group"), nullptr);
    // "Rec" is registered only as a state type, so the condition registry misses it.
    EXPECT_EQ(findConditionFactory("Rec"), nullptr) << "the two registries are apart";
}

TEST(MachineFactory, ASecondRegistrationReplacesTheFirst)
{
    // The fakes never register "Replaced", so this adds a new entry. create(nullptr) makes an
    // ownerless state named after the factory.
    registerStateFactory(std::make_unique<StateFactoryX<Quiet>>("Replaced"));
    StateFactory* first = findStateFactory("Replaced");
    ASSERT_NE(first, nullptr);
    std::unique_ptr<State> made = first->create(nullptr);
    EXPECT_STREQ(made->name(), "Replaced");
    EXPECT_NE(dynamic_cast<Quiet*>(made.get()), nullptr);

    // Registering the same name again swaps the looked-up factory for a new one.
    registerStateFactory(std::make_unique<StateFactoryX<Loud>>("Replaced"));
    StateFactory* second = findStateFactory("Replaced");
    ASSERT_NE(second, first);
    // The created state is a temporary and is destroyed at the end of this statement.
    EXPECT_NE(dynamic_cast<Loud*>(second->create(nullptr).get()), nullptr);
    // The replaced factory stays usable by whoever still holds it.
    EXPECT_STREQ(first->typeName(), "Replaced");

    // Null registrations are ignored, so the entry from the second registration remains.
    registerStateFactory(nullptr);
    registerConditionFactory(nullptr);
    EXPECT_EQ(findStateFactory("Replaced"), second);
}

// Plain overrides only test, so it is the case expected to arm nothing.
class Plain : public Condition {
public:
    Plain(const char* name, Conditions* parent) : Condition(name, parent) {}
    bool test() override { return true; }
};

// An empty arm override still counts as arming.
class ArmsOnly : public Condition {
public:
    ArmsOnly(const char* name, Conditions* parent) : Condition(name, parent) {}
    void arm(State*, State*) override {}
};

// This class inherits FlagCondition's activate override, which shows that an override in an
// intermediate base is detected.
class BelowAnOverride : public MachineFakes::FlagCondition {
public:
    using FlagCondition::FlagCondition;
};

TEST(MachineFactory, ConditionsArmNothingOnlyWithTheBasesArmAndActivate)
{
    // What a switch of states may skip: only a class that overrides neither,
    // itself or through a base below Condition. Groups arm their children.
    struct Case {
        std::unique_ptr<ConditionFactory> factory;
        bool armsNothing;
    };
    Case cases[] = {
        {std::make_unique<ConditionFactoryX<Plain>>("Plain"), true},
        {std::make_unique<ConditionFactoryX<ArmsOnly>>("ArmsOnly"), false},
        {std::make_unique<ConditionFactoryX<MachineFakes::FlagCondition>>("Flag"), false},
        {std::make_unique<ConditionFactoryX<BelowAnOverride>>("Below"), false},
        {std::make_unique<ConditionFactoryX<MachineFakes::AnyGroup>>("Group"), false},
    };
    // The type name is streamed into the failure message so a failing row identifies itself.
    for (const Case& c : cases)
        EXPECT_EQ(c.armsNothing, c.factory->create(nullptr)->armsNothing()) << c.factory->typeName();
    // Made any other way, a condition is called.
    EXPECT_FALSE(Plain("Plain", nullptr).armsNothing());
}

// NotPlain overrides test below Plain. Built directly, it must answer false through its own
// override, not true through Plain's.
class NotPlain : public Plain {
public:
    using Plain::Plain;
    bool test() override { return false; }
};

TEST(MachineFactory, TestFunctionsAnswerAsTheConditionsOwnTest)
{
    // Made by a factory, a condition is tested through its exact class;
    // made any other way, through its vtable, which finds the override.
    auto plain = ConditionFactoryX<Plain>("Plain").create(nullptr);
    // testFunction returns a callable that takes the condition pointer.
    EXPECT_TRUE(plain->testFunction()(plain.get()));
    auto flag = ConditionFactoryX<MachineFakes::FlagCondition>("Flag").create(nullptr);
    // The factory made a FlagCondition, so this downcast matches the real type.
    auto* flagged = static_cast<MachineFakes::FlagCondition*>(flag.get());
    EXPECT_FALSE(flag->testFunction()(flag.get()));
    // Flipping holds changes the next answer, so the function calls test each time instead of
    // keeping an earlier result.
    flagged->holds = true;
    EXPECT_TRUE(flag->testFunction()(flag.get()));
    auto below = ConditionFactoryX<BelowAnOverride>("Below").create(nullptr);
    static_cast<BelowAnOverride*>(below.get())->holds = true;
    EXPECT_TRUE(below->testFunction()(below.get()));

    NotPlain notPlain("NotPlain", nullptr);
    EXPECT_FALSE(notPlain.testFunction()(&notPlain));
}

} // namespace
