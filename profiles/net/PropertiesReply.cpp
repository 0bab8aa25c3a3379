#include "profiles/net/PropertiesReply.h"

#include <exception>

#include "foundation/Properties.h"
#include "foundation/PropertiesParser.h"
#include "foundation/StreamIO.h"
#include "foundation/XLog2.h"
#include "profiles/net/HttpConnection.h"

std::unique_ptr<Properties> readPropertiesReply(HttpConnection& connection)
{
    connection.readResponse();
    if (!connection.headRead())
        return nullptr;
    try {
        IStreamIO body(connection.in());
        PropertiesParser parser(body);
        parser.setThrowOnError(false);
        parser.setUntrusted();
        auto tree = std::make_unique<Properties>();
        if (parser.parse(*tree))
            return tree;
        globalLog().log(LogLevel::Warning, "HTTP reply dropped, status %d: %s", connection.status(),
                        PropertiesParser::Error(parser.errorCode(), parser.line()).what());
    } catch (const std::exception& e) {
        globalLog().log(LogLevel::Warning, "HTTP reply dropped, status %d: %s", connection.status(), e.what());
    }
    return nullptr;
}
