/*
 * Implements the POSIX sockets declared beside it. Base sockets add the bytes they move to atomic
 * totals: the process-wide ones, or others given to setCounters. TCP sockets are made by
 * connecting, by taking over a handle or by accepting, and then read and write through recv and
 * send with MSG_DONTWAIT. A blocking socket does its waiting in waitReady instead, polling within
 * the smaller of its per-operation limit and the total deadline that setTimeouts set, so a slow
 * peer gives -1 rather than a hang. Calls interrupted by a signal are repeated with only the time
 * that is left.
 */
#include "profiles/net/Socket.h"

#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/Clock.h"

namespace INet {

namespace {

// Function-local statics, so the totals exist before any socket counts into them, whatever order
// static objects are built in.
ByteTotal& processReceived()
{
    static ByteTotal total{0};
    return total;
}

ByteTotal& processSent()
{
    static ByteTotal total{0};
    return total;
}

bool wouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK;
}

bool setNonBlockingFlag(int handle, bool non_blocking)
{
    int flags = fcntl(handle, F_GETFL, 0);
    if (flags < 0)
        return false;
    flags = non_blocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return fcntl(handle, F_SETFL, flags) == 0;
}

// Milliseconds left until deadline, at least 0.
int32_t millisLeft(uint32_t deadline)
{
    // The unsigned difference stays right across the counter's wrap: deadline 5 and now 4294967290
    // give 11; a deadline already past turns negative and is clamped to 0.
    int32_t left = static_cast<int32_t>(deadline - currentMillis());
    return left > 0 ? left : 0;
}

// Waits for events within timeout_ms (< 0: no limit), repeating on EINTR
// with the time that is left. The poll result: > 0 ready, 0 timed out.
int pollFor(int handle, short events, int32_t timeout_ms)
{
    // With a negative timeout this deadline is never used, since poll is then given -1.
    const uint32_t deadline = currentMillis() + static_cast<uint32_t>(timeout_ms);
    for (;;) {
        pollfd entry{handle, events, 0};
        int result = poll(&entry, 1, timeout_ms < 0 ? -1 : millisLeft(deadline));
        // Only EINTR repeats; any other failure returns -1 with errno left as poll set it.
        if (result >= 0 || errno != EINTR)
            return result;
    }
}

}  // namespace

Socket::Socket() : m_received_total(&processReceived()), m_sent_total(&processSent()) {}

Socket::~Socket() = default;

void Socket::setCounters(ByteTotal* received, ByteTotal* sent)
{
    // Null for either one puts that direction back on the process-wide total.
    m_received_total = received ? received : &processReceived();
    m_sent_total = sent ? sent : &processSent();
}

int64_t Socket::receivedBytes()
{
    return processReceived().load();
}

int64_t Socket::sentBytes()
{
    return processSent().load();
}

void Socket::clearReceivedBytes()
{
    processReceived() = 0;
}

void Socket::clearSentBytes()
{
    processSent() = 0;
}

void Socket::countReceived(int64_t n)
{
    *m_received_total += n;
}

void Socket::countSent(int64_t n)
{
    *m_sent_total += n;
}

namespace TCP {

int connectSocket(const Address& address, bool blocking, int32_t timeout_ms)
{
    if (address.address() == 0)
        return -1;
    int handle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (handle < 0)
        return -1;
    // Always connect without blocking, so that a blocking connect can be
    // given a time limit.
    bool ok = setNonBlockingFlag(handle, true);
    if (ok) {
        const sockaddr_in& target = address.sockaddr();
        int result = connect(handle, reinterpret_cast<const sockaddr*>(&target), sizeof target);
        // After EINTR the connection goes on in the background, as in progress.
        bool pending = result != 0 && (errno == EINPROGRESS || errno == EINTR);
        ok = result == 0 || pending;
        // A blocking connect waits until the handle is writable and then reads SO_ERROR, because a
        // refused connect is also reported as ready; a non-blocking socket is returned while it is
        // still connecting.
        if (pending && blocking) {
            int error = 0;
            socklen_t length = sizeof error;
            ok = pollFor(handle, POLLOUT, timeout_ms > 0 ? timeout_ms : -1) > 0 &&
                 getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
        // Only the handle's flag changes here; reads and writes still pass MSG_DONTWAIT and wait
        // through poll.
        if (ok && blocking)
            ok = setNonBlockingFlag(handle, false);
    }
    if (!ok) {
        ::close(handle);
        return -1;
    }
    return handle;
}

Socket::Socket() = default;

Socket::Socket(const Address& address, bool blocking, const Timeouts& timeouts)
{
    // connect_ms limits only the connect; setTimeouts runs afterwards, so the total limit starts
    // once the connection is made.
    m_handle = connectSocket(address, blocking, timeouts.connect_ms);
    m_open = m_handle >= 0;
    m_blocking = blocking;
    setTimeouts(timeouts);
}

Socket::Socket(int handle, const Timeouts& timeouts)
{
    m_handle = handle;
    m_open = handle >= 0;
    if (m_open) {
        int flags = fcntl(handle, F_GETFL, 0);
        // When the flags cannot be read, the socket counts as non-blocking.
        m_blocking = flags >= 0 && !(flags & O_NONBLOCK);
    }
    setTimeouts(timeouts);
}

Socket::Socket(SocketServer& server)
{
    // Default timeouts; m_blocking keeps its default true for the accepted socket.
    setTimeouts(Timeouts());
    if (!server.isOpen())
        return;
    for (;;) {
        int handle = accept4(server.handle(), nullptr, nullptr, SOCK_CLOEXEC);
        if (handle >= 0) {
            m_handle = handle;
            m_open = true;
            return;
        }
        if (errno == EINTR)
            continue;
        // -2 tells a non-blocking server with nothing waiting apart from a real failure; the
        // socket stays closed either way.
        m_handle = wouldBlock(errno) ? -2 : -1;
        return;
    }
}

Socket::~Socket()
{
    close();
}

void Socket::setTimeouts(const Timeouts& timeouts)
{
    m_io_timeout_ms = timeouts.io_ms;
    m_has_deadline = timeouts.total_ms > 0;
    m_deadline = currentMillis() + static_cast<uint32_t>(timeouts.total_ms);
}

bool Socket::waitReady(short events, uint32_t operation_start)
{
    // Example: an io limit of 1000 ms begun 300 ms ago leaves 700, a total deadline 500 ms away
    // wins, so poll waits 500. Without either limit poll waits with no limit; nothing left fails
    // at once.
    int32_t wait = -1;
    if (m_io_timeout_ms > 0)
        wait = millisLeft(operation_start + static_cast<uint32_t>(m_io_timeout_ms));
    if (m_has_deadline) {
        int32_t left = millisLeft(m_deadline);
        wait = wait < 0 || left < wait ? left : wait;
    }
    if (wait == 0)
        return false;
    return pollFor(m_handle, events, wait) > 0;
}

int32_t Socket::read(void* buffer, int32_t size)
{
    if (!m_open || size < 0)
        return -1;
    // The io limit counts from the start of this read, across EINTR retries and readiness that
    // recv then finds empty.
    uint32_t start = currentMillis();
    for (;;) {
        if (m_blocking && !waitReady(POLLIN, start))
            return -1;
        // Even after poll reported data, recv may find none; a blocking socket then loops back to
        // wait out the time left, a non-blocking one gives -2. 0 means the peer closed.
        ssize_t got = recv(m_handle, buffer, static_cast<size_t>(size), MSG_DONTWAIT);
        if (got >= 0) {
            countReceived(got);
            return static_cast<int32_t>(got);
        }
        if (errno == EINTR)
            continue;
        if (!wouldBlock(errno))
            return -1;
        if (!m_blocking)
            return -2;
    }
}

int32_t Socket::transfer(const void* data, int32_t length, int flags)
{
    if (!m_open || length < 0)
        return -1;
    const auto* bytes = static_cast<const char*>(data);
    int32_t sent = 0;
    uint32_t start = currentMillis();
    while (sent < length) {
        if (m_blocking && !waitReady(POLLOUT, start))
            break;
        ssize_t n = send(m_handle, bytes + sent, static_cast<size_t>(length - sent),
                         flags | MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0) {
            sent += static_cast<int32_t>(n);
            // Restarting the clock after each partial send makes the io limit bound each wait for
            // progress, not the whole write.
            start = currentMillis();
            if (!m_blocking)
                break;
            continue;
        }
        if (errno == EINTR)
            continue;
        if (wouldBlock(errno) && m_blocking)
            continue;
        // After some bytes have gone, an error ends the loop with the partial count instead.
        if (sent == 0)
            return wouldBlock(errno) ? -2 : -1;
        break;
    }
    // A timeout before any byte went gives -1 and counts nothing; a length of 0 gives 0.
    if (sent == 0 && length > 0)
        return -1;
    countSent(sent);
    return sent;
}

int32_t Socket::write(const void* data, int32_t length)
{
    return transfer(data, length, 0);
}

int32_t Socket::sendUrgent(const void* data, int32_t length)
{
    return transfer(data, length, MSG_OOB);
}

bool Socket::peerAddress(Address& out) const
{
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    // Only an IPv4 peer can be reported.
    if (!m_open || getpeername(m_handle, reinterpret_cast<sockaddr*>(&peer), &length) != 0 ||
        peer.sin_family != AF_INET)
        return false;
    out.set(peer.sin_addr.s_addr, ntohs(peer.sin_port));
    return true;
}

bool Socket::setNoDelay(bool flag)
{
    int value = flag ? 1 : 0;
    return m_open && setsockopt(m_handle, IPPROTO_TCP, TCP_NODELAY, &value, sizeof value) == 0;
}

bool Socket::setBlocking(bool flag)
{
    if (!m_open || !setNonBlockingFlag(m_handle, !flag))
        return false;
    m_blocking = flag;
    return true;
}

void Socket::interrupt()
{
    // shutdown rather than close: waits in other threads wake at once, while the handle number
    // stays held until close.
    if (m_open)
        shutdown(m_handle, SHUT_RDWR);
}

int Socket::close()
{
    if (!m_open)
        return 0;
    // The sending side is shut first so the peer reads end of stream; the result is that of close.
    shutdown(m_handle, SHUT_WR);
    int result = ::close(m_handle);
    m_open = false;
    m_handle = -1;
    return result;
}

SocketServer::SocketServer(uint16_t port, const char* local_address, int32_t backlog)
{
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    storePort(local, port);
    // An unparsable local address leaves the server closed before any handle is made.
    if (local_address && !parseDottedAddress(local_address, &local.sin_addr.s_addr))
        return;
    int handle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (handle < 0)
        return;
    int reuse = 1;
    // SO_REUSEADDR lets the port be bound again while old connections on it linger; its failure is
    // ignored.
    setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    if (bind(handle, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        listen(handle, backlog > 0 ? backlog : 5) != 0) {
        ::close(handle);
        return;
    }
    m_handle = handle;
    m_open = true;
}

uint16_t SocketServer::localPort() const
{
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (!m_open || getsockname(m_handle, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return 0;
    // With port 0 this is the port the system picked.
    return ntohs(local.sin_port);
}

}  // namespace TCP
}  // namespace INet
