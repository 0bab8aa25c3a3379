#pragma once
// UDP sockets over IPv4.

#include <cstdint>

#include "profiles/net/Address.h"
#include "profiles/net/Socket.h"

namespace INet {
namespace UDP {

// A datagram socket; closed by its destructor.
class Socket : public INet::Socket {
public:
    Socket();
    ~Socket() override;

    // One datagram into buffer, its sender into from: the byte count, 0 when
    // the socket is not open, -1 on errors.
    int32_t receiveFrom(Address& from, void* buffer, int32_t size);
    // One datagram to address: the byte count, 0 when the socket is not
    // open, -1 on errors.
    int32_t sendTo(const Address& address, const void* data, int32_t length);

    // Join and leave the source-specific multicast group on the interface
    // (dotted address texts). True on success and when the socket is not
    // open; on failure the socket is closed and the result is false.
    bool joinSourceGroup(const char* interface_address, const char* group, const char* source);
    bool leaveSourceGroup(const char* interface_address, const char* group, const char* source);

    // The largest datagram an IPv4 socket can send.
    int32_t maxMessageSize() const { return m_max_message_size; }

    void close();

protected:
    // Binds to local; closes the socket when that fails.
    void bindTo(const sockaddr_in& local);

private:
    bool changeSourceGroup(int option, const char* interface_address, const char* group, const char* source);

    int32_t m_max_message_size;
};

// A datagram socket bound to a local address.
class SocketServer : public Socket {
public:
    explicit SocketServer(const Address& local);
    // port on the dotted local address (null: any).
    SocketServer(uint16_t port, const char* local_address);
};

}  // namespace UDP
}  // namespace INet
