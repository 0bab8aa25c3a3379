#include "profiles/net/PropertiesReply.h"

#include <exception>
#include <string>

#include "foundation/Properties.h"
#include "foundation/PropertiesParser.h"
#include "foundation/SBufIO.h"
#include "foundation/TextScan.h"
#include "foundation/XLog2.h"
#include "profiles/net/HttpConnection.h"

namespace {

std::unique_ptr<Properties> dropReply(const HttpConnection& connection, const char* why)
{
    if (connection.statusRead())
        globalLog().log(LogLevel::Warning, "HTTP reply dropped, status %d: %s", connection.status(), why);
    else
        globalLog().log(LogLevel::Warning, "HTTP reply dropped: %s", why);
    return nullptr;
}

} // namespace

std::unique_ptr<Properties> readPropertiesReply(HttpConnection& connection)
{
    connection.readResponse();
    if (!connection.headRead())
        return connection.refusal().empty() ? nullptr : dropReply(connection, connection.refusal().c_str());
    // Without a length of its own the body would be read to an earlier
    // reply's length, or as empty: part of the reply, or none of it, taken as
    // the whole.
    if (!connection.lengthGiven())
        return dropReply(connection, "no Content-Length (a body that runs to the close is not read)");
    // The whole body first (at most MAX_BODY_BYTES), so that a reply the
    // peer cut short is refused rather than read as far as it went.
    std::string body(static_cast<size_t>(connection.contentLength()), '\0');
    connection.in().read(body.data(), static_cast<std::streamsize>(body.size()));
    if (static_cast<size_t>(connection.in().gcount()) != body.size())
        return dropReply(connection, "the body was cut short");
    if (holdsControlBytes(body))
        return dropReply(connection, "a control byte in the body");
    try {
        SBufIO text(body.data(), static_cast<int32_t>(body.size()));
        PropertiesParser parser(text);
        parser.setThrowOnError(false);
        parser.setUntrusted();
        auto tree = std::make_unique<Properties>();
        if (!parser.parse(*tree))
            return dropReply(connection, PropertiesParser::Error(parser.errorCode(), parser.line()).what());
        // A stray '}' or an open quote ends the text early: part of the reply.
        if (!parser.warnings().empty())
            return dropReply(connection, parser.warnings().front().c_str());
        return tree;
    } catch (const std::exception& e) {
        return dropReply(connection, e.what());
    }
}
