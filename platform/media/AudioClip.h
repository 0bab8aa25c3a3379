#pragma once
// A sound effect described in data: a sample file, a base volume and the
// largest number of copies allowed to play at once.

#include <cstdint>
#include <string>

#include "platform/Resource.h"

namespace TKAL {
struct SoundChunk;
}

namespace G2 {

class Node;
struct SoundChannel;

// Answers the "Resource" tag. The sample belongs to the global resource
// cache, which must outlive the clip; the clip holds one reference to it.
// Main thread only.
class AudioClip : public TKAL::Resource {
public:
    // The data prototype "AudioClip" (AudioClipProto.h).
    class Proto;

    AudioClip() = default;
    // Gives the sample back (see setPath).
    ~AudioClip() override;

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // Gives the previous sample back to the cache, then stores the path and
    // fetches its "AudioChunk" sample from the global resource cache; a
    // missing or unreadable file leaves a null sample and reports nothing.
    // When the clip held the last reference to the previous sample, every
    // record holding it is first halted and released, since the cache frees
    // it; a sample shared with another clip plays on.
    void setPath(const char* path);
    const char* getPath() const { return m_path.c_str(); }
    TKAL::SoundChunk* chunk() const { return m_chunk; }

    // A sound-channel record loaded with this clip's sample and volume for
    // `owner` (may be null), or null when there is no device, when the
    // sample already plays on m_max channels (0 refuses always) or when all
    // records are taken.
    SoundChannel* acquireChannel(Node* owner);

    float m_volume = 1.0f;
    uint32_t m_max = 1;

private:
    void giveBackChunk();

    TKAL::SoundChunk* m_chunk = nullptr;
    std::string m_path;
};

} // namespace G2
