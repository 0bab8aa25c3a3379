/*
 * Fills and reads an IPv4 sockaddr_in and turns host names into HostEntry records through
 * getaddrinfo and getnameinfo. set treats text that begins with a digit as a dotted address and
 * passes any other name to lookupHost, taking the first address. hostEntry makes a reverse lookup
 * once per set and caches the result, a failure included, through m_host_entry_tried. Every set
 * goes through reset, which drops that cache, so copies never share a HostEntry and redo the
 * lookup on demand.
 */
#include "profiles/net/Address.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace INet {

namespace {

bool startsWithDigit(const char* text)
{
    // Only the first character decides: "1example.net" is taken for a dotted address and fails to
    // parse.
    return text[0] >= '0' && text[0] <= '9';
}

// The name of a reverse lookup; empty when the address has none.
std::string reverseName(uint32_t address)
{
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_addr.s_addr = address;
    char name[NI_MAXHOST];
    // NI_NAMEREQD makes getnameinfo fail instead of returning the numeric form, so an address
    // without a name gives empty.
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&in), sizeof in, name, sizeof name, nullptr, 0,
                    NI_NAMEREQD) != 0)
        return std::string();
    return name;
}

std::unique_ptr<HostEntry> reverseEntry(uint32_t address)
{
    std::string name = reverseName(address);
    if (name.empty())
        return nullptr;
    auto entry = std::make_unique<HostEntry>();
    entry->name = std::move(name);
    entry->addresses.push_back(address);
    return entry;
}

std::unique_ptr<HostEntry> resolveName(const char* name)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    // SOCK_STREAM keeps one result per address rather than one per socket type; AI_CANONNAME fills
    // ai_canonname in the first result.
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0 || !found)
        return nullptr;
    auto entry = std::make_unique<HostEntry>();
    entry->name = found->ai_canonname ? found->ai_canonname : name;
    for (const addrinfo* a = found; a; a = a->ai_next) {
        if (a->ai_family != AF_INET || !a->ai_addr)
            continue;
        uint32_t address = reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
        bool seen = false;
        // The linear check keeps first-seen order, so addresses.front() is the system's first
        // answer.
        for (uint32_t known : entry->addresses)
            seen = seen || known == address;
        if (!seen)
            entry->addresses.push_back(address);
    }
    freeaddrinfo(found);
    if (entry->addresses.empty())
        return nullptr;
    if (entry->name != name)
        entry->aliases.push_back(name);
    return entry;
}

}  // namespace

Address::Address()
{
    reset();
}

Address::Address(const char* host, uint16_t port)
{
    set(host, port);
}

Address::Address(const Address& other)
{
    set(other.address(), other.port());
}

Address& Address::operator=(const Address& other)
{
    // Without this check, self-assignment would throw away the cached reverse lookup.
    if (this != &other)
        set(other.address(), other.port());
    return *this;
}

Address::~Address() = default;

void Address::reset()
{
    m_host_entry.reset();
    m_host_entry_tried = false;
    // Zeroes the whole struct, so the address and port start at 0 and any padding fields are
    // cleared before the family is set.
    std::memset(&m_address, 0, sizeof m_address);
    m_address.sin_family = AF_INET;
}

void Address::set(const char* host, uint16_t port)
{
    reset();
    if (host && host[0]) {
        uint32_t address = 0;
        if (startsWithDigit(host)) {
            if (parseDottedAddress(host, &address))
                m_address.sin_addr.s_addr = address;
        } else if (std::unique_ptr<HostEntry> entry = lookupHost(host)) {
            if (!entry->addresses.empty())
                m_address.sin_addr.s_addr = entry->addresses.front();
        }
    }
    storePort(m_address, port);
}

void Address::set(uint32_t address, uint16_t port)
{
    reset();
    m_address.sin_addr.s_addr = address;
    storePort(m_address, port);
}

uint16_t Address::port() const
{
    return ntohs(m_address.sin_port);
}

std::string Address::text() const
{
    const auto* b = reinterpret_cast<const unsigned char*>(&m_address.sin_addr.s_addr);
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return text;
}

bool Address::operator==(const Address& other) const
{
    // Ports compare in network order, and the cached host entry plays no part.
    return m_address.sin_port == other.m_address.sin_port && address() == other.address();
}

const HostEntry* Address::hostEntry()
{
    if (!m_host_entry_tried) {
        m_host_entry_tried = true;
        m_host_entry = reverseEntry(address());
    }
    return m_host_entry.get();
}

std::unique_ptr<HostEntry> lookupHost(const char* name)
{
    // Null or empty becomes "localhost", which then goes to resolveName.
    if (!name || !name[0])
        name = "localhost";
    if (startsWithDigit(name)) {
        uint32_t address = 0;
        if (!parseDottedAddress(name, &address))
            return nullptr;
        return reverseEntry(address);
    }
    return resolveName(name);
}

int32_t lastError()
{
    return errno;
}

bool parseDottedAddress(const char* text, uint32_t* out)
{
    in_addr address{};
    // *out is written only on success.
    if (!text || inet_pton(AF_INET, text, &address) != 1)
        return false;
    *out = address.s_addr;
    return true;
}

void storePort(sockaddr_in& address, uint16_t port)
{
    address.sin_port = htons(port);
}

}  // namespace INet
