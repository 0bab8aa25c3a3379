#include "platform/sdl/Loader_SDL_WAV.h"

#include <SDL_mixer.h>

#include <memory>

#include "foundation/BasicIO.h"
#include "foundation/IODomain.h"
#include "platform/sdl/SoundFileLimits.h"
#include "platform/sdl/StreamRWops.h"

namespace {

const char* const kSampleExtensions[] = {"wav", "ogg", "voc", nullptr};

} // namespace

Loader_SDL_WAV::Loader_SDL_WAV() : Loader("AudioChunk", kSampleExtensions) {}

void Loader_SDL_WAV::free(void* resource)
{
    if (resource)
        Mix_FreeChunk(static_cast<Mix_Chunk*>(resource));
}

void* Loader_SDL_WAV::load(RCache&, const char* path, const char*, int32_t& status)
{
    status = RCache::LOAD_FAILED;
    IODomain* domain = currentIODomain();
    std::unique_ptr<BasicIO> stream = domain ? domain->openRead(path) : nullptr;
    if (!stream || !stream->isOpen())
        return nullptr;
    stream = seekableStream(std::move(stream));
    if (!stream)
        return nullptr;
    Mix_Chunk* chunk = loadCheckedSample(*stream);
    if (chunk)
        status = RCache::LOADED;
    return chunk;
}
