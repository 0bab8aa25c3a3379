#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

// A lock the holding thread may take again (a log sink may log).
class Mutex {
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // Blocks until owned.
    void lock();
    void unlock();
    // Takes the lock only when it is free at once.
    bool tryLock();

private:
    std::recursive_mutex m_mutex;
};

// A lock with one auto-reset event: notify wakes one waiter and a notify
// given while nobody waits is kept for the next wait. Waiters re-test their
// condition after every wake.
class Monitor {
public:
    static constexpr std::uint32_t Forever = 0xFFFFFFFFu;

    Monitor() = default;
    Monitor(const Monitor&) = delete;
    Monitor& operator=(const Monitor&) = delete;

    // Blocks until owned. Not re-entrant.
    void lock();
    void unlock();
    // Takes the lock only when it is free at once.
    bool tryLock();
    // Sets the event; call it holding the lock so no waiter misses it.
    void notify();
    // Call holding the lock: releases it, waits for the event (at most
    // timeout_ms, Forever for no limit) and takes the lock again. Always
    // returns true: the caller holds the lock afterwards, event or timeout.
    bool wait(std::uint32_t timeout_ms = Forever);

private:
    std::mutex m_mutex;
    std::condition_variable m_event;
    bool m_signalled = false;
};

bool tryLockMutex(Mutex& mutex);
bool tryLockMutex(Monitor& monitor);

// A queue of pointers guarded by its monitor. It never owns what the pointers
// point to: destroying it drops them unread.
template <class T>
class SyncQueue : public Monitor {
public:
    // Appends at the back and wakes the waiting consumer.
    void put(T* item)
    {
        lock();
        m_items.push_back(item);
        notify();
        unlock();
    }

    // Blocks until an item is there, then removes the front one.
    T* take()
    {
        lock();
        while (m_items.empty())
            wait(Forever);
        T* item = m_items.front();
        m_items.pop_front();
        unlock();
        return item;
    }

    // Removes the front item, or returns null at once when empty.
    T* tryTake()
    {
        lock();
        T* item = nullptr;
        if (!m_items.empty()) {
            item = m_items.front();
            m_items.pop_front();
        }
        unlock();
        return item;
    }

    std::size_t size()
    {
        lock();
        std::size_t n = m_items.size();
        unlock();
        return n;
    }

    // The raw queue, for callers that hold the monitor themselves.
    std::deque<T*>& items() { return m_items; }

private:
    std::deque<T*> m_items;
};
