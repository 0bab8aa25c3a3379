#pragma once
// Storage for the nodes of one node-based container, carved from a few large
// blocks: nodes inserted one after another lie side by side, and neither
// inserting nor clearing calls the general allocator per node.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

// Hands out equal-sized slots; freed slots are reused. Blocks are released
// with the arena, so it must outlive every container that uses it.
class NodeArena {
public:
    NodeArena() = default;
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;

    // A slot of at least size bytes; the first request fixes the slot size.
    // Larger requests go to the general allocator.
    void* allocate(size_t size)
    {
        if (m_slot == 0)
            m_slot = (size + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
        if (size > m_slot)
            return ::operator new(size);
        if (m_free) {
            FreeSlot* slot = m_free;
            m_free = slot->next;
            return slot;
        }
        if (m_used == m_capacity)
            grow();
        return m_current + m_slot * m_used++;
    }

    // Returns a slot from allocate with the same size.
    void release(void* p, size_t size)
    {
        if (size > m_slot) {
            ::operator delete(p);
            return;
        }
        FreeSlot* slot = static_cast<FreeSlot*>(p);
        slot->next = m_free;
        m_free = slot;
    }

private:
    struct FreeSlot {
        FreeSlot* next;
    };

    // Blocks stay small enough for the general heap to recycle them rather
    // than map fresh pages for each.
    static constexpr size_t kMaxBlockSlots = 1024;

    void grow()
    {
        m_capacity = m_capacity == 0 ? 32 : std::min<size_t>(m_capacity * 2, kMaxBlockSlots);
        m_blocks.emplace_back(new (std::align_val_t(alignof(std::max_align_t)))
                                  std::byte[m_slot * m_capacity]);
        m_current = m_blocks.back().get();
        m_used = 0;
    }

    struct BlockDelete {
        void operator()(std::byte* p) const
        {
            ::operator delete[](p, std::align_val_t(alignof(std::max_align_t)));
        }
    };

    std::vector<std::unique_ptr<std::byte[], BlockDelete>> m_blocks;
    std::byte* m_current = nullptr;
    size_t m_slot = 0;
    size_t m_capacity = 0;
    size_t m_used = 0;
    FreeSlot* m_free = nullptr;
};

// The standard allocator interface over a NodeArena.
template <class T>
class NodeArenaAllocator {
public:
    using value_type = T;

    explicit NodeArenaAllocator(NodeArena* arena) : m_arena(arena) {}
    template <class U>
    NodeArenaAllocator(const NodeArenaAllocator<U>& other) : m_arena(other.arena()) {}

    T* allocate(size_t n) { return static_cast<T*>(m_arena->allocate(n * sizeof(T))); }
    void deallocate(T* p, size_t n) { m_arena->release(p, n * sizeof(T)); }

    NodeArena* arena() const { return m_arena; }
    template <class U> bool operator==(const NodeArenaAllocator<U>& o) const { return m_arena == o.arena(); }
    template <class U> bool operator!=(const NodeArenaAllocator<U>& o) const { return m_arena != o.arena(); }

private:
    NodeArena* m_arena;
};
