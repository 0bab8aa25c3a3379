/*
 * Checks the socket stream buffer by placing it over one end of an AF_UNIX pair whose reads and
 * writes are recorded. Each test feeds bytes from the other end and compares both the bytes
 * delivered and the sizes the buffer asked the socket for. The read-limit tests show how a limit
 * set after bytes are buffered trims the get area, and how one set on an empty buffer caps later
 * reads. The output tests show the size of the put area and when it is sent.
 */
#include "profiles/net/StreamBuf.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <memory>
#include <string>
#include <vector>

#include "profiles/net/Socket.h"

namespace {

using INet::StreamBuf;
namespace TCP = INet::TCP;

// One end of a socket pair that records the size of every read and write it
// is asked for.
class RecordingSocket : public TCP::Socket {
public:
    using TCP::Socket::Socket;
    // Records the requested size before passing the call on, so the tests see what the buffer
    // asked for, not what arrived.
    int32_t read(void* buffer, int32_t size) override
    {
        read_sizes.push_back(size);
        return TCP::Socket::read(buffer, size);
    }
    int32_t write(const void* data, int32_t length) override
    {
        write_sizes.push_back(length);
        return TCP::Socket::write(data, length);
    }
    std::vector<int32_t> read_sizes;
    std::vector<int32_t> write_sizes;
};

class StreamBufTest : public ::testing::Test {
protected:
    StreamBufTest()
    {
        int handles[2];
        EXPECT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, handles));
        // The 2000 ms wait bounds any read that finds nothing, so a failing test ends instead of
        // hanging.
        near = std::make_unique<RecordingSocket>(handles[0], INet::Timeouts{0, 2000, 0});
        far = std::make_unique<TCP::Socket>(handles[1]);
        buffer = std::make_unique<StreamBuf>(*near);
    }

    void send(size_t n, char c = 'x')
    {
        std::string bytes(n, c);
        ASSERT_EQ(static_cast<int32_t>(n), far->write(bytes.data(), static_cast<int32_t>(n)));
    }

    // Everything the buffer delivers until its end of data.
    std::string drain()
    {
        std::string text;
        // Stops at the first eof, which comes from a reached read limit or a closed peer.
        for (auto c = buffer->sbumpc(); c != StreamBuf::traits_type::eof(); c = buffer->sbumpc())
            text.push_back(static_cast<char>(c));
        return text;
    }

    std::unique_ptr<RecordingSocket> near;
    std::unique_ptr<TCP::Socket> far;
    std::unique_ptr<StreamBuf> buffer;
};

TEST_F(StreamBufTest, ALimitBelowTheWaitingBytesCutsTheGetAreaWithoutReading)
{
    send(150);
    // The first read takes all 150 bytes into the get area.
    EXPECT_EQ('x', buffer->sgetc());
    // One read asked for 4096 bytes and took all 150 waiting bytes.
    ASSERT_EQ((std::vector<int32_t>{4096}), near->read_sizes);
    buffer->setReadLimit(100);
    // 100 of the 150 buffered bytes fit the limit, so nothing is left to read from the socket and
    // readLimit reports 0. The other 50 are cut off.
    EXPECT_EQ(0, buffer->readLimit());
    send(10);
    EXPECT_EQ(100u, drain().size());
    // The 10 bytes sent afterwards are never asked for.
    EXPECT_EQ(1u, near->read_sizes.size());
}

TEST_F(StreamBufTest, ALimitAboveTheWaitingBytesReadsOnlyTheRest)
{
    send(40, 'a');
    EXPECT_EQ('a', buffer->sgetc());
    send(200, 'b');
    buffer->setReadLimit(100);
    // 40 bytes are already buffered, so 100 − 40 = 60 remain to be read from the socket.
    EXPECT_EQ(60, buffer->readLimit());
    std::string text = drain();
    EXPECT_EQ(std::string(40, 'a') + std::string(60, 'b'), text);
    ASSERT_GE(near->read_sizes.size(), 2u);
    EXPECT_EQ(60, near->read_sizes[1]);
    // What the limit left stays in the socket.
    char rest[512];
    EXPECT_EQ(140, near->TCP::Socket::read(rest, sizeof rest));
}

TEST_F(StreamBufTest, ALimitOnAnEmptyBufferReadsInBlocksOfAtMost4096)
{
    send(10000);
    buffer->setReadLimit(9000);
    EXPECT_EQ(9000u, drain().size());
    // The 9000 bytes allowed by the limit come in reads of 4096, 4096 and 9000 − 8192 = 808.
    EXPECT_EQ((std::vector<int32_t>{4096, 4096, 808}), near->read_sizes);
    // Lifting the limit reads the rest.
    buffer->setReadLimit(-1);
    EXPECT_EQ(-1, buffer->readLimit());
    far->close();
    EXPECT_EQ(1000u, drain().size());
}

TEST_F(StreamBufTest, APeerThatClosedEndsTheData)
{
    send(3);
    far->close();
    EXPECT_EQ("xxx", drain());
    EXPECT_EQ(StreamBuf::traits_type::eof(), buffer->sgetc());
}

TEST_F(StreamBufTest, OutputIsGatheredAndSentOnOverflowAndSync)
{
    std::string data(5000, 'y');
    EXPECT_EQ(5000, buffer->sputn(data.data(), static_cast<std::streamsize>(data.size())));
    // The put area holds 4095 bytes; overflow sends them with the 4096th.
    EXPECT_EQ((std::vector<int32_t>{4096}), near->write_sizes);
    EXPECT_EQ(0, buffer->pubsync());
    EXPECT_EQ((std::vector<int32_t>{4096, 904}), near->write_sizes);
    // Nothing waiting: nothing sent.
    EXPECT_EQ(0, buffer->pubsync());
    EXPECT_EQ(2u, near->write_sizes.size());

    // A destroyed buffer drops what waits.
    buffer->sputn("zz", 2);
    buffer.reset();
    far->setBlocking(false);
    char got[8192];
    int32_t total = 0;
    for (int32_t n; (n = far->read(got, sizeof got)) > 0;)
        total += n;
    EXPECT_EQ(5000, total);
}

TEST_F(StreamBufTest, ASendToAGonePeerFailsTheSync)
{
    far->close();
    buffer->sputn("abc", 3);
    // The write to the closed peer fails, and sync reports -1.
    EXPECT_EQ(-1, buffer->pubsync());
}

TEST_F(StreamBufTest, StreamsReadAndWriteThroughTheirOwnBuffers)
{
    // Each stream owns its own buffer over the given socket. flush pushes the text out before the
    // other end reads it.
    INet::OStream out(*far);
    out << "line one\n" << 42 << '\n';
    out.flush();
    EXPECT_TRUE(out.good());
    INet::IStream in(*near);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ("line one", line);
    int value = 0;
    in >> value;
    EXPECT_EQ(42, value);
    INet::IOStream both(*near);
    both << "back";
    both.flush();
    EXPECT_TRUE(far->isOpen());
}

}  // namespace
