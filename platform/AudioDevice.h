#pragma once
// The platform's audio back end as the game asks for it: a hook run before
// every device request, and a factory of the back end's audio object, so the
// game never names the back end itself.

#include <cstdint>
#include <memory>

#include "platform/Audio.h"

namespace TKAL {

// How the mixer device is opened.
struct AudioSpec {
    int frequency;
    // The back end's sample format word (0x8010: signed 16-bit little-endian).
    uint16_t format;
    bool stereo;
    // Samples per mixing chunk.
    int chunkSize;
};

// Destroys an audio object made by makeAudio as its back end's own class;
// Audio itself has no public destructor.
struct AudioDeleter {
    void operator()(Audio* audio) const;
};
using AudioPtr = std::unique_ptr<Audio, AudioDeleter>;

// The back end's hook that precedes every request for the device; it opens
// nothing.
void initializeAudio();
// A new audio object of the back end. The device opens with `spec` unless an
// object made earlier in the process opened it already; a failed open is
// logged and leaves an object that refuses every call.
AudioPtr makeAudio(const AudioSpec& spec);

} // namespace TKAL
