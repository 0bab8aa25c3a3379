#include "foundation/Random.h"

Random globalRandom;

int32_t Random::next()
{
    // The wrap-around is done in unsigned arithmetic, where it is defined.
    uint32_t s = static_cast<uint32_t>(m_seed) * 1103515245u + 12345u;
    m_seed = static_cast<int32_t>(s);
    return (m_seed / 65536) & 0x7FFF;
}

double Random::nextUnit() { return next() * (1.0 / 32768.0); }

int32_t Random::nextBelow(int32_t n)
{
    int32_t r = next();
    return n > 0 ? r % n : 0;
}

double Random::nextRange(double a, double b) { return a + next() * (1.0 / 32768.0) * (b - a); }
