// The progress conditions: a portal's signal counter within a range, and
// levels unlocked or open to play, chosen by the actor's label or the
// player's current level.

#include "game/LevelConditions.h"

#include <gtest/gtest.h>

#include "GameMachines.h"
#include "GameTestSupport.h"
#include "engine/Actor.h"
#include "engine/GlobalSignal.h"
#include "engine/World.h"

using GameTest::LevelSpec;
using GameTest::LevelTree;
using GameTest::ProfileFixture;
using GameTest::TestMachine;

namespace {

// Numbers 1, 4, 5 and 7 with gaps, all with uid high half 0. The index a condition answers is the
// number minus one, so Cinco gives 4, not its list position 2.
const std::initializer_list<LevelSpec> kLevels = {
    {"Uno", 1, 0x11, 0, 101}, {"Cuatro", 4, 0x44, 0, 104}, {"Cinco", 5, 0x55, 0, 105}, {"Siete", 7, 0x77, 0, 107},
};

// The fourth constructor argument is the label. These tests use it to name a level by its id.
class LabelledActor : public G2::Actor {
public:
    using Actor::Actor;
    Point2F position() const override { return {0, 0}; }
};

class LevelConditions : public ProfileFixture {
protected:
    // A condition of `type` on a transition of a machine driving `context`.
    template <class C> C* condition(const char* type, TollbeckScript::Scriptable* context = nullptr)
    {
        // Each condition gets its own machine, kept in machines so that it outlives the condition
        // it owns.
        machines.push_back(std::make_unique<TestMachine>(context));
        TestMachine& m = *machines.back();
        // A self-transition on the single state, carrying a condition of the given type.
        return m.link<C>(m.state(), m.state(), type);
    }
    void unlock(const char* name)
    {
        G2::MapStack* map = tree.map(name);
        profile->setLevelLocked(map->uidLow(), map->uidHigh(), false);
    }
    // The record uses the level's low uid half with a high half of 0, which matches every entry in
    // kLevels.
    void play(const char* name) { profile->selectLevelRecord(tree.map(name)->uidLow(), 0); }
    // Query 200 answers a pointer to the chosen level's int32 index.
    int32_t indexOf(TollbeckScript::Condition* c) { return *static_cast<int32_t*>(c->query(200, 0)); }

    // Declared before machines, so the tree is built first and destroyed after the machines.
    LevelTree tree{kLevels};
    std::vector<std::unique_ptr<TestMachine>> machines;
};

} // namespace

TEST_F(LevelConditions, OpenLevelHoldsForTheFirstLevelAndAfterAnUnlockedOne)
{
    auto* open = condition<ConditionOpenLevel>("OpenLevel");
    EXPECT_FALSE(open->test()) << "no current level";
    struct Case {
        const char* level;
        const char* unlocked;
        bool open;
        int32_t index;
    };
    // Unlocks pile up from case to case. Siete (7) stays closed with Cinco (5) unlocked, because
    // no level is numbered 6. It opens once Siete itself is unlocked.
    const Case cases[] = {
        {"Uno", nullptr, true, 0},     {"Cinco", nullptr, false, 4}, {"Cinco", "Cuatro", true, 4},
        {"Siete", "Cinco", false, 6}, {"Siete", "Siete", true, 6},
    };
    for (const Case& c : cases) {
        if (c.unlocked)
            unlock(c.unlocked);
        play(c.level);
        EXPECT_EQ(open->test(), c.open) << c.level;
        EXPECT_EQ(indexOf(open), c.index) << c.level;
    }
}

TEST_F(LevelConditions, UnlockedLevelTestsTheLevelOffsetNumbersOnAndAnswersTheChosenOne)
{
    auto* unlocked = condition<ConditionUnlockedLevel>("UnlockedLevel");
    play("Cuatro");
    EXPECT_FALSE(unlocked->test());
    unlock("Cuatro");
    EXPECT_TRUE(unlocked->test());
    // The tested level is the current number plus the offset: 4 + 1 gives Cinco, and later 4 - 3
    // gives Uno.
    unlocked->setOffset(1);
    EXPECT_FALSE(unlocked->test());
    unlock("Cinco");
    EXPECT_TRUE(unlocked->test());
    // The answered index still belongs to the played level, Cuatro (number 4), even while Cinco is
    // tested.
    EXPECT_EQ(indexOf(unlocked), 3) << "the chosen level, not the offset one";
    unlocked->setOffset(-3);
    unlock("Uno");
    EXPECT_TRUE(unlocked->test());
    play("Siete");
    unlocked->setOffset(1);
    unlock("Siete");
    // 7 + 1 = 8 names no level, so the test fails even though Siete is unlocked.
    EXPECT_FALSE(unlocked->test()) << "no level after the last";
}

TEST_F(LevelConditions, AnActorsLabelNamesTheLevelItTests)
{
    G2::World world(nullptr, nullptr);
    // Label 105 is Cinco's id. Label 999 names nothing, and label 0 means no label.
    LabelledActor cinco(&world, nullptr, nullptr, 105);
    LabelledActor nowhere(&world, nullptr, nullptr, 999);
    LabelledActor unlabelled(&world, nullptr, nullptr, 0);
    play("Uno");
    auto* byLabel = condition<ConditionOpenLevel>("OpenLevel", &cinco);
    auto* byNothing = condition<ConditionOpenLevel>("OpenLevel", &nowhere);
    auto* byPlayer = condition<ConditionOpenLevel>("OpenLevel", &unlabelled);
    EXPECT_FALSE(byLabel->test());
    EXPECT_EQ(indexOf(byLabel), 4);
    unlock("Cinco");
    EXPECT_TRUE(byLabel->test());
    EXPECT_FALSE(byNothing->test()) << "a label naming no level";
    EXPECT_TRUE(byPlayer->test()) << "no label: the player's level 1";
    EXPECT_EQ(indexOf(byPlayer), 0);
}

TEST_F(LevelConditions, ARecordedPlayOpensLevelsAsThePlayersOwnProgressDoes)
{
    G2::World world(nullptr, nullptr);
    LabelledActor cinco(&world, nullptr, nullptr, 105);
    LabelledActor siete(&world, nullptr, nullptr, 107);
    auto* fifth = condition<ConditionOpenLevel>("OpenLevel", &cinco);
    auto* seventh = condition<ConditionOpenLevel>("OpenLevel", &siete);
    unlock("Cuatro");
    // A recording or a replay plays in the demo slot, which has no progress.
    profile->setDemoMode(true);
    EXPECT_TRUE(fifth->test()) << "open after the player's level 4";
    unlock("Siete");
    // In demo mode, Siete is unlocked in the demo slot, but the open test still reads the player's
    // progress, where Siete is not unlocked.
    EXPECT_FALSE(seventh->test()) << "what the recorded play unlocks opens nothing";
    profile->setDemoMode(false);
    EXPECT_FALSE(seventh->test()) << "nor does the player's progress see it";
    EXPECT_TRUE(fifth->test());
}

TEST_F(LevelConditions, RecordedSignalHoldsWhileTheCounterIsInRangeAndCopiesKeepTheRange)
{
    G2::GlobalSignal signal;
    auto* recorded = condition<ConditionRecordedSignal>("RecordedSignal");
    // Without a signal the test fails whatever the range.
    EXPECT_FALSE(recorded->test()) << "no signal";
    recorded->setSignal(&signal);
    // The default range is 0..0, and a counter that was never counted reads 0.
    EXPECT_TRUE(recorded->test()) << "0..0: never counted";
    profile->countSignal(signal.id());
    EXPECT_FALSE(recorded->test());
    recorded->setRange(1, 2);
    EXPECT_TRUE(recorded->test());

    auto* copy = condition<ConditionRecordedSignal>("RecordedSignal");
    // The copy takes over the signal and the range 1..2. The counter itself lives in the profile,
    // keyed by the signal's id.
    ASSERT_TRUE(copy->copyFrom(*recorded));
    EXPECT_TRUE(copy->test()) << "an actor's copy tests 1..2 too";
    profile->countSignal(signal.id());
    profile->countSignal(signal.id());
    // Three counts in all, past the upper end of 2.
    EXPECT_FALSE(copy->test());
    EXPECT_EQ(copy->signal(), &signal);
}
