#pragma once
// The small HTTP/1.1 client: one TCP connection, POST and GET heads, and a
// reply reader that limits the body to its Content-Length.

#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "profiles/net/Socket.h"
#include "profiles/net/StreamBuf.h"

class CookieJar;

// Orders header names without regard to letter case.
struct HeaderNameLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

// One connection to one server; requests and replies alternate on it. After
// readResponse the body is read from in() up to Content-Length bytes; the
// next request lifts that limit again. Used by one thread; the socket is
// owned and closed with the connection.
//
// Replies are outside input: the status line must be one as HTTP/1.1 writes
// it ("HTTP/" digit "." digit, a space, three digits, then a space or the
// line's end), it and every header line are at most MAX_LINE_LENGTH
// characters, the whole head at most MAX_HEAD_BYTES, and Content-Length must
// be a decimal number of at most MAX_BODY_BYTES, given once. A body in a
// transfer coding (chunked) is not read. A reply that breaks one of these
// has no usable head (headRead() false) and an empty body.
class HttpConnection {
public:
    static constexpr int32_t MAX_LINE_LENGTH = 8191;
    static constexpr int32_t MAX_HEAD_BYTES = 64 * 1024;
    static constexpr int64_t MAX_BODY_BYTES = 256 * 1024;

    // Connects a blocking socket to address within timeouts; jar, when given,
    // is not owned and must outlive the connection. A failed connection
    // leaves the socket closed and every request fails.
    explicit HttpConnection(const INet::Address& address, CookieJar* jar = nullptr,
                            const INet::Timeouts& timeouts = INet::Timeouts());
    // Speaks over a socket that is already connected.
    explicit HttpConnection(std::unique_ptr<INet::TCP::Socket> socket, CookieJar* jar = nullptr);
    ~HttpConnection();

    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    // Writes a POST head; the caller then writes exactly length body bytes to
    // out() and calls readResponse. False, writing nothing, when the socket
    // is not open, length is negative or host, path or type holds a line
    // break; false when the output failed. The head waits in the output
    // buffer until readResponse flushes it.
    bool post(const std::string& host, const std::string& path, int64_t length, const std::string& type);
    // Writes a GET head as post does, then readResponse's result.
    bool get(const std::string& host, const std::string& path);
    // Sends what waits in the output, reads the status line and the header
    // lines, and limits in() to the body. True when the status is 200.
    bool readResponse();
    // One "name: value" line per extra header.
    void writeExtraHeaders(std::ostream& out) const;
    // Closes the socket; requests fail afterwards.
    void close();
    // Ends the connection's waits at once (TCP::Socket::interrupt): the one
    // call another thread may make while the connection is alive.
    void interrupt();

    bool isOpen() const;
    // The last reply's head was read whole, up to its empty line, and within
    // the limits; its body can be read from in().
    bool headRead() const { return m_head_read; }
    // Of the last reply whose status line could be read; 400 until one was.
    int32_t status() const { return m_status; }
    // The last reply's status line was read: status() is its own.
    bool statusRead() const { return m_status_read; }
    // Why the last reply was refused before its body (a head breaking the
    // limits above, one cut short); empty when its head was read, and when
    // nothing arrived at all.
    const std::string& refusal() const { return m_refusal; }
    // The last Content-Length received: 0 until one was, and kept for a
    // reply without one.
    int64_t contentLength() const { return m_content_length; }
    // The last reply's head gave its Content-Length: only then does its
    // body end where the reply says (without one it runs to the close).
    bool lengthGiven() const { return m_headers.count("Content-Length") != 0; }
    const std::string& contentType() const { return m_content_type; }
    // False once a reply carried "Connection: close".
    bool keepAlive() const { return m_keep_alive; }
    // The header lines of the last reply; a repeated name keeps its last value.
    const std::map<std::string, std::string, HeaderNameLess>& headers() const { return m_headers; }
    // Headers written into every request head.
    std::map<std::string, std::string>& extraHeaders() { return m_extra_headers; }

    std::ostream& out() { return m_out; }
    std::istream& in() { return m_in; }

private:
    enum class LineRead { Line, End, TooLong };

    void setUpStreams();
    bool writeHead(const char* method, const std::string& host, const std::string& path,
                   const std::string* type, int64_t length);
    LineRead readLine(std::string& line, int32_t& head_bytes);
    // Ends the reply as one without a body, for the reason why (none when
    // nothing arrived).
    bool refuseReply(std::string why);
    // False, with the reason in why, for a line that refuses the reply.
    bool readHeaderLine(const std::string& line, std::string& why);

    std::map<std::string, std::string, HeaderNameLess> m_headers;
    std::map<std::string, std::string> m_extra_headers;
    bool m_keep_alive = true;
    int32_t m_status = 400;
    int64_t m_content_length = 0;
    std::string m_content_type;
    std::unique_ptr<INet::TCP::Socket> m_socket;
    INet::StreamBuf m_buffer;
    std::ostream m_out;
    std::istream m_in;
    CookieJar* m_jar;
    // The host of the last request: cookies of its reply must belong to it.
    std::string m_request_host;
    bool m_head_read = false;
    bool m_status_read = false;
    std::string m_refusal;
};

// Cuts url into its scheme (before the first ':'), host, port (after a ':' in
// the authority; 80 without one) and path ("/" when none). False when the
// url has no ':'.
bool splitUrl(const std::string& url, std::string& scheme, std::string& host, int32_t& port, std::string& path);
