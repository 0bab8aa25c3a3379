#pragma once
// Cookies kept between the requests of HTTP connections.

#include <iosfwd>
#include <string>
#include <vector>

// One cookie as a server set it. The expiry text is kept, never evaluated.
struct Cookie {
    std::string name;
    std::string value;
    std::string domain;
    std::string expires;
    std::string path;
};

// The cookies set by servers, in the order they were first set. Used by one
// thread at a time; connections point at a jar they do not own.
class CookieJar {
public:
    // Reads a Set-Cookie value that arrived in the reply to a request for
    // request_host: "name=value" then "; attribute=value" pairs ("Domain",
    // "Path" and "expires" in any letter case; others ignored; reading stops
    // at the first attribute without "=", such as a bare flag). The cookie is
    // kept only with a name, a value and a domain that request_host lies in
    // (see domainMatches), and without line breaks; it then replaces the
    // first cookie with the same name, domain and path, or is appended. True
    // when kept.
    bool setCookie(const std::string& text, const std::string& request_host);

    // One "Cookie: name=value" line per cookie, in list order, whose domain
    // host lies in and whose path begins the request path (an empty path
    // begins every path).
    void writeCookieHeaders(const std::string& host, const std::string& path, std::ostream& out) const;

    const std::vector<Cookie>& cookies() const { return m_cookies; }

    // host is the domain itself or lies under it at a label boundary:
    // "example.net" covers "www.example.net" but not "badexample.net". One
    // leading dot of the domain is ignored. Bytes compare exactly.
    static bool domainMatches(const std::string& host, const std::string& domain);

private:
    std::vector<Cookie> m_cookies;
};
