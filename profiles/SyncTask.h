#pragma once
// The base of the tasks that synchronise one player slot with the online
// service.

#include <cstdint>
#include <memory>

#include "profiles/Profiles.h"
#include "profiles/Worker.h"

class Properties;

namespace G2 {

// What one reply of the online service may bring, besides its bytes
// (HttpConnection::MAX_BODY_BYTES): level records, and (subkey, value) pairs
// with each key counting as one more.
// A reply beyond them is dropped whole on the worker, so merging a reply
// costs the main thread little.
constexpr int32_t kMaxReplyLevels = 1000;
constexpr int32_t kMaxReplyPairs = 20000;

// True when tree keeps within kMaxReplyLevels and kMaxReplyPairs.
bool isWithinReplyLimits(const Properties& tree);

// Built on the main thread from a slot and queued with Profiles::sync; runs
// on the worker, which works only on what the task copied from the slot;
// handed back to the store, whose poll merges the reply into the player slot
// in use with the same serial number (a slot re-created meanwhile has another
// one, so a stale reply never reaches it). A derived task sends the slot in
// run() and keeps the parsed reply with setResponse.
class SyncTask : public Worker::Task {
public:
    ~SyncTask() override;

    // The serial number of the slot that was sent.
    uint32_t slotSn() const { return m_slot_sn; }
    // The reply, handed to the caller; null when none arrived.
    std::unique_ptr<Properties> takeResponse();

protected:
    // Main thread: records slot's serial number.
    explicit SyncTask(const Profiles::Slot& slot);
    // Worker thread: keeps the parsed reply, unless it breaks the reply
    // limits (then it is dropped, logged).
    void setResponse(std::unique_ptr<Properties> response);

private:
    uint32_t m_slot_sn;
    std::unique_ptr<Properties> m_response;
};

} // namespace G2
