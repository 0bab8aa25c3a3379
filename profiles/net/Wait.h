#pragma once
// Waiting until sockets can be read.

#include <cstdint>

namespace INet {

class Socket;

// Called around the building of a wait's set, for callers whose socket list
// another thread may change.
class WaitGuard {
public:
    virtual ~WaitGuard() = default;
    virtual void enter() = 0;
    virtual void leave() = 0;
};

// Waits at most ms milliseconds (< 0: no limit) until socket can be read;
// stores the answer in the socket and returns it.
bool waitReadable(Socket& socket, int32_t ms);

// Waits at most ms milliseconds until any of the first 64 distinct open
// handles of sockets can be read (further sockets and repeated handles are
// not waited on); guard, when given, is entered and left around building the
// set. Every socket whose handle is readable is marked so, the others are
// cleared. The number of readable handles, 0 on timeout, negative on error.
int32_t waitAnyReadable(Socket* const* sockets, int32_t count, int32_t ms, WaitGuard* guard = nullptr);

}  // namespace INet
