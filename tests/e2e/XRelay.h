#pragma once
// A display of its own between the game and an X server: every byte passes
// through unchanged until the relay stops taking what its clients send, as
// a server does in the instant it ends. A client's write then fails (the
// socket says EPIPE, and the system raises SIGPIPE unless the writer guards
// against it) while the connection still looks open to poll: the moment a
// real server's end can fall into between a client's poll and its write,
// made to last. Or the relay passes on its server's end as a forwarding
// proxy does (ssh's X forwarding among them): end-of-file first, the
// connection closed a moment later.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace E2E {

// Started by the constructor on a display number it locks as an X server
// does; ended by the destructor, which closes every connection. Its thread
// allocates nothing once started, so that processes may be forked while it
// runs. Up to kMaxClients connections at once; more are refused.
class XRelay {
public:
    static constexpr int kMaxClients = 8;

    // Relays to the server `server` (":N", on this machine).
    explicit XRelay(const std::string& server);
    ~XRelay();

    XRelay(const XRelay&) = delete;
    XRelay& operator=(const XRelay&) = delete;

    // ":M", or "" when the relay could not start.
    const std::string& name() const { return m_name; }

    // From now on nothing more is taken from the clients, now and later
    // ones: what they sent before still reaches the server, which still
    // answers them, and their writes fail. Returns once that holds.
    void stopReading();

    // From now on nothing more of the server's reaches the clients: each is
    // given end-of-file at once and closed kCloseAfterEndOfFile later, what
    // it sends meanwhile taken and dropped; a later client is closed at
    // once. Returns once every client has had its end-of-file.
    void endOfFileThenClose();

    static constexpr std::chrono::milliseconds kCloseAfterEndOfFile{500};

private:
    void run();
    bool command(char what);
    // Sends the command and waits until the relay's thread has done it.
    void commandAndWait(char what);

    std::string m_name;
    std::string m_server_path;
    std::string m_socket_path;
    std::string m_lock_path;
    int m_listen[2] = {-1, -1};
    int m_wake[2] = {-1, -1};
    // What is passed on, made before the thread starts.
    std::unique_ptr<char[]> m_buffer;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_done;
    int m_commands_done = 0;
};

// A connection to the Unix socket at `path` (an X server's is
// "/tmp/.X11-unix/X<N>"); -1 when it could not be made. Allocates nothing.
int connectToSocket(const std::string& path);

} // namespace E2E
