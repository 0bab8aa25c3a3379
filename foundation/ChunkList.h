#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

// A list of T in chunks of a fixed size: adding more never moves (nor copies)
// those already there, and no chunk is as large as the blocks an allocator
// maps on their own. Chunks are kept when cleared, for the next use.
// T must be trivially copyable.
template <class T> class ChunkList {
public:
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T& operator[](size_t i) { return m_chunks[i / CHUNK][i % CHUNK]; }
    const T& operator[](size_t i) const { return m_chunks[i / CHUNK][i % CHUNK]; }
    void push_back(const T& item)
    {
        if (m_next == m_stop)
            nextChunk();
        *m_next++ = item;
        ++m_size;
    }
    void clear()
    {
        m_size = 0;
        m_next = m_stop = nullptr;
        if (!m_chunks.empty())
            nextChunk();
    }
    // Calls f(item) for each item, in order.
    template <class F> void each(const F& f) const
    {
        for (size_t first = 0; first < m_size; first += CHUNK) {
            const T* const chunk = m_chunks[first / CHUNK].get();
            const T* const stop = chunk + std::min(CHUNK, m_size - first);
            for (const T* item = chunk; item < stop; ++item)
                f(*item);
        }
    }

private:
    // About 40 KB.
    static constexpr size_t CHUNK = 40960 / sizeof(T) > 0 ? 40960 / sizeof(T) : 1;
    // Makes m_next the first item of the chunk for item m_size.
    void nextChunk()
    {
        const size_t chunk = m_size / CHUNK;
        if (chunk == m_chunks.size())
            m_chunks.emplace_back(new T[CHUNK]);
        m_next = m_chunks[chunk].get();
        m_stop = m_next + CHUNK;
    }
    std::vector<std::unique_ptr<T[]>> m_chunks;
    size_t m_size = 0;
    // Where the next item goes in its chunk, and the chunk's end.
    T* m_next = nullptr;
    T* m_stop = nullptr;
};
