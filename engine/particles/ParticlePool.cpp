/*
 * Hands out particle records from one growable array, linking them by 16-bit index into a singly
 * linked free list through next and into doubly linked emitter lists through prev and next. take
 * pops the free list, growing the array first when it is empty; release unlinks a record from its
 * list and pushes it back for reuse.
 */
#include "engine/particles/ParticlePool.h"

#include <new>

namespace G2 {

ParticlePool& ParticlePool::global()
{
    static ParticlePool pool;
    return pool;
}

uint16_t ParticlePool::take()
{
    if (m_free == kNull) {
        const size_t capacity = m_records.size();
        // Example: at 65472 records (kMaxCapacity), one more step would pass the limit, so take
        // returns kNull instead of producing an index that could reach kNull.
        if (capacity + kGrowth > kMaxCapacity)
            return kNull;
        try {
            m_records.resize(capacity + kGrowth);
        } catch (const std::bad_alloc&) {
            return kNull;
        }
        // Pushing in ascending order leaves the highest new index on top: growing from 0 to 64
        // records makes this take return 63.
        for (size_t i = capacity; i < capacity + kGrowth; ++i)
            giveBack(static_cast<uint16_t>(i));
    }
    const uint16_t index = m_free;
    m_free = m_records[index].next;
    return index;
}

void ParticlePool::giveBack(uint16_t index)
{
    m_records[index].next = m_free;
    m_free = index;
}

void ParticlePool::append(ParticleList& list, uint16_t index)
{
    Particle& p = m_records[index];
    p.prev = list.tail;
    p.next = kNull;
    if (list.tail == kNull)
        list.head = index;
    else
        m_records[list.tail].next = index;
    list.tail = index;
    ++list.count;
}

void ParticlePool::release(ParticleList& list, uint16_t index)
{
    Particle& p = m_records[index];
    if (p.prev == kNull)
        list.head = p.next;
    else
        m_records[p.prev].next = p.next;
    if (p.next == kNull)
        list.tail = p.prev;
    else
        m_records[p.next].prev = p.prev;
    --list.count;
    giveBack(index);
}

void ParticlePool::releaseAll(ParticleList& list)
{
    while (list.head != kNull)
        release(list, list.head);
}

int32_t ParticlePool::freeCount() const
{
    int32_t n = 0;
    for (uint16_t i = m_free; i != kNull; i = m_records[i].next)
        ++n;
    return n;
}

} // namespace G2
