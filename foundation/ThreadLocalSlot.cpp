/*
 * Backs each slot with one POSIX thread-specific key, created at construction and deleted at
 * destruction; when creation fails the slot stays invalid, get returns null and set does nothing.
 */
#include "foundation/ThreadLocalSlot.h"

#include <pthread.h>

#include <type_traits>

static_assert(std::is_same<pthread_key_t, unsigned>::value, "the slot index holds a pthread key");

ThreadLocalSlot::ThreadLocalSlot()
{
    pthread_key_t key;
    m_valid = pthread_key_create(&key, nullptr) == 0;
    if (m_valid)
        m_index = key;
}

ThreadLocalSlot::~ThreadLocalSlot()
{
    if (m_valid)
        pthread_key_delete(m_index);
}

void* ThreadLocalSlot::get() const
{
    return m_valid ? pthread_getspecific(m_index) : nullptr;
}

void ThreadLocalSlot::set(void* value)
{
    if (m_valid)
        pthread_setspecific(m_index, value);
}
