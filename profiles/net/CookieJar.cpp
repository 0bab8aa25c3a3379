/*
 * Parses Set-Cookie values into Cookie records and writes the matching ones back as Cookie request
 * lines. setCookie reads pairs with readPair and keeps a cookie only for a domain the requesting
 * host lies in, with no CR, LF or NUL in its name, value or path. A kept cookie replaces an equal
 * one in m_cookies or is appended. writeCookieHeaders filters that list by domainMatches and a
 * path prefix.
 */
#include "profiles/net/CookieJar.h"

#include <cstring>
#include <ostream>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The separators of the token rule of RFC 2616.
bool isSeparator(char c)
{
    // NUL is excluded because strchr would find the string's terminator and report it as a
    // separator.
    return c != '\0' && std::strchr("()<>@,;:\\\"/[]?={}", c) != nullptr;
}

bool equalsIgnoringCase(const std::string& a, const char* b)
{
    size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        // ASCII-only folding, the same under every locale.
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

bool holdsLineBreak(const std::string& text)
{
    // The length 3 puts the NUL byte into the set; the literal alone would end before it.
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

void skipBlanks(const std::string& text, size_t& i)
{
    while (i < text.size() && isBlank(text[i]))
        ++i;
}

// Reads one "name = value" pair from i, the value running to the next ';'
// (blanks before it included), and moves i past that ';'. False when the
// name is not followed by '='.
bool readPair(const std::string& text, size_t& i, std::string& name, std::string& value)
{
    skipBlanks(text, i);
    size_t start = i;
    // The name stops at a blank or separator, so "a b=c" reads the name "a" and then fails on 'b'.
    while (i < text.size() && !isBlank(text[i]) && !isSeparator(text[i]))
        ++i;
    name.assign(text, start, i - start);
    skipBlanks(text, i);
    if (i >= text.size() || text[i] != '=')
        return false;
    ++i;
    skipBlanks(text, i);
    start = i;
    // The value keeps trailing blanks and may hold '=': "x=a=b ;" gives the value "a=b ".
    while (i < text.size() && text[i] != ';')
        ++i;
    value.assign(text, start, i - start);
    if (i < text.size())
        ++i;
    return true;
}

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

bool CookieJar::domainMatches(const std::string& host, const std::string& domain)
{
    // ".example.net" and "example.net" match the same hosts; a lone "." leaves nothing and matches
    // no host.
    std::string bare = !domain.empty() && domain[0] == '.' ? domain.substr(1) : domain;
    if (bare.empty())
        return false;
    return host == bare || endsWith(host, "." + bare);
}

bool CookieJar::setCookie(const std::string& text, const std::string& request_host)
{
    Cookie cookie;
    size_t i = 0;
    if (!readPair(text, i, cookie.name, cookie.value))
        return false;
    std::string name, value;
    // A later attribute of the same name overrides an earlier one.
    while (i < text.size() && readPair(text, i, name, value)) {
        if (equalsIgnoringCase(name, "domain"))
            cookie.domain = value;
        else if (equalsIgnoringCase(name, "path"))
            cookie.path = value;
        else if (equalsIgnoringCase(name, "expires"))
            cookie.expires = value;
    }
    if (cookie.name.empty() || cookie.value.empty() || cookie.domain.empty())
        return false;
    // A server sets cookies only for its own domain, and a cookie's texts go
    // back into request heads.
    if (!domainMatches(request_host, cookie.domain) || holdsLineBreak(cookie.name) ||
        holdsLineBreak(cookie.value) || holdsLineBreak(cookie.path))
        return false;
    for (Cookie& kept : m_cookies) {
        // Fields compare exactly, so cookies with "Domain=.example.net" and "Domain=example.net"
        // are kept as two.
        if (kept.name == cookie.name && kept.domain == cookie.domain && kept.path == cookie.path) {
            kept = std::move(cookie);
            return true;
        }
    }
    m_cookies.push_back(std::move(cookie));
    return true;
}

void CookieJar::writeCookieHeaders(const std::string& host, const std::string& path, std::ostream& out) const
{
    for (const Cookie& cookie : m_cookies) {
        // A plain prefix test: the path "/a" matches "/a/x" and also "/abc". A cookie path longer
        // than the request path never matches.
        if (domainMatches(host, cookie.domain) && path.compare(0, cookie.path.size(), cookie.path) == 0)
            out << "Cookie: " << cookie.name << '=' << cookie.value << "\r\n";
    }
}
