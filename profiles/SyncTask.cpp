#include "profiles/SyncTask.h"

#include "foundation/Properties.h"

namespace G2 {

SyncTask::SyncTask(const Profiles::Slot& slot) : m_slot_sn(slot.sn()) {}

SyncTask::~SyncTask() = default;

std::unique_ptr<Properties> SyncTask::takeResponse() { return std::move(m_response); }

void SyncTask::setResponse(std::unique_ptr<Properties> response) { m_response = std::move(response); }

} // namespace G2
