#include "LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "foundation/Clock.h"
#include "profiles/net/Socket.h"
#include "profiles/net/Wait.h"

namespace {

constexpr int32_t POLL_MS = 5;
// Requests are small; anything longer is cut here.
constexpr size_t MAX_REQUEST = 1 << 20;

// Only the exact spelling "Content-Length: " (case and one space included) is found. When it is
// absent the length counts as 0, so the request ends at its blank line. strtoul stops at the first
// non-digit.
size_t declaredLength(const std::string& head)
{
    const std::string key = "Content-Length: ";
    size_t at = head.find(key);
    return at == std::string::npos ? 0 : std::strtoul(head.c_str() + at + key.size(), nullptr, 10);
}

// The head up to its empty line and the body its Content-Length announces.
std::string readRequest(INet::TCP::Socket& client)
{
    std::string request;
    char block[4096];
    size_t head_end = std::string::npos;
    // Reading ends at MAX_REQUEST bytes, once the head and its declared body are in, or when a
    // read returns 0 or an error.
    while (request.size() < MAX_REQUEST) {
        if (head_end == std::string::npos) {
            // The end of the head lies 4 bytes past where "\r\n\r\n" starts: "GET /
            // HTTP/1.1\r\n\r\n" finds it at 14, so head_end is 18.
            head_end = request.find("\r\n\r\n");
            if (head_end != std::string::npos)
                head_end += 4;
        }
        // This is checked before each read, so a request that is already whole does not wait on
        // another read. With head_end 18 and Content-Length: 10, the loop stops at 28 bytes.
        if (head_end != std::string::npos && request.size() >= head_end + declaredLength(request.substr(0, head_end)))
            break;
        int32_t got = client.read(block, sizeof block);
        if (got <= 0)
            break;
        request.append(block, static_cast<size_t>(got));
    }
    return request;
}

}  // namespace

uint16_t refusingLoopbackPort()
{
    // The port of a server just closed stays free for the test's moment.
    INet::TCP::SocketServer gone(0, "127.0.0.1");
    // Port 0 lets the system choose a free port, and the listener closes when gone leaves scope,
    // so nothing is listening when the caller connects.
    return gone.localPort();
}

LoopbackHttpServer::LoopbackHttpServer(std::vector<ServerAct> script)
    : m_script(std::move(script)), m_server(std::make_unique<INet::TCP::SocketServer>(0, "127.0.0.1"))
{
    EXPECT_TRUE(m_server->isOpen());
    m_port = m_server->localPort();
    // The thread starts last, after m_script and m_port are set, because serve reads them through
    // this.
    m_thread = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The flag is written under the lock because serve reads it through stopping() on its own
        // thread.
        m_stop = true;
    }
    m_thread.join();
}

std::vector<ServerAct> LoopbackHttpServer::replying(const std::string& reply, size_t times)
{
    // Every act in the list is the same Reply, one per connection. A times of 0 gives an empty
    // script, so every connection is closed at once.
    return std::vector<ServerAct>(times, ServerAct{ServerAct::Reply, reply});
}

void LoopbackHttpServer::waitForClientToGo(INet::TCP::Socket& client)
{
    // Until the client closes (a read of 0) or gives up (an error).
    while (!stopping()) {
        char byte;
        // The wait is polled in POLL_MS steps so that the stop flag is seen. Bytes the client
        // sends are read one at a time and dropped.
        if (INet::waitReadable(client, POLL_MS) && client.read(&byte, 1) <= 0)
            break;
    }
}

bool LoopbackHttpServer::stopping()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stop;
}

std::vector<std::string> LoopbackHttpServer::requests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The requests are returned as a copy taken under the lock, so the caller can read them while
    // serve appends.
    return m_requests;
}

bool LoopbackHttpServer::waitServed(size_t n, int32_t ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate covers wakeups with nothing changed and a count already reached. The result is
    // false when fewer than n were served within ms.
    return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_served >= n; });
}

void LoopbackHttpServer::serve()
{
    // next is the index of the next act. It advances only for connections that get one.
    size_t next = 0;
    while (!stopping()) {
        // The short wait keeps the stop flag checked even when no client connects.
        if (!INet::waitReadable(*m_server, POLL_MS))
            continue;
        INet::TCP::Socket client(*m_server);
        if (!client.isOpen())
            continue;
        // Short waits, so that a client that never sends cannot hold the test.
        client.setTimeouts(INet::Timeouts{0, 2000, 10000});
        // Past the end of the script the request is not read and the client is closed at once, but
        // it is still counted as served.
        if (next < m_script.size()) {
            std::string request = readRequest(client);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // The request is recorded before the act, so it shows in requests() while a Silent
                // or Stall act still holds the connection.
                m_requests.push_back(std::move(request));
            }
            act(client, m_script[next++]);
        }
        client.close();
        std::lock_guard<std::mutex> lock(m_mutex);
        // The count rises only after close, so a waiter that sees n served knows the nth
        // connection was closed.
        ++m_served;
        m_changed.notify_all();
    }
}

void LoopbackHttpServer::act(INet::TCP::Socket& client, const ServerAct& act)
{
    switch (act.kind) {
    case ServerAct::Reply:
        client.write(act.reply.data(), static_cast<int32_t>(act.reply.size()));
        break;
    case ServerAct::Stall:
        client.write(act.reply.data(), static_cast<int32_t>(act.reply.size()));
        waitForClientToGo(client);
        break;
    case ServerAct::Silent:
        waitForClientToGo(client);
        break;
    case ServerAct::Trickle:
        // The reply goes out one byte per POLL_MS, so a 100-byte reply takes at least 500 ms.
        // Sending stops early on a failed write or when the server stops.
        for (size_t i = 0; i < act.reply.size() && !stopping(); ++i) {
            if (client.write(&act.reply[i], 1) != 1)
                break;
            sleepMillis(POLL_MS);
        }
        break;
    }
}
