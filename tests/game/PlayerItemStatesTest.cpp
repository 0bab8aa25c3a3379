// The item states move, select, use up and give items of the current player,
// answering the machine as action states do.

#include "game/PlayerItemStates.h"

#include <gtest/gtest.h>

#include <memory>

#include "GameTestSupport.h"
#include "engine/MovieActor.h"
#include "engine/MovieCharacter.h"
#include "engine/World.h"
#include "script/Machine.h"

using GameTest::ProfileFixture;

namespace {

const char* const kStates[] = {"NextItem", "PrevItem", "SelectItem", "ConsumeItem", "AddItemToPlayer",
                               "AddAllItemsToPlayer", "StartDemo", nullptr};
const char* const kNoConditions[] = {nullptr};
const TollbeckScript::MachineDescriptor kDescriptor = {"ItemTestMachine", kStates, kNoConditions};

// A movie actor standing still at the origin.
class StillActor : public G2::MovieActor {
public:
    using MovieActor::MovieActor;
    Point2F position() const override { return {0, 0}; }
};

// A machine of the item states driving `context` (may be null).
class ItemMachine {
public:
    explicit ItemMachine(TollbeckScript::Scriptable* context = nullptr) : machine(&kDescriptor, context, nullptr)
    {
        registerPlayerItemStates();
    }

    // canEnter of a new state of `type`, from nowhere.
    bool offer(const char* type)
    {
        TollbeckScript::State* state = machine.createState(type);
        EXPECT_NE(state, nullptr) << type;
        return state && state->canEnter(nullptr, nullptr);
    }

    TollbeckScript::Machine machine;
};

} // namespace

TEST_F(ProfileFixture, NextAndPrevItemWrapAndLeaveTheMachineWhereItIs)
{
    ItemMachine items;
    EXPECT_FALSE(items.offer("NextItem"));
    EXPECT_EQ(profile->currentItem(), 0) << "no items: nothing moves";
    for (uint32_t type : {3u, 4u, 5u})
        profile->addItem(type, 1);
    ASSERT_EQ(profile->currentItem(), 2);
    EXPECT_FALSE(items.offer("NextItem"));
    EXPECT_EQ(profile->currentItem(), 0);
    EXPECT_FALSE(items.offer("PrevItem"));
    EXPECT_EQ(profile->currentItem(), 2);
    EXPECT_FALSE(items.offer("PrevItem"));
    EXPECT_EQ(profile->currentItem(), 1);
}

TEST_F(ProfileFixture, SelectAndConsumeItemActThenAccept)
{
    ItemMachine items;
    profile->addItem(7, 1);
    profile->addItem(9, 2);
    profile->setCurrentItem(0);
    EXPECT_TRUE(items.offer("SelectItem"));
    EXPECT_EQ(profile->selectedItem(), 7);
    ASSERT_EQ(profile->itemKinds(), 1) << "the last 7 left the list";
    EXPECT_TRUE(items.offer("SelectItem"));
    EXPECT_EQ(profile->selectedItem(), 9);
    EXPECT_EQ(profile->itemAt(1), 7) << "the 7 in hand came back";
    EXPECT_EQ(profile->itemCount(1), 1);

    EXPECT_TRUE(items.offer("ConsumeItem"));
    EXPECT_EQ(profile->selectedItem(), 0);
    EXPECT_TRUE(items.offer("ConsumeItem")) << "nothing in hand: still accepted";
    EXPECT_EQ(profile->selectedItem(), 0);
    EXPECT_EQ(profile->itemCount(0) + profile->itemCount(1), 2) << "the list is untouched";
}

TEST_F(ProfileFixture, AnActorGivesThePlayerTheItemItsCharacterStandsFor)
{
    G2::World world(nullptr, nullptr);
    G2::MovieCharacter key;
    key.setItemType(42);
    StillActor keyActor(&world, &key, nullptr, 0);
    ItemMachine touched(&keyActor);
    profile->addItem(5, 1);

    EXPECT_FALSE(touched.offer("AddItemToPlayer"));
    EXPECT_EQ(profile->itemAt(1), 42);
    EXPECT_EQ(profile->itemCount(1), 1);
    EXPECT_EQ(profile->currentItem(), 1) << "the new item becomes current";
    EXPECT_FALSE(touched.offer("AddItemToPlayer"));
    EXPECT_EQ(profile->itemCount(1), 2);

    G2::MovieCharacter plain;
    StillActor plainActor(&world, &plain, nullptr, 0);
    ItemMachine nothing(&plainActor);
    EXPECT_FALSE(nothing.offer("AddItemToPlayer"));
    ItemMachine noActor;
    EXPECT_FALSE(noActor.offer("AddItemToPlayer"));
    EXPECT_EQ(profile->itemKinds(), 2);
}

TEST(PlayerItemStates, WithoutAUserProfileTheStatesOnlyAnswer)
{
    ASSERT_EQ(userProfile(), nullptr);
    ItemMachine items;
    EXPECT_FALSE(items.offer("NextItem"));
    EXPECT_TRUE(items.offer("SelectItem"));
    EXPECT_TRUE(items.offer("ConsumeItem"));
    EXPECT_FALSE(items.offer("AddAllItemsToPlayer"));
}
