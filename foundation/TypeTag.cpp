#include "foundation/TypeTag.h"

#include <atomic>
#include <cstring>

namespace {

// Constant-initialised, so registration works from any static constructor.
std::atomic<const TypeTag*> g_head{nullptr};

} // namespace

TypeTag::TypeTag(const char* name, const TypeTag* parent)
    : m_id(0), m_next(nullptr), m_name(name ? name : ""), m_parent(parent) {
    // Tags are usually function-local statics, first touched from any
    // thread; link them in without a lock.
    const TypeTag* head = g_head.load(std::memory_order_relaxed);
    do {
        m_next = head;
    } while (!g_head.compare_exchange_weak(head, this, std::memory_order_release, std::memory_order_relaxed));
}

bool TypeTag::derivesFrom(const TypeTag* tag) const {
    for (const TypeTag* t = this; t; t = t->m_parent) {
        if (t == tag)
            return true;
    }
    return false;
}

bool TypeTag::derivesFromId(int32_t id) const {
    for (const TypeTag* t = this; t; t = t->m_parent) {
        if (t->m_id == id)
            return true;
    }
    return false;
}

bool TypeTag::derivesFromName(const char* name) const {
    if (!name)
        return false;
    for (const TypeTag* t = this; t; t = t->m_parent) {
        if (std::strcmp(t->m_name, name) == 0)
            return true;
    }
    return false;
}

const TypeTag* TypeTag::head() { return g_head.load(std::memory_order_acquire); }
