#pragma once

#include <cstdint>
#include <memory>

class BasicIO;
struct SDL_RWops;

// Makes `ops` read, write and seek through `stream`, which must outlive every
// use of `ops`. Closing `ops` leaves the stream open and undeleted: the
// caller keeps owning both. Reads and writes answer whole objects.
void bindStreamRWops(SDL_RWops& ops, BasicIO& stream);

// The most bytes copied into memory from a stream that cannot seek.
constexpr int64_t kMaxBufferedStreamBytes = int64_t(64) << 20;

// A stream the mixer can seek in: `stream` itself when it seeks (packed
// entries decoded on the fly do not), else its whole content copied into
// memory, positioned at the start. Null for a null stream, one holding
// more than `limit` bytes or one that fails while copied.
std::unique_ptr<BasicIO> seekableStream(std::unique_ptr<BasicIO> stream,
                                        int64_t limit = kMaxBufferedStreamBytes);
