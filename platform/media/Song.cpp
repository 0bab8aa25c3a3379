/*
 * Loads a song's music through the shared audio device and plays it. setPath loads at once when
 * the device is ready; otherwise play loads on demand. The handle is freed on each new path and
 * when the song is destroyed.
 */
#include "platform/media/Song.h"

#include "foundation/Paths.h"
#include "foundation/ResourceCache.h"
#include "platform/Audio.h"
#include "platform/media/SoundChannel.h"

namespace G2 {

namespace {

// Music is found where samples are: '\' read as '/', and a relative name
// below the resource cache's base folder.
std::string musicFile(const std::string& path)
{
    // With a cache, its resolve turns the name into a file path; without one, only the slashes are
    // changed.
    if (RCache* cache = globalResourceCache())
        return cache->resolve(path.c_str(), nullptr);
    return forwardSlashes(path);
}

} // namespace

Song::~Song()
{
    freeMusic();
}

void Song::setPath(const char* path)
{
    // A null path is stored as an empty one, which play then refuses.
    m_path = path ? path : "";
    if (!openAudio())
        return;
    freeMusic();
    if (!m_path.empty())
        m_music = g_audio->loadMusic(musicFile(m_path).c_str());
}

void Song::freeMusic()
{
    if (m_music && g_audio)
        g_audio->freeMusic(m_music);
    m_music = nullptr;
}

void Song::play(int loops)
{
    if (!openAudio())
        return;
    if (!m_music) {
        if (m_path.empty())
            return;
        m_music = g_audio->loadMusic(musicFile(m_path).c_str());
        if (!m_music)
            return;
    }
    // The song volume is recorded so that a later setMusicVolume keeps applying it: with a song
    // volume of 0.5 and a master of 0.8, the device gets 0.4.
    g_song_volume = m_volume;
    g_audio->setMusicVolume(m_volume * g_music_volume);
    g_audio->playMusic(m_music, loops, 0);
}

} // namespace G2
