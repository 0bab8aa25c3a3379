#pragma once
// Process-unique 32-bit ids for new objects (image items save theirs in data).

#include <cstdint>

// An id of the form (seconds since 1970 << 10) | counter, truncated to 32 bits. Each id is
// at least one above the last, and never below the clock's own value while the clock
// moves on, so no id repeats within a process until 2^32 ids have been issued.
uint32_t newUniqueId();

// The sequence behind newUniqueId, with the clock given by the caller.
class UniqueIdSequence {
public:
    // The id for a call made at `seconds` since 1970.
    uint32_t next(uint64_t seconds);

private:
    uint64_t m_first = 0;
    uint64_t m_last = 0;
    bool m_started = false;
};
