/*
 * Sets up the stream loader for sound resources: each opened stream is made seekable and checked
 * against the sound-file limits before the mixer decodes it, and free hands each sample back to
 * the mixer.
 */
#include "platform/sdl/Loader_SDL_WAV.h"

#include <SDL_mixer.h>

#include <memory>

#include "foundation/BasicIO.h"
#include "platform/ResourceClasses.h"
#include "platform/sdl/SoundFileLimits.h"
#include "platform/sdl/StreamRWops.h"

namespace {

const char* const kSampleExtensions[] = {"wav", "ogg", "voc", nullptr};

void* readSample(std::unique_ptr<BasicIO> stream)
{
    if (!stream->isOpen())
        return nullptr;
    // The chunk checks seek, so a stream that cannot be made seekable is refused.
    stream = seekableStream(std::move(stream));
    if (!stream)
        return nullptr;
    return loadCheckedSample(*stream);
}

} // namespace

Loader_SDL_WAV::Loader_SDL_WAV() : StreamLoader(TKAL::kSoundResource, kSampleExtensions, readSample) {}

void Loader_SDL_WAV::free(void* resource)
{
    if (resource)
        Mix_FreeChunk(static_cast<Mix_Chunk*>(resource));
}
