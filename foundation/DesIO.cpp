/*
 * Carries the DES container in both directions through one 64 KiB buffer whose first 8 bytes are
 * the block header. The reader loads and deciphers a block, then hands out payload from m_position
 * up to m_block_length. The writer fills payload from m_position and enciphers and writes the
 * block when more data arrives for a full buffer, and finally from finish. In both, m_position 0
 * means no block has been started.
 */
#include "foundation/DesIO.h"

#include "foundation/ByteOrder.h"
#include "foundation/StreamLoops.h"

#include <algorithm>
#include <cstring>

namespace {

int32_t roundUpTo8(int32_t n) { return (n + 7) & ~7; }

void scheduleKey(DesSubkeys& subkeys, const uint8_t* key)
{
    // Zeroed subkeys only keep the struct defined; without a key, neither stream reads or writes.
    if (key)
        desKeySchedule(subkeys, key);
    else
        std::memset(&subkeys, 0, sizeof subkeys);
}

} // namespace

I_DES_IO::I_DES_IO(BasicIO* inner, const uint8_t* key)
    : CodecIO(inner), m_block(new uint8_t[DES_BLOCK_SIZE]), m_has_key(key != nullptr)
{
    scheduleKey(m_subkeys, key);
}

I_DES_IO::~I_DES_IO() = default;

bool I_DES_IO::loadBlock()
{
    uint8_t* block = m_block.get();
    if (readFully(*m_inner, block, DES_HEADER_SIZE) < DES_HEADER_SIZE)
        return false;
    const uint32_t length = loadLittle32(block);
    if (length < uint32_t(DES_HEADER_SIZE) || length > uint32_t(DES_BLOCK_SIZE))
        return false;
    // L = 13 leaves 8 payload bytes in the stream (13 rounded up to 16, minus the header); L =
    // 65536 leaves 65528.
    const int32_t stored = roundUpTo8(int32_t(length)) - DES_HEADER_SIZE;
    const int32_t got = readFully(*m_inner, block + DES_HEADER_SIZE, stored);
    const int32_t groups = got / 8;
    m_block_length = length;
    if (got < stored) {
        // Only whole groups can be deciphered; what they hold is the last data.
        m_block_length = std::min<uint32_t>(length, uint32_t(DES_HEADER_SIZE + groups * 8));
        m_ended = true;
    }
    desDecryptBlocks(m_subkeys, block + DES_HEADER_SIZE, groups);
    m_position = DES_HEADER_SIZE;
    return true;
}

int32_t I_DES_IO::read(void* buffer, int32_t n)
{
    if (n <= 0 || !m_has_key || !m_inner)
        return 0;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    int32_t delivered = 0;
    while (delivered < n) {
        // Position 0 means nothing is loaded, and DES_BLOCK_SIZE means a full block is used up. A
        // shorter block never reaches that position, so its end shows as no bytes available and
        // the container stops there.
        if (m_position == 0 || m_position == DES_BLOCK_SIZE) {
            if (m_ended || !loadBlock()) {
                m_ended = true;
                m_position = 0;
                m_block_length = 0;
                break;
            }
        }
        const int32_t available = int32_t(m_block_length) - m_position;
        if (available <= 0)
            break;
        const int32_t count = std::min(available, n - delivered);
        std::memcpy(out + delivered, m_block.get() + m_position, size_t(count));
        m_position += count;
        delivered += count;
    }
    return delivered;
}

bool I_DES_IO::isOpen() { return m_has_key && m_inner && m_inner->isOpen(); }

O_DES_IO::O_DES_IO(BasicIO* inner, const uint8_t* key)
    : CodecIO(inner), m_block(new uint8_t[DES_BLOCK_SIZE]), m_has_key(key != nullptr)
{
    scheduleKey(m_subkeys, key);
}

O_DES_IO::~O_DES_IO() { finish(); }

bool O_DES_IO::writeBlock()
{
    uint8_t* block = m_block.get();
    const int32_t length = m_position;
    const int32_t stored = roundUpTo8(length);
    storeLittle32(block, uint32_t(length));
    storeLittle32(block + 4, 0);
    // Zero padding: an m_position of 13 gives stored 16 and three zero bytes; the clear header is
    // not enciphered.
    std::memset(block + length, 0, size_t(stored - length));
    desEncryptBlocks(m_subkeys, block + DES_HEADER_SIZE, (stored - DES_HEADER_SIZE) / 8);
    return writeFully(*m_inner, block, stored) == stored;
}

int32_t O_DES_IO::write(const void* data, int32_t n)
{
    if (m_finished || m_failed || !m_has_key || !m_inner)
        return 0;
    // Any write, even of nothing, makes the container hold a block.
    if (m_position == 0)
        m_position = DES_HEADER_SIZE;
    if (n <= 0)
        return 0;
    const uint8_t* in = static_cast<const uint8_t*>(data);
    int32_t taken = 0;
    int32_t pending = 0;  // bytes of this call in the block not yet written
    while (taken < n) {
        // A full block is written only when more data comes, so a payload ending exactly at a
        // block boundary leaves that full block for finish.
        if (m_position == DES_BLOCK_SIZE) {
            if (!writeBlock()) {
                m_failed = true;
                // Leaves out the bytes of this call still in the unwritten block, counting only
                // those that went out in earlier blocks.
                return taken - pending;
            }
            m_position = DES_HEADER_SIZE;
            pending = 0;
        }
        const int32_t count = std::min(DES_BLOCK_SIZE - m_position, n - taken);
        std::memcpy(m_block.get() + m_position, in + taken, size_t(count));
        m_position += count;
        taken += count;
        pending += count;
    }
    return n;
}

void O_DES_IO::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_failed || !m_has_key || !m_inner || m_position == 0)
        return;
    if (!writeBlock())
        m_failed = true;
}

bool O_DES_IO::isOpen() { return m_has_key && !m_failed && m_inner && m_inner->isOpen(); }
