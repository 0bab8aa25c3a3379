#pragma once
// The records every particle of every emitter lives in: one array that
// grows in steps of 64, addressed by 16-bit indices and chained into a free
// list and into one list per emitter.

#include <cstdint>
#include <cstring>
#include <vector>

namespace TKAL {
class Image;
}

namespace G2 {

class ParticleClass;

// One particle. Links are indices, so they stay valid when the pool's array
// moves; a Particle reference is only valid until the next take().
struct Particle {
    // Neighbours in the emitter's list (next also links the free list);
    // ParticlePool::kNull for none.
    uint16_t prev;
    uint16_t next;
    // The class that made the particle and steps and draws it; not owned.
    ParticleClass* cls;
    // Picked at birth; not owned; null draws nothing.
    TKAL::Image* image;
    // Game-clock ms.
    uint32_t birth;
    uint32_t death;
    // World pixels and pixels per frame.
    float x, y;
    float vx, vy;
    float scaleX, scaleY;
    float scaleXChange, scaleYChange;
    // Radians and radians per frame.
    float angle, angleChange;
    // 0..1 and per frame.
    float alpha, alphaChange;
    // Per-particle words of the class's dynamics, each a float or an int.
    uint32_t scratch[8];

    static constexpr int32_t kScratchWords = 8;

    float scratchFloat(int32_t i) const
    {
        float value;
        std::memcpy(&value, &scratch[i], sizeof value);
        return value;
    }
    void setScratchFloat(int32_t i, float value) { std::memcpy(&scratch[i], &value, sizeof value); }
    int32_t scratchInt(int32_t i) const { return static_cast<int32_t>(scratch[i]); }
    void setScratchInt(int32_t i, int32_t value) { scratch[i] = static_cast<uint32_t>(value); }
};

// An emitter's particles, oldest first; empty is head = tail = the null
// index (ParticlePool::kNull).
struct ParticleList {
    uint16_t head = 0xFFFF;
    uint16_t tail = 0xFFFF;
    int32_t count = 0;
};

// The records are never shrunk or freed. Main thread only.
class ParticlePool {
public:
    static constexpr uint16_t kNull = 0xFFFF;
    static constexpr uint16_t kGrowth = 64;
    // The last multiple of the growth step below the null index: no record
    // index ever reaches kNull.
    static constexpr uint16_t kMaxCapacity = 0xFFC0;

    ParticlePool() = default;
    ParticlePool(const ParticlePool&) = delete;
    ParticlePool& operator=(const ParticlePool&) = delete;

    // The one pool every emitter uses.
    static ParticlePool& global();

    // Pops a free record (its contents are left as they were). With none
    // free the array first grows by kGrowth records, pushed so that the
    // highest new index comes first. kNull once kMaxCapacity records are
    // taken, or when the array cannot grow.
    uint16_t take();
    // Pushes the record on the free list.
    void giveBack(uint16_t index);

    // Appends record `index` at the list's tail.
    void append(ParticleList& list, uint16_t index);
    // Unlinks record `index` from the list and gives it back.
    void release(ParticleList& list, uint16_t index);
    // Gives every record of the list back, head first; the list is empty
    // afterwards.
    void releaseAll(ParticleList& list);

    Particle& operator[](uint16_t index) { return m_records[index]; }
    const Particle& operator[](uint16_t index) const { return m_records[index]; }
    uint16_t capacity() const { return static_cast<uint16_t>(m_records.size()); }
    // Records on the free list (walks it).
    int32_t freeCount() const;

private:
    std::vector<Particle> m_records;
    uint16_t m_free = kNull;
};

} // namespace G2
