#pragma once
// Immediate delivery of messages to subscribed receivers.

#include <cstdint>

#include "engine/IntrusiveList.h"

namespace G2 {

class Receiver;

// Subscriptions are kept in subscription order and delivered in that order,
// within the emit call. Removing subscriptions while an emission runs (from a
// receiver, or by destroying one) only marks them; the outermost emission
// deletes them when it ends. An emitter destroyed by one of its receivers
// ends the emission after that call. Main thread only.
class Emitter {
public:
    enum ClientFlags : uint32_t { ONE_SHOT = 0x1 };

    // One subscription; owned by its emitter.
    class Client : public Atom {
    public:
        Client(Receiver* receiver, int32_t id, uint32_t flags);

        Receiver* receiver() const { return m_receiver; }
        int32_t id() const { return m_id; }
        uint32_t flags() const { return m_flags; }
        // Removed during an emission and waiting to be deleted.
        bool isDead() const { return m_dead; }

    private:
        friend class Emitter;
        int32_t m_id;
        uint32_t m_flags;
        Receiver* m_receiver;
        bool m_dead = false;
    };

    // `owner` is handed to receivers as the sender; not owned.
    explicit Emitter(void* owner = nullptr);
    // Deletes the subscriptions and detaches from their receivers.
    ~Emitter();
    Emitter(const Emitter&) = delete;
    Emitter& operator=(const Emitter&) = delete;

    void* owner() const { return m_owner; }

    // Appends a subscription of `receiver` (not owned) to `id`; subscribing
    // twice gives two calls per message. Null for a null receiver.
    Client* subscribe(Receiver* receiver, int32_t id, uint32_t flags);
    // Removes every subscription of the receiver to `id`, or to any id when
    // `id` is -1.
    void unsubscribe(Receiver* receiver, int32_t id);
    // Removes every subscription.
    void clear();
    // Calls onMessage(id, owner, data) of every receiver subscribed to `id`,
    // in order; a one-shot subscription is removed before its call. A
    // subscription appended during the emission is reached by it, unless it
    // was appended while the then-last one was being called.
    void emit(int32_t id, void* data);

    // Live subscriptions.
    int32_t count() const;
    // Live subscriptions of `receiver` to `id` (any id for -1).
    int32_t countOf(const Receiver* receiver, int32_t id) const;

private:
    void remove(Client* client);
    void leaveIfUnsubscribed(Receiver* receiver);
    void sweep();

    void* m_owner;
    IntrusiveList m_clients;
    int32_t m_emitting = 0;
    bool m_has_dead = false;
    // The innermost running emission's flag, raised by the destructor.
    bool* m_destroyed = nullptr;
};

// The program's one global emitter; it has no owner and is cleared at exit.
Emitter& globalEmitter();

} // namespace G2
