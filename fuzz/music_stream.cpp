// Music as a package hands it out: a packed entry that cannot seek is copied
// into memory (seekableStream), checked against the limits on sound files,
// and the mixer decodes it through the stream adapter, as the audio back end
// does. The mixer runs on the dummy driver.

#include <SDL_mixer.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "foundation/BasicIO.h"
#include "fuzz/dummy_mixer.h"
#include "platform/sdl/SoundFileLimits.h"
#include "platform/sdl/StreamRWops.h"

namespace {

// Reads like a decoder stream: forward only.
class ForwardOnly : public BasicIO {
public:
    ForwardOnly(const uint8_t* data, size_t size) : m_data(data), m_left(size) {}
    int32_t read(void* buffer, int32_t n) override
    {
        const size_t got = std::min(m_left, size_t(n > 0 ? n : 0));
        std::memcpy(buffer, m_data, got);
        m_data += got;
        m_left -= got;
        return int32_t(got);
    }
    int32_t write(const void*, int32_t) override { return 0; }

private:
    const uint8_t* m_data;
    size_t m_left;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    openDummyMixer();
    if (size > (1u << 20))
        return 0;
    std::unique_ptr<BasicIO> stream = seekableStream(std::make_unique<ForwardOnly>(data, size), 1 << 20);
    if (!stream)
        std::abort();  // within the limit every stream is copied
    SDL_RWops ops;
    if (Mix_Music* music = loadCheckedMusic(*stream, ops))
        Mix_FreeMusic(music);
    return 0;
}
