#pragma once
// Messages to receivers that fall due at a later time.

#include <cstdint>
#include <vector>

namespace G2 {
class Receiver;
}

// The program's one list of delayed messages, kept in ascending due order.
// Due times are compared with the frame step's real time: post with
// G2::Game::postDelayed to measure them on that same clock. Main thread only.
class DelayedMessageList {
public:
    static DelayedMessageList& instance();

    ~DelayedMessageList();
    DelayedMessageList(const DelayedMessageList&) = delete;
    DelayedMessageList& operator=(const DelayedMessageList&) = delete;

    // Inserts before the first entry due later, so equal due times keep
    // their posting order. A null receiver posts nothing.
    void post(G2::Receiver* receiver, int32_t id, uint32_t due);
    // While the first entry is due at or before `now`, removes it and calls
    // its receiver's onDelayedMessage. Entries posted meanwhile that are
    // already due are delivered too, up to a bound (the entries held at the
    // start plus kRepostAllowance) so that a receiver re-posting at once
    // cannot hold the frame; the rest wait for the next dispatch.
    void dispatch(uint32_t now);
    // Removes the first entry for that receiver and id; false when none.
    bool cancel(G2::Receiver* receiver, int32_t id);
    // Removes every entry for the receiver; the number removed.
    int32_t cancelAll(G2::Receiver* receiver);
    void clear();

    int32_t count() const { return static_cast<int32_t>(m_entries.size()); }

    static constexpr int32_t kRepostAllowance = 256;

private:
    struct Entry {
        uint32_t due;
        G2::Receiver* receiver;
        int32_t id;
    };

    DelayedMessageList() = default;
    void forget(const Entry& entry);

    std::vector<Entry> m_entries;
};
