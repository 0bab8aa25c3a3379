#pragma once
// Time limits of network connections, kept apart so that settings can hold
// them without the socket headers.

#include <cstdint>

namespace INet {

// How long a TCP connection waits for its peer. A value <= 0 means no limit.
struct Timeouts {
    // Setting up the connection.
    int32_t connect_ms = 10000;
    // One wait for data to read, or for room to send.
    int32_t io_ms = 10000;
    // All the waits of the connection together, counted from its connect, so
    // a peer that trickles bytes cannot hold it longer.
    int32_t total_ms = 60000;
};

}  // namespace INet
