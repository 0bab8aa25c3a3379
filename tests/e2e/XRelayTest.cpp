// The relay the display tests put between the game and its X server, in the
// two ways it ends a connection half-way. A stand-in server (a listening
// socket at a display's name) takes the relay's connections, so that what
// the server sends, and when, is the test's.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include "XRelay.h"

namespace {

// A bound for what comes at once on a quiet machine.
constexpr int kWaitMs = 10000;

// The events poll reports on `fd` within `ms` (0: none came).
short pollFor(int fd, short events, int ms)
{
    pollfd asked = {fd, events, 0};
    return poll(&asked, 1, ms) == 1 ? asked.revents : 0;
}

// The socket path of the local display ":N".
std::string socketPath(const std::string& display)
{
    return "/tmp/.X11-unix/X" + display.substr(1);
}

// A stand-in X server: a display number locked as an X server locks it,
// and a listening socket at its name.
class StandInServer {
public:
    StandInServer()
    {
        // Below the relay's numbers, above those Xvfb picks first.
        for (int n = 4100; n < 4200 && m_listener < 0; ++n) {
            const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            const int fd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
            if (fd < 0)
                continue;
            close(fd);
            sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            m_name = ":" + std::to_string(n);
            const std::string path = socketPath(m_name);
            std::memcpy(address.sun_path, path.data(), path.size());
            const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                listen(listener, 4) != 0) {
                close(listener);
                unlink(lock.c_str());
                m_name.clear();
                continue;
            }
            m_listener = listener;
            m_lock = lock;
            m_path = path;
        }
    }
    ~StandInServer()
    {
        if (m_listener < 0)
            return;
        close(m_listener);
        unlink(m_path.c_str());
        unlink(m_lock.c_str());
    }
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;

    // ":N", or "" when no number was free.
    const std::string& name() const { return m_name; }
    // The next connection the relay makes; -1 when none came.
    int take() const
    {
        return pollFor(m_listener, POLLIN, kWaitMs) ? accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC) : -1;
    }

private:
    int m_listener = -1;
    std::string m_lock;
    std::string m_path;
    std::string m_name;
};

// A client's connection through a relay to a stand-in server, and the
// server's end of it.
struct Relayed {
    StandInServer server;
    E2E::XRelay relay{server.name()};
    int client = E2E::connectToSocket(socketPath(relay.name()));
    int served = server.take();

    ~Relayed()
    {
        for (int fd : {client, served})
            if (fd >= 0)
                close(fd);
    }
    bool ok() const { return !server.name().empty() && !relay.name().empty() && client >= 0 && served >= 0; }
};

TEST(XRelayTest, AClientOfARelayThatStoppedReadingFailsToWriteYetStillHearsItsServer)
{
    Relayed c;
    ASSERT_TRUE(c.ok());
    c.relay.stopReading();
    EXPECT_EQ(0, pollFor(c.client, POLLRDHUP, 0)) << "the connection looks open";
    const ssize_t sent = send(c.client, "x", 1, MSG_NOSIGNAL);
    const int error = errno;
    EXPECT_EQ(-1, sent);
    EXPECT_EQ(EPIPE, error);
    // The server's answer to what came before.
    ASSERT_EQ(5, send(c.served, "reply", 5, MSG_NOSIGNAL));
    ASSERT_NE(0, pollFor(c.client, POLLIN, kWaitMs) & POLLIN) << "the answer never came";
    char answer[8] = {};
    EXPECT_EQ(5, recv(c.client, answer, sizeof answer, MSG_DONTWAIT));
    EXPECT_STREQ("reply", answer);
}

TEST(XRelayTest, ARelayPassingOnItsServersEndGivesEndOfFileThenClosesTheConnection)
{
    Relayed c;
    ASSERT_TRUE(c.ok());
    const auto asked = std::chrono::steady_clock::now();
    c.relay.endOfFileThenClose();
    const short ended = pollFor(c.client, POLLRDHUP, 0);
    const bool written = send(c.client, "x", 1, MSG_NOSIGNAL) == 1;
    // A busy machine may have let the close come by now: never earlier.
    const bool early = std::chrono::steady_clock::now() - asked < E2E::XRelay::kCloseAfterEndOfFile;
    EXPECT_NE(0, ended & POLLRDHUP) << "no end-of-file";
    EXPECT_TRUE(!early || (ended & POLLHUP) == 0) << "closed at once";
    EXPECT_TRUE(!early || written) << "what the client sends is not taken";
    char c1 = 0;
    EXPECT_EQ(0, recv(c.client, &c1, 1, MSG_DONTWAIT)) << "the client reads more than the end";
    EXPECT_NE(0, pollFor(c.served, POLLIN, kWaitMs)) << "the server's connection stays open";
    EXPECT_EQ(0, recv(c.served, &c1, 1, MSG_DONTWAIT)) << "the server hears the client";

    EXPECT_NE(0, pollFor(c.client, 0, kWaitMs) & POLLHUP) << "never closed";
    EXPECT_GE(std::chrono::steady_clock::now() - asked, E2E::XRelay::kCloseAfterEndOfFile) << "closed early";
    // The server has ended for a client that comes later.
    const int later = E2E::connectToSocket(socketPath(c.relay.name()));
    ASSERT_GE(later, 0);
    EXPECT_NE(0, pollFor(later, 0, kWaitMs) & POLLHUP) << "a later client is served";
    close(later);
}

} // namespace
