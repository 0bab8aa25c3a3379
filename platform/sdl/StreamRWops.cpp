#include "platform/sdl/StreamRWops.h"

#include <SDL_rwops.h>

#include <climits>
#include <cstdint>
#include <cstring>

#include "foundation/BasicIO.h"
#include "foundation/SBufIO.h"

namespace {

BasicIO& streamOf(SDL_RWops* context)
{
    return *static_cast<BasicIO*>(context->hidden.unknown.data1);
}

// The byte count of `count` objects of `size` bytes, cut to whole objects
// that fit one stream call; 0 for a non-positive size or count.
int32_t wholeObjectBytes(int size, int count)
{
    if (size <= 0 || count <= 0)
        return 0;
    const int64_t bytes = int64_t(size) * int64_t(count);
    if (bytes <= INT32_MAX)
        return int32_t(bytes);
    return int32_t(INT32_MAX / size * size);
}

int SDLCALL seekStream(SDL_RWops* context, int offset, int whence)
{
    const int32_t mapped = whence == 2 ? 2 : whence == 1 ? 1 : 0;
    const int64_t position = streamOf(context).seek(int64_t(offset), mapped);
    // A position past what an int holds cannot be answered; report failure.
    return position > INT_MAX ? -1 : int(position);
}

int SDLCALL readStream(SDL_RWops* context, void* buffer, int size, int count)
{
    const int32_t bytes = wholeObjectBytes(size, count);
    if (bytes == 0)
        return 0;
    const int32_t got = streamOf(context).read(buffer, bytes);
    return got > 0 ? got / size : 0;
}

int SDLCALL writeStream(SDL_RWops* context, const void* data, int size, int count)
{
    const int32_t bytes = wholeObjectBytes(size, count);
    if (bytes == 0)
        return 0;
    const int32_t put = streamOf(context).write(data, bytes);
    return put > 0 ? put / size : 0;
}

int SDLCALL closeStream(SDL_RWops*)
{
    return 0;
}

} // namespace

void bindStreamRWops(SDL_RWops& ops, BasicIO& stream)
{
    std::memset(&ops, 0, sizeof ops);
    ops.seek = seekStream;
    ops.read = readStream;
    ops.write = writeStream;
    ops.close = closeStream;
    ops.type = 0;
    ops.hidden.unknown.data1 = &stream;
}

std::unique_ptr<BasicIO> seekableStream(std::unique_ptr<BasicIO> stream, int64_t limit)
{
    if (!stream)
        return nullptr;
    if (stream->tell() >= 0 && stream->seek(0, 1) >= 0)
        return stream;
    if (limit < 0 || limit >= INT32_MAX)
        return nullptr;
    // Decoded entries know their size: one block, grown only when they lie.
    const int64_t expected = stream->size();
    auto copy = std::make_unique<SBufIO>(nullptr, 0, expected > 0 && expected <= limit ? expected + 1 : 0);
    // One byte past the limit tells a stream that fits from one that does not.
    if (copy->copyFrom(*stream, limit + 1) > limit)
        return nullptr;
    // A packed entry that failed while read (a damaged package) ended early
    // or gave wrong bytes: none of it is used.
    if (!stream->isOpen())
        return nullptr;
    copy->seek(0, 0);
    return copy;
}
