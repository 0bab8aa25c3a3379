// The action states of actor machines: they act on the acting actor in
// their accept check and refuse, playing their clip afterwards where they
// have one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StatesFixture.h"
#include "engine/AttachOffset.h"
#include "engine/Game.h"
#include "engine/states/ActorActionStates.h"
#include "foundation/ResourceCache.h"
#include "platform/media/AudioClip.h"
#include "platform/media/SoundChannel.h"
#include "support/FakeAudio.h"

namespace {

using namespace StatesFixture;
using G2::Game;

// A test actor that notes the attachment it was given.
class AttachingActor : public TestActor {
public:
    using TestActor::TestActor;
    // Stores all four arguments in one float vector, the mode converted to float, so a test can
    // compare the whole attachment in one check; the counter beside it grows by one per call.
    void setAttachment(float x, float y, float angle, int32_t mode) override
    {
        attachment = {x, y, angle, static_cast<float>(mode)};
        ++attachments;
    }
    std::vector<float> attachment;
    int attachments = 0;
};

// Its actors are AttachingActors passed this character, so the Crea tests can find the actors it
// made by dynamic_cast and read the attachment each one was given.
class AttachingCharacter : public TestCharacter {
public:
    Actor* createActor(World* world, Actor* owner, const float* position, int32_t label) override
    {
        return new AttachingActor(world, this, owner, position, label);
    }
};

// A state that answers key 1 with a slot holding the actor it was given,
// as a detecting game state does.
class DetectingState : public ProbeState {
public:
    using ProbeState::ProbeState;
    // For kQueryFoundActor it returns the address of the `detected` slot, not the slot's value;
    // every other key goes to ProbeState's answer.
    void* query(int32_t key, int32_t depth) override
    {
        if (key == G2::kQueryFoundActor)
            return &detected;
        return ProbeState::query(key, depth);
    }
    // What the slot holds: the SendMessage test stores null, an actor outside the world, a pointer
    // to a plain int and a world actor in turn.
    void* detected = nullptr;
};

// Holds the loader, cache and fake audio device that the clip needs to play. Sounds show up in
// `audio.played`, and device calls show up in `audio.calls`.
class ActionStateTest : public StatesTest {
protected:
    ActionStateTest()
    {
        clip.setPath("beep.wav");
        clip.m_max = 8;
    }
    // `n` frames, 40 ms apart.
    void frames(int n)
    {
        // The clock moves on before each frame, so a test's first two frames fall at 40 and 80.
        // The clock carries over between calls within one test.
        for (int i = 0; i < n; ++i)
            frameAt(m_clock += 40);
    }
    // The number of sounds the device was asked to play.
    size_t soundsPlayed() const { return audio.played.size(); }
    // Counts only the world's direct children that are actors of `of` and not flagged NODE_DEAD.
    // An actor that has been killed but not yet disposed is therefore no longer counted.
    int32_t alive(const Character& of) const
    {
        int32_t n = 0;
        for (G2::Node* node = world.firstChild(); node; node = node->nextSibling()) {
            const Actor* actor = TollbeckScript::tagCast<Actor>(node);
            // The bool adds 0 or 1.
            n += actor && actor->character() == &of && !actor->hasFlags(G2::NODE_DEAD);
        }
        return n;
    }

    FakeChunkLoader loader;
    RCacheStatic cache{".", nullptr};
    FakeAudioDevice audio;
    G2::AudioClip clip;
    AttachingCharacter made;
    uint32_t m_clock = 0;
};

// Read from the table: with limit 0, each try makes `count` actors however many already exist, and
// a count of 0 or -2 makes none. With limit 5, actors are made until five are alive: 0 before
// gives 5 even with count 1, 4 before gives 1, and 5 or 6 before give none without removing any.
TEST_F(ActionStateTest, CreaSpawnsCountActorsOrUpToItsLimit)
{
    const struct {
        int32_t count, limit, before, created;
    } cases[] = {
        {3, 0, 0, 3}, {3, 0, 2, 3}, {1, 5, 4, 1}, {9, 5, 5, 0}, {1, 5, 6, 0}, {1, 5, 0, 5}, {0, 0, 0, 0}, {-2, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.count) + " limit " + std::to_string(c.limit) + " before " +
                     std::to_string(c.before));
        // The world and the pattern are cleared for each case, so actors and states from earlier
        // cases are neither counted nor run.
        G2::Node::disposeChildren(&world, 0);
        pattern.deleteStates();
        auto* crea = actionAfter<G2::ActorStateCreateActors>(pattern, "Crea");
        ASSERT_NE(crea, nullptr);
        crea->setCharacter(&made);
        crea->setCount(c.count, c.limit);
        // The earlier actors are spawned before the acting actor starts, so Crea sees them on its
        // first try.
        for (int32_t i = 0; i < c.before; ++i)
            spawn(made);
        actorRunning(pattern);
        frames(2); // enters "idle", then tries "Crea" once
        // The acting actor belongs to the fixture's character, so it never counts among the actors
        // of `made`.
        EXPECT_EQ(alive(made), c.before + c.created);
    }
}

// Crea refuses, so the "Always" transition keeps firing from idle. After the entry frame, each of
// the two later frames makes 3 actors: 2 × 3 = 6.
TEST_F(ActionStateTest, CreaRunsEveryTimeItsTransitionFires)
{
    auto* crea = actionAfter<G2::ActorStateCreateActors>(pattern, "Crea", "Always");
    crea->setCharacter(&made);
    crea->setCount(3, 0);
    actorRunning(pattern);
    frames(3);
    EXPECT_EQ(alive(made), 6) << "two tries after the entry frame";
}

// Expected for each child: owner and label 7 come from the creator because Crea's own label is 0;
// z is 2 + layer 3 = 5; position is (100 + 5, 50 − 5) = (105, 45), even though the angle is 0.5;
// the mode FOLLOW|ORIENTATION is recorded as 6.0f.
TEST_F(ActionStateTest, CreaPlacesLabelsLayersAndAttachesTheNewActors)
{
    auto* crea = actionAfter<G2::ActorStateCreateActors>(pattern, "Crea");
    crea->setCharacter(&made);
    crea->setCount(2, 0);
    crea->setAttachment(5.0f, -5.0f, 0.5f, G2::ATTACH_FOLLOW | G2::ATTACH_ORIENTATION);
    crea->setLayer(3);
    TestActor* creator = actorRunning(pattern, 7);
    creator->at = {100.0f, 50.0f};
    creator->setZ(2);
    frames(2);

    // Only AttachingActors are collected; the creator, a plain TestActor, is skipped.
    std::vector<AttachingActor*> children;
    for (G2::Node* node = world.firstChild(); node; node = node->nextSibling())
        if (auto* actor = dynamic_cast<AttachingActor*>(node))
            children.push_back(actor);
    ASSERT_EQ(children.size(), 2u);
    for (AttachingActor* child : children) {
        EXPECT_EQ(child->owner(), creator);
        EXPECT_EQ(child->label(), 7) << "label 0 takes the creator's";
        EXPECT_EQ(child->z(), 5);
        EXPECT_EQ(child->at.x, 105.0f);
        EXPECT_EQ(child->at.y, 45.0f) << "the offset is added, not rotated";
        EXPECT_EQ(child->attachment, (std::vector<float>{5.0f, -5.0f, 0.5f, 6.0f}));
    }

    crea->setLabel(9);
    // The actor runs its own copy of each state, kept in its machine, so a setting changed on
    // `crea` reaches the actor only through copyFrom into state 1.
    creator->actorMachine()->state(1)->copyFrom(*crea);
    // Calling canEnter directly runs the action once outside a frame; here it makes actors
    // labelled 9, still owned by the creator.
    creator->actorMachine()->state(1)->canEnter(nullptr, nullptr);
    EXPECT_EQ(world.findByLabel(9)->owner(), creator) << "a label of its own";
}

// setCount is never called here, yet one actor is made when an owner exists, so these cases rely
// on Crea's default count. The sound plays whenever a character is set, even when nothing is made.
TEST_F(ActionStateTest, CreaWithoutCreatorOnlyPlaysItsSoundAndWithoutCharacterNothing)
{
    const struct {
        const char* what;
        bool character;
        bool ownerOwner;
        bool dead;
        bool hasOwner;
        int32_t created;
        size_t sounds;
    } cases[] = {
        {"OWNER_OWNER without an owner", true, true, false, false, 0, 1},
        {"OWNER_OWNER with an owner", true, true, false, true, 1, 1},
        {"dead creator", true, false, true, false, 0, 1},
        {"no character", false, false, false, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        G2::Node::disposeChildren(&world, 0);
        pattern.deleteStates();
        audio.played.clear();
        // Crea is state 0 here and is never entered by a transition; each case calls it directly
        // through the actor's copy.
        auto* crea = state<G2::ActorStateCreateActors>(pattern, "Crea");
        crea->setCharacter(c.character ? &made : nullptr);
        crea->setAudio(&clip);
        crea->setAttachment(0, 0, 0, c.ownerOwner ? G2::ATTACH_OWNER_OWNER : 0);
        // The boss is an ownerless actor of the fixture's character, at x 40; the acting actor is
        // given it as owner only in the with-owner case.
        TestActor* boss = spawn(character, nullptr, 0, 40.0f, 0.0f);
        TestActor* actor = actorRunning(pattern, 1, c.hasOwner ? boss : nullptr);
        if (c.dead)
            actor->kill();
        auto* copy = TollbeckScript::tagCast<G2::ActorStateCreateActors>(actor->actorMachine()->state(0));
        // The action refuses in every case, whatever it made.
        EXPECT_FALSE(copy->canEnter(nullptr, nullptr));
        EXPECT_EQ(alive(made), c.created);
        EXPECT_EQ(soundsPlayed(), c.sounds);
        if (c.created) {
            EXPECT_EQ(world.firstActor(&made)->owner(), boss);
            // With OWNER_OWNER, the new actor takes the boss as owner and its x, 40, rather than
            // the acting actor's.
            EXPECT_EQ(static_cast<TestActor*>(world.firstActor(&made))->at.x, 40.0f);
        }
    }
}

// Traced from the table: bits 0x1CF of the old flags are replaced by those of `flags`, and other
// old bits stay, as with 0x80000000 and 0x30. Bits of `flags` outside 0x1CF are OR-ed in. So
// SWIMMING|NEED_OWNER on 0x80000030 gives 0x80000138.
TEST_F(ActionStateTest, SetActorFlagsReplacesOnlyTheBehaviourBits)
{
    const struct {
        uint32_t before;
        int32_t flags;
        uint32_t after;
    } cases[] = {
        {0x800001CFu, 0, 0x80000000u},
        {0x80000030u, G2::ACTOR_SWIMMING | G2::ACTOR_NEED_OWNER, 0x80000138u},
        {0x0000FE00u, 0x1CF, 0x0000FFCFu},
        {0, 0x10000, 0x10000u}, // a bit outside the mask is OR-ed in
    };
    auto* set = state<G2::SetActorFlags>(pattern, "SetActorFlags");
    TestActor* actor = actorRunning(pattern);
    // One live copy serves every case; copyFrom after each setFlags carries the new flags into it.
    auto* copy = TollbeckScript::tagCast<G2::SetActorFlags>(actor->actorMachine()->state(0));
    for (const auto& c : cases) {
        set->setFlags(c.flags);
        copy->copyFrom(*set);
        actor->setActorFlags(c.before);
        EXPECT_FALSE(copy->canEnter(nullptr, nullptr));
        EXPECT_EQ(actor->actorFlags(), c.after) << std::hex << c.before << " with " << c.flags;
    }
}

// Actors update in world order, and the sender sends in its second update, at 80. `before` has
// already updated that frame and keeps 42 until its next update. `after` updates later in the same
// frame and clears its message.
TEST_F(ActionStateTest, SendMessageToAGroupReachesTheLabelButNeverTheSender)
{
    auto* send = actionAfter<G2::ActorSendMessage>(pattern, "SendMessage");
    send->setTarget(G2::SEND_GROUP);
    send->setMessage(42);
    TestCharacter listener; // without a machine
    TestActor* before = spawn(listener, nullptr, 3);
    TestActor* sender = actorRunning(pattern, 3);
    TestActor* after = spawn(listener, nullptr, 3);
    TestActor* other = spawn(listener, nullptr, 4);
    frameAt(40);
    frameAt(80); // the sender acts in its second update
    EXPECT_EQ(before->lastMessage(), 42) << "updated before the sender: kept until its next update";
    EXPECT_EQ(sender->lastMessage(), 0);
    EXPECT_EQ(after->lastMessage(), 0) << "updated after the sender: cleared by its own update";
    EXPECT_EQ(other->lastMessage(), 0);

    // An explicit label picks another group; still never the sender.
    send->setLabel(4);
    // The second part calls the sender's live copy directly, outside a frame, so no update clears
    // the message before it is read.
    auto* copy = TollbeckScript::tagCast<G2::ActorSendMessage>(sender->actorMachine()->state(1));
    copy->copyFrom(*send);
    // `before` is cleared first, so a 0 afterwards shows this send skipped label 3.
    before->setLastMessage(0);
    copy->canEnter(nullptr, nullptr);
    EXPECT_EQ(other->lastMessage(), 42);
    EXPECT_EQ(before->lastMessage(), 0);
    // With label 0 the group is the sender's own label, now 4. `other` shares that label, yet the
    // sender still gets nothing.
    send->setLabel(0);
    copy->copyFrom(*send);
    sender->setLabel(4);
    other->setLastMessage(0);
    copy->canEnter(nullptr, nullptr);
    EXPECT_EQ(sender->lastMessage(), 0);
    EXPECT_EQ(other->lastMessage(), 42);
}

// The detected pointer reaches the action only through a firing condition whose source state
// answers the query. Four answers are tried, and only the one that is an actor of the sender's
// world gets message 7.
TEST_F(ActionStateTest, SendMessageToTheDetectedActorOnlyWhenItIsOneOfTheWorlds)
{
    auto* send = state<G2::ActorSendMessage>(pattern, "SendMessage");
    send->setMessage(7);
    send->setAudio(&clip);
    TestActor* sender = actorRunning(pattern, 1);
    TestActor* target = spawn(character, nullptr, 2);
    auto* copy = TollbeckScript::tagCast<G2::ActorSendMessage>(sender->actorMachine()->state(0));

    // A separate machine with a DetectingState and an "Always" condition provides the (state,
    // condition) pair that canEnter receives.
    Actor::Machine detector(nullptr);
    DetectingState source("Probe", &detector);
    TollbeckScript::Transition* transition = source.addTransition(nullptr);
    Condition* fired = transition->createCondition("Always");
    ASSERT_NE(fired, nullptr);

    // Labelled 9 and outside the world; no actor of the world has that label.
    TestActor stranger(nullptr, &character, nullptr, nullptr, 9);
    int notAnActor = 0;
    void* const answers[] = {nullptr, &stranger, &notAnActor, target};
    for (void* answer : answers) {
        source.detected = answer;
        copy->canEnter(&source, fired);
    }
    EXPECT_EQ(target->lastMessage(), 7);
    EXPECT_EQ(stranger.lastMessage(), 0) << "not an actor of the sender's world";
    EXPECT_EQ(soundsPlayed(), 4u) << "the sound plays whatever was detected";

    target->setLastMessage(0);
    copy->canEnter(nullptr, nullptr);
    EXPECT_EQ(target->lastMessage(), 0) << "no firing condition detects nothing";
}

// Sound count: one play per tryIt, six calls in all, whether or not an owner was found.
TEST_F(ActionStateTest, SetActorOwnerFindsAnotherActorOfTheCharacter)
{
    TestCharacter lead;
    auto* set = state<G2::SetActorOwner>(pattern, "SetActorOwner");
    set->setCharacter(&lead);
    set->setAudio(&clip);
    set->setAttachment(1.0f, 2.0f, 0.25f, G2::ATTACH_FOLLOW);

    Actor* actor = nullptr;
    // Each try copies the current settings into the actor's live state 0 and calls it directly;
    // the action always refuses.
    auto tryIt = [&] {
        auto* copy = TollbeckScript::tagCast<G2::SetActorOwner>(actor->actorMachine()->state(0));
        copy->copyFrom(*set);
        EXPECT_FALSE(copy->canEnter(nullptr, nullptr));
    };

    // Of the lead character: only the acting actor itself.
    lead.setMachineTemplate(&pattern);
    actor = spawn(lead);
    tryIt();
    EXPECT_EQ(actor->owner(), nullptr) << "no other actor of the character";
    EXPECT_EQ(soundsPlayed(), 1u);

    // The next one of the character after the acting actor.
    Actor* second = spawn(lead);
    tryIt();
    EXPECT_EQ(actor->owner(), second);

    // OWNER_OWNER: the candidate's owner; none clears; the acting actor
    // itself is refused.
    set->setAttachment(0, 0, 0, G2::ATTACH_OWNER_OWNER);
    tryIt();
    EXPECT_EQ(actor->owner(), nullptr) << "the candidate has no owner";
    Actor* boss = spawn(character);
    second->setOwner(boss);
    tryIt();
    EXPECT_EQ(actor->owner(), boss);
    second->setOwner(actor);
    tryIt();
    EXPECT_EQ(actor->owner(), boss) << "an actor never becomes its own owner";

    // No character: the owner goes.
    set->setCharacter(nullptr);
    tryIt();
    EXPECT_EQ(actor->owner(), nullptr);
    EXPECT_EQ(soundsPlayed(), 6u);
}

// The owner is found among the character's actors; the recorded mode FOLLOW|VIEW is expected as
// 5.0f.
TEST_F(ActionStateTest, SetActorOwnerAttachesToTheNewOwner)
{
    auto* set = state<G2::SetActorOwner>(pattern, "SetActorOwner");
    set->setCharacter(&character);
    set->setAttachment(1.0f, 2.0f, 0.25f, G2::ATTACH_FOLLOW | G2::ATTACH_VIEW);
    AttachingCharacter follower;
    follower.setMachineTemplate(&pattern);
    // `follower` makes AttachingActors, so the static_cast matches what was spawned.
    auto* actor = static_cast<AttachingActor*>(spawn(follower));
    Actor* owner = spawn(character);
    actor->actorMachine()->state(0)->canEnter(nullptr, nullptr);
    EXPECT_EQ(actor->owner(), owner);
    EXPECT_EQ(actor->attachment, (std::vector<float>{1.0f, 2.0f, 0.25f, 5.0f}));

    // With no world lent to the fixture's scope, the search finds no candidate and the owner stays
    // null.
    lending.lendWorld(nullptr);
    actor->setOwner(nullptr);
    actor->actorMachine()->state(0)->canEnter(nullptr, nullptr);
    EXPECT_EQ(actor->owner(), nullptr) << "without a lent world no owner is found";
}

// By default the action stops the actor's own sound with its fade: the device call carries the
// channel of the record and 300. With setStop(false) it plays its clip instead.
TEST_F(ActionStateTest, SetAudioStopsTheActorsSoundByDefaultOrPlaysItsClip)
{
    auto* set = state<G2::ActorAudioState>(pattern, "SetAudio");
    set->setAudio(&clip);
    set->setFadeMs(300);
    TestActor* actor = actorRunning(pattern);
    auto* copy = TollbeckScript::tagCast<G2::ActorAudioState>(actor->actorMachine()->state(0));
    // The actor's sound must be playing so that there is a channel for the stop to name.
    G2::SoundChannel* record = started(actor->playSound(&clip));
    ASSERT_NE(record, nullptr);
    const size_t before = soundsPlayed();

    EXPECT_FALSE(copy->canEnter(nullptr, nullptr));
    EXPECT_EQ(audio.calls.back(), "stop " + std::to_string(record->m_channel) + " 300");
    EXPECT_EQ(soundsPlayed(), before) << "stopping plays nothing";

    set->setStop(false);
    copy->copyFrom(*set);
    copy->canEnter(nullptr, nullptr);
    EXPECT_EQ(soundsPlayed(), before + 1);
}

// idle starts the timer on entry and watches ActorTimerExpired. Frame 40 enters idle and frame 80
// starts the timer at 80. At 180 exactly 100 ms have passed, which is not enough; at 220 "expired"
// is entered on the third frame.
TEST_F(ActionStateTest, SetActorTimerRestartsOrStopsTheTimerThatActorTimerExpiredTests)
{
    ProbeState* idle = probe(pattern, "idle");
    auto* timer = state<G2::SetActorTimer>(pattern, "SetActorTimer");
    // Called on the pattern's own state, which has no actor: it refuses and does nothing.
    EXPECT_EQ(timer->canEnter(nullptr, nullptr), false) << "no actor: nothing";
    link<Condition>(idle, timer, "StateEnter");
    link<Condition>(idle, probe(pattern, "expired"), "ActorTimerExpired");
    timer->setValue(100);
    TestActor* actor = actorRunning(pattern, 1);
    frameAt(40); // enters idle
    frameAt(80); // starts the timer at 80
    EXPECT_TRUE(actor->hasFlags(G2::ACTOR_TIMER_RUNNING));
    EXPECT_EQ(actor->timerStart(), 80u);
    frameAt(180);
    EXPECT_TRUE(EngineFakes::entriesOf("1:expired").empty()) << "100 ms have passed, not more";
    frameAt(220);
    EXPECT_EQ(EngineFakes::entriesOf("1:expired"), std::vector<std::string>{"1:expired.enter@3"});

    // "value" 0 stops the timer: it never expires.
    G2::Node::disposeChildren(&world, 0);
    timer->setValue(0);
    actor = actorRunning(pattern, 2);
    // The timer is started by hand so that value 0 has something to stop. At 260 idle is entered,
    // at 300 the action clears both timer flags, and a far later frame still never enters
    // "expired".
    actor->startTimer(50);
    frameAt(260);
    frameAt(300);
    EXPECT_FALSE(actor->hasFlags(G2::ACTOR_TIMER_RUNNING | G2::ACTOR_TIMER_EXPIRED));
    frameAt(5000);
    EXPECT_TRUE(EngineFakes::entriesOf("2:expired").empty());
}

// Frame 40 enters idle. A step outside any frame then runs Muere, which flags the actor dead but
// refuses, so idle stays current. The next frame removes the actor from the world.
TEST_F(ActionStateTest, MuereRefusesAndTheActorIsGoneAfterTheFrame)
{
    ASSERT_NE(actionAfter<Actor::State>(pattern, "Muere"), nullptr);
    TestActor* actor = actorRunning(pattern, 1);
    frameAt(40);
    EXPECT_NE(world.findActor(actor), nullptr);
    Actor::Machine* machine = actor->actorMachine();
    machine->step(); // the dying step, outside the frame
    EXPECT_TRUE(actor->hasFlags(G2::NODE_DEAD));
    EXPECT_EQ(machine->currentState(), machine->state(0)) << "refused: still idle";
    frameAt(80);
    EXPECT_EQ(world.findActor(actor), nullptr);
}

TEST_F(ActionStateTest, ActionStatesWithoutAnActorDoNothing)
{
    // Their entry sound is played for the acting actor, so none plays either.
    TollbeckScript::Machine loose(statesDescriptor(), nullptr, nullptr);
    // Each type is created on a machine without an actor; with a clip set, each must still refuse
    // and play nothing.
    for (const char* type : {"SendMessage", "SetActorOwner", "SetAudio", "SetActorFlags", "SetActorTimer", "Crea",
                             "Muere"}) {
        auto* action = TollbeckScript::tagCast<Actor::State>(loose.createState(type));
        ASSERT_NE(action, nullptr) << type;
        action->setAudio(&clip);
        EXPECT_FALSE(action->canEnter(nullptr, nullptr)) << type;
    }
    // Index 5 is the sixth state created in the loop above, Crea; even with a character it makes
    // no actor.
    auto* crea = TollbeckScript::tagCast<G2::ActorStateCreateActors>(loose.state(5));
    crea->setCharacter(&made);
    crea->canEnter(nullptr, nullptr);
    EXPECT_EQ(soundsPlayed(), 0u);
    EXPECT_EQ(world.childCount(), 0);
}

} // namespace
