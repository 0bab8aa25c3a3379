/*
 * Builds a poll set from the sockets' open handles, waits for input on it, and then writes each
 * socket's readable flag from the result. waitReadable is the one-socket case of the same path.
 */
#include "profiles/net/Wait.h"

#include <poll.h>

#include <cerrno>
#include <vector>

#include "profiles/net/Socket.h"

namespace INet {

namespace {

constexpr int32_t MAX_WAIT_HANDLES = 64;

bool holdsHandle(const std::vector<pollfd>& set, int handle)
{
    for (const pollfd& entry : set) {
        if (entry.fd == handle)
            return true;
    }
    return false;
}

}  // namespace

bool waitReadable(Socket& socket, int32_t ms)
{
    Socket* one = &socket;
    return waitAnyReadable(&one, 1, ms) > 0;
}

int32_t waitAnyReadable(Socket* const* sockets, int32_t count, int32_t ms, WaitGuard* guard)
{
    std::vector<pollfd> set;
    if (guard)
        guard->enter();
    // The set holds at most 64 entries, and holdsHandle keeps sockets that share a handle to one
    // entry.
    for (int32_t i = 0; i < count && static_cast<int32_t>(set.size()) < MAX_WAIT_HANDLES; ++i) {
        Socket* socket = sockets[i];
        if (socket && socket->isOpen() && !holdsHandle(set, socket->handle()))
            set.push_back(pollfd{socket->handle(), POLLIN, 0});
    }
    if (guard)
        guard->leave();
    int result;
    do
        result = poll(set.data(), set.size(), ms < 0 ? -1 : ms);
    while (result < 0 && errno == EINTR);
    for (int32_t i = 0; i < count; ++i) {
        Socket* socket = sockets[i];
        if (!socket)
            continue;
        socket->m_readable = false;
        for (const pollfd& entry : set) {
            // Hang-ups and errors count as readable, so the next read reports them. On timeout or
            // error every flag stays false.
            if (result > 0 && socket->isOpen() && entry.fd == socket->handle())
                socket->m_readable = (entry.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
        }
    }
    return result;
}

}  // namespace INet
