#pragma once
// Standard streams over a TCP socket, with a limit on how much may be read.

#include <cstdint>
#include <istream>
#include <ostream>
#include <streambuf>

namespace INet {

namespace TCP {
class Socket;
}

// A stream buffer over a TCP socket that it does not own; the socket must
// outlive it. Reads are made in blocks of at most 4096 bytes; writes gather
// up to 4095 bytes (the last byte of the put area stays free for the
// character overflow is given) and go out on overflow or sync, never on
// destruction.
class StreamBuf : public std::streambuf {
public:
    static constexpr int32_t BUFFER_SIZE = 4096;

    explicit StreamBuf(TCP::Socket& socket);

    // From now on at most n more bytes are delivered, counting those already
    // waiting in the get area; a negative n removes the limit.
    void setReadLimit(int64_t n);
    // Bytes that may still be read from the socket: -1 for no limit.
    int64_t readLimit() const { return m_read_limit; }

protected:
    int_type underflow() override;
    int_type overflow(int_type c) override;
    int sync() override;

private:
    void resetPutArea();

    TCP::Socket& m_socket;
    char m_get[BUFFER_SIZE];
    char m_put[BUFFER_SIZE];
    int64_t m_read_limit = -1;
};

namespace detail {
// Builds the buffer before the stream base that points at it.
struct StreamBufHolder {
    explicit StreamBufHolder(TCP::Socket& socket) : m_buffer(socket) {}
    StreamBuf m_buffer;
};
}  // namespace detail

// Standard streams over a socket given at construction, each with its own
// buffer. They never close the socket, which must outlive them.
class IStream : private detail::StreamBufHolder, public std::istream {
public:
    explicit IStream(TCP::Socket& socket) : StreamBufHolder(socket), std::istream(&m_buffer) {}
    StreamBuf& buffer() { return m_buffer; }
};

class OStream : private detail::StreamBufHolder, public std::ostream {
public:
    explicit OStream(TCP::Socket& socket) : StreamBufHolder(socket), std::ostream(&m_buffer) {}
    StreamBuf& buffer() { return m_buffer; }
};

class IOStream : private detail::StreamBufHolder, public std::iostream {
public:
    explicit IOStream(TCP::Socket& socket) : StreamBufHolder(socket), std::iostream(&m_buffer) {}
    StreamBuf& buffer() { return m_buffer; }
};

}  // namespace INet
