#pragma once
// Replies of a service that answers in properties text.

#include <memory>

class HttpConnection;
class Properties;

// Reads the reply to the request just written on connection (whatever its
// status) and parses its body as properties text from outside: includes
// off, references bounded, exactly Content-Length bytes. Null when no
// usable reply head arrived (no connection, a silent server, a reply
// breaking the head limits), and, logged, when the body is cut short, holds
// a control byte or is not whole properties text (a syntax error, a stray
// '}' or an open quote); a partly read tree is never returned.
std::unique_ptr<Properties> readPropertiesReply(HttpConnection& connection);
