/*
 * Tests the engine's messaging pieces: the intrusive list of atoms, the emitter that delivers ids
 * to receivers, the delayed message list, and global signals with their script prototype. Emitter
 * tests stress re-entry, with receivers that clear, unsubscribe, subscribe or destroy during an
 * emission, and lifetimes ending in either order. Results are read from the shared call log.
 * Emitter deliveries appear as "<name>.msg<id>" and delayed messages as "<name>.delayed<id>".
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EngineFakes.h"
#include "engine/DelayedMessages.h"
#include "engine/Emitter.h"
#include "engine/GlobalSignal.h"
#include "engine/IntrusiveList.h"
#include "script/AttributeController.h"
#include "script/Item.h"

namespace {

using EngineFakes::callLog;
using EngineFakes::entriesOf;
using EngineFakes::EngineTest;
using EngineFakes::LogReceiver;
using G2::Emitter;
using Log = std::vector<std::string>;

// A list atom holding one character, so a list's order reads as a string.
class Letter : public G2::Atom {
public:
    explicit Letter(char c) : c(c) {}
    char c;
};

std::string spell(const IntrusiveList& list)
{
    std::string out;
    for (G2::Atom* a = list.head(); a; a = a->next())
        out += static_cast<Letter*>(a)->c;
    // When check(-1) reports an inconsistent list, the spelling gets a "broken:" prefix, so a bad
    // link fails the string comparison.
    return list.check(-1) < 0 ? "broken:" + out : out;
}

TEST(IntrusiveListTest, EditsKeepBothDirectionsConsistent)
{
    Letter a('a'), b('b'), c('c'), d('d'), e('e');
    IntrusiveList list;
    // Inserting after nullptr puts an atom at the front, which is why d later becomes the head of
    // "dabc".
    list.insertAfter(nullptr, &a);
    list.insertAfter(&a, &c);
    list.insertAfter(&a, &b);
    list.insertAfter(nullptr, &d);
    EXPECT_EQ(spell(list), "dabc");
    // Indexes count from 0: b in "dabc" is at 2.
    EXPECT_EQ(list.indexOf(&b), 2);
    EXPECT_EQ(list.indexOf(&e), -1);
    EXPECT_EQ(list.at(3), &c);
    EXPECT_EQ(list.at(4), nullptr);
    // check(n) returns n when the list holds exactly n linked atoms and -1 otherwise.
    EXPECT_EQ(list.check(4), 4);
    EXPECT_EQ(list.check(3), -1);

    list.moveToBack(&d);
    list.moveToFront(&c);
    EXPECT_EQ(spell(list), "cabd");
    list.unlink(&a);
    // Unlinking also clears the atom's own links.
    EXPECT_EQ(a.next(), nullptr);
    EXPECT_EQ(a.previous(), nullptr);
    EXPECT_EQ(spell(list), "cbd");

    IntrusiveList tail;
    // splitAt moves b and everything after it into tail.
    list.splitAt(&b, tail);
    EXPECT_EQ(spell(list), "c");
    EXPECT_EQ(spell(tail), "bd");

    IntrusiveList extra;
    extra.insertAfter(nullptr, &e);
    extra.insertAfter(&e, &a);
    // e and a are inserted after b: "bd" becomes "bead"; splicing after nullptr then puts "bead"
    // before "c".
    tail.spliceAfter(&b, extra);
    EXPECT_EQ(spell(tail), "bead");
    list.spliceAfter(nullptr, tail);
    EXPECT_EQ(spell(list), "beadc");

    // detachAll unlinks without deleting, as these atoms live on the stack.
    list.detachAll();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(b.next(), nullptr);
}

TEST(IntrusiveListTest, DeleteAllDeletesThroughTheVirtualDestructor)
{
    // Static so the local struct's destructor can reach it; reset in case the test body runs
    // again.
    static int destroyed;
    destroyed = 0;
    struct Counted : G2::Atom {
        ~Counted() override { ++destroyed; }
    };
    IntrusiveList list;
    for (int i = 0; i < 3; ++i)
        list.insertAfter(list.tail(), new Counted);
    list.deleteAll();
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(list.head(), nullptr);
}

using EmitterTest = EngineTest;

TEST_F(EmitterTest, DeliversInSubscriptionOrderAndDropsOneShotSubscriptions)
{
    int owner = 0;
    Emitter emitter(&owner);
    LogReceiver first("first"), second("second"), other("other");
    // ONE_SHOT drops the first subscription after its first delivery, so the second emission
    // reaches only second.
    emitter.subscribe(&first, 1060, Emitter::ONE_SHOT);
    emitter.subscribe(&second, 1060, 0);
    emitter.subscribe(&other, 7, 0);
    int data = 5;

    emitter.emit(1060, &data);
    EXPECT_EQ(callLog(), (Log{"first.msg1060", "second.msg1060"}));
    // The sender is the owner pointer given to the emitter's constructor.
    EXPECT_EQ(second.lastSender, &owner);
    EXPECT_EQ(second.lastData, &data);

    callLog().clear();
    emitter.emit(1060, nullptr);
    // Nobody subscribed to id 99.
    emitter.emit(99, nullptr);
    EXPECT_EQ(callLog(), (Log{"second.msg1060"}));
    // second's and other's subscriptions remain.
    EXPECT_EQ(emitter.count(), 2);
}

TEST_F(EmitterTest, SubscribingTwiceCallsTwiceAndUnsubscribeTakesEveryMatch)
{
    Emitter emitter;
    LogReceiver r("r");
    emitter.subscribe(&r, 3, 0);
    // Duplicate subscriptions stay separate, so one emission of id 3 calls r twice.
    emitter.subscribe(&r, 3, 0);
    emitter.subscribe(&r, 4, 0);
    emitter.emit(3, nullptr);
    EXPECT_EQ(callLog().size(), 2u);

    // Unsubscribing by id removes every match for that id; -1 then removes the rest; an id with no
    // match changes nothing.
    emitter.unsubscribe(&r, 3);
    EXPECT_EQ(emitter.countOf(&r, -1), 1);
    emitter.unsubscribe(&r, -1);
    EXPECT_EQ(emitter.count(), 0);
    emitter.unsubscribe(&r, 12); // nothing subscribed: nothing happens
}

// After a clear no receiver may still point at the emitter: the emitter
// dies first here, and a receiver that kept it would unsubscribe from freed
// memory when it is destroyed.
TEST_F(EmitterTest, ClearReleasesEveryReceiverAlsoDuringAnEmission)
{
    // Static so the captureless lambda can reach the emitter.
    static Emitter* emitter;
    LogReceiver twice("twice"), clearer("clearer"), skipped("skipped");
    for (bool duringEmission : {false, true}) {
        callLog().clear();
        auto local = std::make_unique<Emitter>();
        emitter = local.get();
        local->subscribe(&twice, 1, 0);
        local->subscribe(&twice, 2, 0);
        local->subscribe(&clearer, 1, 0);
        local->subscribe(&skipped, 1, 0);
        // clearer empties the emitter from inside its own delivery.
        clearer.onCall = [](LogReceiver&, int32_t) { emitter->clear(); };
        if (duringEmission)
            local->emit(1, nullptr);
        else
            local->clear();
        EXPECT_EQ(local->count(), 0) << duringEmission;
        local->emit(1, nullptr);
        local->emit(2, nullptr);
        // During the emission, twice and clearer hear message 1 before the clear, skipped is never
        // reached, and the later emissions reach no one.
        EXPECT_EQ(callLog(), duringEmission ? (Log{"twice.msg1", "clearer.msg1"}) : Log{}) << duringEmission;
        local.reset();
    }
}

TEST_F(EmitterTest, ReceiversMayRemoveOrDestroyOthersDuringAnEmission)
{
    static Emitter* emitter;
    static std::unique_ptr<LogReceiver> doomed;
    static LogReceiver* later;
    Emitter local;
    emitter = &local;
    LogReceiver remover("remover");
    LogReceiver unsubscribed("unsubscribed");
    later = &unsubscribed;
    doomed = std::make_unique<LogReceiver>("doomed");
    // Mid-emission, remover unsubscribes itself, drops unsubscribed's id-1 subscription and
    // destroys doomed, so neither of those hears message 1.
    remover.onCall = [](LogReceiver& self, int32_t) {
        emitter->unsubscribe(&self, -1);
        emitter->unsubscribe(later, 1);
        doomed.reset();
    };
    local.subscribe(&remover, 1, 0);
    local.subscribe(doomed.get(), 1, 0);
    local.subscribe(&unsubscribed, 1, 0);
    local.subscribe(&unsubscribed, 2, 0);

    local.emit(1, nullptr);
    EXPECT_EQ(callLog(), (Log{"remover.msg1"}));
    // Only unsubscribed's id-2 subscription is left.
    EXPECT_EQ(local.count(), 1);

    callLog().clear();
    local.emit(2, nullptr);
    EXPECT_EQ(callLog(), (Log{"unsubscribed.msg2"}));
}

TEST_F(EmitterTest, SubscriptionsAddedDuringAnEmissionAreReachedUnlessAddedByTheLast)
{
    static Emitter* emitter;
    static LogReceiver* joiner;
    Emitter local;
    emitter = &local;
    LogReceiver adder("adder"), last("last"), joined("joined");
    joiner = &joined;
    adder.onCall = [](LogReceiver&, int32_t id) {
        if (id == 1)
            emitter->subscribe(joiner, 1, Emitter::ONE_SHOT);
    };
    static bool joinedTwo;
    joinedTwo = false;
    last.onCall = [](LogReceiver&, int32_t id) {
        if (id == 2 && !joinedTwo) {
            joinedTwo = true;
            emitter->subscribe(joiner, 2, Emitter::ONE_SHOT);
        }
    };
    local.subscribe(&adder, 1, 0);
    local.subscribe(&last, 1, 0);
    local.subscribe(&last, 2, 0);

    local.emit(1, nullptr);
    // joined, added by adder during this emission, is reached in the same emission after last.
    EXPECT_EQ(callLog(), (Log{"adder.msg1", "last.msg1", "joined.msg1"}));
    callLog().clear();
    local.emit(2, nullptr);
    // Added by last, the final receiver, joined is missed by this emission and reached by the
    // next; joinedTwo keeps last from adding it twice.
    EXPECT_EQ(callLog(), (Log{"last.msg2"}));
    callLog().clear();
    local.emit(2, nullptr);
    EXPECT_EQ(callLog(), (Log{"last.msg2", "joined.msg2"}));
}

TEST_F(EmitterTest, ReceiverAndEmitterMayDieInEitherOrder)
{
    auto emitter = std::make_unique<Emitter>();
    auto gone = std::make_unique<LogReceiver>("gone");
    LogReceiver stays("stays");
    emitter->subscribe(gone.get(), 5, 0);
    emitter->subscribe(&stays, 5, 0);
    // gone's destruction removes it from this emitter and from the global one.
    G2::globalEmitter().subscribe(gone.get(), 5, 0);

    gone.reset();
    EXPECT_EQ(emitter->count(), 1);
    EXPECT_EQ(G2::globalEmitter().count(), 0);
    emitter->emit(5, nullptr);
    EXPECT_EQ(callLog(), (Log{"stays.msg5"}));

    // The emitter goes first; the receiver's destructor must not reach it.
    auto outlives = std::make_unique<LogReceiver>("outlives");
    emitter->subscribe(outlives.get(), 6, 0);
    // The emitter dies while outlives is still subscribed; outlives is destroyed afterwards.
    emitter.reset();
    outlives.reset();
}

TEST_F(EmitterTest, AnEmitterDestroyedByItsReceiverEndsEveryEmissionOfIt)
{
    static std::unique_ptr<Emitter> doomed;
    LogReceiver nester("nester"), destroyer("destroyer"), after("after");
    nester.onCall = [](LogReceiver&, int32_t id) {
        if (id == 1)
            doomed->emit(2, nullptr);
    };
    destroyer.onCall = [](LogReceiver&, int32_t) { doomed.reset(); };
    // Direct: message 2 destroys it. Nested: message 1 emits 2 from inside.
    for (int32_t first : {2, 1}) {
        SCOPED_TRACE(first);
        callLog().clear();
        doomed = std::make_unique<Emitter>();
        doomed->subscribe(&nester, 1, 0);
        doomed->subscribe(&destroyer, 2, Emitter::ONE_SHOT);
        doomed->subscribe(&after, 1, 0);
        doomed->subscribe(&after, 2, 0);
        // Either way destroyer's one-shot destroys the emitter, and after, though subscribed to
        // both ids, is never called by the emission that was running.
        doomed->emit(first, nullptr);
        EXPECT_EQ(doomed, nullptr);
        EXPECT_EQ(entriesOf("after"), Log{});
    }
    // The receivers left the emitter: their own destruction must not reach it.
}

using DelayedTest = EngineTest;

TEST_F(DelayedTest, DeliversInDueOrderKeepingPostingOrderForEqualTimes)
{
    LogReceiver a("a"), b("b"), c("c");
    DelayedMessageList& list = DelayedMessageList::instance();
    // Due times 50, 30 and 30: b and c share a time and keep their posting order.
    list.post(&a, 1, 50);
    list.post(&b, 2, 30);
    list.post(&c, 3, 30);

    // Dispatching at 40 delivers every message due at or before 40.
    list.dispatch(40);
    EXPECT_EQ(callLog(), (Log{"b.delayed2", "c.delayed3"}));
    EXPECT_EQ(list.count(), 1);
    // A message due exactly at the dispatch time is delivered.
    list.dispatch(50);
    EXPECT_EQ(callLog().back(), "a.delayed1");
    EXPECT_EQ(list.count(), 0);
    // Dispatching an empty list does nothing.
    list.dispatch(60);
}

TEST_F(DelayedTest, CancelRemovesTheFirstMatchingEntry)
{
    LogReceiver a("a");
    DelayedMessageList& list = DelayedMessageList::instance();
    list.post(&a, 1, 10);
    list.post(&a, 1, 20);
    // Only the first match, due at 10, is cancelled; the one due at 20 still arrives.
    EXPECT_TRUE(list.cancel(&a, 1));
    EXPECT_FALSE(list.cancel(&a, 2));
    list.dispatch(15);
    EXPECT_TRUE(callLog().empty());
    list.dispatch(20);
    EXPECT_EQ(callLog(), (Log{"a.delayed1"}));
}

TEST_F(DelayedTest, AReceiverDestroyedWithPendingMessagesIsNeverCalled)
{
    DelayedMessageList& list = DelayedMessageList::instance();
    LogReceiver keeps("keeps");
    {
        LogReceiver gone("gone");
        list.post(&gone, 1, 10);
        list.post(&keeps, 2, 10);
        list.post(&gone, 3, 20);
    }
    // gone's destruction removed both of its pending messages.
    EXPECT_EQ(list.count(), 1);
    list.dispatch(100);
    EXPECT_EQ(callLog(), (Log{"keeps.delayed2"}));
}

TEST_F(DelayedTest, AReceiverThatRepostsAtOnceCannotHoldTheFrame)
{
    LogReceiver echo("echo");
    // echo reposts its message for immediate delivery each time it is called.
    echo.onCall = [](LogReceiver& self, int32_t id) { DelayedMessageList::instance().post(&self, id, 0); };
    DelayedMessageList& list = DelayedMessageList::instance();
    list.post(&echo, 9, 0);

    list.dispatch(5);
    // One dispatch calls echo once plus kRepostAllowance more times, then leaves the last repost
    // pending.
    EXPECT_EQ(callLog().size(), 1u + DelayedMessageList::kRepostAllowance);
    EXPECT_EQ(list.count(), 1);
    // echo's pending message points at a stack receiver, so the list is emptied before it goes.
    list.clear();
}

TEST_F(DelayedTest, MessagesPostedFromTheStepAreMeasuredOnTheDispatchClock)
{
    LogReceiver button("button");
    ScriptedInput& frames = input;
    frames.addIdleFrames(3);
    // The game clock runs far behind the real time, as after a long load.
    ASSERT_TRUE(game.step(10000, 1));
    // Posted from the step with a 1000 delay, the message falls due at 11000 on the dispatch
    // clock: not at 10999, but at 11000.
    G2::Game::postDelayed(&button, 33, 1000);
    ASSERT_TRUE(game.step(10999, 41));
    EXPECT_TRUE(EngineFakes::entriesOf("button").empty());
    ASSERT_TRUE(game.step(11000, 81));
    EXPECT_EQ(EngineFakes::entriesOf("button"), (Log{"button.delayed33"}));
}

using SignalTest = EngineTest;

TEST_F(SignalTest, UndeclaredSignalsTakeRunningIdsAndPredefinedOnesTheirOwn)
{
    G2::GlobalSignal first, second;
    // Undeclared signals take ids from 1000000 upward in creation order.
    EXPECT_GE(first.id(), 1000000);
    EXPECT_EQ(second.id(), first.id() + 1);
    second.setPredefinedId(G2::LEVEL_RECORD);
    // LEVEL_RECORD's predefined id is 2000004.
    EXPECT_EQ(second.id(), 2000004);

    LogReceiver listener("listener");
    second.subscribe(&listener);
    second.emit(&second);
    // first has no listener; the listener hears only second, with second as data.
    first.emit(nullptr);
    EXPECT_EQ(callLog(), (Log{"listener.msg2000004"}));
    EXPECT_EQ(listener.lastData, &second);
    second.unsubscribe(&listener);
    // Unsubscribing the only listener leaves the global emitter empty.
    EXPECT_EQ(G2::globalEmitter().count(), 0);
}

TEST_F(SignalTest, SignalItemsReadThePredefinedNameAndEmitFromTheEditor)
{
    // Another suite of this program may have registered it first.
    static G2::GlobalSignal::Proto own(G2::predefinedSignals());
    if (!TollbeckScript::Prototype::find("Signal"))
        TollbeckScript::Prototype::registerPrototype(own);
    auto* registered = dynamic_cast<G2::GlobalSignal::Proto*>(TollbeckScript::Prototype::find("Signal"));
    ASSERT_NE(registered, nullptr);
    G2::GlobalSignal::Proto& proto = *registered;
    EXPECT_EQ(proto.itemFlags(), 0x45u);

    TollbeckScript::Item* item = proto.newItem(nullptr, "win", nullptr);
    ASSERT_NE(item, nullptr);
    auto* signal = TollbeckScript::tagCast<G2::GlobalSignal>(item->object());
    ASSERT_NE(signal, nullptr);
    const int32_t index = item->findAttribute("predefined");
    ASSERT_GE(index, 0);
    TollbeckScript::AttributeController* controller = item->attributeController(index);
    EXPECT_TRUE(controller->isEnum());
    // Setting the enum attribute from a predefined name's text changes the signal's id.
    EXPECT_TRUE(controller->setFromText(item, signal, "LEVEL_RECORD"));
    EXPECT_EQ(signal->id(), 2000004);

    LogReceiver listener("listener");
    signal->subscribe(&listener);
    // trigger emits the item's signal with the signal itself as the data.
    proto.trigger(*item);
    EXPECT_EQ(callLog(), (Log{"listener.msg2000004"}));
    EXPECT_EQ(listener.lastData, signal);
    item->release();
}

} // namespace
