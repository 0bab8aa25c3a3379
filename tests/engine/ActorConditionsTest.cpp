// The conditions of actor machines: sound, scene, actor counts, messages
// and the actor's timer.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "StatesFixture.h"
#include "engine/Game.h"
#include "engine/states/ActorConditions.h"
#include "foundation/ResourceCache.h"
#include "engine/WorldScope.h"
#include "platform/media/AudioClip.h"
#include "script/MachineFactory.h"
#include "script/MachineTypes.h"
#include "support/FakeAudio.h"

namespace {

using namespace StatesFixture;
using G2::Game;

class ActorConditionTest : public StatesTest {
protected:
    // A condition of `type` on a transition of the machine of a new actor
    // of `of` (or of a loose machine without actor for null).
    template <class C> C* conditionOf(TestCharacter* of, const char* type, int32_t label = 0)
    {
        // With `of`, an empty machine template is lent only for the spawn and cleared at once, so
        // later spawns of that character get no machine. The condition then sits on the new
        // actor's machine; otherwise it sits on the loose machine, which has no actor.
        TollbeckScript::Machine* machine = &loose;
        if (of) {
            Actor::Machine empty(nullptr);
            of->setMachineTemplate(&empty);
            Actor* actor = spawn(*of, nullptr, label);
            of->setMachineTemplate(nullptr);
            machine = actor->actorMachine();
        }
        TollbeckScript::State* from = probe(*machine, "from");
        return link<C>(from, probe(*machine, "to"), type);
    }

    // Shared by every conditionOf call that passes no character, so its probe states pile up
    // across calls.
    TollbeckScript::Machine loose{statesDescriptor(), nullptr, nullptr};
};

// `self` is the tester's actor. Two of the three counted actors are owned by it, so with childs
// set 2..2 holds and 3..3 does not. A range with min above max, 5..1, never holds.
TEST_F(ActorConditionTest, CountActorsCountsTheCharactersActorsBetweenItsBounds)
{
    TestCharacter counted;
    TestCharacter tester;
    auto* count = conditionOf<G2::ConditionCountActors>(&tester, "CountActors");
    ASSERT_NE(count, nullptr);
    Actor* self = world.firstActor(&tester);
    count->setCharacter(&counted);
    EXPECT_TRUE(count->test()) << "defaults 0..0: none alive";
    Actor* first = spawn(counted, self);
    EXPECT_FALSE(count->test()) << "defaults 0..0: one alive";

    spawn(counted);
    spawn(counted, self);
    const struct {
        int32_t min, max;
        bool childs;
        bool holds;
    } cases[] = {
        {3, 3, false, true}, {0, 2, false, false}, {4, 9, false, false},
        {2, 2, true, true},  {3, 3, true, false},  {5, 1, false, false},
    };
    for (const auto& c : cases) {
        count->setRange(c.min, c.max);
        count->setChilds(c.childs);
        EXPECT_EQ(count->test(), c.holds) << c.min << ".." << c.max << (c.childs ? " childs" : "");
    }

    count->setChilds(false);
    count->setRange(4, 4);
    count->setCharacter(nullptr);
    // 4 = the three counted actors + the tester's actor.
    EXPECT_TRUE(count->test()) << "no character: every actor, the tester too";

    count->setCharacter(&counted);
    count->setRange(3, 3);
    first->kill();
    // Killing only flags the actor; it leaves the world in disposeDeadNodes, and only then does
    // the count drop to 2.
    EXPECT_TRUE(count->test()) << "killed this frame, not yet deleted";
    Game::disposeDeadNodes();
    EXPECT_FALSE(count->test());

    lending.lendWorld(nullptr);
    count->setRange(0, 100);
    // Without a world the test fails, even for a range that 0 actors would satisfy.
    EXPECT_FALSE(count->test()) << "without a lent world";
}

// A world-bound row binds its conditions to the registration's scope, which
// they read when they test: the world it lends then, none from a scope of
// another kind, and the scope of a later registration of the same table,
// which binds the same factory again.
TEST_F(ActorConditionTest, WorldBoundRowsCountInTheWorldTheirScopeLendsWhenTested)
{
    using namespace TollbeckScript;
    static constexpr MachineTypeRow kLent[] = {
        conditionRow<G2::ConditionCountActors>("CountActorsOfLentWorld", ADMITTED_BY_NONE).withPrototype(nullptr),
    };
    static constexpr MachineTypeRow kUnlent[] = {
        conditionRow<G2::ConditionCountActors>("CountActorsOfNoWorld", ADMITTED_BY_NONE).withPrototype(nullptr),
    };
    // `lendingOther` is a WorldScope lending `lent`. `other` is a plain MachineTypeScope, a scope
    // of another kind, and binds no world.
    World lent{nullptr, nullptr};
    G2::WorldScope lendingOther(&lent);
    MachineTypeScope other;
    registerMachineTypes(machineTypeRows(kLent), &lendingOther);
    registerMachineTypes(machineTypeRows(kUnlent), &other);

    TestCharacter counted;
    spawn(counted); // in the fixture's world, not the lent one
    const struct {
        const char* name;
        World* bound;
    } cases[] = {{"CountActorsOfLentWorld", &lent}, {"CountActorsOfNoWorld", nullptr}};
    for (const auto& c : cases) {
        std::unique_ptr<Condition> made = findConditionFactory(c.name)->create(nullptr);
        auto* count = tagCast<G2::ConditionCountActors>(made.get());
        ASSERT_NE(count, nullptr) << c.name;
        EXPECT_EQ(count->boundWorld(), c.bound) << c.name;
        count->setCharacter(&counted);
        EXPECT_EQ(count->test(), c.bound != nullptr)
            << c.name << ": 0..0 holds in a world without the fixture's actor, never without a world";
    }

    ConditionFactory* factory = findConditionFactory("CountActorsOfLentWorld");
    std::unique_ptr<Condition> made = factory->create(nullptr);
    auto* count = tagCast<G2::ConditionCountActors>(made.get());
    count->setCharacter(&counted);
    count->setRange(1, 1);
    EXPECT_FALSE(count->test()) << "none in the lent world";
    lendingOther.lendWorld(&world);
    EXPECT_TRUE(count->test()) << "a world lent later reaches a condition made before";
    lendingOther.lendWorld(nullptr);
    EXPECT_FALSE(count->test()) << "a scope that lends none: no world, the test refuses";

    // The fixture's own scope lends the fixture's world, so the condition made earlier now counts
    // the one actor there.
    registerMachineTypes(machineTypeRows(kLent), &lending);
    EXPECT_EQ(findConditionFactory("CountActorsOfLentWorld"), factory) << "bound again, not entered again";
    EXPECT_EQ(count->boundWorld(), &world) << "the later registration's scope";
    EXPECT_TRUE(count->test());
    registerMachineTypes(machineTypeRows(kLent), nullptr);
    EXPECT_EQ(count->boundWorld(), nullptr);
}

// Without an acting actor, setting childs still counts both the owned and the ownerless actor:
// 2..2 holds.
TEST_F(ActorConditionTest, CountActorsWithoutAnActorCountsEveryOwner)
{
    TestCharacter counted;
    auto* count = conditionOf<G2::ConditionCountActors>(nullptr, "CountActors");
    Actor* owner = spawn(character);
    spawn(counted, owner);
    spawn(counted);
    count->setCharacter(&counted);
    count->setChilds(true);
    count->setRange(2, 2);
    EXPECT_TRUE(count->test());
}

// The scene mask shows scene 2 (0x4): 0x14 includes it and 0x3 does not. ReceiveMessage and
// ActorTimerExpired ignore `negate` here, so both rows expect the same value either way.
TEST_F(ActorConditionTest, ActorTestsAreFalseWithoutAnActorWhateverNegateSays)
{
    FakeChunkLoader loader;
    RCacheStatic cache{".", nullptr};
    FakeAudioDevice audio;
    G2::AudioClip clip;
    clip.setPath("beep.wav");
    TestCharacter tester;
    world.setSceneMask(1u << 2);

    // Each row: the condition on an actor, then on a machine without one.
    struct Row {
        const char* what;
        std::function<void(TollbeckScript::Condition*, bool negate)> setUp;
        const char* type;
        bool onActor, onActorNegated;
    };
    const Row rows[] = {
        {"AudioTest, never played", [](Condition* c, bool n) { static_cast<G2::ActorConditionTestAudio*>(c)->setNegate(n); },
         "AudioTest", false, true},
        {"TestScene, scenes 0",
         [](Condition* c, bool n) {
             static_cast<G2::ActorConditionTestScene*>(c)->setScenes(0);
             static_cast<G2::ActorConditionTestScene*>(c)->setNegate(n);
         },
         "TestScene", false, true},
        {"TestScene, the shown scene among others",
         [](Condition* c, bool n) {
             static_cast<G2::ActorConditionTestScene*>(c)->setScenes(0x14);
             static_cast<G2::ActorConditionTestScene*>(c)->setNegate(n);
         },
         "TestScene", true, false},
        {"TestScene, other scenes",
         [](Condition* c, bool n) {
             static_cast<G2::ActorConditionTestScene*>(c)->setScenes(0x3);
             static_cast<G2::ActorConditionTestScene*>(c)->setNegate(n);
         },
         "TestScene", false, true},
        {"ReceiveMessage 0 without a message", [](Condition*, bool) {}, "ReceiveMessage", true, true},
        {"ActorTimerExpired, no timer", [](Condition*, bool) {}, "ActorTimerExpired", false, false},
    };
    for (const Row& row : rows) {
        for (bool negate : {false, true}) {
            // Each pass makes fresh conditions; the one on an actor spawns a new tester actor.
            Condition* onActor = conditionOf<Condition>(&tester, row.type);
            Condition* without = conditionOf<Condition>(nullptr, row.type);
            ASSERT_NE(onActor, nullptr) << row.what;
            row.setUp(onActor, negate);
            row.setUp(without, negate);
            EXPECT_EQ(onActor->test(), negate ? row.onActorNegated : row.onActor) << row.what << " negate " << negate;
            EXPECT_FALSE(without->test()) << row.what << " negate " << negate;
        }
    }

    // While the actor's own sound plays, and once it is over.
    auto* audioTest = conditionOf<G2::ActorConditionTestAudio>(&tester, "AudioTest");
    Actor* actor = TollbeckScript::tagCast<Actor>(audioTest->context());
    G2::SoundChannel* record = started(actor->playSound(&clip));
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(audioTest->test());
    // Emptying the device's playing list makes the channel look finished. The condition stays true
    // until preUpdate lets the record go.
    audio.playing.clear();
    actor->preUpdate();
    EXPECT_FALSE(audioTest->test()) << "the pre-update let the finished record go";
}

// `other` is a second tester actor, spawned by the second conditionOf call.
TEST_F(ActorConditionTest, ReceiveMessageAndTimerExpiredFollowTheActorsWords)
{
    TestCharacter tester;
    auto* message = conditionOf<G2::ActorConditionMessage>(&tester, "ReceiveMessage");
    auto* expired = conditionOf<Condition>(&tester, "ActorTimerExpired");
    Actor* actor = TollbeckScript::tagCast<Actor>(message->context());
    Actor* other = TollbeckScript::tagCast<Actor>(expired->context());

    actor->setLastMessage(5);
    EXPECT_FALSE(message->test());
    message->setMessage(5);
    EXPECT_TRUE(message->test());
    actor->update();
    // The update clears the last message to 0, which message 0 then matches.
    EXPECT_FALSE(message->test()) << "the update clears the word";
    message->setMessage(0);
    EXPECT_TRUE(message->test());

    Game::m_game_time = 1000;
    other->startTimer(100);
    // 101 ms after the start of a 100 ms timer, preUpdate marks it expired. startTimer(0) stops it
    // and clears the expiry.
    Game::m_game_time = 1101;
    other->preUpdate();
    EXPECT_TRUE(expired->test());
    other->startTimer(0);
    EXPECT_FALSE(expired->test()) << "a stopped timer is not expired";
}

} // namespace
