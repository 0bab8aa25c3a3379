#include "platform/media/AudioClip.h"

#include "foundation/ResourceCache.h"
#include "platform/media/SoundChannel.h"

namespace G2 {

void AudioClip::setPath(const char* path)
{
    m_path = path ? path : "";
    RCache* cache = globalResourceCache();
    int32_t status = RCache::NOT_LOADED;
    m_chunk = cache ? static_cast<TKAL::SoundChunk*>(cache->get("AudioChunk", m_path.c_str(), &status)) : nullptr;
}

SoundChannel* AudioClip::acquireChannel(Node* owner)
{
    return acquireSoundChannel(m_chunk, m_volume, m_max, owner);
}

} // namespace G2
