/*
 * A single sorted vector holds (due, receiver, id) entries. Each entry added raises its receiver's
 * pending count, and each one removed, delivered or cleared lowers it, through forget or
 * cancelAll.
 */
#include "engine/DelayedMessages.h"

#include <algorithm>

#include "engine/Receiver.h"
#include "foundation/XLog2.h"

DelayedMessageList& DelayedMessageList::instance()
{
    static DelayedMessageList list;
    return list;
}

DelayedMessageList::~DelayedMessageList()
{
    clear();
}

void DelayedMessageList::forget(const Entry& entry)
{
    --entry.receiver->m_pending_delayed;
}

void DelayedMessageList::post(G2::Receiver* receiver, int32_t id, uint32_t due)
{
    if (!receiver)
        return;
    // upper_bound finds the first entry due strictly later: with dues 5, 7, 7, 9, a new 7 goes
    // before the 9.
    auto at = std::upper_bound(m_entries.begin(), m_entries.end(), due,
                               [](uint32_t d, const Entry& e) { return d < e.due; });
    m_entries.insert(at, Entry{due, receiver, id});
    ++receiver->m_pending_delayed;
}

void DelayedMessageList::dispatch(uint32_t now)
{
    // With three entries held, up to 259 are delivered; the check runs before each delivery.
    int32_t budget = count() + kRepostAllowance;
    while (!m_entries.empty() && m_entries.front().due <= now) {
        if (budget-- == 0) {
            globalLog().log(LogLevel::Warning, "delayed messages: %d due entries left for the next frame",
                            count());
            return;
        }
        // The entry is copied and erased, and the count lowered, before the call, since the
        // handler may post or cancel and so change the vector.
        const Entry entry = m_entries.front();
        m_entries.erase(m_entries.begin());
        forget(entry);
        entry.receiver->onDelayedMessage(entry.id);
    }
}

bool DelayedMessageList::cancel(G2::Receiver* receiver, int32_t id)
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [&](const Entry& e) { return e.receiver == receiver && e.id == id; });
    if (it == m_entries.end())
        return false;
    forget(*it);
    m_entries.erase(it);
    return true;
}

int32_t DelayedMessageList::cancelAll(G2::Receiver* receiver)
{
    auto end = std::remove_if(m_entries.begin(), m_entries.end(),
                              [&](const Entry& e) { return e.receiver == receiver; });
    const int32_t removed = static_cast<int32_t>(m_entries.end() - end);
    m_entries.erase(end, m_entries.end());
    // All removed entries lower the count in one step, matching the per-entry forget used
    // elsewhere.
    receiver->m_pending_delayed -= removed;
    return removed;
}

void DelayedMessageList::clear()
{
    for (const Entry& entry : m_entries)
        forget(entry);
    m_entries.clear();
}
