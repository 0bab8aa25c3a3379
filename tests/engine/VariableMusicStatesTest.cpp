// "SetVar", "TestVar" and "TestItem" on the game's integer values, and
// "PlayMusic" and "PlayingMusic" on the music stream.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "StatesFixture.h"
#include "engine/states/MusicStates.h"
#include "engine/states/VariableStates.h"
#include "platform/media/Song.h"
#include "support/FakeAudio.h"
#include "support/MapValues.h"

namespace {

using namespace StatesFixture;

// The variable id under test; MapValues keys each integer by {id, index}.
constexpr int32_t kKeys = 2;

class VariableTest : public StatesTest {
protected:
    UiFakes::MapValues values; // the current table while it lives
    // A machine in no actor, so its states and conditions have no node and use index 0.
    TollbeckScript::Machine loose{statesDescriptor(), nullptr, nullptr};
};

TEST_F(VariableTest, SetVarSetsAddsOrMultipliesWithWrapAround)
{
    const struct {
        int32_t varId, op, operand, before, after;
        int writes;
    } cases[] = {
        {kKeys, G2::SETVAR_SET, 5, 3, 5, 1},
        {kKeys, G2::SETVAR_ADD, -1, 10, 9, 1},
        {kKeys, G2::SETVAR_ADD, 1, INT_MAX, INT_MIN, 1},
        {kKeys, G2::SETVAR_MULT, 3, 7, 21, 1},
        {kKeys, G2::SETVAR_MULT, 4, 0x40000000, 0, 1},
        {kKeys, G2::SETVAR_MULT, -1, INT_MIN, INT_MIN, 1},
        {kKeys, 7, 5, 3, 3, 0},
        {0, G2::SETVAR_SET, 5, 3, 3, 0},
    };
    auto* set = TollbeckScript::tagCast<G2::StateSetVar>(loose.createState("SetVar"));
    ASSERT_NE(set, nullptr);
    for (const auto& c : cases) {
        values.ints[{kKeys, 0}] = c.before;
        values.writes = 0;
        set->set(c.varId, c.op, c.operand);
        // canEnter answers false every time: the state acts when tried and is never entered.
        EXPECT_FALSE(set->canEnter(nullptr, nullptr));
        EXPECT_EQ((values.ints[{kKeys, 0}]), c.after) << "op " << c.op << " operand " << c.operand << " on " << c.before;
        EXPECT_EQ(values.writes, c.writes) << "op " << c.op << " id " << c.varId;
    }
}

TEST_F(VariableTest, SetVarAddsEachTimeATransitionTriesItAlwaysAtIndexZero)
{
    auto* add = actionAfter<G2::StateSetVar>(pattern, "SetVar", "Always");
    add->set(kKeys, G2::SETVAR_ADD, -1);
    actorRunning(pattern, 5);
    for (uint32_t t = 40; t <= 160; t += 40)
        frameAt(t);
    // Entered at 40, then tried at 80, 120 and 160: three adds of -1 to a value that starts at 0.
    EXPECT_EQ((values.ints[{kKeys, 0}]), -3) << "tried in the three frames after the entry";
    EXPECT_EQ(values.ints.count({kKeys, 5}), 0u) << "never at the actor's label";
}

TEST_F(VariableTest, TestVarChecksTheRangeAtTheNodesGroup)
{
    const struct {
        int32_t varId, minValue, maxValue;
        bool negate;
        int32_t value;
        bool holds;
    } cases[] = {
        {kKeys, 0, 0, false, 0, true},     {kKeys, 0, 0, false, 1, false},   {kKeys, 0, 0, true, 0, false},
        {kKeys, 0, 0, true, -1, true},     {kKeys, -5, 5, false, -5, true},  {kKeys, -5, 5, false, 6, false},
        {kKeys, 5, 1, false, 3, false},    {kKeys, 5, 1, true, 3, true},     {0, 0, 0, false, 0, false},
        {0, 0, 0, true, 7, false},
    };
    TestCharacter tester;
    Actor::Machine empty(nullptr);
    tester.setMachineTemplate(&empty);
    Actor* actor = spawn(tester, nullptr, 4);
    auto* inActor = link<G2::ConditionTestVar>(probe(*actor->actorMachine(), "a"), nullptr, "TestVar");
    auto* inGame = link<G2::ConditionTestVar>(probe(loose, "a"), nullptr, "TestVar");
    ASSERT_NE(inActor, nullptr);
    for (const auto& c : cases) {
        // Both indexes get the value, so the actor's condition (label 4) and the loose one (index
        // 0) see the same number.
        values.ints[{kKeys, 4}] = c.value;
        values.ints[{kKeys, 0}] = c.value;
        for (G2::ConditionTestVar* condition : {inActor, inGame}) {
            condition->set(c.varId, c.minValue, c.maxValue, c.negate);
            EXPECT_EQ(condition->test(), c.holds)
                << c.minValue << ".." << c.maxValue << (c.negate ? " negated" : "") << " with " << c.value;
        }
    }
    values.ints[{kKeys, 4}] = 1;
    values.ints[{kKeys, 0}] = 0;
    inActor->set(kKeys, 1, 1, false);
    inGame->set(kKeys, 1, 1, false);
    EXPECT_TRUE(inActor->test()) << "read at the actor's label";
    EXPECT_FALSE(inGame->test()) << "read at 0 without a node";
}

TEST_F(VariableTest, TestItemComparesAtIndexZero)
{
    TestCharacter tester;
    Actor::Machine empty(nullptr);
    tester.setMachineTemplate(&empty);
    Actor* actor = spawn(tester, nullptr, 4);
    auto* item = link<G2::ConditionTestItem>(probe(*actor->actorMachine(), "a"), nullptr, "TestItem");
    ASSERT_NE(item, nullptr);
    item->setVarId(3);
    item->setItemType(2);
    values.ints[{3, 4}] = 2;
    // The actor has label 4, but TestItem reads at index 0.
    EXPECT_FALSE(item->test()) << "the label is not the index";
    values.ints[{3, 0}] = 2;
    EXPECT_TRUE(item->test());
    item->setItemType(0);
    EXPECT_FALSE(item->test());
    item->setVarId(0);
    values.ints[{0, 0}] = 0;
    // Reads are counted beforehand, so a test that skips the lookup leaves intReads unchanged.
    const int reads = values.intReads;
    EXPECT_FALSE(item->test()) << "id 0 never holds";
    EXPECT_EQ(values.intReads, reads) << "nor reads";
}

class MusicTest : public StatesTest {
protected:
    MusicTest()
    {
        // Only theme.ogg loads on the fake device; any other path stops at loadMusic.
        audio.loadable = {"theme.ogg"};
        song.setPath("theme.ogg");
    }
    // The calls to the music stream since the last look.
    std::vector<std::string> musicCalls()
    {
        std::vector<std::string> out;
        // Keeps only the music calls (stopMusic, playMusic, loadMusic) and clears the log, so each
        // call to musicCalls sees only new calls.
        for (const std::string& call : audio.calls)
            if (call.find("usic") != std::string::npos)
                out.push_back(call);
        audio.calls.clear();
        return out;
    }

    FakeAudioDevice audio;
    G2::Song song;
    TollbeckScript::Machine loose{statesDescriptor(), nullptr, nullptr};
};

TEST_F(MusicTest, PlayMusicRestartsItsSongEvenWhenItPlays)
{
    auto* play = TollbeckScript::tagCast<G2::StatePlayMusic>(loose.createState("PlayMusic"));
    ASSERT_NE(play, nullptr);
    // One loop by default.
    EXPECT_EQ(play->loops(), 1);
    // Drops the calls made during setup.
    musicCalls();
    EXPECT_FALSE(play->canEnter(nullptr, nullptr));
    EXPECT_TRUE(musicCalls().empty()) << "no song, nothing stopped";

    play->setMusic(&song);
    play->setLoops(3);
    EXPECT_FALSE(play->canEnter(nullptr, nullptr));
    EXPECT_FALSE(play->canEnter(nullptr, nullptr));
    // Each try stops the stream and then plays the song again, with 3 loops.
    EXPECT_EQ(musicCalls(), (std::vector<std::string>{"stopMusic 0", "playMusic 3 0", "stopMusic 0", "playMusic 3 0"}));

    G2::Song missing;
    missing.setPath("gone.ogg");
    play->setMusic(&missing);
    musicCalls();
    play->canEnter(nullptr, nullptr);
    EXPECT_EQ(musicCalls(), (std::vector<std::string>{"stopMusic 0", "loadMusic gone.ogg"}))
        << "what played is stopped all the same";
}

TEST_F(MusicTest, PlayMusicUnderAHoldingConditionRestartsEveryFrame)
{
    auto* play = actionAfter<G2::StatePlayMusic>(pattern, "PlayMusic", "Always");
    play->setMusic(&song);
    actorRunning(pattern);
    musicCalls();
    for (uint32_t t = 40; t <= 120; t += 40)
        frameAt(t);
    // Entered at 40, then tried at 80 and 120: two restarts.
    EXPECT_EQ(musicCalls(), (std::vector<std::string>{"stopMusic 0", "playMusic 1 0", "stopMusic 0", "playMusic 1 0"}));
}

TEST_F(MusicTest, PlayingMusicFollowsTheStream)
{
    auto* playing = link<G2::ConditionPlayingMusic>(probe(loose, "a"), nullptr, "PlayingMusic");
    ASSERT_NE(playing, nullptr);
    const struct {
        bool plays, negate, holds;
    } cases[] = {{false, false, false}, {false, true, true}, {true, false, true}, {true, true, false}};
    for (const auto& c : cases) {
        if (c.plays)
            song.play(2);
        else
            static_cast<FakeAudio&>(audio).current = nullptr; // the song's loops are over
        playing->setNegate(c.negate);
        // Negate flips the answer, whether or not the stream plays.
        EXPECT_EQ(playing->test(), c.holds) << "plays " << c.plays << " negate " << c.negate;
    }
}

TEST(MusicWithoutDeviceTest, NothingPlaysAndNegateHolds)
{
    FakeAudioDevice audio;
    audio.open = false;
    G2::Song song;
    song.setPath("theme.ogg");
    G2::StatePlayMusic play("PlayMusic", nullptr);
    play.setMusic(&song);
    // With the device closed nothing plays, and the loop below checks that the device was only
    // asked isOpen.
    EXPECT_FALSE(play.canEnter(nullptr, nullptr));
    G2::ConditionPlayingMusic playing("PlayingMusic", nullptr);
    EXPECT_FALSE(playing.test());
    playing.setNegate(true);
    EXPECT_TRUE(playing.test());
    for (const std::string& call : audio.calls)
        EXPECT_EQ(call, "isOpen");
}

} // namespace
