// A crash while the game makes its window: a fault of the guarding thread's
// own code once the far end has ended the game's connection, wholly or
// half-way (the GL library following replies from a dead server), ends as
// the display's loss does, said on stderr; any other crash stays a crash,
// and the guard never waits on the display. Each case runs in a child process, with a local
// display of its own standing in for the X server.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "platform/sdl/DisplayLoss.h"
#include "platform/sdl/XLossCrashEnds.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

namespace {

constexpr const char* kLossLine = "the connection to the X display was lost";
// A case still running by then waits on the display: the guard ends the
// process or passes the crash on at once.
constexpr int kHangSeconds = 10;
// A child's status when the case could not be set up, or raised no crash.
constexpr int kNoDisplay = 90;
constexpr int kNoCrash = 91;

// The stand-in X server: what it does with new connections...
enum class Server {
    Listening,
    // Stopped or stuck: its listen backlog is full.
    BacklogFull,
    // Ended: nothing listens at the display's name.
    Gone,
};
// ...and the game's own connection to it. The server's end can end it
// half-way: it stops reading, as a server does in the instant it ends, or
// it gives end-of-file, as a forwarding proxy passes on its server's end.
enum class Connection { Open, HungUp, StoppedReading, EndOfFile, None };

enum class Fault {
    // Memory the guarding thread may not read (SIGSEGV, SEGV_ACCERR).
    Access,
    // A mapped file's missing page read by the guarding thread (SIGBUS).
    Bus,
    // The access fault, on another thread.
    OtherThread,
    // SIGSEGV sent to the process with kill, and to the thread with raise.
    Killed,
    Raised,
    // The access fault once the guard has ended.
    AfterGuard,
};

struct Case {
    const char* name;
    Server server;
    Connection connection;
    Fault fault;
};

// The child's stand-in for a local X server: a listening socket at display
// N's abstract name (where Xlib connects first), the game's connection to
// it, and DISPLAY naming it.
class StandInDisplay {
public:
    StandInDisplay(Server server, Connection connection)
    {
        for (int n = 64000; m_listener < 0 && n < 64100; ++n)
            m_listener = listenAt(n, server == Server::BacklogFull ? 0 : 8);
        if (m_listener < 0)
            return;
        if (connection != Connection::None) {
            m_connection = connectTo(0);
            const int accepted = accept(m_listener, nullptr, nullptr);
            if (connection == Connection::HungUp)
                close(accepted);
            if (connection == Connection::StoppedReading)
                shutdown(accepted, SHUT_RD);
            if (connection == Connection::EndOfFile)
                shutdown(accepted, SHUT_WR);
        }
        // Whatever asks for a new connection now waits for ever.
        if (server == Server::BacklogFull)
            while (connectTo(SOCK_NONBLOCK) >= 0) {
            }
        if (server == Server::Gone)
            close(m_listener);
    }

    bool ok() const { return m_listener >= 0; }
    int connection() const { return m_connection; }

private:
    // The listener, DISPLAY set; -1 when the name is taken.
    int listenAt(int number, int backlog)
    {
        m_name = "/tmp/.X11-unix/X" + std::to_string(number);
        if (access(m_name.c_str(), F_OK) == 0)
            return -1;
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = abstractAddress();
        if (bind(fd, reinterpret_cast<const sockaddr*>(&address), addressSize()) != 0 || listen(fd, backlog) != 0) {
            close(fd);
            return -1;
        }
        setenv("DISPLAY", (":" + std::to_string(number)).c_str(), 1);
        return fd;
    }
    int connectTo(int flags) const
    {
        const int fd = socket(AF_UNIX, SOCK_STREAM | flags, 0);
        const sockaddr_un address = abstractAddress();
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), addressSize()) == 0)
            return fd;
        close(fd);
        return -1;
    }
    sockaddr_un abstractAddress() const
    {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, m_name.data(), m_name.size());
        return address;
    }
    socklen_t addressSize() const { return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + m_name.size()); }

    std::string m_name;
    int m_listener = -1;
    int m_connection = -1;
};

long pageSize()
{
    return sysconf(_SC_PAGESIZE);
}

void readFrom(const void* address)
{
    [[maybe_unused]] const char c = *static_cast<const volatile char*>(address);
}

void readUnreadable()
{
    readFrom(mmap(nullptr, size_t(pageSize()), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
}

void readPastAFilesEnd()
{
    readFrom(mmap(nullptr, size_t(pageSize()), PROT_READ, MAP_SHARED, memfd_create("empty", 0), 0));
}

void raiseFault(Fault fault)
{
    switch (fault) {
    case Fault::Access:
    case Fault::AfterGuard: readUnreadable(); break;
    case Fault::Bus: readPastAFilesEnd(); break;
    case Fault::OtherThread: std::thread(readUnreadable).join(); break;
    case Fault::Killed: kill(getpid(), SIGSEGV); break;
    case Fault::Raised: raise(SIGSEGV); break;
    }
}

// In the child: the case's display, then its fault inside the guard.
[[noreturn]] void crashInGuard(const Case& c)
{
    const rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    const StandInDisplay display(c.server, c.connection);
    if (!display.ok())
        _exit(kNoDisplay);
    std::optional<XLossCrashEnds> guard(std::in_place, display.connection());
    if (c.fault == Fault::AfterGuard)
        guard.reset();
    raiseFault(c.fault);
    _exit(kNoCrash);
}

struct End {
    bool ended = false;
    int status = 0;
    std::string errors;
};

End runCase(const Case& c)
{
    TempFolder folder;
    const std::string errorFile = folder.file("stderr.txt");
    const pid_t child = fork();
    if (child == 0) {
        if (!freopen(errorFile.c_str(), "w", stderr))
            _exit(kNoDisplay);
        crashInGuard(c);
    }
    End end;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kHangSeconds);
    while (!end.ended && std::chrono::steady_clock::now() < until) {
        end.ended = waitpid(child, &end.status, WNOHANG) == child;
        if (!end.ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!end.ended) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    end.errors = readFileText(errorFile);
    return end;
}

// The whole line, by the program's name as its other lines.
std::string lossEndLine()
{
    return std::string(program_invocation_short_name) + ": " + kLossLine + "; the game cannot go on\n";
}

bool endedAsALoss(const End& end)
{
    return WIFEXITED(end.status) && WEXITSTATUS(end.status) == kExitDisplayLost &&
           end.errors.find(lossEndLine()) != std::string::npos;
}

// Killed by the signal, or ended by a sanitizer's report of it.
bool stayedACrash(const End& end)
{
    const bool reported = WIFEXITED(end.status) && WEXITSTATUS(end.status) != 0 &&
                          end.errors.find("Sanitizer") != std::string::npos;
    return (WIFSIGNALED(end.status) || reported) && end.errors.find(kLossLine) == std::string::npos;
}

std::string told(const End& end)
{
    return "status " + std::to_string(end.status) + ", stderr:\n" + end.errors;
}

// Runs each case, which must end as `expected` says.
template <size_t N> void expectEach(const Case (&cases)[N], bool (*expected)(const End&))
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const End end = runCase(c);
        ASSERT_TRUE(end.ended) << "the guard waits on the display";
        EXPECT_TRUE(expected(end)) << told(end);
    }
}

TEST(XLossCrashEndsTest, AFaultOfTheGuardingThreadOnAConnectionItsFarEndEndedEndsAsItsLoss)
{
    const Case cases[] = {
        // An X server told to end closes its clients' connections before
        // its listening socket: a new connection would still be taken.
        {"hung up, the server still listening", Server::Listening, Connection::HungUp, Fault::Access},
        {"hung up, the server gone, a bus error", Server::Gone, Connection::HungUp, Fault::Bus},
        // Neither shows as a hang-up.
        {"the server stopped reading", Server::Listening, Connection::StoppedReading, Fault::Access},
        {"the server stopped reading, a bus error", Server::Gone, Connection::StoppedReading, Fault::Bus},
        {"end-of-file from the server", Server::Listening, Connection::EndOfFile, Fault::Access},
        {"end-of-file from the server, a bus error", Server::Gone, Connection::EndOfFile, Fault::Bus},
    };
    expectEach(cases, endedAsALoss);
}

TEST(XLossCrashEndsTest, ACrashWhileTheServerTakesNoConnectionsStaysACrashAtOnce)
{
    const End end = runCase({"stuck", Server::BacklogFull, Connection::Open, Fault::Access});
    ASSERT_TRUE(end.ended) << "the guard waits on a server that takes no connections";
    EXPECT_TRUE(stayedACrash(end)) << told(end);
}

TEST(XLossCrashEndsTest, AnyOtherCrashStaysACrash)
{
    const Case cases[] = {
        // The profile worker runs while the window is made.
        {"another thread's fault", Server::Gone, Connection::HungUp, Fault::OtherThread},
        {"SIGSEGV sent with kill", Server::Gone, Connection::HungUp, Fault::Killed},
        {"SIGSEGV raised", Server::Gone, Connection::HungUp, Fault::Raised},
        {"another thread's fault, the server stopped reading", Server::Listening, Connection::StoppedReading,
         Fault::OtherThread},
        {"another thread's fault, end-of-file", Server::Listening, Connection::EndOfFile, Fault::OtherThread},
        {"SIGSEGV sent, the server stopped reading", Server::Listening, Connection::StoppedReading, Fault::Killed},
        {"SIGSEGV raised, end-of-file", Server::Listening, Connection::EndOfFile, Fault::Raised},
        {"after the guard, end-of-file", Server::Listening, Connection::EndOfFile, Fault::AfterGuard},
        {"the connection open", Server::Listening, Connection::Open, Fault::Access},
        {"no connection known", Server::Gone, Connection::None, Fault::Access},
        {"after the guard", Server::Gone, Connection::HungUp, Fault::AfterGuard},
    };
    expectEach(cases, stayedACrash);
}

} // namespace
