// "StateSignal" and "ReceiveSignal": machines that talk through the global
// emitter, one frame apart when the receiver steps before the sender.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "StatesFixture.h"
#include "engine/Emitter.h"
#include "engine/Game.h"
#include "engine/GlobalSignal.h"
#include "engine/states/SignalStates.h"

namespace {

using namespace StatesFixture;
using EngineFakes::LogReceiver;
using G2::ConditionSignal;
using G2::Game;
using G2::globalEmitter;

// Both name lists end in nullptr.
const char* const kGameStates[] = {"Probe", "StateSignal", nullptr};
const char* const kGameConditions[] = {"ReceiveSignal", "StateEnter", nullptr};
const TollbeckScript::MachineDescriptor kGameDescriptor = {"GameMachine", kGameStates, kGameConditions};

class SignalStateTest : public StatesTest {
protected:
    // The signal takes the predefined LEVEL_EXIT id, so the spy subscribed to LEVEL_EXIT hears
    // what this signal sends.
    SignalStateTest() { exit.setPredefinedId(G2::LEVEL_EXIT); }
    // Detaches the game from its machine before machines, which owns that machine, is destroyed
    // after this body.
    ~SignalStateTest() override { Game::setMachine(nullptr); }

    // A "ReceiveSignal" on `exit` in a new machine of the game's kind.
    ConditionSignal* listener()
    {
        // The machine stays in machines, so its condition lives until the test ends or machines is
        // cleared.
        machines.push_back(std::make_unique<TollbeckScript::Machine>(&kGameDescriptor, nullptr, nullptr));
        TollbeckScript::Machine& m = *machines.back();
        ProbeState* wait = probe(m, "wait"); // the first state: the initial one
        auto* condition = link<ConditionSignal>(wait, probe(m, "done"), "ReceiveSignal");
        // link can return null; the condition is then returned as null for the caller's ASSERT to
        // catch.
        if (condition)
            condition->setSignal(&exit);
        return condition;
    }
    int32_t subscriptions(ConditionSignal* condition) const
    {
        // An id of -1 matches every id, so this counts all of the receiver's subscriptions.
        return globalEmitter().countOf(condition->receiver(), -1);
    }

    G2::GlobalSignal exit;
    std::vector<std::unique_ptr<TollbeckScript::Machine>> machines;
};

TEST_F(SignalStateTest, LevelExitFromAnActorSwitchesTheGameMachineOneFrameLater)
{
    ConditionSignal* waiting = listener();
    ASSERT_NE(waiting, nullptr);
    Game::setMachine(machines.back().get());
    auto* send = actionAfter<G2::StateSignal>(pattern, "StateSignal");
    send->setSignal(&exit);
    Actor* sender = actorRunning(pattern, 1);
    LogReceiver spy("spy");
    globalEmitter().subscribe(&spy, G2::LEVEL_EXIT, 0);

    frameAt(40); // the game machine and the actor enter their first states
    EXPECT_TRUE(EngineFakes::entriesOf("spy").empty());
    frameAt(80); // the actor emits during the update, after the game machine's step
    // The spy hears LEVEL_EXIT's id, 2000000, in the same frame the actor sends it.
    EXPECT_EQ(EngineFakes::entriesOf("spy"), std::vector<std::string>{"spy.msg2000000"});
    EXPECT_EQ(spy.lastData, static_cast<TollbeckScript::Scriptable*>(sender)) << "the emitting machine's context";
    EXPECT_TRUE(waiting->received());
    // The condition has received the signal, but the game machine stepped before the actor this
    // frame, so its move to "done" waits for the next frame.
    EXPECT_TRUE(EngineFakes::entriesOf("none:done").empty());
    frameAt(120);
    EXPECT_EQ(EngineFakes::entriesOf("none:done"), std::vector<std::string>{"none:done.enter@2"});
    EXPECT_EQ(subscriptions(waiting), 0) << "left with its state";
    EXPECT_EQ(pattern.currentState(), nullptr) << "the template never runs";
}

TEST_F(SignalStateTest, TheLastEmissionOutlivesItsTestAndDisarmingUntilArmedAgain)
{
    ConditionSignal* picked = listener();
    ASSERT_NE(picked, nullptr);
    // Before any emission the condition reports id 0.
    EXPECT_EQ(picked->lastId(), 0);
    picked->activate(true);
    int first = 1;
    int second = 2;
    // Two emissions before the test; the condition keeps only the data of the later one, &second.
    globalEmitter().emit(G2::LEVEL_EXIT, &first);
    globalEmitter().emit(G2::LEVEL_EXIT, &second);
    EXPECT_TRUE(picked->test());
    picked->activate(false); // its transition was taken: the screen it opens reads the pick
    EXPECT_EQ(picked->lastId(), G2::LEVEL_EXIT);
    // Sent through globalEmitter, so the recorded sender is that emitter's owner.
    EXPECT_EQ(picked->lastSender(), globalEmitter().owner());
    EXPECT_EQ(picked->lastData(), &second) << "the latest emission";
    picked->activate(true);
    EXPECT_EQ(picked->lastId(), 0) << "armed again: an old pick is forgotten";
    EXPECT_EQ(picked->lastSender(), nullptr);
    EXPECT_EQ(picked->lastData(), nullptr);
}

TEST_F(SignalStateTest, EmissionsReachEveryListenerAndCountOnceUntilTested)
{
    ConditionSignal* first = listener();
    ConditionSignal* second = listener();
    first->activate(true);
    second->activate(true);
    // One emission through the signal reaches both active conditions.
    exit.emit(nullptr);
    EXPECT_TRUE(first->test());
    EXPECT_TRUE(second->test()) << "one emission, two machines";
    EXPECT_FALSE(first->test()) << "the test consumes it";

    exit.emit(nullptr);
    // Emissions set a pending mark rather than a count, so two emissions are consumed by one test.
    exit.emit(nullptr);
    EXPECT_TRUE(first->test());
    EXPECT_FALSE(first->test()) << "two emissions count once";

    exit.emit(nullptr);
    // Deactivating drops the pending emission along with the subscription.
    first->activate(false);
    first->activate(true);
    EXPECT_FALSE(first->test()) << "leaving the state forgets it";

    first->activate(false);
    // An inactive condition holds no subscription, so this emission is lost.
    exit.emit(nullptr);
    first->activate(true);
    EXPECT_FALSE(first->test()) << "not listening while inactive";
}

TEST_F(SignalStateTest, AnActiveConditionHoldsExactlyOneSubscription)
{
    ConditionSignal* condition = listener();
    condition->activate(true);
    // Activating an active condition does not subscribe it again.
    condition->activate(true);
    EXPECT_EQ(subscriptions(condition), 1);
    G2::GlobalSignal other;
    condition->setSignal(&other);
    // Activating after setSignal moves the single subscription to the new signal's id.
    condition->activate(true);
    EXPECT_EQ(globalEmitter().countOf(condition->receiver(), other.id()), 1);
    EXPECT_EQ(subscriptions(condition), 1) << "the old signal's subscription went too";
    condition->activate(false);
    EXPECT_EQ(subscriptions(condition), 0);

    condition->setSignal(nullptr);
    condition->activate(true);
    EXPECT_EQ(subscriptions(condition), 0) << "no signal, no subscription";
    EXPECT_FALSE(condition->test());

    // count() is the emitter's total over every receiver and id.
    const int32_t before = globalEmitter().count();
    condition->setSignal(&exit);
    condition->activate(true);
    EXPECT_EQ(globalEmitter().count(), before + 1);
    // Clearing machines destroys the condition itself.
    machines.clear();
    EXPECT_EQ(globalEmitter().count(), before) << "destroying the condition unsubscribes it";
}

TEST_F(SignalStateTest, CastsFromEitherPartAreUnambiguous)
{
    ConditionSignal* condition = listener();
    G2::Receiver* receiver = condition->receiver();
    EXPECT_EQ(TollbeckScript::tagCast<G2::Receiver>(condition), receiver);
    EXPECT_EQ(TollbeckScript::tagCast<ConditionSignal>(receiver), condition);
    EXPECT_EQ(TollbeckScript::tagCast<TollbeckScript::Condition>(receiver),
              static_cast<TollbeckScript::Condition*>(condition));
    EXPECT_EQ(ConditionSignal::castReceiver(receiver), condition);
    EXPECT_EQ(TollbeckScript::tagCast<TollbeckScript::Scriptable>(condition),
              static_cast<TollbeckScript::Scriptable*>(condition));
    LogReceiver plain("plain");
    EXPECT_EQ(ConditionSignal::castReceiver(&plain), nullptr);
    EXPECT_EQ(ConditionSignal::castReceiver(nullptr), nullptr);
    EXPECT_EQ(TollbeckScript::tagCast<ConditionSignal>(static_cast<TollbeckScript::Condition*>(condition)), condition);
}

TEST_F(SignalStateTest, AStateSignalUnderAHoldingConditionEmitsEveryFrame)
{
    // Under "Always" the action runs on every frame after the actor's entry.
    auto* send = actionAfter<G2::StateSignal>(pattern, "StateSignal", "Always");
    send->setSignal(&exit);
    actorRunning(pattern, 1);
    LogReceiver spy("spy");
    globalEmitter().subscribe(&spy, G2::LEVEL_EXIT, 0);
    // Frames at 40, 80, 120 and 160: the first only enters, so three emissions follow.
    for (uint32_t t = 40; t <= 160; t += 40)
        frameAt(t);
    EXPECT_EQ(EngineFakes::entriesOf("spy").size(), 3u) << "every frame after the entry";

    G2::StateSignal silent("StateSignal", nullptr);
    // Without a signal the action refuses to enter and emits nothing.
    EXPECT_FALSE(silent.canEnter(nullptr, nullptr));
    EXPECT_EQ(EngineFakes::entriesOf("spy").size(), 3u) << "without a signal nothing is emitted";
}

} // namespace
