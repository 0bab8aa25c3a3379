/*
 * Drives the sound front end against FakeAudioDevice, which logs each device call as a string the
 * tests compare. openAudio asks the device until it reports open, then allocates eight mixer
 * channels once; the first acquireSoundChannel numbers the eight g_sound_channels records, and
 * later requests get a free record, or null when a sample's cap of playing copies or the records
 * run out. Song and AudioClip keep their paths without a device and load through it when ready,
 * freeing what they replace; ClipSampleTest adds the cache that clips of one path share.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ResourceCache.h"
#include "platform/media/AudioClip.h"
#include "platform/media/Song.h"
#include "platform/media/SoundChannel.h"
#include "support/FakeAudio.h"

namespace {

// Four distinct addresses used only as sample pointers; n must be 0 to 3.
TKAL::SoundChunk* sample(int n)
{
    static char samples[4];
    return reinterpret_cast<TKAL::SoundChunk*>(&samples[n]);
}

class SoundFrontEndTest : public ::testing::Test {
protected:
    // Reorders to acquireSoundChannel's chunk, volume, max, owner, with a default cap of eight
    // playing copies.
    G2::SoundChannel* acquire(TKAL::SoundChunk* chunk, uint32_t max = 8, G2::Node* owner = nullptr, float volume = 1)
    {
        return G2::acquireSoundChannel(chunk, volume, max, owner);
    }

    // Owners are only compared, never called.
    static G2::Node* actor(int n)
    {
        static char actors[8];
        return reinterpret_cast<G2::Node*>(&actors[n]);
    }

    FakeAudioDevice m_audio;
};

// A missing source refuses everything but still records the music volume; a closed device is only
// asked isOpen; an open one is asked once and given eight channels, after which openAudio makes no
// call.
TEST_F(SoundFrontEndTest, DeviceIsAskedUntilOpenThenKeptWithEightChannels)
{
    G2::setAudioSource(nullptr);
    EXPECT_FALSE(G2::openAudio());
    EXPECT_EQ(acquire(sample(0)), nullptr);
    EXPECT_EQ(G2::g_sound_channels[0].m_channel, -1) << "a refused request numbers nothing";
    EXPECT_FALSE(G2::isMusicPlaying());
    G2::setMusicVolume(0.25f);
    EXPECT_EQ(G2::g_music_volume, 0.25f) << "the volume is recorded without a device";

    G2::setAudioSource(FakeAudioDevice::source);
    m_audio.open = false;
    EXPECT_FALSE(G2::openAudio());
    EXPECT_FALSE(G2::openAudio());
    EXPECT_EQ(m_audio.calls, (std::vector<std::string>{"isOpen", "isOpen"}));
    G2::stopMusic(100);
    EXPECT_EQ(m_audio.calls.back(), "isOpen") << "no device call while closed";

    m_audio.open = true;
    m_audio.calls.clear();
    EXPECT_TRUE(G2::openAudio());
    EXPECT_TRUE(G2::openAudio());
    EXPECT_TRUE(G2::g_audio_ready);
    EXPECT_EQ(G2::g_audio, &m_audio);
    EXPECT_EQ(m_audio.calls, (std::vector<std::string>{"isOpen", "allocate 8"}));
    G2::stopMusic(0);
    EXPECT_EQ(m_audio.calls.back(), "stopMusic 0");
}

// The cases put full volume up to 500 and silence from 1500, falling straight between: 1000 gives
// 1 - (1000 - 500) / 1000 = 0.5. NaN is silent and a negative distance is full.
TEST_F(SoundFrontEndTest, VolumeFallsLinearlyBetweenTheHearingDistances)
{
    G2::SoundChannel* channel = acquire(sample(0));
    ASSERT_NE(channel, nullptr);
    G2::g_effects_volume = 1.0f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float distance;
        float volume;
    } cases[] = {{0, 1}, {500, 1}, {1000, 0.5f}, {1499, 0.001f}, {1500, 0}, {5000, 0}, {nan, 0}, {-10, 1}};
    for (const auto& c : cases) {
        channel->setDistance(c.distance);
        EXPECT_NEAR(m_audio.channelVolume, c.volume, 1e-5) << c.distance;
        EXPECT_TRUE(channel->m_distance == c.distance || std::isnan(c.distance));
    }

    G2::g_effects_volume = 0.5f;  // its initial value
    channel->setDistance(10);
    EXPECT_FLOAT_EQ(m_audio.channelVolume, 0.5f) << "a close clip of volume 1 plays at half";
    // Clip, effects and fade volumes multiply: 0.5 × 0.5 × 0.5 = 0.125.
    channel->m_volume = 0.5f;
    channel->setDistance(1000);
    EXPECT_FLOAT_EQ(m_audio.channelVolume, 0.125f);

    G2::g_audio_min_distance = 800;
    G2::g_audio_max_distance = 800;  // no fading band: no division by zero
    channel->setDistance(800);
    EXPECT_EQ(m_audio.channelVolume, 0.0f);
}

// Record i gets mixer channel i, and the first request takes record 0 with the given chunk, owner
// and volume.
TEST_F(SoundFrontEndTest, FirstRequestNumbersTheRecordsAndTakesTheFirstFreeOne)
{
    G2::SoundChannel* first = acquire(sample(0), 1, actor(1), 0.75f);
    ASSERT_EQ(first, &G2::g_sound_channels[0]);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(G2::g_sound_channels[i].m_channel, i);
    EXPECT_EQ(first->m_chunk, sample(0));
    EXPECT_EQ(first->m_owner, actor(1));
    EXPECT_EQ(first->m_volume, 0.75f);
    EXPECT_EQ(first->m_distance, 0.0f);

    // Owned records stay taken even when silent; the rest go in order.
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(acquire(sample(1), 8, actor(i)), &G2::g_sound_channels[i]);
    EXPECT_EQ(acquire(sample(2)), nullptr) << "all eight taken";

    // Release stops the channel with 0, puts the releasedChunk marker in place of the sample and
    // drops the owner.
    G2::g_sound_channels[5].release();
    EXPECT_EQ(m_audio.calls.back(), "stop 5 0");
    EXPECT_EQ(G2::g_sound_channels[5].m_chunk, G2::releasedChunk());
    EXPECT_EQ(G2::g_sound_channels[5].m_owner, nullptr);
    m_audio.playing.insert(5);  // the mixer may still report the halted channel
    EXPECT_EQ(acquire(sample(2)), &G2::g_sound_channels[5]) << "a released record is reused at once";
}

// a takes record 0 and plays; a silent copy took record 1 and was released, so under cap 1 a
// second copy of sample 0 is refused while sample 1 reuses record 1. b takes record 2, and two
// playing copies also fill cap 2.
TEST_F(SoundFrontEndTest, PlayingCopiesAreCountedPerSampleOverEveryRecord)
{
    G2::SoundChannel* a = acquire(sample(0), 1, actor(0));
    ASSERT_NE(a, nullptr);
    EXPECT_NE(acquire(sample(0), 1, actor(1)), nullptr) << "a silent copy does not count";
    G2::g_sound_channels[1].release();
    a->play(1, 0);
    EXPECT_EQ(acquire(sample(0), 1, actor(1)), nullptr) << "max 1 and still playing";
    EXPECT_NE(acquire(sample(1), 1, actor(1)), nullptr) << "another sample has its own count";
    G2::SoundChannel* b = acquire(sample(0), 2, nullptr);
    ASSERT_NE(b, nullptr);
    b->play(1, 0);
    EXPECT_EQ(acquire(sample(0), 2, actor(3)), nullptr) << "owned and unowned copies both count";
    EXPECT_EQ(acquire(sample(3), 0, actor(3)), nullptr) << "max 0 never plays";

    // An unowned record is free again once its sample has ended.
    const int channel = b->m_channel;
    // While b's channel plays, the next free record is record 3; once the mixer stops reporting
    // it, unowned b is handed out again.
    EXPECT_EQ(acquire(sample(2), 8, actor(4)), b + 1);
    m_audio.playing.erase(channel);
    EXPECT_EQ(acquire(sample(2), 8, actor(5)), b);
}

// The volume, 0.5 clip × 1 effects × 0.5 fade at 1000 = 0.25, is set before the play call.
TEST_F(SoundFrontEndTest, PlayAppliesTheDistanceAndRespectsMuteAndMissingSamples)
{
    G2::SoundChannel* channel = acquire(sample(0), 8, actor(0), 0.5f);
    ASSERT_NE(channel, nullptr);
    G2::g_effects_volume = 1.0f;
    channel->m_distance = 1000;
    m_audio.calls.clear();
    channel->play(3, 250);
    EXPECT_EQ(m_audio.calls, (std::vector<std::string>{"volume 0", "play 0 3 250 -1"}));
    EXPECT_FLOAT_EQ(m_audio.channelVolume, 0.25f);
    EXPECT_EQ(m_audio.played.back(), sample(0));
    EXPECT_TRUE(channel->isPlaying());
    channel->stop(400);
    EXPECT_EQ(m_audio.calls.back(), "stop 0 400");
    EXPECT_FALSE(channel->isPlaying());

    G2::g_effects_muted = true;
    m_audio.calls.clear();
    channel->play(1, 0);
    EXPECT_TRUE(m_audio.calls.empty()) << "muted effects start nothing";
    EXPECT_EQ(channel->m_owner, actor(0)) << "the record stays as acquired";
    G2::g_effects_muted = false;

    G2::SoundChannel* silent = acquire(nullptr, 8, actor(1));  // a clip whose file did not load
    ASSERT_NE(silent, nullptr);
    // channel now holds the released marker, so neither play below reaches the device.
    channel->release();
    m_audio.calls.clear();
    silent->play(1, 0);
    channel->play(1, 0);
    EXPECT_TRUE(m_audio.calls.empty()) << "no sample and the released marker are never played";
}

// Before the first request every record holds channel -1, so these calls reach no device; only
// openAudio's two calls are logged.
TEST_F(SoundFrontEndTest, RecordsBeforeTheFirstRequestNeverReachEveryChannel)
{
    ASSERT_TRUE(G2::openAudio());
    G2::SoundChannel& record = G2::g_sound_channels[3];
    record.stop(0);
    record.release();
    EXPECT_FALSE(record.isPlaying());
    record.setDistance(0);
    EXPECT_EQ(m_audio.calls, (std::vector<std::string>{"isOpen", "allocate 8"}));
}

// Music volume is the master, 1 at first here, times the song's m_volume: 0.8, then 0.5 × 0.8 =
// 0.4; a song at its default 1 plays at the master's 0.5.
TEST_F(SoundFrontEndTest, MusicVolumeIsTheMasterTimesTheSongVolume)
{
    m_audio.loadable = {"music/title.ogg", "music/level.ogg"};
    G2::Song quiet;
    quiet.m_volume = 0.8f;
    quiet.setPath("music/title.ogg");
    quiet.play(-1);
    EXPECT_EQ(m_audio.calls.back(), "playMusic -1 0");
    EXPECT_FLOAT_EQ(m_audio.musicVolume, 0.8f);
    EXPECT_TRUE(G2::isMusicPlaying());

    G2::setMusicVolume(0.5f);
    EXPECT_FLOAT_EQ(m_audio.musicVolume, 0.4f);
    G2::Song loud;
    loud.setPath("music/level.ogg");
    loud.play(2);
    EXPECT_EQ(m_audio.calls.back(), "playMusic 2 0");
    EXPECT_FLOAT_EQ(m_audio.musicVolume, 0.5f);
    EXPECT_EQ(G2::g_song_volume, 1.0f);
}

// Playing a song without a path opens audio and loads nothing. setPath loads at once, freeing the
// old music first even when the new load fails, and a failed load is retried on each play without
// starting anything.
TEST_F(SoundFrontEndTest, SongsLoadWhenTheDeviceIsReadyAndFreeWhatTheyReplace)
{
    m_audio.loadable = {"a.ogg", "b.ogg"};
    {
        G2::Song song;
        song.play(1);
        EXPECT_EQ(m_audio.calls, (std::vector<std::string>{"isOpen", "allocate 8"})) << "empty path loads nothing";

        song.setPath("a.ogg");
        EXPECT_TRUE(song.isLoaded()) << "loaded at once";
        song.setPath("b.ogg");
        EXPECT_EQ(m_audio.freed.size(), 1u) << "the old music is freed first";
        EXPECT_EQ(m_audio.calls.back(), "loadMusic b.ogg");
        EXPECT_STREQ(song.getPath(), "b.ogg");

        song.setPath("missing.ogg");
        EXPECT_FALSE(song.isLoaded());
        EXPECT_EQ(m_audio.freed.size(), 2u);
        m_audio.calls.clear();
        song.play(1);
        song.play(1);
        EXPECT_EQ(m_audio.calls, (std::vector<std::string>{"loadMusic missing.ogg", "loadMusic missing.ogg"}))
            << "a failed load starts nothing and is tried again";
        m_audio.loadable.insert("missing.ogg");
        song.play(1);
        EXPECT_EQ(m_audio.calls.back(), "playMusic 1 0");
    }
    EXPECT_EQ(m_audio.freed.size(), 3u) << "destroying the song frees its music";
}

// With no source, nothing loads, a clip has no chunk and no record, and the device is never
// called.
TEST_F(SoundFrontEndTest, WithoutADeviceSongsAndClipsOnlyKeepTheirPaths)
{
    G2::setAudioSource(nullptr);
    {
        G2::Song song;
        song.setPath("a.ogg");
        song.play(1);
        EXPECT_STREQ(song.getPath(), "a.ogg");
        EXPECT_FALSE(song.isLoaded());
    }
    G2::AudioClip clip;
    clip.setPath("boom.wav");  // no such sample anywhere: no error
    EXPECT_STREQ(clip.getPath(), "boom.wav");
    EXPECT_EQ(clip.chunk(), nullptr);
    EXPECT_EQ(clip.acquireChannel(nullptr), nullptr);
    EXPECT_TRUE(m_audio.calls.empty());
}

// Clips over the recording device whose samples are tokens of the fake
// loader, frees noted among the device calls.
class ClipSampleTest : public ::testing::Test {
protected:
    // Sharing the call log puts each sample free in order among the stop calls.
    ClipSampleTest() { m_loader.log = &m_audio.calls; }

    FakeChunkLoader m_loader;  // outlives the cache, which frees through it
    RCacheStatic m_cache{".", nullptr};
    FakeAudioDevice m_audio;
};

// owned, unowned and idle are records 0 to 2, and elsewhere is record 3. The path change stops all
// three, playing or not and owned or not, before the cache frees shot.wav; loads counts shot, step
// and boom.
TEST_F(ClipSampleTest, APathChangeHaltsTheRecordsOfItsLastSampleBeforeTheCacheFreesIt)
{
    ASSERT_EQ(globalResourceCache(), &m_cache);
    G2::AudioClip clip;
    clip.m_max = 3;
    clip.setPath("shot.wav");
    G2::AudioClip other;
    other.setPath("step.wav");
    G2::Node* owner = reinterpret_cast<G2::Node*>(&m_loader);  // only compared
    G2::SoundChannel* owned = started(clip.acquireChannel(owner), 0);
    G2::SoundChannel* unowned = started(clip.acquireChannel(nullptr), 0);
    G2::SoundChannel* idle = clip.acquireChannel(owner);  // taken, not started
    G2::SoundChannel* elsewhere = started(other.acquireChannel(nullptr), 0);
    ASSERT_TRUE(owned && unowned && idle && elsewhere);

    m_audio.calls.clear();
    clip.setPath("boom.wav");
    EXPECT_EQ(m_audio.calls, (std::vector<std::string>{"stop 0 0", "stop 1 0", "stop 2 0", "free sample"}));
    for (G2::SoundChannel* record : {owned, unowned, idle}) {
        EXPECT_EQ(record->m_chunk, G2::releasedChunk());
        EXPECT_EQ(record->m_owner, nullptr);
    }
    EXPECT_TRUE(elsewhere->isPlaying()) << "another sample plays on";
    EXPECT_EQ(m_loader.loads, 3);
    ASSERT_NE(clip.chunk(), nullptr);
    EXPECT_STREQ(clip.getPath(), "boom.wav");

    m_audio.calls.clear();
    clip.setPath("missing.wav");  // nothing playing: only the give-back
    EXPECT_EQ(m_audio.calls, std::vector<std::string>{"free sample"});
}

// Clips of one path share one cached sample, so its records are stopped and it is freed only when
// the last clip holding it changes path or is destroyed.
TEST_F(ClipSampleTest, ASharedSamplePlaysOnUntilItsLastClipGoes)
{
    auto clip = std::make_unique<G2::AudioClip>();
    clip->setPath("shot.wav");
    G2::AudioClip twin;
    twin.setPath("shot.wav");
    ASSERT_EQ(twin.chunk(), clip->chunk());
    G2::SoundChannel* record = started(twin.acquireChannel(nullptr), 0);
    ASSERT_NE(record, nullptr);

    m_audio.calls.clear();
    clip->setPath("");
    clip.reset();
    EXPECT_TRUE(m_audio.calls.empty()) << "the twin still holds the sample";
    EXPECT_TRUE(record->isPlaying());

    twin.setPath("step.wav");
    EXPECT_EQ(m_audio.calls, (std::vector<std::string>{"stop 0 0", "free sample"}));
    {
        G2::AudioClip last;
        last.setPath("step.wav");
        // Record 0, released by twin's change, is reused here, and twin then lets go, so last
        // alone holds step.wav when the block ends.
        started(last.acquireChannel(nullptr), 0);
        twin.setPath(nullptr);
        m_audio.calls.clear();
    }
    EXPECT_EQ(m_audio.calls, (std::vector<std::string>{"stop 0 0", "free sample"})) << "destruction gives it back";
    EXPECT_EQ(m_cache.entryCount(), 0u);
}

} // namespace
