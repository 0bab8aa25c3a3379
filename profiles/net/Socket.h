#pragma once
// Sockets over the POSIX socket interface. Every operation reports through
// its result; nothing is logged and nothing raises a signal (sends use
// MSG_NOSIGNAL). A socket belongs to one thread at a time.

#include <atomic>
#include <cstdint>

#include "profiles/net/Address.h"
#include "profiles/net/Timeouts.h"

namespace INet {

class WaitGuard;

// A running count of bytes; sockets of several threads may add to one.
using ByteTotal = std::atomic<int64_t>;

// Base of every socket: the handle and where moved bytes are counted. The
// base destructor does not close the handle; the derived ones do.
class Socket {
public:
    virtual ~Socket();

    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    bool isOpen() const { return m_open; }
    // The system handle; -1 when none (-2 after an accept found nothing).
    int handle() const { return m_handle; }
    // The answer of the last readiness wait that looked at this socket.
    bool isReadable() const { return m_readable; }

    // Points the socket at other totals (null: the process-wide one). The
    // totals must outlive the socket's use.
    void setCounters(ByteTotal* received, ByteTotal* sent);

    // The process-wide totals of every socket that counts into them.
    static int64_t receivedBytes();
    static int64_t sentBytes();
    static void clearReceivedBytes();
    static void clearSentBytes();

protected:
    Socket();

    void countReceived(int64_t n);
    void countSent(int64_t n);

    bool m_readable = false;
    bool m_open = false;
    int m_handle = -1;
    ByteTotal* m_received_total;
    ByteTotal* m_sent_total;

private:
    friend bool waitReadable(Socket& socket, int32_t ms);
    friend int32_t waitAnyReadable(Socket* const* sockets, int32_t count, int32_t ms, WaitGuard* guard);
};

namespace TCP {

class SocketServer;

// A TCP stream socket. A blocking socket waits for its peer within its
// Timeouts and then fails; a non-blocking one answers -2 at once.
class Socket : public INet::Socket {
public:
    // Connects to address (connectSocket); open when that gave a handle.
    Socket(const Address& address, bool blocking, const Timeouts& timeouts = Timeouts());
    // Takes over an existing handle (a socket pair end, say); open when it is
    // valid. Its blocking mode is read from the handle.
    explicit Socket(int handle, const Timeouts& timeouts = Timeouts());
    // Accepts the next connection of server. A non-blocking server with none
    // waiting gives a socket that is not open, with handle -2.
    explicit Socket(SocketServer& server);
    // Closes.
    ~Socket() override;

    // Bytes received, 0 when the peer closed, -2 when a non-blocking socket
    // has nothing, -1 on any other error or when a wait timed out.
    virtual int32_t read(void* buffer, int32_t size);
    // Bytes sent: a blocking socket goes on until all of data went or a wait
    // timed out (then the count sent so far, or -1 for none); a non-blocking
    // one sends once and gives -2 when it cannot take data now. -1 on errors.
    virtual int32_t write(const void* data, int32_t length);
    // As write, sent out of band.
    int32_t sendUrgent(const void* data, int32_t length);

    // The peer's address; false when it cannot be read.
    bool peerAddress(Address& out) const;
    // true switches the delaying of small sends off. True on success.
    bool setNoDelay(bool flag);
    bool setBlocking(bool flag);
    bool isBlocking() const { return m_blocking; }
    // The connection's waits from now on; the total limit counts from now.
    void setTimeouts(const Timeouts& timeouts);

    // Shuts both directions down without closing, so that every wait on the
    // socket ends at once and later reads and writes fail. The one operation
    // another thread may call, as long as the socket stays open meanwhile.
    void interrupt();

    // When open: shuts the sending side down and closes the handle. The
    // system's result of closing; 0 when it was not open. Safe to repeat.
    int close();

protected:
    // A socket without a handle, for derived servers.
    Socket();

private:
    int32_t transfer(const void* data, int32_t length, int flags);
    // Waits until the handle is ready for events or the limits run out;
    // false on a timeout or an error.
    bool waitReady(short events, uint32_t operation_start);

    bool m_blocking = true;
    int32_t m_io_timeout_ms = 0;
    bool m_has_deadline = false;
    uint32_t m_deadline = 0;
};

// A TCP socket listening for connections.
class SocketServer : public Socket {
public:
    // Bound to port (0: one the system picks) on the dotted local address
    // (null: any) and listening with backlog (0 means 5); not open when the
    // address, the bind or the listen fails.
    SocketServer(uint16_t port, const char* local_address = nullptr, int32_t backlog = 0);

    // The port it listens on; 0 when not open.
    uint16_t localPort() const;
};

// A TCP socket for IPv4 connected to address, or -1. 0.0.0.0 (the address of
// a failed lookup) is refused. A blocking connect waits at most timeout_ms
// (<= 0: no limit); a non-blocking one keeps a connection still in progress.
int connectSocket(const Address& address, bool blocking, int32_t timeout_ms);

}  // namespace TCP
}  // namespace INet
