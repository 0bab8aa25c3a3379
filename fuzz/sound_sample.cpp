// Sound samples as packages hold them, checked against the limits on sound
// files and decoded by the mixer through the stream adapter, as the sample
// loader does. The mixer runs on the dummy driver.

#include <SDL_mixer.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "foundation/SBufIO.h"
#include "fuzz/dummy_mixer.h"
#include "platform/sdl/SoundFileLimits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    openDummyMixer();
    if (size > (1u << 20))
        return 0;
    std::vector<uint8_t> bytes(data, data + size);
    SBufIO stream(bytes.data(), int32_t(bytes.size()));
    if (Mix_Chunk* chunk = loadCheckedSample(stream)) {
        // A sound the mixer converted right holds whole frames of the device.
        int rate = 0;
        Uint16 format = 0;
        int channels = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        if (chunk->alen % Uint32(channels * ((format & 0xFF) / 8)) != 0)
            std::abort();
        Mix_FreeChunk(chunk);
    }
    return 0;
}
