#include "foundation/UniqueId.h"

#include <ctime>
#include <mutex>

uint32_t UniqueIdSequence::next(uint64_t seconds)
{
    // The sequence runs in 64 bits; ids are its low 32 bits, distinct while the sequence
    // spans less than 2^32 from its first value. Following the clock keeps ids above
    // those of earlier runs; past that span the sequence only counts.
    uint64_t fromClock = seconds << 10;
    uint64_t value;
    if (!m_started) {
        value = fromClock;
        m_first = value;
        m_started = true;
    } else {
        value = m_last + 1;
        if (fromClock > value && fromClock - m_first < (uint64_t(1) << 32))
            value = fromClock;
    }
    m_last = value;
    return static_cast<uint32_t>(value);
}

uint32_t newUniqueId()
{
    static std::mutex guard;
    static UniqueIdSequence sequence;
    std::lock_guard<std::mutex> lock(guard);
    return sequence.next(static_cast<uint64_t>(std::time(nullptr)));
}
