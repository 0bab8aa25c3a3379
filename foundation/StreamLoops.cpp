#include "foundation/StreamLoops.h"

#include "foundation/BasicIO.h"

namespace {

// Repeats step(bytes + done, n - done) until n bytes are done or a step moves
// none; the count done.
template <class Byte, class Step> int32_t untilDone(Byte* bytes, int32_t n, Step step)
{
    int32_t done = 0;
    while (done < n) {
        const int32_t moved = step(bytes + done, n - done);
        if (moved <= 0)
            break;
        done += moved;
    }
    return done;
}

} // namespace

int32_t readFully(BasicIO& io, void* buffer, int32_t n)
{
    return untilDone(static_cast<uint8_t*>(buffer), n, [&io](uint8_t* at, int32_t left) { return io.read(at, left); });
}

int32_t writeFully(BasicIO& io, const void* data, int32_t n)
{
    return untilDone(static_cast<const uint8_t*>(data), n,
                     [&io](const uint8_t* at, int32_t left) { return io.write(at, left); });
}
