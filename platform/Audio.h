#pragma once

namespace TKAL {

// A sound sample as the back end made it; owned by the resource cache
// ("AudioChunk"), never by the audio object.
struct SoundChunk;
// A music stream made by Audio::loadMusic; owned by whoever loaded it and
// given back through Audio::freeMusic.
struct MusicHandle;

// The sound output: numbered mixer channels that play samples, and one
// music stream. Every call comes from the main thread. Volumes are 0..1;
// values outside are taken as the nearer end. While no device is open (the
// open failed, or after close) every call is refused without effect.
class Audio {
public:
    // Whether the device open was attempted and the device not closed since.
    virtual bool isOpen() = 0;
    // Whether an open device plays: false when the open failed, so nothing
    // can be loaded for it, damaged or not.
    virtual bool isReady() = 0;
    // Closes the device.
    virtual void close() = 0;
    // Sets the number of mixer channels.
    virtual void allocateChannels(int count) = 0;
    // Plays chunk `plays` times (0: without end) on `channel` (-1: any free
    // one), fading in over fadeInMs when not 0 and stopping after limitMs
    // (-1: no limit). False when no channel took it (all busy, null chunk).
    virtual bool playChunk(int channel, SoundChunk* chunk, int plays, int fadeInMs, int limitMs) = 0;
    // Fades the channel out over fadeOutMs, or halts it at once when 0.
    virtual void stopChannel(int channel, int fadeOutMs) = 0;
    virtual void setChannelVolume(int channel, float volume) = 0;
    virtual bool isChannelPlaying(int channel) = 0;
    // Opens the file at `path` through the current file domain, so music
    // can live inside a mounted package; the music keeps reading that stream
    // while it plays. Null when the file cannot be opened or decoded, or
    // breaks the back end's limits on files from outside. The caller owns
    // the result, stream included.
    virtual MusicHandle* loadMusic(const char* path) = 0;
    // Frees a handle from loadMusic with its stream; null is ignored.
    virtual void freeMusic(MusicHandle* music) = 0;
    // Starts the music with `loops` (-1: without end), fading in over
    // fadeInMs when not 0; false when the mixer refused.
    virtual bool playMusic(MusicHandle* music, int loops, int fadeInMs) = 0;
    // Fades the music out over fadeOutMs, or halts it at once when 0.
    virtual void stopMusic(int fadeOutMs) = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual bool isMusicPlaying() = 0;

protected:
    Audio() = default;
    // Not deleted through this interface: the game keeps the concrete object.
    ~Audio() = default;
};

} // namespace TKAL
