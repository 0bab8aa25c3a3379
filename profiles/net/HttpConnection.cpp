/*
 * Writes HTTP/1.1 request heads over a buffered TCP socket and reads reply heads, leaving the body
 * readable through m_in. writeHead builds the whole head in a string stream, with the jar's
 * cookies and the extra headers, and writes it only after every check passes. get reads the reply
 * at once; post writes only the head, and readResponse flushes m_out before it reads. readResponse
 * checks the status line and reads header lines within a line cap and a head cap. It records
 * Set-Cookie values against the host of the last request and sets the buffer's read limit: 0 after
 * a refused reply, the Content-Length after a full head.
 */
#include "profiles/net/HttpConnection.h"

#include <locale>
#include <sstream>

#include "profiles/net/CookieJar.h"

namespace {

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    // Equal only when both end together: "Content-Length" does not match "Content-Lengths".
    return i == a.size() && !b[i];
}

bool isTrimmed(char c)
{
    // CR is included so the '\r' that readLine leaves before '\n' is trimmed away.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string trimmed(const std::string& text, size_t from = 0, size_t to = std::string::npos)
{
    if (to > text.size())
        to = text.size();
    while (from < to && isTrimmed(text[from]))
        ++from;
    while (to > from && isTrimmed(text[to - 1]))
        --to;
    return text.substr(from, to - from);
}

bool holdsLineBreak(const std::string& text)
{
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

// A decimal number with an optional sign; reading stops at the first other
// character, and a text without digits gives 0.
int32_t readDecimal(const std::string& text)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Stops before overflow: after nine digits the value exceeds 99999999, so "1234567890"
        // reads as 123456789.
        if (value > 99999999)
            break;
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

// The code of a status line as HTTP/1.1 writes it: "HTTP/", a digit, '.', a
// digit, a space, three digits, then a space before the reason or the end of
// the line (a carriage return before its line feed aside); -1 for any other.
int32_t statusCode(const std::string& line)
{
    size_t end = line.size();
    if (end > 0 && line[end - 1] == '\r')
        --end;
    const auto digit = [&line](size_t i) { return line[i] >= '0' && line[i] <= '9'; };
    // The length test comes first, so the indexes 5 to 11 are read only in a line of at least 12
    // characters. "HTTP/1.1 200 OK\r" gives 200, and so does the bare "HTTP/1.1 200"; "HTTP/1.1
    // 2000" fails at index 12.
    if (end < 12 || line.compare(0, 5, "HTTP/") != 0 || !digit(5) || line[6] != '.' || !digit(7) ||
        line[8] != ' ' || !digit(9) || !digit(10) || !digit(11) || (end > 12 && line[12] != ' '))
        return -1;
    return (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
}

// Characters of a header's value that a reason quotes.
constexpr size_t QUOTED_VALUE = 24;

// Content-Length: decimal digits only, within the body cap; else false with
// the reason in why.
bool readContentLength(const std::string& text, int64_t* out, std::string& why)
{
    // Rejects signs, inner blanks and empty text; the value is already trimmed.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        why = "a Content-Length that is not a number (\"" + text.substr(0, QUOTED_VALUE) + "\")";
        return false;
    }
    int64_t value = 0;
    for (char c : text) {
        value = value * 10 + (c - '0');
        // Checked after each digit, so the loop ends as soon as the running value passes the cap,
        // however many digits follow.
        if (value > HttpConnection::MAX_BODY_BYTES) {
            // A longer text is cut to its first 24 characters; since more digits follow, the
            // number really is more than that prefix.
            why = "a body of " + (text.size() <= QUOTED_VALUE ? text : "more than " + text.substr(0, QUOTED_VALUE)) +
                  " bytes, over the cap of " + std::to_string(HttpConnection::MAX_BODY_BYTES);
            return false;
        }
    }
    *out = value;
    return true;
}

}  // namespace

bool HeaderNameLess::operator()(const std::string& a, const std::string& b) const
{
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        // Case-insensitive so that m_headers finds "content-length" under any casing; unsigned
        // bytes give the same order whether char is signed or not.
        char x = lower(a[i]), y = lower(b[i]);
        if (x != y)
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    return a.size() < b.size();
}

HttpConnection::HttpConnection(const INet::Address& address, CookieJar* jar, const INet::Timeouts& timeouts)
    : m_socket(std::make_unique<INet::TCP::Socket>(address, true, timeouts)),
      m_buffer(*m_socket),
      m_out(&m_buffer),
      m_in(&m_buffer),
      m_jar(jar)
{
    setUpStreams();
}

// A null socket is replaced by one made from -1, so m_socket is never null when m_buffer binds to
// it.
HttpConnection::HttpConnection(std::unique_ptr<INet::TCP::Socket> socket, CookieJar* jar)
    : m_socket(socket ? std::move(socket) : std::make_unique<INet::TCP::Socket>(-1)),
      m_buffer(*m_socket),
      m_out(&m_buffer),
      m_in(&m_buffer),
      m_jar(jar)
{
    setUpStreams();
}

HttpConnection::~HttpConnection() = default;

void HttpConnection::setUpStreams()
{
    // Numbers on the wire never follow the process locale.
    m_out.imbue(std::locale::classic());
    m_in.imbue(std::locale::classic());
}

bool HttpConnection::isOpen() const
{
    return m_socket->isOpen();
}

void HttpConnection::close()
{
    m_socket->close();
}

void HttpConnection::interrupt()
{
    m_socket->interrupt();
}

bool HttpConnection::writeHead(const char* method, const std::string& host, const std::string& path,
                               const std::string* type, int64_t length)
{
    // A negative length is refused before anything is written.
    if (!m_socket->isOpen() || length < 0)
        return false;
    // A CR, LF or NUL in the host, path or type would split the head into extra lines.
    if (holdsLineBreak(host) || holdsLineBreak(path) || (type && holdsLineBreak(*type)))
        return false;
    std::ostringstream head;
    head.imbue(std::locale::classic());
    head << method << ' ' << path << " HTTP/1.1\r\n";
    if (m_keep_alive)
        head << "Connection: Keep-Alive\r\n";
    head << "Host: " << host << "\r\n";
    if (type) {
        head << "Content-Type: " << *type << "\r\n";
        head << "Content-Length: " << length << "\r\n";
    }
    if (m_jar)
        m_jar->writeCookieHeaders(host, path, head);
    // Extra headers are checked while the head is still only in the string stream, so a bad one
    // leaves nothing written to the socket.
    for (const auto& extra : m_extra_headers) {
        if (holdsLineBreak(extra.first) || holdsLineBreak(extra.second))
            return false;
    }
    writeExtraHeaders(head);
    head << "\r\n";
    // Replaces the limit set by a previous reply, and clear() drops the eof or fail flags left
    // from reading it.
    m_buffer.setReadLimit(-1);
    m_in.clear();
    // Kept so that the Set-Cookie lines of the reply are checked against the host this request
    // named.
    m_request_host = host;
    const std::string text = head.str();
    m_out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return !m_out.fail();
}

bool HttpConnection::post(const std::string& host, const std::string& path, int64_t length,
                          const std::string& type)
{
    return writeHead("POST", host, path, &type, length);
}

bool HttpConnection::get(const std::string& host, const std::string& path)
{
    // GET has no body, so the reply is read at once.
    return writeHead("GET", host, path, nullptr, 0) && readResponse();
}

void HttpConnection::writeExtraHeaders(std::ostream& out) const
{
    for (const auto& extra : m_extra_headers)
        out << extra.first << ": " << extra.second << "\r\n";
}

HttpConnection::LineRead HttpConnection::readLine(std::string& line, int32_t& head_bytes)
{
    line.clear();
    for (;;) {
        const auto c = m_buffer.sbumpc();
        if (std::streambuf::traits_type::eq_int_type(c, std::streambuf::traits_type::eof()))
            return line.empty() ? LineRead::End : LineRead::Line;
        // Every byte counts toward the head cap, the line feed included. It is checked before the
        // line cap, so readResponse can tell the two apart by head_bytes.
        if (++head_bytes > MAX_HEAD_BYTES)
            return LineRead::TooLong;
        const char ch = std::streambuf::traits_type::to_char_type(c);
        if (ch == '\n')
            return LineRead::Line;
        // The '\n' is never stored; a '\r' is, and trimmed later.
        if (static_cast<int32_t>(line.size()) >= MAX_LINE_LENGTH)
            return LineRead::TooLong;
        line.push_back(ch);
    }
}

bool HttpConnection::refuseReply(std::string why)
{
    m_refusal = std::move(why);
    // A read limit of 0 leaves no body to read through m_in after a refused reply.
    m_buffer.setReadLimit(0);
    return false;
}

bool HttpConnection::readHeaderLine(const std::string& line, std::string& why)
{
    const size_t colon = line.find(':');
    // A line without ':' is skipped, not refused.
    if (colon == std::string::npos)
        return true;
    std::string name = trimmed(line, 0, colon);
    std::string value = trimmed(line, colon + 1);
    if (sameName(name, "Content-Length")) {
        // A second length leaves it open where the body ends.
        if (m_headers.count(name) != 0) {
            why = "a second Content-Length";
            return false;
        }
        if (!readContentLength(value, &m_content_length, why))
            return false;
    } else if (sameName(name, "Transfer-Encoding")) {
        // Only Content-Length bodies are read; a chunked one would be taken
        // for the body itself, chunk sizes and all.
        why = "a body in a transfer coding";
        return false;
    } else if (sameName(name, "Content-Type")) {
        m_content_type = value;
    } else if (sameName(name, "Connection")) {
        // Only the whole value "close", in any case, clears keep-alive; "close, foo" leaves it
        // set.
        if (sameName(value, "close"))
            m_keep_alive = false;
    } else if (sameName(name, "Set-Cookie")) {
        if (m_jar)
            m_jar->setCookie(value, m_request_host);
    }
    // A repeated header keeps only its last value.
    m_headers[std::move(name)] = std::move(value);
    return true;
}

bool HttpConnection::readResponse()
{
    m_head_read = false;
    m_status_read = false;
    m_refusal.clear();
    // Flushing first sends whatever the caller wrote after post; a failed flush refuses with an
    // empty reason.
    if (m_out.flush().fail())
        return refuseReply(std::string());
    m_headers.clear();
    int32_t head_bytes = 0;
    std::string line;
    const LineRead first = readLine(line, head_bytes);
    // No bytes at all gives an empty reason, which tells a connection that said nothing apart from
    // a malformed reply.
    if (first == LineRead::End)
        return refuseReply(std::string());
    // A first line over either cap counts as having no status line.
    const int32_t status = first == LineRead::Line ? statusCode(line) : -1;
    if (status < 0)
        return refuseReply("no status line as HTTP/1.1 writes one");
    m_status = status;
    m_status_read = true;
    for (;;) {
        const LineRead read = readLine(line, head_bytes);
        if (read == LineRead::TooLong)
            return refuseReply(head_bytes > MAX_HEAD_BYTES
                                   ? "a head over " + std::to_string(MAX_HEAD_BYTES) + " bytes"
                                   : "a head line over " + std::to_string(MAX_LINE_LENGTH) + " characters");
        // Data that ends inside the head (a peer that closed or timed out)
        // leaves a reply cut short: its status stands, it has no body.
        if (read == LineRead::End) {
            refuseReply("the head was cut short");
            // A 200 with a cut head still reports success, but with the read limit at 0 it has no
            // body.
            return m_status == 200;
        }
        // A blank line, or one holding only "\r", ends the head.
        if (trimmed(line).empty())
            break;
        std::string why;
        if (!readHeaderLine(line, why))
            return refuseReply(std::move(why));
    }
    m_buffer.setReadLimit(m_content_length);
    m_head_read = true;
    return m_status == 200;
}

bool splitUrl(const std::string& url, std::string& scheme, std::string& host, int32_t& port, std::string& path)
{
    const size_t colon = url.find(':');
    if (colon == std::string::npos)
        return false;
    scheme = url.substr(0, colon);
    size_t start = colon + 1;
    while (start < url.size() && url[start] == '/')
        ++start;
    size_t slash = url.find('/', start);
    if (slash == std::string::npos)
        slash = url.size();
    const std::string authority = url.substr(start, slash - start);
    const size_t port_colon = authority.find(':');
    if (port_colon == std::string::npos) {
        host = authority;
        port = 80;
    } else {
        host = authority.substr(0, port_colon);
        // readDecimal stops at the first non-digit, so ":80x" gives 80 and a bare ":" gives 0.
        port = readDecimal(authority.substr(port_colon + 1));
    }
    path = slash < url.size() ? url.substr(slash) : std::string("/");
    return true;
}
