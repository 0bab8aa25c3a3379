// "Timer": delays on the game clock, re-arming, random spreads drawn from
// the actor's generator, and spreads wider than the delay.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActorFixture.h"
#include "engine/Game.h"
#include "engine/states/ConditionTimer.h"

namespace {

using namespace ActorFixture;
using G2::ConditionTimer;
using G2::Game;

class TimerTest : public ActorTest {
protected:
    // A timer on a transition of `machine` between two new probes.
    ConditionTimer* timerIn(Actor::Machine& machine, uint32_t delay, uint32_t spread)
    {
        ProbeState* wait = probe(machine, "wait");
        // link may answer null, so the setters are guarded and the callers assert on the result.
        auto* timer = link<ConditionTimer>(wait, probe(machine, "done"), "Timer");
        if (timer) {
            timer->setDelay(delay);
            timer->setSpread(spread);
        }
        return timer;
    }
    static ConditionTimer* timerOf(const Actor& actor)
    {
        // Reads the first condition of state 0's first transition, which is where timerIn put it
        // in a machine that started empty.
        return TollbeckScript::tagCast<ConditionTimer>(actor.actorMachine()->state(0)->transition(0)->condition(0));
    }
    // Whether the timer holds at game time `t`.
    static bool holdsAt(ConditionTimer& timer, uint32_t t)
    {
        // test() runs against the global clock set here.
        Game::m_game_time = t;
        return timer.test();
    }

    Actor::Machine pattern{nullptr};
};

TEST_F(TimerTest, FiresOnTheFirstTestPastTheDelayAndArmsAgain)
{
    ConditionTimer* timer = timerIn(pattern, 1000, 0);
    ASSERT_NE(timer, nullptr);
    Game::m_game_time = 400;
    timer->activate(true);
    // Entered at 400 with a 1000 delay, so due is 1400. It fires only once the clock is past that.
    EXPECT_EQ(timer->due(), 1400u);
    EXPECT_FALSE(holdsAt(*timer, 1400)) << "not yet past";
    EXPECT_TRUE(holdsAt(*timer, 1440));
    // Re-armed from the firing time: 1440 + 1000 = 2440.
    EXPECT_EQ(timer->due(), 2440u) << "armed again from the firing";
    EXPECT_FALSE(holdsAt(*timer, 1480));

    Game::m_game_time = 2000;
    timer->activate(false);
    EXPECT_EQ(timer->due(), 2440u) << "leaving keeps the due time";
    timer->activate(true);
    EXPECT_EQ(timer->due(), 3000u) << "entering again restarts the delay";

    ConditionTimer* fresh = timerIn(pattern, 0, 0);
    // From "wait" (state 0) to state 3, the second call's "done". No delay is set, so this timer
    // keeps its default.
    auto* byDefault = link<ConditionTimer>(pattern.state(0), pattern.state(3), "Timer");
    ASSERT_NE(byDefault, nullptr);
    Game::m_game_time = 40;
    fresh->activate(true);
    byDefault->activate(true);
    EXPECT_FALSE(holdsAt(*fresh, 40)) << "a zero delay waits for a later frame";
    EXPECT_TRUE(holdsAt(*fresh, 80));
    // 40 + 100000.
    EXPECT_EQ(byDefault->due(), 100040u) << "100000 ms without attributes";
}

TEST_F(TimerTest, ARefusedTargetFiresAgainOneDelayAfterEachFiring)
{
    ConditionTimer* timer = timerIn(pattern, 100, 0);
    dynamic_cast<ProbeState*>(pattern.state(1))->accept = false;
    ASSERT_NE(timer, nullptr);
    character.setMachineTemplate(&pattern);
    spawn(character, nullptr, 1);
    for (uint32_t t = 40; t <= 400; t += 40)
        frameAt(t);
    // Armed at 40 on entry, so due at 140. The refused target re-arms the timer from each firing:
    // the first frame past 140 is 160, past 260 is 280, and past 380 is 400.
    EXPECT_EQ(EngineFakes::entriesOf("1:done"),
              (std::vector<std::string>{"1:done.refused@160", "1:done.refused@280", "1:done.refused@400"}));
}

TEST_F(TimerTest, SpreadIsDrawnFromTheActorsGeneratorInTurn)
{
    timerIn(pattern, 1000, 500);
    character.setMachineTemplate(&pattern);
    TestCharacter secluded;
    secluded.setPrivateRandom(true);
    secluded.setMachineTemplate(&pattern);
    world.randomGenerator()->setSeed(42);
    Actor* first = spawn(character, nullptr, 1);
    Actor* loner = spawn(secluded, nullptr, 2);
    Actor* second = spawn(character, nullptr, 3);
    // The secluded actor draws from its own generator, so first and second take consecutive draws
    // from seed 42.
    frameAt(40); // each machine enters "wait" and arms its timer, in child order

    Random shared;
    shared.setSeed(42);
    Random own;
    const struct {
        Actor* actor;
        Random* reference;
    } cases[] = {{first, &shared}, {loner, &own}, {second, &shared}};
    for (const auto& c : cases) {
        // A delay of 1000 with a spread of 500 draws from 500 to 1500, which is added to the
        // arming time of 40.
        const float drawn = static_cast<float>(c.reference->nextRange(500.0, 1500.0));
        const uint32_t due = timerOf(*c.actor)->due();
        EXPECT_EQ(due, static_cast<uint32_t>(40.0 + static_cast<double>(drawn))) << c.actor->label();
        EXPECT_GE(due, 540u);
        EXPECT_LT(due, 1540u);
    }
    EXPECT_NE(timerOf(*first)->due(), timerOf(*second)->due()) << "the shared sequence moves on";
}

TEST_F(TimerTest, ASpreadWiderThanTheDelayEarlyInTheRunIsDueAtOnce)
{
    ConditionTimer* timer = timerIn(pattern, 100, 1000);
    ASSERT_NE(timer, nullptr);
    Game::m_default_random.setSeed(0); // first draw 0: the lowest end, 100 - 1000
    Game::m_game_time = 1;
    timer->activate(true);
    // 100 - 1000 falls below zero, and the due time is clamped to 0.
    EXPECT_EQ(timer->due(), 0u) << "clamped, not wrapped into the far future";
    // A due time of 0 is already past, so the first test fires.
    EXPECT_TRUE(holdsAt(*timer, 41));
}

} // namespace
