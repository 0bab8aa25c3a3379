#pragma once
// The engine's audio front end: eight process-wide channel records that bind
// a mixer channel to the sample it plays, its owner and the owner's distance
// from the listener, and the music controls. Main thread only.

#include <cstdint>

namespace TKAL {
class Audio;
struct SoundChunk;
} // namespace TKAL

namespace G2 {

class Node;

// One of the eight records in g_sound_channels. Taken while it has an owner;
// an unowned record is free once its channel is idle, or at once when
// released. Every operation is silent before the device was first usable.
struct SoundChannel {
    // Mixer channel; -1 until the first channel request, then the record's
    // index for the rest of the process.
    int32_t m_channel = -1;
    // The sample last started here: null when never used, releasedChunk()
    // after release. Owned by the resource cache.
    TKAL::SoundChunk* m_chunk = nullptr;
    // The node (usually an actor) holding the record; not owned. Null for a
    // free record or a sound started without owner.
    Node* m_owner = nullptr;
    // Base volume 0..1 (the clip's, or the playing state's).
    float m_volume = 0.0f;
    // Owner's distance from the listener in pixels, as last given.
    float m_distance = 0.0f;

    // Stores d and sets the channel volume from it: full up to the minimum
    // distance, falling linearly to silence at the maximum (and for NaN).
    void setDistance(float d);
    // Starts the sample `plays` times (0: until stopped) with a fade-in,
    // at the volume of the stored distance. Nothing while effects are muted,
    // and nothing for a missing or released sample.
    void play(int plays, int fadeInMs);
    // Fades the channel out over fadeOutMs, or halts it at once for 0.
    void stop(int fadeOutMs);
    // Halts at once, marks the sample released and drops the owner, so the
    // next request may take the record at once.
    void release();
    bool isPlaying() const;
};

// The marker a released record carries; never a real sample.
TKAL::SoundChunk* releasedChunk();

// Where openAudio takes the device from (the game's getAudio); null (the
// start) leaves the front end without a device. The device is not owned.
using AudioSource = TKAL::Audio* (*)();
void setAudioSource(AudioSource source);

// Process-wide state; the game's settings and states write the volumes,
// the distances and the mute flag.
extern TKAL::Audio* g_audio;       // not owned; set by the first openAudio
extern bool g_audio_ready;         // the device answered open and has 8 channels
extern SoundChannel g_sound_channels[8];
extern float g_effects_volume;     // 0..1, initially 0.5
extern float g_audio_min_distance; // pixels, initially 500
extern float g_audio_max_distance; // pixels, initially 1500
extern float g_music_volume;       // 0..1, initially 1
extern float g_song_volume;        // volume of the song started last, initially 1
extern bool g_effects_muted;       // while set, no sound effect starts

// True when the device can be used. Once it answered open (and got its eight
// channels) the answer stays true; until then every call asks again.
bool openAudio();
// False without a usable device.
bool isMusicPlaying();
// Fades the music out over fadeOutMs, or halts it at once for 0.
void stopMusic(int fadeOutMs);
// Records v even without a device, then sets the device's music volume to
// v times the current song's volume.
void setMusicVolume(float v);

// Takes a free record for `chunk` (not owned) with base volume `volume` for
// `owner` (may be null): null without a device, when `chunk` already plays
// on `maxPlaying` or more records, or when all eight are taken. The first
// request numbers the records' channels.
SoundChannel* acquireSoundChannel(TKAL::SoundChunk* chunk, float volume, uint32_t maxPlaying, Node* owner);

// Halts and releases every record that holds `chunk`, playing or not, so
// that none can start it once the cache has freed it.
void releaseSoundChannelsOf(const TKAL::SoundChunk* chunk);

// Puts the front end back to its start state (no device, fresh records,
// initial volumes); the records' channels are not stopped.
void resetAudioFrontEnd();

} // namespace G2
