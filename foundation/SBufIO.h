#pragma once

#include "foundation/BasicIO.h"

// A stream over a memory block: either the caller's block (external: never
// grown, never freed) or one the stream owns and grows as it is written.
// Reads, seeks and size cover what the block really holds: the whole of an
// external block, or what was written to an owned one.
class SBufIO : public BasicIO {
public:
    // With data: an external block of length bytes, readable and writable in
    // place. Without: an owned block, empty; reserve is its first capacity.
    explicit SBufIO(void* data = nullptr, int32_t length = 0, int64_t reserve = 0);
    ~SBufIO() override;

    SBufIO(const SBufIO&) = delete;
    SBufIO& operator=(const SBufIO&) = delete;

    int32_t read(void* buffer, int32_t n) override;
    // An owned block grows to position + n + 256 bytes when needed; an
    // external one takes what fits (a partial write).
    int32_t write(const void* data, int32_t n) override;
    // Targets in [0, size] are taken, the end included; others give -1 and
    // leave the position.
    int64_t seek(int64_t offset, int32_t whence) override;
    int64_t tell() override;
    // Bytes held: the external length, or the extent written to an owned block.
    int64_t size() override;

    // The block; stays valid until the next write that grows it or the
    // stream is destroyed. May be null for an owned stream never written.
    uint8_t* data() const { return m_data; }
    // Bytes of the block that may be read or overwritten in place.
    int32_t limit() const { return m_limit; }

private:
    uint8_t* m_data;
    int32_t m_limit;
    int32_t m_position = 0;
    int32_t m_end;
    int32_t m_grow_step;
};
