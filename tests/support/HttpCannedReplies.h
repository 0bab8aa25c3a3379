#pragma once
// Replies of an online profile service, well-formed and hostile, replayed by
// the tests' loopback server and written as seeds of the HTTP reply fuzz
// target. Each name is also its seed file name.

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

inline std::vector<CannedHttpReply> cannedHttpReplies()
{
    const std::string body = cannedReplyBody();
    const std::string bomb = referenceBomb();
    const std::string broken = "id = 1\nname = = x\n";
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
        {"garbage", "\x01\x02\xff\xfe not http at all\n\n\n"},
        {"empty", ""},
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
