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
    if (Mix_Chunk* chunk = loadCheckedSample(stream))
        Mix_FreeChunk(chunk);
    return 0;
}
