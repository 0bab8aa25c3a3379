// Actor states play their clips on the actor's own sound record or on a
// free one, at the state's volume and the actor's distance from the
// listener, which the pre-pass keeps current.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ActorFixture.h"
#include "foundation/ResourceCache.h"
#include "platform/media/AudioClip.h"
#include "platform/media/SoundChannel.h"
#include "support/FakeAudio.h"

namespace {

using namespace ActorFixture;
using G2::SoundChannel;

class ActorSoundTest : public ActorTest {
protected:
    ActorSoundTest()
    {
        clip.setPath("shot.wav");
        clip.m_max = 8;
        character.setMachineTemplate(&pattern);
    }

    // Each call adds a state to pattern; creation order sets the state index, so the first state
    // created is the one an actor enters first.
    Actor::State* soundState(bool autoFree, uint32_t loops, uint32_t fade, float volume)
    {
        auto* state = TollbeckScript::tagCast<Actor::State>(pattern.createState("SimpleActor"));
        state->setAudio(&clip);
        state->setAutoFree(autoFree);
        state->setLoops(loops);
        state->setFadeMs(fade);
        state->setVolume(volume);
        return state;
    }
    // The actor belongs to the hearing world, whose listener stays at (0, 0) here, and it is not
    // spawned into the fixture's world.
    TestActor* actorAt(float x, float y)
    {
        const float at[2] = {x, y};
        return new TestActor(&hearing, &character, nullptr, at, 1);
    }

    FakeChunkLoader loader; // outlives the cache, which frees through it
    RCacheStatic cache{".", nullptr};
    FakeAudioDevice audio;
    G2::AudioClip clip;
    Actor::Machine pattern{nullptr};
    ListeningWorld hearing{nullptr, nullptr};
};

TEST_F(ActorSoundTest, AnOwnedSoundFollowsTheActorsDistanceAndTheNextStateReplacesIt)
{
    Actor::State* first = soundState(false, 2, 100, 0.5f);
    link<Condition>(first, soundState(false, 1, 0, 1.0f), "StateEnter");
    TestActor* actor = actorAt(300.0f, 400.0f);

    actor->update(); // enters the first state
    SoundChannel* record = actor->soundChannel();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_owner, actor);
    EXPECT_EQ(record->m_volume, 0.5f) << "the state's volume, not the clip's";
    // sqrt(300² + 400²) = 500 from the listener at the origin.
    EXPECT_EQ(record->m_distance, 500.0f);
    // The fake logs "play <channel> <loops> <fade> -1", here loops 2 and fade 100.
    EXPECT_EQ(audio.calls.back(), "play " + std::to_string(record->m_channel) + " 2 100 -1");

    actor->at = {0.0f, 30.0f};
    actor->preUpdate();
    EXPECT_EQ(record->m_distance, 30.0f) << "the pre-pass keeps the distance current";

    const int32_t channel = record->m_channel;
    // StateEnter fires on the next update, and entering the second state stops the first state's
    // channel with fade 0.
    actor->update(); // the second state's sound stops the first's
    ASSERT_NE(actor->soundChannel(), nullptr);
    const auto stop = std::find(audio.calls.begin(), audio.calls.end(), "stop " + std::to_string(channel) + " 0");
    EXPECT_NE(stop, audio.calls.end());
    EXPECT_EQ(audio.calls.back(), "play " + std::to_string(actor->soundChannel()->m_channel) + " 1 0 -1");
}

TEST_F(ActorSoundTest, AFreeSoundBelongsToNoActorAndOutlivesIt)
{
    // An auto-free state keeps no record on the actor; the record sits in the global table with no
    // owner, and deleting the actor leaves it playing.
    soundState(true, 0, 0, 0.75f);
    TestActor* actor = actorAt(0.0f, 0.0f);
    actor->update();
    EXPECT_EQ(actor->soundChannel(), nullptr);
    const SoundChannel& record = G2::g_sound_channels[0];
    EXPECT_EQ(record.m_owner, nullptr);
    EXPECT_EQ(record.m_volume, 0.75f);
    ASSERT_EQ(audio.playing.count(record.m_channel), 1u);
    delete actor;
    EXPECT_EQ(audio.playing.count(record.m_channel), 1u) << "still playing";
}

TEST_F(ActorSoundTest, NothingPlaysWithoutClipActorOrChannel)
{
    Actor::State* state = soundState(false, 1, 0, 1.0f);
    // A state of the template has no actor as context, so it cannot play.
    EXPECT_FALSE(state->playSound()) << "the template's state drives no actor";

    TestActor* actor = actorAt(0.0f, 0.0f);
    auto* copy = TollbeckScript::tagCast<Actor::State>(actor->actorMachine()->state(0));
    copy->setAudio(nullptr);
    EXPECT_FALSE(copy->playSound());
    copy->setAudio(&clip);
    clip.m_max = 0;
    EXPECT_FALSE(copy->playSound()) << "the clip refuses every record";
    clip.m_max = 8;
    EXPECT_TRUE(copy->playSound());
    EXPECT_NE(actor->soundChannel(), nullptr);
}

} // namespace
