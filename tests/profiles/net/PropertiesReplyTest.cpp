/*
 * Exercises readPropertiesReply end to end. Each test starts a loopback server that plays a canned
 * or built reply, posts one short body through an HttpConnection with the exchange helper, and
 * then checks the parsed tree, the elapsed time, or the single warning line a dropped reply logs.
 * The helper times the whole round, from before the connection is built to after the reply is
 * read, so the timing checks cover connecting, sending and reading together. Log checks add a
 * recording sink only for the exchange and empty it before and after, so each case sees only its
 * own lines.
 */
#include "profiles/net/PropertiesReply.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Properties.h"
#include "foundation/RecordingLogSink.h"
#include "profiles/net/HttpConnection.h"
#include "support/HttpCannedReplies.h"
#include "support/LoopbackHttpServer.h"

namespace {

using Clock = std::chrono::steady_clock;

// Result of one exchange: the parsed tree, which is null when the reply was dropped, and the
// milliseconds the whole round took.
struct Exchange {
    std::unique_ptr<Properties> tree;
    int32_t millis;
};

// Posts a small body to the server the way the synchronisation does and reads
// the reply.
Exchange exchange(LoopbackHttpServer& server, const INet::Timeouts& timeouts = INet::Timeouts{1000, 2000, 5000})
{
    const auto start = Clock::now();
    HttpConnection connection(INet::Address("127.0.0.1", server.port()), nullptr, timeouts);
    // The length 7 given to post is the size of the body written next, "ok = 1\n", and it becomes
    // the Content-Length the first test expects. The reply is read even when post fails, which is
    // how the refused-connection test gets its null tree.
    if (connection.post("localhost", "/put", 7, "text/x-velocity"))
        connection.out() << "ok = 1\n";
    Exchange result;
    result.tree = readPropertiesReply(connection);
    result.millis = static_cast<int32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
    return result;
}

TEST(PropertiesReplyTest, TheRequestArrivesWholeAndTheReplyIsParsed)
{
    LoopbackHttpServer server(LoopbackHttpServer::replying(cannedHttpReply("ok")));
    Exchange result = exchange(server);
    ASSERT_TRUE(result.tree);
    EXPECT_EQ(4242, result.tree->getInt("id", 0));
    // findPath gets a colon-joined path, and only the presence of the node is checked.
    EXPECT_NE(nullptr, result.tree->findPath("levels:0000000300000001:bprops"));
    // Waits up to 2000 ms for one request to be served before reading the server's record of it.
    ASSERT_TRUE(server.waitServed(1, 2000));
    ASSERT_EQ(1u, server.requests().size());
    // The request must arrive byte for byte: these head lines in this order, then the 7-byte body
    // with nothing after it.
    EXPECT_EQ("POST /put HTTP/1.1\r\n"
              "Connection: Keep-Alive\r\n"
              "Host: localhost\r\n"
              "Content-Type: text/x-velocity\r\n"
              "Content-Length: 7\r\n"
              "\r\n"
              "ok = 1\n",
              server.requests()[0]);
}

TEST(PropertiesReplyTest, RepliesWellFormedOrHostile)
{
    // children: -1 for no tree at all.
    struct {
        const char* reply;
        int32_t children;
        int32_t id;
    } rows[] = {
        {"not_found", 1, 7},
        {"lower_case_close", 1, 123456},
        {"cookies", 0, 0},
        {"no_length", -1, 0},
        {"server_error", 3, 4242},
        {"many_levels", 2, 77},
        {"close_mid_body", -1, 0},
        {"cut_at_line_end", -1, 0},
        {"open_quote", -1, 0},
        {"stray_brace", -1, 0},
        {"nul_byte", -1, 0},
        {"chunked", -1, 0},
        {"chunked_with_length", -1, 0},
        {"two_lengths", -1, 0},
        {"negative_length", -1, 0},
        {"huge_length", -1, 0},
        {"over_cap_length", -1, 0},
        {"junk_length", -1, 0},
        {"reference_bomb", -1, 0},
        {"syntax_error", -1, 0},
        {"long_header_line", -1, 0},
        {"status_without_blank", -1, 0},
        {"status_200x", -1, 0},
        {"status_not_http", -1, 0},
        {"status_after_blank", -1, 0},
        {"garbage", -1, 0},
        {"empty", -1, 0},
    };
    // Waits far longer than any reply needs, so a reply that leaves the
    // reader waiting shows as a hang, while a slow parse on a loaded machine
    // does not.
    const INet::Timeouts patient{1000, 30000, 60000};
    for (const auto& row : rows) {
        LoopbackHttpServer server(LoopbackHttpServer::replying(cannedHttpReply(row.reply)));
        Exchange result = exchange(server, patient);
        // With a 30000 ms wait and a 60000 ms total, a reply that leaves the reader waiting for a
        // timeout takes at least 30000 ms, so the 15000 ms bound tells a hang apart from a merely
        // slow parse.
        EXPECT_LT(result.millis, 15000) << row.reply;
        if (row.children < 0) {
            EXPECT_FALSE(result.tree) << row.reply;
            continue;
        }
        ASSERT_TRUE(result.tree) << row.reply;
        EXPECT_EQ(row.children, result.tree->count()) << row.reply;
        EXPECT_EQ(row.id, result.tree->getInt("id", 0)) << row.reply;
    }
}

TEST(PropertiesReplyTest, ABodyThatIsNotPropertiesTextIsLoggedAndDropped)
{
    using Sink = RecordingLogSink<7>;
    // take empties the sink's record first, so lines from earlier tests cannot be counted. The
    // sink is removed before its record is read, so nothing logged later joins it.
    Sink::take();
    int32_t sink = globalLog().addSink(&Sink::record, LogLevel::Warning);
    LoopbackHttpServer server(LoopbackHttpServer::replying(cannedHttpReply("syntax_error")));
    EXPECT_FALSE(exchange(server).tree);
    globalLog().removeSink(sink);
    auto lines = Sink::take();
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].text.find("status 200")) << lines[0].text;
    // The one warning must name the reply's status and also carry the text that follows it.
    EXPECT_NE(std::string::npos, lines[0].text.find("en línea 2")) << lines[0].text;
}

TEST(PropertiesReplyTest, AReplyRefusedBeforeItsBodyIsSaidWithItsReason)
{
    // A body of 504 KB, well-formed and whole, but over the cap.
    std::string big = "id = 1\n";
    // Each pad line is 47 bytes after the 7-byte first line, so the loop stops at 7 + 47 × 10981 =
    // 516114 bytes. That is the first size at or over 504 × 1024 = 516096, and well above the
    // 262144 the message quotes. bigSize carries the exact number into the expected text.
    while (big.size() < 504 * 1024)
        big += "pad = 0123456789012345678901234567890123456789\n";
    const std::string oversized = httpReply({"HTTP/1.1 200 OK", contentLength(big.size())}, big);
    const std::string bigSize = std::to_string(big.size());
    // Whole and closed by the server, but without a length: small, and over
    // the cap.
    std::string bigger = big;
    // Pads with '#' from 516114 bytes up to exactly 600033. The reply carries no Content-Length,
    // so its size is known only once the server closes.
    while (bigger.size() < 600033)
        bigger += "#";
    bigger.resize(600033);
    const std::string unsized = httpReply({"HTTP/1.1 200 OK"}, bigger);
    // Short header lines past the head's bound of bytes.
    std::string longHead = "HTTP/1.1 200 OK\r\n";
    // Adds 109-byte lines (7 for the name, 100 for the value, 2 for CRLF) until the head passes
    // MAX_HEAD_BYTES. The row then appends the blank line that ends the head and expects the
    // message to quote 65536.
    while (longHead.size() <= size_t(HttpConnection::MAX_HEAD_BYTES))
        longHead += "X-Pad: " + std::string(100, 'v') + "\r\n";
    struct {
        std::string name;
        std::string reply;
        // What the one line logged says; none for a reply of which nothing
        // arrived.
        std::vector<std::string> said;
    } rows[] = {
        {"504 KB", oversized, {"status 200", "a body of " + bigSize + " bytes, over the cap of 262144"}},
        {"over_cap_length", cannedHttpReply("over_cap_length"), {"status 200", "a body of 262145 bytes"}},
        {"huge_length", cannedHttpReply("huge_length"), {"a body of 99999999999999999999999 bytes"}},
        {"junk_length", cannedHttpReply("junk_length"), {"not a number (\"12abc\")"}},
        {"negative_length", cannedHttpReply("negative_length"), {"not a number (\"-1\")"}},
        {"two_lengths", cannedHttpReply("two_lengths"), {"a second Content-Length"}},
        {"no_length", cannedHttpReply("no_length"), {"status 200", "no Content-Length"}},
        {"600,033 bytes without a length", unsized, {"status 200", "no Content-Length"}},
        {"chunked", cannedHttpReply("chunked"), {"transfer coding"}},
        {"long_header_line", cannedHttpReply("long_header_line"), {"a head line over 8191"}},
        {"a long head", longHead + "\r\n", {"status 200", "a head over 65536 bytes"}},
        {"a head cut short", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n", {"status 404", "cut short"}},
        {"status_200x", cannedHttpReply("status_200x"), {"dropped: no status line"}},
        {"garbage", cannedHttpReply("garbage"), {"dropped: no status line"}},
        {"empty", cannedHttpReply("empty"), {}},
    };
    using Sink = RecordingLogSink<7>;
    for (const auto& row : rows) {
        // SCOPED_TRACE tags each failure with the row's name, since several rows share the same
        // expected parts.
        SCOPED_TRACE(row.name);
        Sink::take();
        const int32_t sink = globalLog().addSink(&Sink::record, LogLevel::Warning);
        LoopbackHttpServer server(LoopbackHttpServer::replying(row.reply));
        EXPECT_FALSE(exchange(server).tree);
        globalLog().removeSink(sink);
        const auto lines = Sink::take();
        if (row.said.empty()) {
            EXPECT_TRUE(lines.empty()) << lines.front().text;
            continue;
        }
        ASSERT_EQ(1u, lines.size());
        // Besides its own parts, every logged line must carry this common phrase.
        EXPECT_NE(std::string::npos, lines[0].text.find("HTTP reply dropped")) << lines[0].text;
        for (const std::string& part : row.said)
            EXPECT_NE(std::string::npos, lines[0].text.find(part)) << lines[0].text;
    }
}

TEST(PropertiesReplyTest, AReplyCutShortByAStallingPeerIsDropped)
{
    // The head and the first lines arrive, then nothing: the body ends at the
    // wait's timeout, short of its length.
    LoopbackHttpServer server({ServerAct{ServerAct::Stall, cannedHttpReply("cut_at_line_end")}});
    // The 200 ms wait ends the read once the server stalls, well before the 5000 ms total. The
    // tree is null because the body falls short of its length.
    Exchange result = exchange(server, INet::Timeouts{1000, 200, 5000});
    EXPECT_FALSE(result.tree);
}

TEST(PropertiesReplyTest, SlowServersEndAtTheTimeouts)
{
    // A server that reads the request and never answers.
    LoopbackHttpServer silent({ServerAct{ServerAct::Silent, ""}});
    Exchange result = exchange(silent, INet::Timeouts{1000, 100, 5000});
    EXPECT_FALSE(result.tree);
    // A lower bound of 90 against the 100 ms wait leaves slack for timer rounding while still
    // proving the read waited. The upper bound shows it did not run on to 1000 ms.
    EXPECT_GE(result.millis, 90);
    EXPECT_LT(result.millis, 1000);

    // One that answers a byte at a time: the connection's total limit ends it.
    LoopbackHttpServer trickle({ServerAct{ServerAct::Trickle, cannedHttpReply("ok")}});
    // Each byte arrives well within the 1000 ms wait, so only the 150 ms total can end the read,
    // and finishing under 1000 ms shows it did.
    result = exchange(trickle, INet::Timeouts{1000, 1000, 150});
    EXPECT_FALSE(result.tree);
    EXPECT_LT(result.millis, 1000);
}

TEST(PropertiesReplyTest, ARefusedConnectionGivesNoReply)
{
    const uint16_t port = refusingLoopbackPort();
    HttpConnection connection(INet::Address("127.0.0.1", port));
    // post reports the failed connect, and the reader then gives a null tree rather than a parsed
    // one.
    EXPECT_FALSE(connection.post("localhost", "/put", 0, "text/x-velocity"));
    EXPECT_FALSE(readPropertiesReply(connection));
}

}  // namespace
