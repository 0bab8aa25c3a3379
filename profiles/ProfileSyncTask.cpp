/*
 * Sends one slot's properties to the service by HTTP POST on a worker thread. The constructor, on
 * the main thread, copies the tree, key, host and path the exchange needs. The worker's run then
 * serialises, posts and keeps a reply only on status 200. attach and abandon share m_connection
 * under m_connection_lock. This lets abandon interrupt the connection that lives on run's stack,
 * and run unregisters it before the connection is destroyed.
 */
#include "profiles/ProfileSyncTask.h"

#include "foundation/Properties.h"
#include "foundation/SBufIO.h"
#include "foundation/XLog2.h"
#include "profiles/net/HttpConnection.h"
#include "profiles/net/PropertiesReply.h"

namespace G2 {

ProfileSyncTask::ProfileSyncTask(Profiles::Slot& slot, std::string host, uint16_t port,
                                 const INet::Timeouts& timeouts)
    : SyncTask(slot),
      m_request(slot.toProperties()),
      m_host(std::move(host)),
      m_port(port),
      m_path(slot.store().syncPath()),
      m_timeouts(timeouts)
{
    // Copied, so the worker never reads the store; left empty when the store has no key, which
    // gives an unenciphered body.
    if (const ProfileKey* key = slot.store().key())
        m_key = *key;
}

ProfileSyncTask::~ProfileSyncTask() = default;

std::string ProfileSyncTask::requestBody(const Properties& tree, const ProfileKey* key)
{
    SBufIO body;
    writeProfileText(tree, body, key);
    return std::string(reinterpret_cast<const char*>(body.data()), static_cast<size_t>(body.size()));
}

bool ProfileSyncTask::attach(HttpConnection* connection)
{
    std::lock_guard<std::mutex> lock(m_connection_lock);
    m_connection = connection;
    // The flag is checked under the same lock that registers the connection. An abandon before
    // this makes run skip the post, and one after it finds the connection to interrupt.
    return !m_abandoned;
}

void ProfileSyncTask::abandon()
{
    std::lock_guard<std::mutex> lock(m_connection_lock);
    m_abandoned = true;
    if (m_connection)
        m_connection->interrupt();
}

void ProfileSyncTask::run(Worker::Context*)
{
    const std::string body = requestBody(*m_request, m_key ? &*m_key : nullptr);
    // The tree is needed only to build the body, so it is freed before the network wait.
    m_request.reset();
    HttpConnection connection(INet::Address(m_host.c_str(), m_port), nullptr, m_timeouts);
    if (attach(&connection) &&
        connection.post(m_host, m_path, static_cast<int64_t>(body.size()), CONTENT_TYPE)) {
        connection.out().write(body.data(), static_cast<std::streamsize>(body.size()));
        std::unique_ptr<Properties> reply = readPropertiesReply(connection);
        // An error page says nothing of the player: only a success is merged.
        if (reply && connection.status() == 200)
            setResponse(std::move(reply));
        else if (reply)
            globalLog().log(LogLevel::Warning, "[Profiles] a reply of status %d not merged", connection.status());
    }
    // Cleared before the stack connection is destroyed, so a later abandon never interrupts a dead
    // object.
    attach(nullptr);
}

} // namespace G2
