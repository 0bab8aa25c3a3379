#pragma once
// Replies of a service that answers in properties text.

#include <memory>

class HttpConnection;
class Properties;

// Reads the reply to the request just written on connection (whatever its
// status) and parses its body as properties text from outside: includes
// off, references bounded, at most Content-Length bytes. Null when no
// usable reply head arrived (no connection, a silent server, a reply
// breaking the head limits) or when the body is not properties text, which
// is logged; a partly read tree is never returned.
std::unique_ptr<Properties> readPropertiesReply(HttpConnection& connection);
