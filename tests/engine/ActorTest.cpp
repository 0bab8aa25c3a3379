// Actors: life span and timer, kill and owners, random generators, messages
// between frames, the machine copy of each actor, attachment and listener.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ActorFixture.h"
#include "engine/Game.h"

namespace {

using namespace ActorFixture;
using G2::Game;
using G2::NODE_DEAD;

// Alive means still a child of the world and not flagged dead; a disposed actor fails the first
// test.
bool alive(const World& world, const Actor* actor)
{
    return world.findActor(actor) && !actor->hasFlags(NODE_DEAD);
}

TEST_F(ActorTest, LifeSpanEndsInTheFirstFramePastStartPlusLifeAndTheActorIsDisposed)
{
    // Started at 1000 with a life of 2000, the timer ends at 3000.
    character.setLifeSpan(2000);
    Game::m_game_time = 1000;
    TestActor* actor = spawn(character);
    ASSERT_NE(actor, nullptr);
    EXPECT_TRUE(actor->hasFlags(G2::ACTOR_TIMER_RUNNING));
    EXPECT_TRUE(actor->hasFlags(G2::ACTOR_DIE_ON_EXPIRY));
    EXPECT_EQ(actor->timerStart(), 1000u);

    frameAt(2000);
    // The fraction counts down: 1000 of 2000 ms are left at 2000, which gives 0.5.
    EXPECT_FLOAT_EQ(actor->timerFraction(), 0.5f);
    frameAt(3000);
    EXPECT_TRUE(alive(world, actor)) << "2000 ms have passed, not more";
    EXPECT_FLOAT_EQ(actor->timerFraction(), 0.0f);
    // 3040 is the first frame past 3000, so the kill and the disposal happen in this step.
    frameAt(3040);
    EXPECT_EQ(world.findActor(actor), nullptr) << "killed in the update, deleted by the same step's disposal";
    EXPECT_EQ(world.childCount(), 0);
}

TEST_F(ActorTest, StartTimerZeroStopsWithoutExpiringAndTheActorLivesOn)
{
    character.setLifeSpan(100);
    TestActor* actor = spawn(character);
    actor->startTimer(0);
    EXPECT_FALSE(actor->hasFlags(G2::ACTOR_TIMER_RUNNING | G2::ACTOR_TIMER_EXPIRED));
    EXPECT_TRUE(actor->hasFlags(G2::ACTOR_DIE_ON_EXPIRY)) << "left as it was";
    frameAt(10000);
    EXPECT_TRUE(alive(world, actor));
    EXPECT_FLOAT_EQ(actor->timerFraction(), 0.0f);

    // Started at game time 10000, so the timer expires after 10500 and the frame at 10540 kills.
    actor->startTimer(500);
    frameAt(10500);
    EXPECT_TRUE(alive(world, actor));
    frameAt(10540);
    EXPECT_EQ(world.findActor(actor), nullptr) << "a restarted timer still kills on expiry";
}

TEST_F(ActorTest, KillingAnOwnerKillsItsNeedOwnerActorsAndFreesTheOthers)
{
    TestCharacter needy;
    needy.setActorFlags(G2::ACTOR_NEED_OWNER);
    TestActor* owner = spawn(character);
    TestActor* follower = spawn(needy, owner);
    TestActor* free = spawn(character, owner);
    TestActor* grandchild = spawn(character, follower);
    // Six actors in all; the stranger's owner is a separate actor that survives.
    TestActor* stranger = spawn(needy, spawn(character));

    EXPECT_EQ(owner->kill(), 0);
    EXPECT_TRUE(owner->hasFlags(NODE_DEAD));
    EXPECT_TRUE(follower->hasFlags(NODE_DEAD)) << "in the same call";
    EXPECT_FALSE(free->hasFlags(NODE_DEAD));
    EXPECT_EQ(free->owner(), nullptr);
    EXPECT_FALSE(grandchild->hasFlags(NODE_DEAD)) << "its owner's death only frees it";
    EXPECT_EQ(grandchild->owner(), nullptr);
    EXPECT_FALSE(stranger->hasFlags(NODE_DEAD));
    EXPECT_NE(stranger->owner(), nullptr);

    frameAt(40);
    // Of the six actors, only the owner and the follower were dead and are removed by the
    // disposal.
    EXPECT_EQ(world.childCount(), 4) << "owner and follower disposed";
}

TEST_F(ActorTest, OwnerCyclesAreKilledOnce)
{
    TestCharacter needy;
    needy.setActorFlags(G2::ACTOR_NEED_OWNER);
    TestActor* a = spawn(needy);
    TestActor* b = spawn(needy, a);
    TestActor* c = spawn(needy, b);
    // Closes the cycle a → b → c → a; the kill must stop after visiting each actor once.
    a->setOwner(c);
    TestActor* self = spawn(needy);
    self->setOwner(self);

    a->kill();
    EXPECT_TRUE(a->hasFlags(NODE_DEAD));
    EXPECT_TRUE(b->hasFlags(NODE_DEAD));
    EXPECT_TRUE(c->hasFlags(NODE_DEAD));
    self->kill();
    EXPECT_TRUE(self->hasFlags(NODE_DEAD));
    EXPECT_EQ(self->owner(), nullptr);
    // Killing a self-owned actor clears its owner, so no actor is left listed as owned by it.
    EXPECT_EQ(world.releaseOwnedBy(self), 0) << "an actor is never its own owned actor";
}

TEST_F(ActorTest, GeneratorIsOwnOwnersOrWorldsAndFollowsTheWorldWhenTheOwnerGoes)
{
    TestCharacter privateOne;
    privateOne.setPrivateRandom(true);
    Random* worlds = world.randomGenerator();
    TestActor* plain = spawn(character);
    TestActor* secluded = spawn(privateOne);
    TestActor* ofSecluded = spawn(character, secluded);
    TestActor* ofPlain = spawn(character, plain);
    TestActor* deeper = spawn(character, ofSecluded);
    TestActor lone(nullptr, &character, nullptr, nullptr, 0);

    const struct {
        const char* what;
        Actor* actor;
        Random* expected;
    } cases[] = {
        {"no owner", plain, worlds},
        {"private", secluded, &secluded->ownRandom()},
        {"owner's private", ofSecluded, &secluded->ownRandom()},
        {"owner's world", ofPlain, worlds},
        {"along the chain", deeper, &secluded->ownRandom()},
        {"no world", &lone, &lone.ownRandom()},
    };
    // Lookup order: own generator for private characters, then the first private owner up the
    // chain, then the world's, and the actor's own when it has no world.
    for (const auto& c : cases)
        EXPECT_EQ(c.actor->randomGenerator(), c.expected) << c.what;

    secluded->kill();
    EXPECT_EQ(ofSecluded->randomGenerator(), worlds) << "a lost owner leaves the world's generator";
    EXPECT_EQ(deeper->randomGenerator(), worlds);

    TestActor* keeper = spawn(privateOne);
    TestActor* kept = spawn(character, keeper);
    // Deleting an actor releases its owned actors just as a kill does.
    delete keeper; // deleted without a kill: still told
    EXPECT_EQ(kept->owner(), nullptr);
    EXPECT_EQ(kept->randomGenerator(), worlds);

    TestActor* x = spawn(character);
    TestActor* y = spawn(character, x);
    x->setOwner(y);
    EXPECT_EQ(x->randomGenerator(), worlds) << "an owner cycle ends at the world";
}

TEST_F(ActorTest, PrivateSequenceIsIndependentOfTheWorlds)
{
    TestCharacter privateOne;
    privateOne.setPrivateRandom(true);
    TestActor* secluded = spawn(privateOne);
    // Reseeding and drawing from the world's generator leave the private sequence equal to a fresh
    // Random's.
    world.randomGenerator()->setSeed(99);
    Random expected;
    for (int i = 0; i < 5; ++i) {
        world.randomGenerator()->next();
        EXPECT_EQ(secluded->randomGenerator()->next(), expected.next());
    }
}

// Sender and receiver machines: the sender sends 7 to label 2 at its second
// frame; the receiver waits for it.
class MessageTest : public ActorTest {
protected:
    // Sender actor 1 enters "wait", then "send" one frame later through StateEnter, which passes 7
    // to actor 2; the receiver moves from "listen" to "got" once Heard holds.
    void SetUp() override
    {
        ProbeState* wait = probe(senderMachine, "wait");
        ProbeState* send = probe(senderMachine, "send");
        send->sendTo = 2;
        send->message = 7;
        link<Condition>(wait, send, "StateEnter");
        ProbeState* listen = probe(receiverMachine, "listen");
        link<Condition>(listen, probe(receiverMachine, "got"), "Heard");
        sender.setMachineTemplate(&senderMachine);
        receiver.setMachineTemplate(&receiverMachine);
    }

    Actor::Machine senderMachine{nullptr};
    Actor::Machine receiverMachine{nullptr};
    TestCharacter sender;
    TestCharacter receiver;
};

TEST_F(MessageTest, AMessageIsSeenInTheSameFrameOnlyByAReceiverUpdatedAfterTheSender)
{
    const struct {
        bool receiverFirst;
        const char* heard;
    } cases[] = {{false, "2.heard7@1"}, {true, "2.heard7@2"}};
    for (const auto& c : cases) {
        // Each case starts from an empty world, an empty log and frame 0.
        G2::Node::disposeChildren(&world, 0);
        EngineFakes::callLog().clear();
        Game::m_frame = 0;
        Actor* listener = c.receiverFirst ? spawn(receiver, nullptr, 2) : nullptr;
        spawn(sender, nullptr, 1);
        if (!listener)
            listener = spawn(receiver, nullptr, 2);
        frameAt(40);
        frameAt(80);
        frameAt(120);
        EXPECT_EQ(EngineFakes::entriesOf("2.heard"), std::vector<std::string>{c.heard}) << c.receiverFirst;
        // The message is cleared after the receiver's update, so it is read only once.
        EXPECT_EQ(listener->lastMessage(), 0) << "cleared after the receiver's update";
    }
}

TEST_F(ActorTest, EachActorRunsItsOwnCopyOfTheTemplateWhichNeverRuns)
{
    Actor::Machine pattern(nullptr);
    ProbeState* first = probe(pattern, "a");
    link<Condition>(first, probe(pattern, "b"), "StateEnter");
    character.setMachineTemplate(&pattern);
    TestCharacter bare;

    TestActor* one = spawn(character, nullptr, 1);
    TestActor* two = spawn(character, nullptr, 2);
    TestActor* without = spawn(bare, nullptr, 3);
    ASSERT_NE(one->actorMachine(), nullptr);
    EXPECT_EQ(one->machine(), one->actorMachine());
    EXPECT_NE(one->actorMachine(), two->actorMachine());
    EXPECT_EQ(one->actorMachine()->context(), one);
    EXPECT_EQ(one->actorMachine()->stateCount(), 2);
    EXPECT_NE(one->actorMachine()->state(0), first);
    EXPECT_EQ(without->machine(), nullptr);

    frameAt(40);
    frameAt(80);
    // Both actors enter "a" in frame 0 and "b" in frame 1, in spawn order; the bare character gets
    // no machine and logs nothing.
    EXPECT_EQ(probeLog(), (std::vector<std::string>{"1:a.enter@0", "2:a.enter@0", "1:b.enter@1", "2:b.enter@1"}));
    EXPECT_EQ(pattern.currentState(), nullptr);
}

TEST_F(ActorTest, ANestedActorMachineSharesItsOwnersActor)
{
    Actor::Machine pattern(nullptr);
    auto* inner = TollbeckScript::tagCast<Actor::Machine>(pattern.createState("ActorMachine"));
    ASSERT_NE(inner, nullptr);
    probe(*inner, "deep");
    character.setMachineTemplate(&pattern);
    TestActor* actor = spawn(character, nullptr, 5);
    frameAt(40);
    frameAt(80);
    // The probe inside the nested machine logs under the outer actor's label 5.
    EXPECT_EQ(probeLog(), std::vector<std::string>{"5:deep.enter@0"});
    EXPECT_EQ(actor->actorMachine()->state(0)->context(), actor);
}

TEST_F(ActorTest, SimpleActorAnswersItsWordUnderKeyOneAndCopiesItsSound)
{
    Actor::Machine pattern(nullptr);
    auto* state = TollbeckScript::tagCast<Actor::State>(pattern.createState("SimpleActor"));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->query(G2::kQueryFoundActor, 0), nullptr) << "a null word answers nothing";
    int found = 0;
    state->setQueryWord(&found);
    ASSERT_NE(state->query(G2::kQueryFoundActor, 0), nullptr);
    // The query answers with a pointer to the stored word pointer, so it is dereferenced once to
    // compare.
    EXPECT_EQ(*static_cast<void**>(state->query(G2::kQueryFoundActor, 0)), &found);
    EXPECT_EQ(state->query(2, 5), nullptr);

    // The address is used only as a pointer identity to check that the audio reference is copied.
    auto* clip = reinterpret_cast<G2::AudioClip*>(&found);
    state->setAudio(clip);
    character.setMachineTemplate(&pattern);
    TestActor* actor = spawn(character);
    auto* copy = TollbeckScript::tagCast<Actor::State>(actor->actorMachine()->state(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->audio(), clip);
    EXPECT_EQ(copy->loops(), 1u);
    EXPECT_EQ(copy->volume(), 1.0f);
    EXPECT_TRUE(copy->autoFree());
    // Loops 1, volume 1 and auto-free are the copy's defaults; the query word stays with the
    // template's state.
    EXPECT_EQ(copy->queryWord(), nullptr) << "the word is the state's own";
}

TEST_F(ActorTest, AttachOffsetPlacesTheTransformAtTheOwnerPlusOffset)
{
    TestActor* owner = spawn(character, nullptr, 0, 10.0f, 20.0f);
    owner->turn = 0.5f;
    G2::AttachOffset offset;
    offset.m_transform.m_scale_x = 3.0f;
    // reset restores scale and alpha to 1 and the mode to 0.
    offset.reset();
    EXPECT_EQ(offset.m_transform.m_scale_x, 1.0f);
    EXPECT_EQ(offset.m_transform.m_alpha, 1.0f);
    EXPECT_EQ(offset.m_mode, 0);

    const struct {
        int32_t mode;
        float angle;
    } cases[] = {{0, 0.25f}, {G2::ATTACH_FOLLOW, 0.25f}, {G2::ATTACH_ORIENTATION, 0.75f}};
    // The position is the owner (10, 20) plus (3, -4), giving (13, 16) in every mode; only
    // ATTACH_ORIENTATION adds the owner's turn, 0.25 + 0.5 = 0.75.
    for (const auto& c : cases) {
        offset.set(3.0f, -4.0f, 0.25f, c.mode);
        offset.apply(owner);
        EXPECT_EQ(offset.m_transform.m_x, 13.0f);
        EXPECT_EQ(offset.m_transform.m_y, 16.0f);
        EXPECT_EQ(offset.m_transform.m_angle, c.angle) << c.mode;
    }
    offset.apply(nullptr);
    EXPECT_EQ(offset.m_transform.m_x, 13.0f) << "nothing without an owner";
}

TEST_F(ActorTest, OffsetFromListenerIsMeasuredFromTheWorldsListener)
{
    ListeningWorld hearing(nullptr, nullptr);
    hearing.listenerX = 100.0f;
    hearing.listenerY = 50.0f;
    const float at[2] = {130.0f, 10.0f};
    TestActor heard(&hearing, &character, nullptr, at, 0);
    // 130 - 100 = 30 and 10 - 50 = -40.
    EXPECT_EQ(heard.offsetFromListener().x, 30.0f);
    EXPECT_EQ(heard.offsetFromListener().y, -40.0f);

    TestActor* silent = spawn(character, nullptr, 0, 7.0f, 9.0f);
    // The base World and a missing world both give an offset of 0.
    EXPECT_EQ(silent->offsetFromListener().x, 0.0f) << "a world without listener hears the actor where it is";
    TestActor lone(nullptr, &character, nullptr, at, 0);
    EXPECT_EQ(lone.offsetFromListener().y, 0.0f);
}

TEST_F(ActorTest, GroupIsTheLabelElseTheParentsAndFlagsStayApart)
{
    TestCharacter flagged;
    flagged.setActorFlags(G2::ACTOR_NEED_OWNER | G2::ACTOR_ROTATING);
    TestActor* labelled = spawn(flagged, nullptr, 12);
    TestActor* unlabelled = spawn(character);
    EXPECT_EQ(labelled->group(), 12);
    EXPECT_EQ(unlabelled->group(), 0);
    EXPECT_EQ(labelled->actorFlags(), uint32_t(G2::ACTOR_NEED_OWNER | G2::ACTOR_ROTATING));

    // ACTOR_AVATAR_EXPIRED is an actor flag, separate from the node flags, so setting it does not
    // kill the actor.
    labelled->setActorFlags(labelled->actorFlags() | G2::ACTOR_AVATAR_EXPIRED);
    frameAt(40);
    EXPECT_TRUE(alive(world, labelled)) << "an expired avatar is not a dead node";
    EXPECT_FALSE(labelled->hasFlags(NODE_DEAD));
}

} // namespace
