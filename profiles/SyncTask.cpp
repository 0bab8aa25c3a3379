/*
 * Checks a parsed reply of the online service against the reply limits and keeps it in the task
 * until the store takes it. setResponse, on the worker, drops a tree beyond the limits whole
 * before keeping it; takeResponse hands it over once.
 */
#include "profiles/SyncTask.h"

#include "foundation/Properties.h"
#include "foundation/XLog2.h"

namespace G2 {

namespace {

// The pairs of node's "bprops" block, each key counting as one more: an
// empty one still makes an entry.
int64_t pairsOf(const Properties& node)
{
    const Property* block = node.find("bprops");
    int64_t pairs = 0;
    if (block)
        for (const Property& key : block->children())
            pairs += 1 + key.count();
    return pairs;
}

} // namespace

bool isWithinReplyLimits(const Properties& tree)
{
    const Property* levels = tree.find("levels");
    // Levels are checked first, so the pairs of a reply with too many level records are never
    // counted.
    if (levels && levels->count() > kMaxReplyLevels)
        return false;
    // A key with three subkeys counts four; the root's pairs add to every level record's.
    int64_t pairs = pairsOf(tree);
    if (levels)
        for (const Property& level : levels->children())
            pairs += pairsOf(level);
    return pairs <= kMaxReplyPairs;
}

SyncTask::SyncTask(const Profiles::Slot& slot) : m_slot_sn(slot.sn()) {}

SyncTask::~SyncTask() = default;

// The move leaves the task empty, so a second call gives null.
std::unique_ptr<Properties> SyncTask::takeResponse() { return std::move(m_response); }

void SyncTask::setResponse(std::unique_ptr<Properties> response)
{
    if (response && !isWithinReplyLimits(*response)) {
        globalLog().log(LogLevel::Warning, "[Profiles] a reply beyond %d levels or %d values dropped",
                        kMaxReplyLevels, kMaxReplyPairs);
        response.reset();
    }
    m_response = std::move(response);
}

} // namespace G2
