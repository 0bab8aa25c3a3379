#pragma once
// Replies of a service that answers in properties text.

#include <memory>

class HttpConnection;
class Properties;

// Reads the reply to the request just written on connection (whatever its
// status) and parses its body as properties text from outside: includes
// off, references bounded, exactly Content-Length bytes. Null when no
// reply arrived (no connection, a silent server), and, logged with the
// reason, when its head breaks the head limits (a body over the cap among
// them), is cut short or gives no Content-Length, or the body is cut short,
// holds a control byte or is not whole properties text (a syntax error, a
// stray '}' or an open quote); a partly read tree is never returned.
std::unique_ptr<Properties> readPropertiesReply(HttpConnection& connection);
