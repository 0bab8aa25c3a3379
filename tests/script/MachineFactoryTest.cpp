// The registries of state and condition factories.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MachineFakes.h"
#include "script/MachineFactory.h"

using namespace TollbeckScript;

namespace {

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
    MachineFakes::registerFakeFactories();
    EXPECT_NE(findStateFactory("Rec"), nullptr);
    EXPECT_EQ(findStateFactory("rec"), nullptr);
    EXPECT_EQ(findStateFactory("REC"), nullptr);
    EXPECT_EQ(findStateFactory(""), nullptr);
    EXPECT_EQ(findStateFactory(nullptr), nullptr);
    EXPECT_NE(findConditionFactory("Group"), nullptr);
    EXPECT_EQ(findConditionFactory("group"), nullptr);
    EXPECT_EQ(findConditionFactory("Rec"), nullptr) << "the two registries are apart";
}

TEST(MachineFactory, ASecondRegistrationReplacesTheFirst)
{
    registerStateFactory(std::make_unique<StateFactoryX<Quiet>>("Replaced"));
    StateFactory* first = findStateFactory("Replaced");
    ASSERT_NE(first, nullptr);
    std::unique_ptr<State> made = first->create(nullptr);
    EXPECT_STREQ(made->name(), "Replaced");
    EXPECT_NE(dynamic_cast<Quiet*>(made.get()), nullptr);

    registerStateFactory(std::make_unique<StateFactoryX<Loud>>("Replaced"));
    StateFactory* second = findStateFactory("Replaced");
    ASSERT_NE(second, first);
    EXPECT_NE(dynamic_cast<Loud*>(second->create(nullptr).get()), nullptr);
    // The replaced factory stays usable by whoever still holds it.
    EXPECT_STREQ(first->typeName(), "Replaced");

    registerStateFactory(nullptr);
    registerConditionFactory(nullptr);
    EXPECT_EQ(findStateFactory("Replaced"), second);
}

} // namespace
