#pragma once
// A stand-in for the online service: a thread listening on 127.0.0.1 (on a
// port the system picks) that answers each connection in turn with the next
// scripted act, after reading the request.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace INet {
namespace TCP {
class Socket;
class SocketServer;
}  // namespace TCP
}  // namespace INet

struct ServerAct {
    enum Kind {
        // Reads the request, sends reply and closes.
        Reply,
        // Reads the request and then neither answers nor closes until the
        // client goes or the server stops.
        Silent,
        // Reads the request, then sends reply a byte every few milliseconds.
        Trickle,
        // Reads the request, sends reply, then neither sends more nor closes
        // until the client goes: a reply cut short by a peer that stalls.
        Stall,
    };
    Kind kind = Reply;
    std::string reply;
};

// A port on 127.0.0.1 that nothing listens on: connections are refused.
uint16_t refusingLoopbackPort();

class LoopbackHttpServer {
public:
    // Connections beyond the script are closed at once.
    explicit LoopbackHttpServer(std::vector<ServerAct> script);
    // Stops the thread, ending any act in progress.
    ~LoopbackHttpServer();

    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    uint16_t port() const { return m_port; }
    // The bytes of each request received so far (head and body), in order.
    std::vector<std::string> requests();
    // Waits up to ms for n connections to be finished with; true when they were.
    bool waitServed(size_t n, int32_t ms);

    // Replies with these bytes to every connection.
    static std::vector<ServerAct> replying(const std::string& reply, size_t times = 1);

private:
    void serve();
    void act(INet::TCP::Socket& client, const ServerAct& act);
    void waitForClientToGo(INet::TCP::Socket& client);
    bool stopping();

    std::vector<ServerAct> m_script;
    std::unique_ptr<INet::TCP::SocketServer> m_server;
    uint16_t m_port = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_requests;
    size_t m_served = 0;
    bool m_stop = false;
    std::thread m_thread;
};
