/*
 * Checks HttpConnection's request heads and reply parsing, CookieJar's parsing, storage and domain
 * matching, splitUrl, and a connection that could not be opened. The fixture puts the client on
 * one end of a Unix socket pair and lets the test act as the server on the other end. reply()
 * writes a canned reply from a thread and then shuts the server's write side, so the client sees
 * the end of the data. received() drains whatever the client has written without blocking.
 * connect() and the destructor drop the client before joining the writer, so a writer stuck on an
 * unread reply can finish.
 */
#include "profiles/net/HttpConnection.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "profiles/net/CookieJar.h"
#include "support/HttpCannedReplies.h"
#include "support/LoopbackHttpServer.h"

namespace {

namespace TCP = INet::TCP;

// A connection over one end of a socket pair; the test plays the server on
// the other end.
class HttpConnectionTest : public ::testing::Test {
protected:
    HttpConnectionTest() { connect(nullptr); }
    // A std::thread that is still joinable calls std::terminate when destroyed, so the writer must
    // be joined before the fixture goes.
    ~HttpConnectionTest() override
    {
        connection.reset();
        finishReply();
    }

    void connect(CookieJar* jar)
    {
        // The client goes first, so that a reply it left unread ends at once.
        connection.reset();
        finishReply();
        // The client takes the first handle and the server the second; both ends use the same
        // Timeouts.
        int handles[2];
        ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, handles));
        INet::Timeouts quick{0, 2000, 5000};
        connection = std::make_unique<HttpConnection>(std::make_unique<TCP::Socket>(handles[0], quick), jar);
        server = std::make_unique<TCP::Socket>(handles[1], quick);
    }

    // Sends reply from another thread, as a server would, and then ends the
    // server's side; replies may be larger than the pair holds, and the
    // client may leave part of them unread.
    void reply(const std::string& bytes)
    {
        finishReply();
        // The bytes are captured by value, so the caller's string may go before the write ends.
        writer = std::thread([this, bytes] {
            server->write(bytes.data(), static_cast<int32_t>(bytes.size()));
            // Shutting only the write side gives the client end of file after the reply, which
            // ends a body without a length and shows a head cut short, while the server can still
            // read the request.
            shutdown(server->handle(), SHUT_WR);
        });
    }

    // Safe to call repeatedly: it does nothing once the writer has been joined.
    void finishReply()
    {
        if (writer.joinable())
            writer.join();
    }

    // What the client sent so far.
    std::string received()
    {
        // Joining first keeps the writer thread off the server socket while this reads it.
        finishReply();
        // While the socket does not block, read() stops returning data once nothing is waiting,
        // which ends the loop; blocking is restored for later replies.
        server->setBlocking(false);
        std::string text;
        char block[4096];
        for (int32_t n; (n = server->read(block, sizeof block)) > 0;)
            text.append(block, static_cast<size_t>(n));
        server->setBlocking(true);
        return text;
    }

    std::string body()
    {
        std::ostringstream text;
        // Reads the rest of the reply stream; any bytes beyond the body are left unread.
        text << connection->in().rdbuf();
        return text.str();
    }

    std::unique_ptr<HttpConnection> connection;
    std::unique_ptr<TCP::Socket> server;
    std::thread writer;
};

TEST_F(HttpConnectionTest, PostWritesTheHeadAndTheCallerTheBody)
{
    // The declared length 5 matches the five bytes the test writes itself.
    ASSERT_TRUE(connection->post("example.org", "/put", 5, "text/x-velocity"));
    // The head waits in the buffer until the reply is read.
    EXPECT_EQ("", received());
    connection->out() << "hello";
    reply("HTTP/1.1 200 OK\r\n\r\n");
    // Only after this has the client written anything; the head and the body reach the server
    // together.
    EXPECT_TRUE(connection->readResponse());
    EXPECT_EQ("POST /put HTTP/1.1\r\n"
              "Connection: Keep-Alive\r\n"
              "Host: example.org\r\n"
              "Content-Type: text/x-velocity\r\n"
              "Content-Length: 5\r\n"
              "\r\n"
              "hello",
              received());
}

TEST_F(HttpConnectionTest, GetWritesItsHeadWithExtraHeadersAndReadsTheReply)
{
    connection->extraHeaders()["X-Client"] = "vorla";
    // The canned reply answers 404 with a short body; get() returns false for it yet still reads
    // the head and the body.
    reply(cannedHttpReply("not_found"));
    EXPECT_FALSE(connection->get("example.org", "/a?b"));
    EXPECT_EQ("GET /a?b HTTP/1.1\r\n"
              "Connection: Keep-Alive\r\n"
              "Host: example.org\r\n"
              "X-Client: vorla\r\n"
              "\r\n",
              received());
    EXPECT_EQ(404, connection->status());
    EXPECT_TRUE(connection->headRead());
    EXPECT_EQ("id = 7\n\n\n", body());
}

TEST_F(HttpConnectionTest, HeadsThatCouldCarryInjectedLinesAreRefused)
{
    struct {
        const char* host;
        const char* path;
        const char* type;
        int64_t length;
    } rows[] = {
        {"example.org\r\nX-Evil: 1", "/put", "t", 1},
        {"example.org\n", "/put", "t", 1},
        {"example.org", "/put HTTP/1.1\r\nX: y", "t", 1},
        {"example.org", "/put", "text\r", 1},
        {"example.org", "/put", "t", -1},
    };
    for (const auto& row : rows) {
        // Each row carries a CR, an LF or a negative length; post() refuses all of them.
        EXPECT_FALSE(connection->post(row.host, row.path, row.length, row.type)) << row.host << row.path;
    }
    connection->extraHeaders()["X-A"] = "1\r\nX-B: 2";
    EXPECT_FALSE(connection->get("example.org", "/"));
    // Flushing shows that nothing of the refused heads was buffered for later.
    connection->out().flush();
    EXPECT_EQ("", received());
}

TEST_F(HttpConnectionTest, StatusLines)
{
    // A status line is read as HTTP/1.1 writes it: "HTTP/", a digit, '.', a
    // digit, a space, three digits, then a space or the end of the line. Any
    // other line leaves the status as it was (400 on a new connection) and
    // the reply without a head or body.
    struct {
        std::string reply;
        bool result;
        int32_t status;
        bool head_read;
    } rows[] = {
        {"HTTP/1.1 200 OK\r\n\r\n", true, 200, true},
        {"HTTP/1.1 200\r\n\r\n", true, 200, true},
        {"HTTP/1.1 200 \r\n\r\n", true, 200, true},
        {"HTTP/1.1 200  OK \n\n", true, 200, true},
        {"HTTP/1.0 404 Not Found\r\n\r\n", false, 404, true},
        {"HTTP/1.1 200x\r\n\r\n", false, 400, false},
        {"XYZ 0200\r\n\r\n", false, 400, false},
        {"HTTP/1.1 0200\r\n\r\n", false, 400, false},
        {"HTTP/1.1 20\r\n\r\n", false, 400, false},
        {"HTTP/1.1 -200\r\n\r\n", false, 400, false},
        {"HTTP/1.1 abc\r\n\r\n", false, 400, false},
        {"HTTP/1.1  201  Created\r\n\r\n", false, 400, false},
        {"HTTP/1.1\t500\r\n\r\n", false, 400, false},
        {"HTTP/1.1 200\tOK\r\n\r\n", false, 400, false},
        {" HTTP/1.1 200 OK\r\n\r\n", false, 400, false},
        {"\r\nHTTP/1.1 200 OK\r\n\r\n", false, 400, false},
        {"http/1.1 200 OK\r\n\r\n", false, 400, false},
        {"HTTP/11 200 OK\r\n\r\n", false, 400, false},
        {"HTTP/1.x 200 OK\r\n\r\n", false, 400, false},
        {"HTTP/1.1 200\r\r\n\r\n", false, 400, false},
        // A head cut short keeps its status but has no body.
        {"HTTP/1.1 200 OK", true, 200, false},
        {"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n", true, 200, false},
        // No line or a line beyond the limit: the status stays.
        {"HTTP/1.1\r\n\r\n", false, 400, false},
        {"", false, 400, false},
        {"HTTP/1.1 200 " + std::string(8191 - 13, 'k') + "\n\n", true, 200, true},
        {"HTTP/1.1 200 " + std::string(8192 - 13, 'k') + "\n\n", false, 400, false},
    };
    // Status 404 reads its head but makes the result false. For the limit rows, "HTTP/1.1 200 " is
    // 13 bytes, so the first line is 8191 bytes before its newline and is read, while the second
    // is 8192 bytes and is not.
    for (const auto& row : rows) {
        connect(nullptr);
        // Appending "body" means bytes always follow the head, so an empty body() shows that
        // nothing is read without a Content-Length.
        reply(row.reply + "body");
        EXPECT_EQ(row.result, connection->readResponse()) << row.reply.substr(0, 40);
        EXPECT_EQ(row.status, connection->status()) << row.reply.substr(0, 40);
        EXPECT_EQ(row.head_read, connection->headRead()) << row.reply.substr(0, 40);
        // No Content-Length: an empty body.
        EXPECT_EQ("", body());
    }
}

TEST_F(HttpConnectionTest, HeaderLines)
{
    reply("HTTP/1.1 200 OK\r\n"
          "content-length: 12\r\n"
          "Connection: ClOsE\r\n"
          "X-Twice: first\r\n"
          "x-twice: second\r\n"
          "Content-Type:  text/x-velocity \r\n"
          "a line without a colon\r\n"
          "X-Empty:\r\n"
          "  \r\n"
          "id = 123456\nnot body");
    // Names and the value of Connection are matched without regard to case, and a repeated name
    // keeps its last value. Values are trimmed, a line without a colon is skipped, and the
    // spaces-only line ends the head.
    EXPECT_TRUE(connection->readResponse());
    EXPECT_EQ(12, connection->contentLength());
    EXPECT_FALSE(connection->keepAlive());
    EXPECT_EQ("text/x-velocity", connection->contentType());
    const auto& headers = connection->headers();
    // content-length, connection, x-twice, content-type and x-empty; the line without a colon adds
    // nothing.
    EXPECT_EQ(5u, headers.size());
    EXPECT_EQ("second", headers.at("X-TWICE"));
    EXPECT_EQ("", headers.at("x-empty"));
    // The body is exactly the 12 bytes the length names; "not body" stays unread.
    EXPECT_EQ("id = 123456\n", body());

    // Once the server said close, heads no longer ask to keep the connection.
    ASSERT_TRUE(connection->post("h", "/p", 0, "t"));
    connection->out().flush();
    // Compared with the first test's head, the Connection line is gone.
    EXPECT_EQ("POST /p HTTP/1.1\r\nHost: h\r\nContent-Type: t\r\nContent-Length: 0\r\n\r\n", received());
}

TEST_F(HttpConnectionTest, ContentLengthMustBeADecimalWithinTheCap)
{
    const std::string cap = std::to_string(HttpConnection::MAX_BODY_BYTES);
    struct {
        std::string value;
        bool head_read;
    } rows[] = {
        {"0", true},
        {"17", true},
        {" 17 ", true},
        {"007", true},
        {cap, true},
        {std::to_string(HttpConnection::MAX_BODY_BYTES + 1), false},
        {"-1", false},
        {"+5", false},
        {"12abc", false},
        {"1 2", false},
        {"0x10", false},
        {"", false},
        {"99999999999999999999999", false},
    };
    // Spaces around the digits and leading zeros are accepted; a sign, hex, an empty value, any
    // stray character, a value past the cap and an overflowing value all refuse the head.
    for (const auto& row : rows) {
        connect(nullptr);
        reply("HTTP/1.1 200 OK\r\nContent-Length: " + row.value + "\r\n\r\n" + std::string(300000, 'b'));
        EXPECT_EQ(row.head_read, connection->readResponse()) << row.value;
        EXPECT_EQ(row.head_read, connection->headRead()) << row.value;
        // A refused head leaves no body, whatever bytes follow.
        size_t expected = row.head_read ? static_cast<size_t>(connection->contentLength()) : 0;
        EXPECT_EQ(expected, body().size()) << row.value;
    }
}

TEST_F(HttpConnectionTest, ABodyWithoutOneSureLengthIsNotRead)
{
    // Two lengths, equal or not, leave it open which one the peer meant; a
    // transfer coding frames the body by other means than its length.
    const char* heads[] = {
        "Content-Length: 5\r\nContent-Length: 12\r\n",
        "Content-Length: 12\r\ncontent-length: 12\r\n",
        "Transfer-Encoding: chunked\r\n",
        "Content-Length: 12\r\nTransfer-Encoding: chunked\r\n",
        "transfer-encoding: identity\r\nContent-Length: 12\r\n",
    };
    for (const char* head : heads) {
        connect(nullptr);
        // The body is framed as chunked: "c" is 12 in hex, followed by the 12 bytes "id =
        // 123456\n" and a last chunk of size 0.
        reply(std::string("HTTP/1.1 200 OK\r\n") + head + "\r\nc\r\nid = 123456\n\r\n0\r\n\r\n");
        EXPECT_FALSE(connection->readResponse()) << head;
        EXPECT_FALSE(connection->headRead()) << head;
        EXPECT_EQ("", body()) << head;
    }
}

TEST_F(HttpConnectionTest, TheHeadIsBoundedInLinesAndInTotal)
{
    // "X-Pad: " is 7 bytes, so the line is exactly MAX_LINE_LENGTH bytes before its newline.
    std::string longest = "X-Pad: " + std::string(HttpConnection::MAX_LINE_LENGTH - 7, 'p');
    reply("HTTP/1.1 200 OK\r\n" + longest + "\n" + contentLength(2) + "\r\n\r\nok");
    EXPECT_TRUE(connection->readResponse());
    EXPECT_EQ("ok", body());

    // One more byte: the rest of the line would otherwise be read as body.
    connect(nullptr);
    reply("HTTP/1.1 200 OK\r\n" + longest + "p\n" + contentLength(2) + "\r\n\r\nok");
    EXPECT_FALSE(connection->readResponse());
    EXPECT_FALSE(connection->headRead());
    EXPECT_EQ("", body());

    // Many short lines add up.
    connect(nullptr);
    std::string head = "HTTP/1.1 200 OK\r\n";
    // Each line is about 107 bytes, far below the line limit; the loop stops once the head has
    // passed MAX_HEAD_BYTES.
    for (int i = 0; head.size() <= static_cast<size_t>(HttpConnection::MAX_HEAD_BYTES); ++i)
        head += "X-" + std::to_string(i) + ": " + std::string(100, 'v') + "\r\n";
    reply(head + contentLength(2) + "\r\n\r\nok");
    EXPECT_FALSE(connection->readResponse());
    EXPECT_FALSE(connection->headRead());
    EXPECT_EQ("", body());
}

TEST_F(HttpConnectionTest, ABodyCutShortEndsWhereTheDataEnds)
{
    reply(httpReply({"HTTP/1.1 200 OK", contentLength(100)}, "id = 1\n"));
    // Content-Length 100 but only 7 bytes arrive before end of file; the read still succeeds and
    // the body is what came.
    EXPECT_TRUE(connection->readResponse());
    EXPECT_EQ("id = 1\n", body());
}

TEST_F(HttpConnectionTest, RepliesSetCookiesOnlyForTheRequestedHost)
{
    CookieJar jar;
    connect(&jar);
    ASSERT_TRUE(connection->post("www.example.net", "/put", 0, "t"));
    reply(cannedHttpReply("cookies"));
    EXPECT_TRUE(connection->readResponse());
    // The second cookie's bare flag hides its domain.
    ASSERT_EQ(1u, jar.cookies().size());
    EXPECT_EQ("s", jar.cookies()[0].name);

    // badexample.net names example.net as its domain, which it does not share on a label boundary,
    // so the jar keeps its one cookie; the stored "s" cookie does not match this host either, so
    // the head carries no Cookie line.
    connect(&jar);
    ASSERT_TRUE(connection->post("badexample.net", "/put", 0, "t"));
    reply(httpReply({"HTTP/1.1 200 OK", "Set-Cookie: u=9; Domain=example.net"}, ""));
    EXPECT_TRUE(connection->readResponse());
    EXPECT_EQ(1u, jar.cookies().size());
    EXPECT_EQ(std::string::npos, received().find("Cookie"));

    connect(&jar);
    ASSERT_TRUE(connection->post("example.net", "/put", 0, "t"));
    connection->out().flush();
    // The cookie line for the matching host comes last in the head, right before the blank line.
    EXPECT_NE(std::string::npos, received().find("\r\nCookie: s=1\r\n\r\n"));
}

TEST(CookieJarTest, SetCookieValues)
{
    struct {
        const char* text;
        bool kept;
        const char* name;
        const char* value;
        const char* domain;
        const char* path;
        const char* expires;
    } rows[] = {
        {"a=1; Path=/x; Domain=example.net", true, "a", "1", "example.net", "/x", ""},
        {"a=1; domain=example.net; path=/x", true, "a", "1", "example.net", "/x", ""},
        {" a = 1 ; DOMAIN = .example.net; expires=Wed, 09 Jun 2021 10:18:14 GMT", true, "a", "1 ",
         ".example.net", "", "Wed, 09 Jun 2021 10:18:14 GMT"},
        {"a=1; Other=z; Domain=example.net", true, "a", "1", "example.net", "", ""},
        // A bare flag ends the reading: the domain behind it is never seen.
        {"a=1; HttpOnly; Domain=example.net", false, "", "", "", "", ""},
        {"a=1; Path=/", false, "", "", "", "", ""},
        {"a=; Domain=example.net", false, "", "", "", "", ""},
        {"=1; Domain=example.net", false, "", "", "", "", ""},
        {"a 1; Domain=example.net", false, "", "", "", "", ""},
        {"a@b=1; Domain=example.net", false, "", "", "", "", ""},
        // Set by example.net for a domain that is not its own.
        {"a=1; Domain=other.net", false, "", "", "", "", ""},
        {"a=1\rX-Evil: 1; Domain=example.net", false, "", "", "", "", ""},
    };
    // Attribute names are matched without regard to case and spaces around them are trimmed. A
    // value keeps a trailing space, as in "1 ", and unknown attributes are skipped. A cookie needs
    // a Domain that matches the setting host; an empty name or value, a missing '=', '@' in a
    // name, or a CR refuses it.
    for (const auto& row : rows) {
        CookieJar jar;
        EXPECT_EQ(row.kept, jar.setCookie(row.text, "example.net")) << row.text;
        ASSERT_EQ(row.kept ? 1u : 0u, jar.cookies().size()) << row.text;
        if (!row.kept)
            continue;
        const Cookie& c = jar.cookies()[0];
        EXPECT_EQ(row.name, c.name) << row.text;
        EXPECT_EQ(row.value, c.value) << row.text;
        EXPECT_EQ(row.domain, c.domain) << row.text;
        EXPECT_EQ(row.path, c.path) << row.text;
        EXPECT_EQ(row.expires, c.expires) << row.text;
    }
}

TEST(CookieJarTest, ASameNamedCookieReplacesInPlaceOnlyWithTheSamePathAndDomain)
{
    CookieJar jar;
    jar.setCookie("a=1; Domain=example.net; Path=/", "example.net");
    jar.setCookie("b=2; Domain=example.net; Path=/", "example.net");
    jar.setCookie("a=3; Domain=example.net; Path=/; expires=later", "example.net");
    jar.setCookie("a=4; Domain=example.net; Path=/other", "example.net");
    // a=3 replaced a=1 at index 0 and took its expires; a=4 differs in path, so it was added at
    // the end.
    ASSERT_EQ(3u, jar.cookies().size());
    EXPECT_EQ("3", jar.cookies()[0].value);
    EXPECT_EQ("later", jar.cookies()[0].expires);
    EXPECT_EQ("b", jar.cookies()[1].name);
    EXPECT_EQ("/other", jar.cookies()[2].path);

    std::ostringstream out;
    // "/other/page" matches both "/" and "/other"; "/put" matches only "/", and an empty path
    // matches none.
    jar.writeCookieHeaders("example.net", "/other/page", out);
    EXPECT_EQ("Cookie: a=3\r\nCookie: b=2\r\nCookie: a=4\r\n", out.str());
    out.str("");
    jar.writeCookieHeaders("example.net", "/put", out);
    EXPECT_EQ("Cookie: a=3\r\nCookie: b=2\r\n", out.str());
    out.str("");
    jar.writeCookieHeaders("example.net", "", out);
    EXPECT_EQ("", out.str());
}

TEST(CookieJarTest, DomainsMatchOnALabelBoundary)
{
    struct {
        const char* host;
        const char* domain;
        bool match;
    } rows[] = {
        {"example.net", "example.net", true},
        {"www.example.net", "example.net", true},
        {"a.b.example.net", "example.net", true},
        {"www.example.net", ".example.net", true},
        {"example.net", ".example.net", true},
        {"badexample.net", "example.net", false},
        {"badexample.net", ".example.net", false},
        {"example.net.evil.org", "example.net", false},
        {"net", "example.net", false},
        {"example.net", "", false},
        {"example.net", ".", false},
        {"EXAMPLE.NET", "example.net", false},
    };
    // A leading dot on the domain is ignored. The host must equal the domain or end in it just
    // after a dot, and the match is case-sensitive; an empty domain and "." never match.
    for (const auto& row : rows)
        EXPECT_EQ(row.match, CookieJar::domainMatches(row.host, row.domain)) << row.host << " " << row.domain;
}

TEST(SplitUrlTest, SchemeHostPortAndPath)
{
    struct {
        const char* url;
        bool ok;
        const char* scheme;
        const char* host;
        int32_t port;
        const char* path;
    } rows[] = {
        {"http://example.org:8080/a/b", true, "http", "example.org", 8080, "/a/b"},
        {"http://example.org", true, "http", "example.org", 80, "/"},
        {"http://example.org/", true, "http", "example.org", 80, "/"},
        {"https:example.org/x", true, "https", "example.org", 80, "/x"},
        {"example.org/no-scheme", false, "", "", 0, ""},
    };
    // The port defaults to 80 even for https, and the path defaults to "/". "//" after the scheme
    // is optional, and a URL with no scheme fails, leaving the outputs as passed in.
    for (const auto& row : rows) {
        std::string scheme, host, path;
        int32_t port = 0;
        EXPECT_EQ(row.ok, splitUrl(row.url, scheme, host, port, path)) << row.url;
        EXPECT_EQ(row.scheme, scheme) << row.url;
        EXPECT_EQ(row.host, host) << row.url;
        EXPECT_EQ(row.port, port) << row.url;
        EXPECT_EQ(row.path, path) << row.url;
    }
}

TEST(HttpConnectionRefusedTest, AFailedConnectionWritesNothing)
{
    const uint16_t port = refusingLoopbackPort();
    // The loopback port refuses connections, so the connection is built but never opens.
    HttpConnection connection(INet::Address("127.0.0.1", port));
    EXPECT_FALSE(connection.isOpen());
    EXPECT_FALSE(connection.post("127.0.0.1", "/put", 0, "t"));
    EXPECT_FALSE(connection.get("127.0.0.1", "/"));
    EXPECT_FALSE(connection.headRead());
    // 400 is the status a connection holds before any reply has been read.
    EXPECT_EQ(400, connection.status());
}

}  // namespace
