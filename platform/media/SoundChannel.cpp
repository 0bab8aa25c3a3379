/*
 * Process-wide audio front end. The device is opened lazily from a registered source, and its
 * eight channel records are handed out by acquireSoundChannel. Music volume is split into a master
 * part and a song part. Records get their mixer channel numbers on the first acquire. A released
 * record carries a shared marker, so the next acquire may take it at once. resetAudioFrontEnd puts
 * every global back to its initial value.
 */
#include "platform/media/SoundChannel.h"

#include "platform/Audio.h"

namespace G2 {

namespace {

// This must match the eight records the header declares for g_sound_channels.
constexpr int kChannelCount = 8;
// Plays to the end of the sample; no time limit.
constexpr int kNoTimeLimit = -1;

AudioSource& audioSourceSlot()
{
    // It starts null; openAudio reads it on every attempt until the device opens.
    static AudioSource source = nullptr;
    return source;
}

// A sample handle that is neither null nor a real sample.
bool isRealChunk(const TKAL::SoundChunk* chunk)
{
    return chunk && chunk != releasedChunk();
}

// A record may only touch its own channel: channel -1 would mean every
// channel to the mixer.
bool hasChannel(const SoundChannel& record)
{
    return g_audio && record.m_channel >= 0;
}

} // namespace

TKAL::Audio* g_audio = nullptr;
bool g_audio_ready = false;
SoundChannel g_sound_channels[kChannelCount];
float g_effects_volume = 0.5f;
float g_audio_min_distance = 500.0f;
float g_audio_max_distance = 1500.0f;
float g_music_volume = 1.0f;
float g_song_volume = 1.0f;
bool g_effects_muted = false;

TKAL::SoundChunk* releasedChunk()
{
    // The address of a private static byte is unique, so no loaded sample can share it.
    static char marker;
    return reinterpret_cast<TKAL::SoundChunk*>(&marker);
}

void setAudioSource(AudioSource source)
{
    audioSourceSlot() = source;
}

void SoundChannel::setDistance(float d)
{
    m_distance = d;
    const float v = m_volume * g_effects_volume;
    const float a = g_audio_min_distance;
    const float b = g_audio_max_distance;
    float volume = 0.0f;
    // With a volume of 0.8 and an effects volume of 0.5, v is 0.4. At d = 1000 between 500 and
    // 1500, the volume is 0.4 × (1 − 0.5) = 0.2. A NaN distance fails both tests and stays at 0.
    if (d < a)
        volume = v;
    else if (d < b)
        volume = v * (1.0f - (d - a) / (b - a));
    if (hasChannel(*this))
        g_audio->setChannelVolume(m_channel, volume);
}

void SoundChannel::play(int plays, int fadeInMs)
{
    if (g_effects_muted || !hasChannel(*this) || !isRealChunk(m_chunk))
        return;
    // The volume is applied again because the effects volume or the distance limits may have
    // changed since setDistance was last called.
    setDistance(m_distance);
    g_audio->playChunk(m_channel, m_chunk, plays, fadeInMs, kNoTimeLimit);
}

void SoundChannel::stop(int fadeOutMs)
{
    if (hasChannel(*this))
        g_audio->stopChannel(m_channel, fadeOutMs);
}

void SoundChannel::release()
{
    stop(0);
    m_chunk = releasedChunk();
    m_owner = nullptr;
}

bool SoundChannel::isPlaying() const
{
    return hasChannel(*this) && g_audio->isChannelPlaying(m_channel);
}

bool openAudio()
{
    // Once ready, the source is never asked again until resetAudioFrontEnd clears the flag.
    if (g_audio_ready)
        return true;
    AudioSource source = audioSourceSlot();
    g_audio = source ? source() : nullptr;
    g_audio_ready = g_audio && g_audio->isOpen();
    if (!g_audio_ready)
        return false;
    g_audio->allocateChannels(kChannelCount);
    return true;
}

bool isMusicPlaying()
{
    return openAudio() && g_audio->isMusicPlaying();
}

void stopMusic(int fadeOutMs)
{
    if (openAudio())
        g_audio->stopMusic(fadeOutMs);
}

void setMusicVolume(float v)
{
    g_music_volume = v;
    if (openAudio())
        g_audio->setMusicVolume(g_music_volume * g_song_volume);
}

SoundChannel* acquireSoundChannel(TKAL::SoundChunk* chunk, float volume, uint32_t maxPlaying, Node* owner)
{
    if (!openAudio())
        return nullptr;
    // All records are numbered together, so record 0 alone tells whether numbering has been done;
    // after a reset they are numbered again.
    if (g_sound_channels[0].m_channel == -1) {
        for (int i = 0; i < kChannelCount; ++i)
            g_sound_channels[i].m_channel = i;
    }
    uint32_t playing = 0;
    // Only records playing this same sample are counted; a maxPlaying of 0 refuses every request.
    for (const SoundChannel& record : g_sound_channels) {
        if (record.m_chunk == chunk && record.isPlaying())
            ++playing;
    }
    if (playing >= maxPlaying)
        return nullptr;
    for (SoundChannel& record : g_sound_channels) {
        // An owned record is never taken, even when its channel is idle.
        if (record.m_owner)
            continue;
        // A never-used record holds a null sample and an idle channel, so it qualifies. A newly
        // taken record has distance 0, which means full volume until setDistance is called.
        if (record.m_chunk == releasedChunk() || !record.isPlaying()) {
            record.m_chunk = chunk;
            record.m_volume = volume;
            record.m_owner = owner;
            record.m_distance = 0.0f;
            return &record;
        }
    }
    return nullptr;
}

void releaseSoundChannelsOf(const TKAL::SoundChunk* chunk)
{
    // Null and the marker are skipped so that they cannot match never-used or already released
    // records.
    if (!isRealChunk(chunk))
        return;
    for (SoundChannel& record : g_sound_channels)
        if (record.m_chunk == chunk)
            record.release();
}

void resetAudioFrontEnd()
{
    g_audio = nullptr;
    g_audio_ready = false;
    for (SoundChannel& record : g_sound_channels)
        record = SoundChannel();
    g_effects_volume = 0.5f;
    g_audio_min_distance = 500.0f;
    g_audio_max_distance = 1500.0f;
    g_music_volume = 1.0f;
    g_song_volume = 1.0f;
    g_effects_muted = false;
}

} // namespace G2
