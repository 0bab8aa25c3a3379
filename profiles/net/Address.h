#pragma once
// IPv4 addresses and host lookup for the socket layer.

#include <netinet/in.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace INet {

// What a lookup knows of a host: its name, its aliases and its IPv4
// addresses (network byte order), first address first.
struct HostEntry {
    std::string name;
    std::vector<std::string> aliases;
    std::vector<uint32_t> addresses;
};

// An IPv4 socket address (the system's sockaddr_in) plus an owned copy of the
// host entry of its reverse lookup, made on first use. Used by one thread at
// a time.
class Address {
public:
    Address();
    // set(host, port).
    Address(const char* host, uint16_t port);
    Address(const Address& other);
    Address& operator=(const Address& other);
    ~Address();

    // No host leaves 0.0.0.0; a host beginning with a digit must be a dotted
    // address (else 0.0.0.0); any other name is looked up and its first
    // address taken (0.0.0.0 when the lookup fails). 0.0.0.0 is never
    // connected to, so a failed lookup is a failed connection.
    void set(const char* host, uint16_t port);
    // address in network byte order; 0 gives 0.0.0.0.
    void set(uint32_t address, uint16_t port);

    int32_t family() const { return m_address.sin_family; }
    // The port in host byte order.
    uint16_t port() const;
    // The address in network byte order.
    uint32_t address() const { return m_address.sin_addr.s_addr; }
    // "%u.%u.%u.%u", the bytes in network order.
    std::string text() const;
    // Same port and same address.
    bool operator==(const Address& other) const;
    bool operator!=(const Address& other) const { return !(*this == other); }

    // The reverse lookup of the address, made on first call and kept until
    // the address is set again; null when the lookup fails.
    const HostEntry* hostEntry();

    const sockaddr_in& sockaddr() const { return m_address; }

private:
    void reset();

    sockaddr_in m_address;
    std::unique_ptr<HostEntry> m_host_entry;
    bool m_host_entry_tried = false;
};

// The system's entry for a name: an empty name means "localhost"; a name
// beginning with a digit must be a dotted address, whose entry comes from a
// reverse lookup; any other name is resolved. Null when that fails.
std::unique_ptr<HostEntry> lookupHost(const char* name);

// The last error code of the socket library (errno).
int32_t lastError();
// Reads a dotted IPv4 address into *out (network byte order); false when the
// text is not one.
bool parseDottedAddress(const char* text, uint32_t* out);
// Stores port (host byte order) into the address in network byte order.
void storePort(sockaddr_in& address, uint16_t port);

}  // namespace INet
