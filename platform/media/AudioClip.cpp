/*
 * AudioClip takes its sample from the global resource cache by path in setPath and gives it back
 * in giveBackChunk, which setPath and the destructor both call. acquireChannel passes the held
 * sample, volume and limit to the channel pool.
 */
#include "platform/media/AudioClip.h"

#include "foundation/ResourceCache.h"
#include "platform/ResourceClasses.h"
#include "platform/media/SoundChannel.h"

namespace G2 {

AudioClip::~AudioClip()
{
    giveBackChunk();
}

void AudioClip::giveBackChunk()
{
    if (!m_chunk)
        return;
    RCache* cache = globalResourceCache();
    RCache* holder = cache ? cache->holderInChain(m_path.c_str()) : nullptr;
    const RCacheEntry* entry = holder ? holder->findEntry(m_path.c_str()) : nullptr;
    // Another holder of the same cache entry keeps the sample alive, so its channels keep playing.
    const bool shared = entry && entry->resource == m_chunk && entry->references > 1;
    // The mixer must never reach a freed sample.
    if (!shared)
        releaseSoundChannelsOf(m_chunk);
    if (holder)
        holder->releaseByName(m_path.c_str());
    m_chunk = nullptr;
}

void AudioClip::setPath(const char* path)
{
    giveBackChunk();
    m_path = path ? path : "";
    RCache* cache = globalResourceCache();
    int32_t status = RCache::NOT_LOADED;
    m_chunk = cache ? static_cast<TKAL::SoundChunk*>(cache->get(TKAL::kSoundResource, m_path.c_str(), &status)) : nullptr;
}

SoundChannel* AudioClip::acquireChannel(Node* owner)
{
    return acquireSoundChannel(m_chunk, m_volume, m_max, owner);
}

} // namespace G2
