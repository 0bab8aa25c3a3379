#pragma once
// Replies of an online profile service, well-formed and hostile, replayed by
// the tests' loopback server and written as seeds of the HTTP reply fuzz
// target. Each name is also its seed file name.

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

struct CannedHttpReply {
    const char* name;
    std::string bytes;
};

// The body of a good reply: a new player id, a slot value (list 2, index 5)
// and a level's value (list 1, index 7), in the form of a slot file.
inline std::string cannedReplyBody()
{
    return "id = 4242\n"
           "bprops = { 2 = { 5 = 50 } }\n"
           "levels = { 0000000300000001 = { bprops = { 1 = { 7 = 70 } } } }\n";
}

// Status line and header lines (each without its line end), then the body.
inline std::string httpReply(const std::vector<std::string>& head, const std::string& body)
{
    std::string text;
    for (const std::string& line : head)
        text += line + "\r\n";
    return text + "\r\n" + body;
}

inline std::string contentLength(size_t n)
{
    return "Content-Length: " + std::to_string(n);
}

// Each level copies the one before twice: 2^40 nodes unless copies are bounded.
inline std::string referenceBomb()
{
    std::string text = "a0 = x\n";
    for (int i = 1; i <= 40; ++i) {
        std::string previous = "$a" + std::to_string(i - 1);
        text += "a" + std::to_string(i) + " = { " + previous + "; " + previous + " }\n";
    }
    return text;
}

// A body naming `levels` level records, numbered from 1; with `values`,
// each holds one value. 20,000 bare ones fit well within the body cap.
inline std::string manyLevelsBody(int levels, bool values)
{
    std::string text = "id = 77\nlevels = {\n";
    char name[16];
    for (int i = 1; i <= levels; ++i) {
        std::snprintf(name, sizeof name, "%X", i);
        text += name;
        text += values ? " = { bprops = { 32771 = { 13 = 5 } } }\n" : "={}\n";
    }
    return text + "}\n";
}

// A reply of 200 with body and its length.
inline std::string okReply(const std::string& body)
{
    return httpReply({"HTTP/1.1 200 OK", contentLength(body.size())}, body);
}

inline std::vector<CannedHttpReply> cannedHttpReplies()
{
    const std::string body = cannedReplyBody();
    const std::string bomb = referenceBomb();
    const std::string broken = "id = 1\nname = = x\n";
    // The body's first lines as one chunk, then the last chunk: read as the
    // body itself, it would be properties text.
    const std::string lines = body.substr(0, body.find("levels"));
    char size[16];
    std::snprintf(size, sizeof size, "%zx", lines.size());
    const std::string chunk = size + ("\r\n" + lines) + "\r\n0\r\n\r\n";
    return {
        {"ok", httpReply({"HTTP/1.1 200 OK", "Content-Type: text/x-velocity", contentLength(body.size())}, body)},
        {"not_found", httpReply({"HTTP/1.1 404 Not Found", contentLength(9)}, "id = 7\n\n\n")},
        {"lower_case_close",
         httpReply({"HTTP/1.1 200 OK", "content-length: 12", "Connection: ClOsE"}, "id = 123456\n")},
        {"cookies", httpReply({"HTTP/1.1 200 OK", "Set-Cookie: s=1; Path=/; Domain=example.net",
                               "Set-Cookie: t=2; Secure; Domain=example.net", contentLength(0)},
                              "")},
        {"no_length", httpReply({"HTTP/1.1 200 OK"}, body)},
        {"negative_length", httpReply({"HTTP/1.1 200 OK", "Content-Length: -1"}, body)},
        {"huge_length", httpReply({"HTTP/1.1 200 OK", "Content-Length: 99999999999999999999999"}, body)},
        {"over_cap_length", httpReply({"HTTP/1.1 200 OK", "Content-Length: 262145"}, body)},
        {"junk_length", httpReply({"HTTP/1.1 200 OK", "Content-Length: 12abc"}, body)},
        {"close_mid_body", httpReply({"HTTP/1.1 200 OK", contentLength(5000)}, body)},
        {"reference_bomb", httpReply({"HTTP/1.1 200 OK", contentLength(bomb.size())}, bomb)},
        {"syntax_error", httpReply({"HTTP/1.1 200 OK", contentLength(broken.size())}, broken)},
        {"long_header_line", httpReply({"HTTP/1.1 200 OK", "X-Pad: " + std::string(9000, 'p'),
                                        contentLength(body.size())},
                                       body)},
        {"status_without_blank", httpReply({"HTTP/1.1", contentLength(body.size())}, body)},
        // Status lines that hold a 200 but not as HTTP/1.1 writes one.
        {"status_200x", httpReply({"HTTP/1.1 200x", contentLength(body.size())}, body)},
        {"status_not_http", httpReply({"XYZ 0200", contentLength(body.size())}, body)},
        {"status_after_blank", httpReply({" HTTP/1.1 200 OK", contentLength(body.size())}, body)},
        {"garbage", "\x01\x02\xff\xfe not http at all\n\n\n"},
        {"empty", ""},
        // Well-formed replies a synchronisation must not merge.
        {"server_error", httpReply({"HTTP/1.1 500 Internal Server Error", contentLength(body.size())}, body)},
        {"many_levels", okReply(manyLevelsBody(20000, false))},
        // Bodies that end early, or whose end is not where it is said to be.
        {"cut_at_line_end", httpReply({"HTTP/1.1 200 OK", contentLength(body.size() + 40)}, body)},
        {"open_quote", okReply("id = 5\nname = \"Ana\n")},
        {"stray_brace", okReply("id = 5\n}\nlevels = { 1 = { } }\n")},
        {"nul_byte", okReply(std::string("id = 5\n\0levels = { 1 = { } }\n", 29))},
        {"chunked", httpReply({"HTTP/1.1 200 OK", "Transfer-Encoding: chunked"}, chunk)},
        {"chunked_with_length",
         httpReply({"HTTP/1.1 200 OK", "Transfer-Encoding: chunked", contentLength(chunk.size())}, chunk)},
        {"two_lengths", httpReply({"HTTP/1.1 200 OK", contentLength(8), contentLength(body.size())}, body)},
    };
}

// The canned reply of that name; fails loudly on a typo.
inline std::string cannedHttpReply(const std::string& name)
{
    for (const CannedHttpReply& reply : cannedHttpReplies()) {
        if (name == reply.name)
            return reply.bytes;
    }
    throw std::out_of_range("no canned reply " + name);
}
