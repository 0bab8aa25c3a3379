#include "XRelay.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace E2E {

namespace {

// Display numbers tried for the relay, above those Xvfb's -displayfd picks
// first.
constexpr int kFirstDisplay = 4200;
constexpr int kLastDisplay = 4999;
// Bytes passed on at a time.
constexpr size_t kChunk = 64 * 1024;

const char kStopReading = 'r';
const char kEndOfFile = 'e';
const char kQuit = 'q';

std::string socketPath(const std::string& number)
{
    return "/tmp/.X11-unix/X" + number;
}

// A listening socket at `path`, in the abstract namespace when `abstract`
// (where Xlib looks first); -1 when the name is taken.
int listenAt(const std::string& path, bool abstract)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0;
    if (path.size() + offset >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, XRelay::kMaxClients) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// One client's connection and the relay's own to the server (-1 once the
// client has had its end-of-file).
struct Pair {
    int client = -1;
    int server = -1;
    bool reading = true;

    bool open() const { return client >= 0; }
    // What poll watches: the client while it is read, the server while
    // there is one; -1 for nothing.
    int watchedClient() const { return open() && reading ? client : -1; }
    int watchedServer() const { return open() ? server : -1; }
    void end()
    {
        close(client);
        if (server >= 0)
            close(server);
        *this = Pair();
    }
    // Nothing more reaches the client, which reads the end of the stream.
    void endOfFile()
    {
        shutdown(client, SHUT_WR);
        if (server >= 0)
            close(server);
        server = -1;
    }
    // The client's writes fail from now on; what it sent before is passed on.
    void stopReading(char* buffer)
    {
        if (!reading)
            return;
        reading = false;
        shutdown(client, SHUT_RD);
        ssize_t n;
        while ((n = read(client, buffer, kChunk)) > 0)
            sendAll(server, buffer, size_t(n));
    }
};

// Passes what `from` holds on to `to`; false when either has ended.
bool pass(int from, int to, char* buffer)
{
    const ssize_t n = read(from, buffer, kChunk);
    return n > 0 && (to < 0 || sendAll(to, buffer, size_t(n)));
}

// Milliseconds for poll to wait until `deadline`; -1 (for ever) without one.
int pollTimeout(const std::optional<std::chrono::steady_clock::time_point>& deadline)
{
    if (!deadline)
        return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

} // namespace

int connectToSocket(const std::string& path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

XRelay::XRelay(const std::string& server)
{
    if (server.size() < 2 || server[0] != ':')
        return;
    m_server_path = socketPath(server.substr(1));
    for (int n = kFirstDisplay; n <= kLastDisplay && m_name.empty(); ++n) {
        const std::string number = std::to_string(n);
        // The lock file every X server takes first: a server started later
        // leaves the number to the relay.
        const std::string lock = "/tmp/.X" + number + "-lock";
        const int fd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
        if (fd < 0)
            continue;
        char pid[16];
        const int length = std::snprintf(pid, sizeof pid, "%10d\n", int(getpid()));
        const bool written = write(fd, pid, size_t(length)) == length;
        close(fd);
        if (written)
            m_listen[0] = listenAt(socketPath(number), true);
        if (m_listen[0] >= 0)
            m_listen[1] = listenAt(socketPath(number), false);
        if (m_listen[1] < 0) {
            if (m_listen[0] >= 0)
                close(m_listen[0]);
            m_listen[0] = -1;
            unlink(lock.c_str());
            continue;
        }
        m_lock_path = lock;
        m_socket_path = socketPath(number);
        m_name = ":" + number;
    }
    if (m_name.empty() || pipe2(m_wake, O_CLOEXEC) != 0) {
        m_name.clear();
        return;
    }
    m_buffer = std::make_unique<char[]>(kChunk);
    m_thread = std::thread([this] { run(); });
}

XRelay::~XRelay()
{
    if (m_thread.joinable()) {
        command(kQuit);
        m_thread.join();
    }
    for (int fd : {m_listen[0], m_listen[1], m_wake[0], m_wake[1]})
        if (fd >= 0)
            close(fd);
    if (!m_socket_path.empty())
        unlink(m_socket_path.c_str());
    if (!m_lock_path.empty())
        unlink(m_lock_path.c_str());
}

void XRelay::stopReading()
{
    commandAndWait(kStopReading);
}

void XRelay::endOfFileThenClose()
{
    commandAndWait(kEndOfFile);
}

void XRelay::commandAndWait(char what)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const int before = m_commands_done;
    lock.unlock();
    if (!command(what))
        return;
    lock.lock();
    m_done.wait(lock, [&] { return m_commands_done > before; });
}

bool XRelay::command(char what)
{
    return m_thread.joinable() && write(m_wake[1], &what, 1) == 1;
}

void XRelay::run()
{
    char* const buffer = m_buffer.get();
    Pair pairs[kMaxClients];
    bool reading = true;
    // Once end-of-file was given: when the connections close, and whether
    // they have.
    std::optional<std::chrono::steady_clock::time_point> closeAt;
    bool closed = false;
    // The wake pipe, the two listening sockets, then each pair's two ends.
    constexpr int kFirstPair = 3;
    pollfd watched[kFirstPair + 2 * kMaxClients];
    for (;;) {
        watched[0] = {m_wake[0], POLLIN, 0};
        watched[1] = {m_listen[0], POLLIN, 0};
        watched[2] = {m_listen[1], POLLIN, 0};
        for (int i = 0; i < kMaxClients; ++i) {
            const Pair& p = pairs[i];
            watched[kFirstPair + 2 * i] = {p.watchedClient(), POLLIN, 0};
            watched[kFirstPair + 2 * i + 1] = {p.watchedServer(), POLLIN, 0};
        }
        if (poll(watched, kFirstPair + 2 * kMaxClients, closed ? -1 : pollTimeout(closeAt)) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (closeAt && !closed && std::chrono::steady_clock::now() >= *closeAt) {
            closed = true;
            for (Pair& p : pairs)
                if (p.open())
                    p.end();
            continue;
        }
        if (watched[0].revents) {
            char what = 0;
            if (read(m_wake[0], &what, 1) != 1 || what == kQuit)
                break;
            if (what == kStopReading)
                reading = false;
            else if (!closeAt)
                closeAt = std::chrono::steady_clock::now() + kCloseAfterEndOfFile;
            for (Pair& p : pairs) {
                if (p.open() && what == kStopReading)
                    p.stopReading(buffer);
                else if (p.open())
                    p.endOfFile();
            }
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_commands_done;
            m_done.notify_all();
        }
        for (int l = 1; l <= 2; ++l) {
            if (!watched[l].revents)
                continue;
            const int client = accept4(watched[l].fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            // The server has ended.
            if (closeAt) {
                close(client);
                continue;
            }
            Pair* free = nullptr;
            for (Pair& p : pairs)
                if (!free && !p.open())
                    free = &p;
            const int server = free ? connectToSocket(m_server_path) : -1;
            if (server < 0) {
                close(client);
                continue;
            }
            *free = Pair{client, server, true};
            if (!reading)
                free->stopReading(buffer);
        }
        for (int i = 0; i < kMaxClients; ++i) {
            Pair& p = pairs[i];
            const pollfd& fromClient = watched[kFirstPair + 2 * i];
            const pollfd& fromServer = watched[kFirstPair + 2 * i + 1];
            // A pair changed since the poll (stopped, ended, or another in
            // its place) is polled again first; one no longer read still
            // has its server's answers passed on.
            if (!p.open() || fromClient.fd != p.watchedClient() || fromServer.fd != p.watchedServer())
                continue;
            if ((fromClient.revents && !pass(p.client, p.server, buffer)) ||
                (fromServer.revents && !pass(p.server, p.client, buffer)))
                p.end();
        }
    }
    for (Pair& p : pairs)
        if (p.open())
            p.end();
}

} // namespace E2E
