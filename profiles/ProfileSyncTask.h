#pragma once
// The synchronisation of one player slot with the online profile service.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "profiles/ProfileFile.h"
#include "profiles/Profiles.h"
#include "profiles/SyncTask.h"
#include "profiles/net/Timeouts.h"

class HttpConnection;
class Properties;

namespace G2 {

// Sends a slot's whole properties text to the service in one HTTP POST
// ("/put", or "/tup" with the body enciphered under the store's key) and
// keeps the properties tree of a whole reply of status 200. Built on the
// main thread, which copies everything the exchange needs from the slot and
// its store; run on the worker, which touches neither.
class ProfileSyncTask : public SyncTask {
public:
    // Content type of the request body.
    static constexpr const char* CONTENT_TYPE = "text/x-velocity";

    // Main thread: the slot's tree (toProperties, which runs the store's
    // updateSlot hook), its serial number, the store's key and upload path.
    // host (a name or a dotted address, sent unchanged as the Host header)
    // and port name the service.
    ProfileSyncTask(Profiles::Slot& slot, std::string host, uint16_t port,
                    const INet::Timeouts& timeouts = INet::Timeouts());
    ~ProfileSyncTask() override;

    // Worker thread: the exchange. Without an answer (no connection, a
    // silent or hostile server, a status other than 200, a body that is not
    // whole properties text or breaks the reply limits) the task comes back
    // without a response. The request tree is gone afterwards.
    void run(Worker::Context* context) override;
    // Shuts the connection in progress down, so that run returns soon.
    void abandon() override;

    // The request body: tree as properties text, as one DES block container
    // under key when one is given.
    static std::string requestBody(const Properties& tree, const ProfileKey* key);

private:
    // Registers the connection abandon may interrupt; false once abandoned.
    bool attach(HttpConnection* connection);

    std::unique_ptr<Properties> m_request;
    std::string m_host;
    uint16_t m_port;
    std::optional<ProfileKey> m_key;
    const char* m_path;
    INet::Timeouts m_timeouts;
    std::mutex m_connection_lock;
    HttpConnection* m_connection = nullptr;
    bool m_abandoned = false;
};

} // namespace G2
