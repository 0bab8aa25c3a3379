// HTTP replies from outside (status line, header lines, body) through the
// client's reply reader, its cookie jar and the untrusted properties parse of
// the body: no crash, leak, hang or undefined behaviour, and a tree only from
// a reply whose head was read whole and gave the body's length.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "foundation/Properties.h"
#include "profiles/net/CookieJar.h"
#include "profiles/net/HttpConnection.h"
#include "profiles/net/PropertiesReply.h"
#include "profiles/net/Socket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The reply must fit in the socket pair before it is read.
    if (size > (64u << 10))
        return 0;
    int handles[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, handles) != 0)
        std::abort();
    INet::TCP::Socket server(handles[1]);
    if (server.write(data, static_cast<int32_t>(size)) != static_cast<int32_t>(size) && size > 0)
        std::abort();
    shutdown(server.handle(), SHUT_WR);

    CookieJar jar;
    HttpConnection connection(std::make_unique<INet::TCP::Socket>(handles[0], INet::Timeouts{0, 1000, 5000}), &jar);
    if (!connection.post("www.example.net", "/put", 0, "text/x-velocity"))
        std::abort();
    std::unique_ptr<Properties> tree = readPropertiesReply(connection);
    if (tree && (!connection.headRead() || !connection.lengthGiven() ||
                 connection.contentLength() > HttpConnection::MAX_BODY_BYTES))
        std::abort();
    for (const Cookie& cookie : jar.cookies()) {
        if (!CookieJar::domainMatches("www.example.net", cookie.domain))
            std::abort();
    }
    return 0;
}
