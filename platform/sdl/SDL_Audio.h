#pragma once

#include <cstdint>

#include "platform/Audio.h"

// The audio interface over SDL_mixer. The first object made opens the mixer
// device; later ones share it. The game makes one and keeps it until exit.
class SDL_Audio final : public TKAL::Audio {
public:
    // Opens the device with these settings unless an earlier object did; the
    // attempt is logged at INFO level and counts as opening even when it
    // fails (the mixer then refuses every later call).
    SDL_Audio(int frequency, uint16_t format, bool stereo, int chunkSize);
    ~SDL_Audio() = default;

    SDL_Audio(const SDL_Audio&) = delete;
    SDL_Audio& operator=(const SDL_Audio&) = delete;

    // Called by the game before it makes the audio object; nothing to do.
    static int initialize() { return 0; }

    bool isOpen() override;
    bool isReady() override;
    // Closes the device when this process opened it; the next object made
    // opens it again.
    void close() override;
    void allocateChannels(int count) override;
    bool playChunk(int channel, TKAL::SoundChunk* chunk, int plays, int fadeInMs, int limitMs) override;
    void stopChannel(int channel, int fadeOutMs) override;
    void setChannelVolume(int channel, float volume) override;
    bool isChannelPlaying(int channel) override;
    TKAL::MusicHandle* loadMusic(const char* path) override;
    void freeMusic(TKAL::MusicHandle* music) override;
    bool playMusic(TKAL::MusicHandle* music, int loops, int fadeInMs) override;
    void stopMusic(int fadeOutMs) override;
    void setMusicVolume(float volume) override;
    bool isMusicPlaying() override;

    int frequency() const { return m_frequency; }
    uint16_t format() const { return m_format; }
    int outputChannels() const { return m_output_channels; }
    int chunkSize() const { return m_chunk_size; }

    // The mixer level (0..128) of a volume 0..1, truncated toward zero;
    // volumes outside 0..1 (or NaN) are taken as the nearer end (NaN as 0).
    static int mixerVolume(float volume);

private:
    int m_frequency;
    uint16_t m_format;
    int m_output_channels;
    int m_chunk_size;

    static bool s_open;
};
