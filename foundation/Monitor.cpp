/*
 * Implements the lock wrappers over standard mutexes and the Monitor's event, which is a flag
 * guarded by the Monitor's own mutex and paired with a condition variable.
 */
#include "foundation/Monitor.h"

#include <chrono>

void Mutex::lock() { m_mutex.lock(); }
void Mutex::unlock() { m_mutex.unlock(); }
bool Mutex::tryLock() { return m_mutex.try_lock(); }

void Monitor::lock() { m_mutex.lock(); }
void Monitor::unlock() { m_mutex.unlock(); }
bool Monitor::tryLock() { return m_mutex.try_lock(); }

void Monitor::notify()
{
    m_signalled = true;
    m_event.notify_one();
}

bool Monitor::wait(std::uint32_t timeout_ms)
{
    // The caller already owns the mutex; borrow it for the wait and hand it back.
    std::unique_lock<std::mutex> held(m_mutex, std::adopt_lock);
    // The predicate makes the wait return at once for a notify given before it, and makes it
    // ignore spurious wakes.
    auto signalled = [this] { return m_signalled; };
    if (timeout_ms == Forever)
        m_event.wait(held, signalled);
    else
        m_event.wait_for(held, std::chrono::milliseconds(timeout_ms), signalled);
    // Consuming the flag makes the event auto-reset, and this happens on a timeout too.
    m_signalled = false;
    // Release detaches the mutex so that the unique_lock's destructor does not unlock it, leaving
    // the caller still owning it.
    held.release();
    return true;
}

bool tryLockMutex(Mutex& mutex) { return mutex.tryLock(); }
bool tryLockMutex(Monitor& monitor) { return monitor.tryLock(); }
