#pragma once
// An audio device that records every call and plays what the test says, a
// scope that makes it the sound front end's device, and a sample loader that
// reads no file.

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/ResourceCache.h"
#include "platform/Audio.h"
#include "platform/media/SoundChannel.h"

class FakeAudio : public TKAL::Audio {
public:
    bool isOpen() override
    {
        calls.push_back("isOpen");
        return open;
    }
    bool isReady() override { return open; }
    void close() override { calls.push_back("close"); }
    void allocateChannels(int count) override { calls.push_back("allocate " + std::to_string(count)); }
    bool playChunk(int channel, TKAL::SoundChunk* chunk, int plays, int fadeInMs, int limitMs) override
    {
        calls.push_back("play " + std::to_string(channel) + " " + std::to_string(plays) + " " +
                        std::to_string(fadeInMs) + " " + std::to_string(limitMs));
        played.push_back(chunk);
        playing.insert(channel);
        return true;
    }
    void stopChannel(int channel, int fadeOutMs) override
    {
        calls.push_back("stop " + std::to_string(channel) + " " + std::to_string(fadeOutMs));
        playing.erase(channel);
    }
    void setChannelVolume(int channel, float volume) override
    {
        calls.push_back("volume " + std::to_string(channel));
        channelVolume = volume;
    }
    bool isChannelPlaying(int channel) override
    {
        if (channel < 0)
            throw std::logic_error("channel -1 asks about every channel");
        return playing.count(channel) != 0;
    }
    TKAL::MusicHandle* loadMusic(const char* path) override
    {
        calls.push_back(std::string("loadMusic ") + path);
        if (!loadable.count(path))
            return nullptr;
        return reinterpret_cast<TKAL::MusicHandle*>(&musicSlots[++loads % 4]);
    }
    void freeMusic(TKAL::MusicHandle* music) override
    {
        freed.push_back(music);
        calls.push_back("freeMusic");
    }
    bool playMusic(TKAL::MusicHandle* music, int loops, int fadeInMs) override
    {
        calls.push_back("playMusic " + std::to_string(loops) + " " + std::to_string(fadeInMs));
        current = music;
        return true;
    }
    void stopMusic(int fadeOutMs) override { calls.push_back("stopMusic " + std::to_string(fadeOutMs)); }
    void setMusicVolume(float volume) override { musicVolume = volume; }
    bool isMusicPlaying() override { return current != nullptr; }

    bool open = true;
    std::vector<std::string> calls;
    std::vector<TKAL::SoundChunk*> played;
    std::set<int> playing;
    std::set<std::string> loadable;
    std::vector<TKAL::MusicHandle*> freed;
    TKAL::MusicHandle* current = nullptr;
    float channelVolume = -1.0f;
    float musicVolume = -1.0f;
    int loads = 0;
    char musicSlots[4] = {};
};

// Starts a record as an actor state would (no fade) and hands it on; null
// stays null.
inline G2::SoundChannel* started(G2::SoundChannel* record, int plays = 1)
{
    if (record)
        record->play(plays, 0);
    return record;
}

// While it lives, the front end starts from its initial state with this
// device as the one openAudio finds; afterwards it has no device again.
// One at a time.
class FakeAudioDevice : public FakeAudio {
public:
    FakeAudioDevice()
    {
        G2::resetAudioFrontEnd();
        current() = this;
        G2::setAudioSource(source);
    }
    ~FakeAudioDevice()
    {
        G2::setAudioSource(nullptr);
        G2::resetAudioFrontEnd();
        current() = nullptr;
    }
    FakeAudioDevice(const FakeAudioDevice&) = delete;
    FakeAudioDevice& operator=(const FakeAudioDevice&) = delete;

    // The source openAudio would use with this device.
    static TKAL::Audio* source() { return current(); }

private:
    static FakeAudioDevice*& current()
    {
        static FakeAudioDevice* device = nullptr;
        return device;
    }
};

// Makes a token sample for every "AudioChunk" the cache asks for, without
// reading a file, and counts what the cache frees. Joins the loader registry
// while it lives; it must outlive the caches that loaded through it.
class FakeChunkLoader : public Loader {
public:
    FakeChunkLoader() : Loader("AudioChunk", kExtensions) {}
    ~FakeChunkLoader() override = default;

    void* load(RCache&, const char*, const char*, int32_t&) override
    {
        ++loads;
        return new char('s');
    }
    void free(void* resource) override
    {
        ++frees;
        if (log)
            log->push_back("free sample");
        delete static_cast<char*>(resource);
    }

    int loads = 0;
    int frees = 0;
    // Where frees are also noted, when set (a device's call list).
    std::vector<std::string>* log = nullptr;

private:
    static constexpr const char* kExtensions[] = {"wav", nullptr};
};
