#pragma once
// The linear congruential generator behind every random decision of the game.

#include <cstdint>

class Random {
public:
    constexpr Random() = default;
    void setSeed(int32_t seed) { m_seed = seed; }
    int32_t seed() const { return m_seed; }
    // seed = seed x 1103515245 + 12345 (mod 2^32); answers (seed / 65536) & 0x7FFF with
    // the division truncated toward zero: 0 to 32767.
    int32_t next();
    // next() x 2^-15, in [0, 1).
    double nextUnit();
    // next() modulo n; 0 for n <= 0 (the state still advances once).
    int32_t nextBelow(int32_t n);
    // a + next() x 2^-15 x (b - a); in [a, b) for a < b.
    double nextRange(double a, double b);

private:
    int32_t m_seed = 0;
};

// The program-wide generator, seeded 0 at start-up.
extern Random globalRandom;
