/*
 * Implements a memory stream over one block, tracked by int32 offsets: the position, m_end (the
 * extent that holds data) and m_limit (the capacity). m_grow_step also serves as the ownership
 * flag: it is nonzero only for a block the stream allocated, so only such a block is reallocated
 * on write and freed on destruction.
 */
#include "foundation/SBufIO.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kOwnedGrowStep = 256;

} // namespace

SBufIO::SBufIO(void* data, int32_t length, int64_t reserve)
    : m_data(static_cast<uint8_t*>(data)), m_limit(0), m_end(0), m_grow_step(data ? 0 : kOwnedGrowStep) {
    if (data) {
        // A negative length is taken as an empty block.
        m_limit = length > 0 ? length : 0;
        m_end = m_limit;
        return;
    }
    // The reserve is only a capacity hint: an owned block holds nothing yet.
    if (reserve > 0 && reserve <= INT32_MAX) {
        m_data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(reserve)));
        if (m_data)
            m_limit = static_cast<int32_t>(reserve);
    }
}

SBufIO::~SBufIO() {
    if (m_grow_step)
        std::free(m_data);
}

int32_t SBufIO::read(void* buffer, int32_t n) {
    // At or past the end, or for n <= 0, count is not positive and nothing is copied.
    const int32_t left = m_end - m_position;
    const int32_t count = n < left ? n : left;
    if (count <= 0)
        return 0;
    std::memcpy(buffer, m_data + m_position, static_cast<size_t>(count));
    m_position += count;
    return count;
}

int32_t SBufIO::write(const void* data, int32_t n) {
    if (n <= 0)
        return 0;
    const int32_t room = m_limit - m_position;
    int32_t count = n;
    if (room < n) {
        if (m_grow_step) {
            // Example: at position 10 with limit 0, writing 300 bytes reallocates to 566. The 256
            // spare bytes let later small writes skip realloc.
            const int64_t wanted = static_cast<int64_t>(m_position) + n + m_grow_step;
            if (wanted > INT32_MAX)
                return 0;
            void* grown = std::realloc(m_data, static_cast<size_t>(wanted));
            if (!grown)
                return 0;
            m_data = static_cast<uint8_t*>(grown);
            m_limit = static_cast<int32_t>(wanted);
        } else {
            // An external block is never grown, so only the bytes up to its length are taken.
            // Writing 50 bytes at position 30 into a 64-byte block returns 34.
            count = room;
            if (count <= 0)
                return 0;
        }
    }
    std::memcpy(m_data + m_position, data, static_cast<size_t>(count));
    m_position += count;
    // m_end only grows: overwriting earlier bytes after a seek back leaves the size unchanged.
    if (m_position > m_end)
        m_end = m_position;
    return count;
}

int64_t SBufIO::seek(int64_t offset, int32_t whence) {
    int64_t target;
    if (!seekTarget(offset, whence, m_position, m_end, &target))
        return -1;
    m_position = static_cast<int32_t>(target);
    return target;
}

int64_t SBufIO::tell() { return m_position; }

int64_t SBufIO::size() { return m_end; }
