#include "platform/sdl/SDL_Audio.h"

#include <SDL_mixer.h>

#include <memory>

#include "foundation/BasicIO.h"
#include "foundation/IODomain.h"
#include "foundation/XLog2.h"
#include "platform/sdl/SoundFileLimits.h"
#include "platform/sdl/StreamRWops.h"

bool SDL_Audio::s_open = false;

// What a music handle points at: the mixer reads the stream through the
// adapter for as long as the music lives, so the three go together.
struct TKAL::MusicHandle {
    std::unique_ptr<BasicIO> stream;
    SDL_RWops ops;
    Mix_Music* music = nullptr;
};

namespace {

Mix_Chunk* mixChunk(TKAL::SoundChunk* chunk)
{
    return reinterpret_cast<Mix_Chunk*>(chunk);
}

Mix_Music* mixMusic(TKAL::MusicHandle* music)
{
    return music ? music->music : nullptr;
}

// Whether the mixer really holds an open device. After a failed open or a
// close the mixer does not refuse channel calls by itself: it reads its freed
// channel table. Those calls are dropped here instead.
bool mixerReady()
{
    return Mix_QuerySpec(nullptr, nullptr, nullptr) != 0;
}

} // namespace

SDL_Audio::SDL_Audio(int frequency, uint16_t format, bool stereo, int chunkSize)
    : m_frequency(frequency), m_format(format), m_output_channels(stereo ? 2 : 1), m_chunk_size(chunkSize)
{
    if (s_open)
        return;
    const int result = Mix_OpenAudio(m_frequency, m_format, m_output_channels, m_chunk_size);
    globalLog().log(LogLevel::Info, "Mix_OpenAudio -> %s (%d)", result == 0 ? "OK" : "ERROR", result);
    s_open = true;
}

bool SDL_Audio::isOpen()
{
    return s_open;
}

bool SDL_Audio::isReady()
{
    return s_open && mixerReady();
}

void SDL_Audio::close()
{
    // Only the open this class made is undone: the mixer counts its opens,
    // and a second close would undo someone else's.
    if (!s_open)
        return;
    Mix_CloseAudio();
    s_open = false;
}

void SDL_Audio::allocateChannels(int count)
{
    if (!mixerReady())
        return;
    Mix_AllocateChannels(count);
}

bool SDL_Audio::playChunk(int channel, TKAL::SoundChunk* chunk, int plays, int fadeInMs, int limitMs)
{
    if (!mixerReady())
        return false;
    const int loops = plays - 1;  // 0 plays gives -1, the mixer's "loop forever"
    const int played = fadeInMs != 0 ? Mix_FadeInChannelTimed(channel, mixChunk(chunk), loops, fadeInMs, limitMs)
                                     : Mix_PlayChannelTimed(channel, mixChunk(chunk), loops, limitMs);
    return played >= 0;
}

void SDL_Audio::stopChannel(int channel, int fadeOutMs)
{
    if (!mixerReady())
        return;
    if (fadeOutMs != 0)
        Mix_FadeOutChannel(channel, fadeOutMs);
    else
        Mix_HaltChannel(channel);
}

int SDL_Audio::mixerVolume(float volume)
{
    // A negative level would only query the mixer and leave the old volume.
    if (!(volume > 0.0f))
        return 0;
    if (volume >= 1.0f)
        return MIX_MAX_VOLUME;
    return static_cast<int>(volume * MIX_MAX_VOLUME);
}

void SDL_Audio::setChannelVolume(int channel, float volume)
{
    if (!mixerReady())
        return;
    Mix_Volume(channel, mixerVolume(volume));
}

bool SDL_Audio::isChannelPlaying(int channel)
{
    if (!mixerReady())
        return false;
    return Mix_Playing(channel) != 0;
}

TKAL::MusicHandle* SDL_Audio::loadMusic(const char* path)
{
    if (!path || !mixerReady())
        return nullptr;
    IODomain* domain = currentIODomain();
    auto handle = std::make_unique<TKAL::MusicHandle>();
    std::unique_ptr<BasicIO> stream = domain ? domain->openRead(path) : nullptr;
    if (!stream || !stream->isOpen())
        return nullptr;
    handle->stream = seekableStream(std::move(stream));
    if (!handle->stream)
        return nullptr;
    // The handle owns the adapter and the stream the music reads.
    handle->music = loadCheckedMusic(*handle->stream, handle->ops);
    return handle->music ? handle.release() : nullptr;
}

void SDL_Audio::freeMusic(TKAL::MusicHandle* music)
{
    if (!music)
        return;
    // The mixer may still read the stream until the music is freed.
    Mix_FreeMusic(music->music);
    delete music;
}

bool SDL_Audio::playMusic(TKAL::MusicHandle* music, int loops, int fadeInMs)
{
    if (!mixerReady())
        return false;
    const int result = fadeInMs != 0 ? Mix_FadeInMusic(mixMusic(music), loops, fadeInMs)
                                     : Mix_PlayMusic(mixMusic(music), loops);
    return result == 0;
}

void SDL_Audio::stopMusic(int fadeOutMs)
{
    if (!mixerReady())
        return;
    if (fadeOutMs != 0)
        Mix_FadeOutMusic(fadeOutMs);
    else
        Mix_HaltMusic();
}

void SDL_Audio::setMusicVolume(float volume)
{
    if (!mixerReady())
        return;
    Mix_VolumeMusic(mixerVolume(volume));
}

bool SDL_Audio::isMusicPlaying()
{
    if (!mixerReady())
        return false;
    return Mix_PlayingMusic() != 0;
}
