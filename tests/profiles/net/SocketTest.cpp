/*
 * Exercises the socket layer directly. It covers address parsing and host lookup, TCP client and
 * server sockets over loopback, sockets built on AF_UNIX stream pairs for the timeout and
 * interrupt cases, the readiness wait over several sockets, and UDP datagrams. The tests rely on
 * these return codes: 0 for the peer's end, -1 for failure or a closed socket, and -2 where a
 * non-blocking call would have to wait. Timeouts take three values; the tests use the second as
 * the limit of one wait and the third as the limit of the whole connection.
 */
#include "profiles/net/Address.h"
#include "profiles/net/Socket.h"
#include "profiles/net/UdpSocket.h"
#include "profiles/net/Wait.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "foundation/Clock.h"
#include "support/LoopbackHttpServer.h"

namespace {

using INet::Address;
using INet::ByteTotal;
using INet::Timeouts;
namespace TCP = INet::TCP;

// Two connected stream sockets in this process.
struct SocketPair {
    // socketpair gives two handles that are already connected, so the timeout and interrupt cases
    // need no listener. The TCP wrapper takes them like any stream handle.
    SocketPair(const Timeouts& timeouts = Timeouts())
    {
        int handles[2];
        EXPECT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, handles));
        near = std::make_unique<TCP::Socket>(handles[0], timeouts);
        far = std::make_unique<TCP::Socket>(handles[1], timeouts);
    }
    std::unique_ptr<TCP::Socket> near;
    std::unique_ptr<TCP::Socket> far;
};

// Milliseconds since start on the steady clock, which does not jump when the wall clock is
// changed.
int32_t elapsedSince(std::chrono::steady_clock::time_point start)
{
    return static_cast<int32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

TEST(AddressTest, NamesDottedTextsAndFailedLookups)
{
    Address dotted("10.1.2.3", 9005);
    EXPECT_EQ(AF_INET, dotted.family());
    EXPECT_EQ(9005, dotted.port());
    EXPECT_EQ("10.1.2.3", dotted.text());
    EXPECT_EQ(htonl(0x0A010203u), dotted.address());

    Address local("localhost", 80);
    EXPECT_EQ("127.0.0.1", local.text());

    struct {
        const char* host;
    } unresolved[] = {{"no-such-host.invalid"}, {"1.2.3"}, {"300.1.1.1"}, {"12abc"}, {""}, {nullptr}};
    for (const auto& row : unresolved) {
        Address address(row.host, 80);
        EXPECT_EQ("0.0.0.0", address.text()) << (row.host ? row.host : "null");
        EXPECT_EQ(80, address.port());
    }

    Address copy;
    copy = dotted;
    EXPECT_TRUE(copy == dotted);
    // set changes only the port here, from 9005 to 9006, and that alone must make the addresses
    // differ.
    copy.set(dotted.address(), 9006);
    EXPECT_TRUE(copy != dotted);
}

TEST(AddressTest, LookupsByNameAndByAddress)
{
    auto byName = INet::lookupHost("localhost");
    ASSERT_TRUE(byName);
    ASSERT_FALSE(byName->addresses.empty());
    EXPECT_EQ(htonl(INADDR_LOOPBACK), byName->addresses.front());
    // An empty name means this machine.
    auto empty = INet::lookupHost("");
    ASSERT_TRUE(empty);
    // The empty name must resolve to the same first address as localhost.
    EXPECT_EQ(byName->addresses.front(), empty->addresses.front());
    EXPECT_FALSE(INet::lookupHost("1.2.3.x"));
    EXPECT_FALSE(INet::lookupHost("no-such-host.invalid"));

    Address loopback("127.0.0.1", 1);
    const INet::HostEntry* entry = loopback.hostEntry();
    ASSERT_TRUE(entry);
    EXPECT_FALSE(entry->name.empty());
    // A second call returns the same pointer, so the address keeps the entry after the first
    // lookup.
    EXPECT_EQ(entry, loopback.hostEntry());
}

TEST(TcpSocketTest, ConnectsAcceptsAndCountsBytes)
{
    TCP::SocketServer server(0, "127.0.0.1");
    ASSERT_TRUE(server.isOpen());
    // Port 0 lets the system pick a free port, and localPort reports the one chosen.
    ASSERT_NE(0, server.localPort());

    ByteTotal received{0}, sent{0};
    TCP::Socket client(Address("127.0.0.1", server.localPort()), true);
    ASSERT_TRUE(client.isOpen());
    client.setCounters(&received, &sent);
    // Once the listener is readable a connection is queued, so the accepting constructor that
    // follows has one to take.
    ASSERT_TRUE(INet::waitReadable(server, 2000));
    TCP::Socket accepted(server);
    ASSERT_TRUE(accepted.isOpen());
    EXPECT_TRUE(client.setNoDelay(true));

    Address peer;
    ASSERT_TRUE(accepted.peerAddress(peer));
    EXPECT_EQ("127.0.0.1", peer.text());

    EXPECT_EQ(5, client.write("hello", 5));
    char buffer[16];
    EXPECT_EQ(5, accepted.read(buffer, sizeof buffer));
    EXPECT_EQ(3, accepted.write("abc", 3));
    EXPECT_EQ(3, client.read(buffer, sizeof buffer));
    EXPECT_EQ(5, sent.load());
    // The counters bound to the client count only its own traffic: 5 bytes sent and 3 received.
    // The accepted socket has no counters.
    EXPECT_EQ(3, received.load());

    // Closing shuts the sending side down first: the peer reads the end.
    EXPECT_EQ(0, client.close());
    EXPECT_FALSE(client.isOpen());
    EXPECT_EQ(0, accepted.read(buffer, sizeof buffer));
    // Closing again does nothing.
    EXPECT_EQ(0, client.close());
    // After close, reads and writes answer -1.
    EXPECT_EQ(-1, client.read(buffer, sizeof buffer));
    EXPECT_EQ(-1, client.write("x", 1));
}

TEST(TcpSocketTest, FailedConnectionsLeaveTheSocketClosed)
{
    const uint16_t port = refusingLoopbackPort();
    TCP::Socket refused(Address("127.0.0.1", port), true);
    EXPECT_FALSE(refused.isOpen());
    EXPECT_EQ(-1, refused.handle());

    // A failed lookup gives 0.0.0.0, which would reach this machine on Linux:
    // it is never connected to, even with a server listening on the port.
    TCP::SocketServer listening(0);
    ASSERT_TRUE(listening.isOpen());
    TCP::Socket unresolved(Address("no-such-host.invalid", listening.localPort()), true);
    EXPECT_FALSE(unresolved.isOpen());
    // connectSocket reports the same outcome as a handle of -1, here with a 100 ms limit.
    EXPECT_EQ(-1, TCP::connectSocket(Address(nullptr, listening.localPort()), false, 100));

    // A server whose address is not a dotted address, or whose port is taken.
    EXPECT_FALSE(TCP::SocketServer(0, "localhost").isOpen());
    EXPECT_FALSE(TCP::SocketServer(listening.localPort()).isOpen());
}

TEST(TcpSocketTest, NonBlockingSocketsAnswerAtOnce)
{
    TCP::SocketServer server(0, "127.0.0.1");
    ASSERT_TRUE(server.setBlocking(false));
    // An accept with nothing queued on a non-blocking listener gives handle -2, which tells
    // "nothing yet" apart from the -1 of failure.
    TCP::Socket none(server);
    EXPECT_FALSE(none.isOpen());
    EXPECT_EQ(-2, none.handle());

    SocketPair pair;
    ASSERT_TRUE(pair.near->setBlocking(false));
    char buffer[8];
    EXPECT_EQ(-2, pair.near->read(buffer, sizeof buffer));
    // Fill the pair until it takes nothing more.
    std::string block(65536, 'x');
    int32_t result = 0;
    // Writes 64 KiB at a time for at most 1000 rounds. The loop stops at the first negative
    // result, which must be -2 once the pair's buffers are full.
    for (int i = 0; i < 1000 && result >= 0; ++i)
        result = pair.near->write(block.data(), static_cast<int32_t>(block.size()));
    EXPECT_EQ(-2, result);
}

TEST(TcpSocketTest, BlockingWaitsEndAtTheirTimeouts)
{
    // The peer stays silent: a read gives up after its wait.
    SocketPair silent(Timeouts{0, 50, 0});
    char buffer[8];
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(-1, silent.near->read(buffer, sizeof buffer));
    int32_t took = elapsedSince(start);
    // With a 50 ms wait the read must take at least 40 ms, allowing for timer rounding, and far
    // less than a second.
    EXPECT_GE(took, 40);
    EXPECT_LT(took, 1000);

    // A peer that sends a byte now and then still cannot hold the connection
    // beyond its total limit.
    SocketPair trickled(Timeouts{0, 1000, 100});
    start = std::chrono::steady_clock::now();
    int32_t got = 0;
    // Each byte comes every 5 ms, well inside the 1000 ms wait, so only the 100 ms total can stop
    // the loop. That happens after about 20 rounds, long before 100.
    for (int i = 0; i < 100; ++i) {
        trickled.far->write("x", 1);
        if (trickled.near->read(buffer, sizeof buffer) != 1)
            break;
        ++got;
        sleepMillis(5);
    }
    took = elapsedSince(start);
    EXPECT_LT(got, 100);
    EXPECT_LT(took, 1000);

    // A peer that takes nothing: a blocking write sends what fits, then stops.
    SocketPair full(Timeouts{0, 50, 0});
    // 8 << 20 is 8 MiB, far beyond what the pair buffers. With a 50 ms wait the write returns only
    // the part that went out.
    std::string block(8 << 20, 'x');
    int32_t sent = full.near->write(block.data(), static_cast<int32_t>(block.size()));
    EXPECT_GT(sent, 0);
    EXPECT_LT(sent, static_cast<int32_t>(block.size()));
}

TEST(TcpSocketTest, AnInterruptFromAnotherThreadEndsAWaitingRead)
{
    SocketPair pair(Timeouts{0, 0, 0});
    std::atomic<bool> reading{false};
    int32_t result = 1;
    std::thread reader([&] {
        char buffer[8];
        reading = true;
        result = pair.near->read(buffer, sizeof buffer);
    });
    // reading is set just before read is entered. The extra 5 ms gives the thread time to reach
    // the wait, so the interrupt ends a read already in progress.
    while (!reading)
        sleepMillis(1);
    sleepMillis(5);
    auto start = std::chrono::steady_clock::now();
    pair.near->interrupt();
    reader.join();
    EXPECT_LT(elapsedSince(start), 1000);
    // The interrupted read returns 0 or less. The socket stays open but no longer writes.
    EXPECT_LE(result, 0);
    EXPECT_TRUE(pair.near->isOpen());
    EXPECT_EQ(-1, pair.near->write("x", 1));
}

TEST(TcpSocketTest, WritingToAGonePeerFailsWithoutASignal)
{
    SocketPair pair;
    pair.far->close();
    // Without MSG_NOSIGNAL this would end the process with SIGPIPE.
    EXPECT_EQ(-1, pair.near->write("hello", 5));
}

TEST(WaitTest, MarksTheReadableSockets)
{
    SocketPair a, b;
    TCP::Socket closed(-1);
    // a.near is listed twice and closed has handle -1, so the set holds a duplicate and a closed
    // entry.
    INet::Socket* sockets[] = {a.near.get(), b.near.get(), a.near.get(), &closed};
    // A zero timeout checks once; nothing is waiting, so 0 sockets are ready.
    EXPECT_EQ(0, INet::waitAnyReadable(sockets, 4, 0));
    EXPECT_FALSE(a.near->isReadable());

    b.far->write("x", 1);
    struct CountingGuard : INet::WaitGuard {
        int entered = 0, left = 0;
        void enter() override { ++entered; }
        void leave() override { ++left; }
    } guard;
    // a is listed twice but waited on once.
    EXPECT_EQ(1, INet::waitAnyReadable(sockets, 4, 1000, &guard));
    EXPECT_FALSE(a.near->isReadable());
    EXPECT_TRUE(b.near->isReadable());
    EXPECT_FALSE(closed.isReadable());
    // The guard is entered and left exactly once around the single wait.
    EXPECT_EQ(1, guard.entered);
    EXPECT_EQ(1, guard.left);

    EXPECT_TRUE(INet::waitReadable(*b.near, 0));
    // a has nothing to read, so a 1 ms wait gives false.
    EXPECT_FALSE(INet::waitReadable(*a.near, 1));
}

TEST(UdpSocketTest, SendsAndReceivesDatagramsOnLoopback)
{
    INet::UDP::SocketServer server(0, "127.0.0.1");
    ASSERT_TRUE(server.isOpen());
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    // The server was bound to port 0, so getsockname reads the port the system gave it.
    ASSERT_EQ(0, getsockname(server.handle(), reinterpret_cast<sockaddr*>(&bound), &length));

    ByteTotal received{0}, sent{0};
    INet::UDP::Socket client;
    client.setCounters(nullptr, &sent);
    // Each side is given one counter and null for the other.
    server.setCounters(&received, nullptr);
    // 65507 is the largest UDP payload over IPv4: 65535 minus 20 bytes of IP header and 8 of UDP
    // header.
    EXPECT_EQ(65507, client.maxMessageSize());
    EXPECT_EQ(4, client.sendTo(Address("127.0.0.1", ntohs(bound.sin_port)), "ping", 4));
    ASSERT_TRUE(INet::waitReadable(server, 2000));
    char buffer[16];
    Address from;
    EXPECT_EQ(4, server.receiveFrom(from, buffer, sizeof buffer));
    EXPECT_EQ("127.0.0.1", from.text());
    EXPECT_EQ(4, received.load());
    EXPECT_EQ(4, sent.load());

    // A bad group closes the socket; a closed socket then answers 0 and true.
    EXPECT_FALSE(client.joinSourceGroup("0.0.0.0", "not an address", "1.2.3.4"));
    EXPECT_FALSE(client.isOpen());
    EXPECT_TRUE(client.leaveSourceGroup("0.0.0.0", "232.1.1.1", "1.2.3.4"));
    EXPECT_EQ(0, client.sendTo(from, "x", 1));

    // The UDP server also refuses a bind address that is not dotted text.
    EXPECT_FALSE(INet::UDP::SocketServer(0, "not.dotted").isOpen());
}

}  // namespace
