#include "foundation/StreamLoops.h"

#include "foundation/BasicIO.h"

int32_t readFully(BasicIO& io, void* buffer, int32_t n)
{
    uint8_t* out = static_cast<uint8_t*>(buffer);
    int32_t got = 0;
    while (got < n) {
        const int32_t r = io.read(out + got, n - got);
        if (r <= 0)
            break;
        got += r;
    }
    return got;
}

int32_t writeFully(BasicIO& io, const void* data, int32_t n)
{
    const uint8_t* in = static_cast<const uint8_t*>(data);
    int32_t put = 0;
    while (put < n) {
        const int32_t w = io.write(in + put, n - put);
        if (w <= 0)
            break;
        put += w;
    }
    return put;
}
