// The item states move, select, use up and give items of the current player,
// answering the machine as action states do.

#include "game/PlayerItemStates.h"

#include <gtest/gtest.h>

#include <memory>

#include "GameMachines.h"
#include "GameTestSupport.h"
#include "engine/MovieActor.h"
#include "engine/MovieCharacter.h"
#include "engine/World.h"

using GameTest::ProfileFixture;

namespace {

// A movie actor standing still at the origin.
class StillActor : public G2::MovieActor {
public:
    using MovieActor::MovieActor;
    // A fixed origin means the position never depends on a body or on the world stepping.
    Point2F position() const override { return {0, 0}; }
};

// canEnter of a new state of `type` in a machine driving `context`, from
// nowhere.
bool offer(GameTest::TestMachine& machine, const char* type)
{
    TollbeckScript::State* state = machine.state(type);
    // There is no previous state and no transition; the item states do their work inside canEnter,
    // and the result only tells whether the machine would enter.
    return state && state->canEnter(nullptr, nullptr);
}

} // namespace

TEST_F(ProfileFixture, NextAndPrevItemWrapAndLeaveTheMachineWhereItIs)
{
    GameTest::TestMachine items;
    EXPECT_FALSE(offer(items, "NextItem"));
    EXPECT_EQ(profile->currentItem(), 0) << "no items: nothing moves";
    for (uint32_t type : {3u, 4u, 5u})
        profile->addItem(type, 1);
    // Adding three kinds leaves the last one, index 2, current. NextItem wraps 2 to 0, PrevItem
    // wraps 0 back to 2, then moves 2 to 1; each move answers false, so the machine stays put.
    ASSERT_EQ(profile->currentItem(), 2);
    EXPECT_FALSE(offer(items, "NextItem"));
    EXPECT_EQ(profile->currentItem(), 0);
    EXPECT_FALSE(offer(items, "PrevItem"));
    EXPECT_EQ(profile->currentItem(), 2);
    EXPECT_FALSE(offer(items, "PrevItem"));
    EXPECT_EQ(profile->currentItem(), 1);
}

TEST_F(ProfileFixture, SelectAndConsumeItemActThenAccept)
{
    GameTest::TestMachine items;
    profile->addItem(7, 1);
    profile->addItem(9, 2);
    profile->setCurrentItem(0);
    // Selecting puts one unit of the current item in hand; 7 had only one, so its kind leaves the
    // list and 9 moves to index 0.
    EXPECT_TRUE(offer(items, "SelectItem"));
    EXPECT_EQ(profile->selectedItem(), 7);
    ASSERT_EQ(profile->itemKinds(), 1) << "the last 7 left the list";
    // The second select takes 9, now current, and returns the 7 in hand to the end of the list, at
    // index 1.
    EXPECT_TRUE(offer(items, "SelectItem"));
    EXPECT_EQ(profile->selectedItem(), 9);
    EXPECT_EQ(profile->itemAt(1), 7) << "the 7 in hand came back";
    EXPECT_EQ(profile->itemCount(1), 1);

    // Consuming only empties the hand: one 9 and one 7 stay in the list, which adds up to 2.
    EXPECT_TRUE(offer(items, "ConsumeItem"));
    EXPECT_EQ(profile->selectedItem(), 0);
    EXPECT_TRUE(offer(items, "ConsumeItem")) << "nothing in hand: still accepted";
    EXPECT_EQ(profile->selectedItem(), 0);
    EXPECT_EQ(profile->itemCount(0) + profile->itemCount(1), 2) << "the list is untouched";
}

TEST_F(ProfileFixture, AnActorGivesThePlayerTheItemItsCharacterStandsFor)
{
    G2::World world(nullptr, nullptr);
    G2::MovieCharacter key;
    key.setItemType(42);
    // The machine is driven by an actor whose character carries item type 42, so AddItemToPlayer
    // reads the item from that character.
    StillActor keyActor(&world, &key, nullptr, 0);
    GameTest::TestMachine touched(&keyActor);
    profile->addItem(5, 1);

    // The give refuses entry but appends 42 after the existing 5; a second give raises its count
    // to 2 instead of adding another kind.
    EXPECT_FALSE(offer(touched, "AddItemToPlayer"));
    EXPECT_EQ(profile->itemAt(1), 42);
    EXPECT_EQ(profile->itemCount(1), 1);
    EXPECT_EQ(profile->currentItem(), 1) << "the new item becomes current";
    EXPECT_FALSE(offer(touched, "AddItemToPlayer"));
    EXPECT_EQ(profile->itemCount(1), 2);

    G2::MovieCharacter plain;
    StillActor plainActor(&world, &plain, nullptr, 0);
    GameTest::TestMachine nothing(&plainActor);
    // A character with no item type, and a machine with no actor at all, both add nothing, so the
    // two kinds stay.
    EXPECT_FALSE(offer(nothing, "AddItemToPlayer"));
    GameTest::TestMachine noActor;
    EXPECT_FALSE(offer(noActor, "AddItemToPlayer"));
    EXPECT_EQ(profile->itemKinds(), 2);
}

TEST(PlayerItemStates, WithoutAUserProfileTheStatesOnlyAnswer)
{
    // Without the fixture the shared context has no profile; the states still answer, refusing the
    // moves and the give and accepting select and consume.
    ASSERT_EQ(GameTest::sharedContext().playerProfile(), nullptr);
    GameTest::TestMachine items;
    EXPECT_FALSE(offer(items, "NextItem"));
    EXPECT_TRUE(offer(items, "SelectItem"));
    EXPECT_TRUE(offer(items, "ConsumeItem"));
    EXPECT_FALSE(offer(items, "AddAllItemsToPlayer"));
}

TEST_F(ProfileFixture, ARefusingItemStateLetsTheScanGoOnToOneThatAccepts)
{
    GameTest::TestMachine items;
    TollbeckScript::State* idle = items.state();
    TollbeckScript::State* select = items.state("SelectItem");
    // Both links always fire. The scan tries NextItem first, which moves the current item and
    // refuses, so the scan goes on to SelectItem.
    items.link(idle, items.state("NextItem"), "GtAlways");
    items.link(idle, select, "GtAlways");
    profile->addItem(3, 1);
    profile->addItem(4, 1);
    items.step();
    ASSERT_EQ(items.current(), idle);
    items.step();
    EXPECT_EQ(items.current(), select);
    // With two items the last added, index 1, was current; NextItem wrapped it to 0, the 3, and
    // SelectItem took that.
    EXPECT_EQ(profile->selectedItem(), 3) << "NextItem moved to the first item, SelectItem took it";
}

TEST_F(ProfileFixture, StatesMadeByTheirFactoryAndTheirMachinesCopiesReachTheGamesProfile)
{
    GameTest::TestMachine items;
    TollbeckScript::State* idle = items.state();
    items.link(idle, items.state("NextItem"), "GtAlways");
    // The copy is built on the same descriptor and then takes its states and links from the
    // original through copyFrom.
    TollbeckScript::Machine copy(items.machine.descriptor(), nullptr, nullptr);
    ASSERT_TRUE(copy.copyFrom(items.machine));
    profile->addItem(3, 1);
    profile->addItem(4, 1);
    profile->setCurrentItem(0);
    for (TollbeckScript::Machine* machine : {&items.machine, &copy}) {
        // State 1 is the NextItem made after the idle state 0; the tag cast gives null if the copy
        // held another kind there.
        auto* next = TollbeckScript::tagCast<ProfileNextItem>(machine->state(1));
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->game(), &GameTest::sharedContext());
        const int32_t before = profile->currentItem();
        EXPECT_FALSE(next->canEnter(nullptr, nullptr));
        EXPECT_NE(profile->currentItem(), before) << "the state moved the game's profile on";
    }
}
