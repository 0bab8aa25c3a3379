/*
 * Wraps one IPv4 datagram socket handle and its open state. A failed create, bind, address parse
 * or group change closes the socket; after that, receive and send answer 0 and group calls answer
 * true. Send and receive retry while a signal interrupts them, count the bytes they move, and
 * return -1 on any other error. SocketServer binds when it is built, either to a given address or
 * to a port on any or a dotted local address.
 */
#include "profiles/net/UdpSocket.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace INet {
namespace UDP {

namespace {

// 65535 less the IPv4 and UDP headers.
constexpr int32_t MAX_IPV4_DATAGRAM = 65507;

}  // namespace

Socket::Socket() : m_max_message_size(MAX_IPV4_DATAGRAM)
{
    m_handle = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // A failed socket() leaves the object closed with handle -1, which callers see only through
    // the open state.
    m_open = m_handle >= 0;
    if (!m_open)
        m_handle = -1;
}

Socket::~Socket()
{
    close();
}

void Socket::close()
{
    // A second close does nothing, because the first one clears m_open.
    if (!m_open)
        return;
    ::close(m_handle);
    m_open = false;
    m_handle = -1;
}

int32_t Socket::receiveFrom(Address& from, void* buffer, int32_t size)
{
    if (!m_open)
        return 0;
    sockaddr_in sender{};
    socklen_t length = sizeof sender;
    ssize_t got;
    do
        got = recvfrom(m_handle, buffer, static_cast<size_t>(size > 0 ? size : 0), 0,
                       reinterpret_cast<sockaddr*>(&sender), &length);
    while (got < 0 && errno == EINTR);
    if (got < 0)
        return -1;
    // The sender is stored even for a zero-length datagram, but only non-empty datagrams are
    // counted.
    from.set(sender.sin_addr.s_addr, ntohs(sender.sin_port));
    if (got > 0)
        countReceived(got);
    return static_cast<int32_t>(got);
}

int32_t Socket::sendTo(const Address& address, const void* data, int32_t length)
{
    if (!m_open)
        return 0;
    const sockaddr_in& target = address.sockaddr();
    ssize_t sent;
    do
        sent = sendto(m_handle, data, static_cast<size_t>(length > 0 ? length : 0), MSG_NOSIGNAL,
                      reinterpret_cast<const sockaddr*>(&target), sizeof target);
    while (sent < 0 && errno == EINTR);
    if (sent < 0)
        return -1;
    if (sent > 0)
        countSent(sent);
    return static_cast<int32_t>(sent);
}

bool Socket::changeSourceGroup(int option, const char* interface_address, const char* group,
                               const char* source)
{
    if (!m_open)
        return true;
    ip_mreq_source request{};
    // The && chain stops at the first text that fails to parse, so setsockopt runs only once all
    // three addresses are filled in.
    bool ok = parseDottedAddress(interface_address, &request.imr_interface.s_addr) &&
              parseDottedAddress(group, &request.imr_multiaddr.s_addr) &&
              parseDottedAddress(source, &request.imr_sourceaddr.s_addr) &&
              setsockopt(m_handle, IPPROTO_IP, option, &request, sizeof request) == 0;
    if (!ok)
        close();
    return ok;
}

bool Socket::joinSourceGroup(const char* interface_address, const char* group, const char* source)
{
    return changeSourceGroup(IP_ADD_SOURCE_MEMBERSHIP, interface_address, group, source);
}

bool Socket::leaveSourceGroup(const char* interface_address, const char* group, const char* source)
{
    return changeSourceGroup(IP_DROP_SOURCE_MEMBERSHIP, interface_address, group, source);
}

void Socket::bindTo(const sockaddr_in& local)
{
    if (m_open && bind(m_handle, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        close();
}

SocketServer::SocketServer(const Address& local)
{
    bindTo(local.sockaddr());
}

SocketServer::SocketServer(uint16_t port, const char* local_address)
{
    sockaddr_in local{};
    local.sin_family = AF_INET;
    // Any address is the default; a dotted text replaces it, and a text that does not parse closes
    // the socket without binding.
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    storePort(local, port);
    if (local_address && !parseDottedAddress(local_address, &local.sin_addr.s_addr)) {
        close();
        return;
    }
    bindTo(local);
}

}  // namespace UDP
}  // namespace INet
