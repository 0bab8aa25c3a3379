/*
 * Connects std::streambuf to a TCP socket. The get area is refilled from read in blocks no larger
 * than what the read limit still allows, and the put area gathers bytes until overflow or sync
 * passes them to write. The limit counts only bytes still to come from the socket, so setReadLimit
 * splits a new limit between those already waiting and the rest.
 */
#include "profiles/net/StreamBuf.h"

#include "profiles/net/Socket.h"

namespace INet {

StreamBuf::StreamBuf(TCP::Socket& socket) : m_socket(socket)
{
    // An empty get area, so the first read calls underflow.
    setg(m_get, m_get, m_get);
    resetPutArea();
}

void StreamBuf::resetPutArea()
{
    // The end sits one byte short of the array, so overflow can always store its character.
    setp(m_put, m_put + BUFFER_SIZE - 1);
}

void StreamBuf::setReadLimit(int64_t n)
{
    if (n < 0) {
        m_read_limit = -1;
        return;
    }
    // Example: 100 bytes waiting and n 250 leave 150 to read from the socket; n 30 shortens the
    // get area to 30 and reads no more.
    const int64_t waiting = egptr() - gptr();
    if (n > waiting) {
        m_read_limit = n - waiting;
    } else {
        setg(eback(), gptr(), gptr() + n);
        m_read_limit = 0;
    }
}

StreamBuf::int_type StreamBuf::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    if (m_read_limit == 0)
        return traits_type::eof();
    int32_t want = BUFFER_SIZE;
    if (m_read_limit > 0 && m_read_limit < want)
        want = static_cast<int32_t>(m_read_limit);
    const int32_t got = m_socket.read(m_get, want);
    // A peer that closed and a failed read both end the stream.
    if (got <= 0)
        return traits_type::eof();
    if (m_read_limit > 0)
        m_read_limit -= got;
    setg(m_get, m_get, m_get + got);
    return traits_type::to_int_type(*gptr());
}

StreamBuf::int_type StreamBuf::overflow(int_type c)
{
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        // The put area always keeps its last byte free for this.
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    const int32_t waiting = static_cast<int32_t>(pptr() - pbase());
    if (waiting == 0)
        return traits_type::not_eof(c);
    const int32_t sent = m_socket.write(pbase(), waiting);
    resetPutArea();
    // The put area is emptied even after a short write, and eof makes the stream set badbit.
    if (sent != waiting)
        return traits_type::eof();
    return traits_type::not_eof(c);
}

int StreamBuf::sync()
{
    const int32_t waiting = static_cast<int32_t>(pptr() - pbase());
    if (waiting == 0)
        return 0;
    const int32_t sent = m_socket.write(pbase(), waiting);
    resetPutArea();
    return sent == waiting ? 0 : -1;
}

}  // namespace INet
