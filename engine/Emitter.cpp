/*
 * Keeps subscriptions as Client atoms in an intrusive list and calls their receivers in list
 * order. The emission depth in m_emitting decides what removal does: at depth zero a client is
 * unlinked and deleted, deeper it is only marked dead and the outermost emit sweeps the marks.
 * m_destroyed points at a flag on the stack of the innermost emit, so the destructor can stop
 * every running emission.
 */
#include "engine/Emitter.h"

#include "engine/Receiver.h"

namespace G2 {

namespace {

// Valid because every atom in m_clients is a Client made by subscribe.
Emitter::Client* clientOf(Atom* atom)
{
    return static_cast<Emitter::Client*>(atom);
}

} // namespace

Emitter::Client::Client(Receiver* receiver, int32_t id, uint32_t flags)
    : m_id(id), m_flags(flags), m_receiver(receiver)
{
}

Emitter::Emitter(void* owner) : m_owner(owner)
{
}

Emitter::~Emitter()
{
    // The running emit sees its local flag after onMessage returns and leaves without touching
    // this object.
    if (m_destroyed)
        *m_destroyed = true;
    for (Atom* a = m_clients.head(); a; a = a->next())
        if (!clientOf(a)->m_dead)
            clientOf(a)->m_receiver->leaveEmitter(this);
    m_clients.deleteAll();
}

Emitter::Client* Emitter::subscribe(Receiver* receiver, int32_t id, uint32_t flags)
{
    if (!receiver)
        return nullptr;
    Client* client = new Client(receiver, id, flags);
    m_clients.insertAfter(m_clients.tail(), client);
    receiver->joinEmitter(this);
    return client;
}

void Emitter::remove(Client* client)
{
    // An emit loop holds the next atom in a local; deleting it now would leave that pointer
    // dangling.
    if (m_emitting > 0) {
        client->m_dead = true;
        m_has_dead = true;
        return;
    }
    m_clients.unlink(client);
    delete client;
}

void Emitter::unsubscribe(Receiver* receiver, int32_t id)
{
    for (Atom* a = m_clients.head(); a;) {
        Client* client = clientOf(a);
        // Advance before remove, which may delete client.
        a = a->next();
        if (!client->m_dead && client->m_receiver == receiver && (id == -1 || client->m_id == id))
            remove(client);
    }
    leaveIfUnsubscribed(receiver);
}

void Emitter::clear()
{
    for (Atom* a = m_clients.head(); a;) {
        Client* client = clientOf(a);
        a = a->next();
        if (client->m_dead)
            continue;
        // Every subscription goes, so every receiver leaves.
        client->m_receiver->leaveEmitter(this);
        remove(client);
    }
}

void Emitter::emit(int32_t id, void* data)
{
    bool destroyed = false;
    // Each emit keeps the flag of the emit it runs inside, so a destruction seen here can be
    // passed outward.
    bool* const outer = m_destroyed;
    m_destroyed = &destroyed;
    ++m_emitting;
    for (Atom* a = m_clients.head(); a;) {
        Client* client = clientOf(a);
        // Read before the call; nothing is unlinked while emitting.
        a = a->next();
        if (client->m_dead || client->m_id != id)
            continue;
        Receiver* receiver = client->m_receiver;
        if (client->m_flags & ONE_SHOT) {
            // Removed before the call: an emit of this id from inside onMessage does not reach it
            // again.
            remove(client);
            leaveIfUnsubscribed(receiver);
        }
        receiver->onMessage(id, m_owner, data);
        if (destroyed) {
            // Nothing of this emitter may be touched any more.
            if (outer)
                *outer = true;
            return;
        }
    }
    m_destroyed = outer;
    // Only the outermost emit sweeps, once no loop holds a pointer into the list.
    if (--m_emitting == 0 && m_has_dead)
        sweep();
}

int32_t Emitter::count() const
{
    return countOf(nullptr, -1);
}

int32_t Emitter::countOf(const Receiver* receiver, int32_t id) const
{
    int32_t n = 0;
    for (Atom* a = m_clients.head(); a; a = a->next()) {
        const Client* client = clientOf(a);
        if (!client->m_dead && (!receiver || client->m_receiver == receiver) && (id == -1 || client->m_id == id))
            ++n;
    }
    return n;
}

void Emitter::leaveIfUnsubscribed(Receiver* receiver)
{
    if (receiver && countOf(receiver, -1) == 0)
        receiver->leaveEmitter(this);
}

void Emitter::sweep()
{
    m_has_dead = false;
    for (Atom* a = m_clients.head(); a;) {
        Client* client = clientOf(a);
        a = a->next();
        if (client->m_dead) {
            m_clients.unlink(client);
            delete client;
        }
    }
}

Emitter& globalEmitter()
{
    static Emitter emitter(nullptr);
    return emitter;
}

} // namespace G2
