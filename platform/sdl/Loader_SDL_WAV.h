#pragma once

#include "foundation/ResourceCache.h"

// Loads "AudioChunk" resources (".wav", ".ogg", ".voc") through the current
// file domain, so samples may live inside a mounted package; the mixer tells
// the format from the data. Registers itself when made; the game makes one
// at start. The samples belong to the resource cache, which frees them
// through free(). Loading needs the mixer device open; a stream that is not
// open, breaks the limits on sound files (SoundFileLimits.h) or does not
// decode fails.
class Loader_SDL_WAV : public StreamLoader {
public:
    Loader_SDL_WAV();

    // Frees one sample this loader made; null is ignored.
    void free(void* resource) override;
};
