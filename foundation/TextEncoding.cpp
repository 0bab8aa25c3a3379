#include "foundation/TextEncoding.h"

#include <cstring>

int32_t utf16Length(const uint16_t* text)
{
    if (!text)
        return 0;
    const uint16_t* p = text;
    while (*p)
        ++p;
    return static_cast<int32_t>(p - text);
}

int32_t decodeUtf8(const char** cursor, uint16_t* out, int32_t n)
{
    if (!cursor || !*cursor || !out)
        return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(*cursor);
    int32_t count = 0;
    while (count < n) {
        unsigned b = p[0];
        if (b < 0x80) {
            if (b == 0)
                break;
            out[count++] = static_cast<uint16_t>(b);
            p += 1;
        } else if ((b & 0xE0) == 0xC0) {
            if (p[1] == 0) {
                p += 1;
                break;
            }
            out[count++] = static_cast<uint16_t>(((b & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
        } else if ((b & 0xF0) == 0xE0) {
            if (p[1] == 0) {
                p += 1;
                break;
            }
            if (p[2] == 0) {
                p += 2;
                break;
            }
            out[count++] = static_cast<uint16_t>(((b << 12) & 0xFFFF) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
            p += 3;
        } else {
            p += 1;  // a stray continuation byte or a lead of four or more bytes
            break;
        }
    }
    *cursor = reinterpret_cast<const char*>(p);
    return count;
}

int32_t utf8ToUtf16(const char* text, uint16_t* out, int32_t n)
{
    const char* p = text;
    return decodeUtf8(&p, out, n);
}

void appendUtf16AsUtf8(const uint16_t* text, std::string& out)
{
    if (!text)
        return;
    // Size the result once, then write the bytes in place.
    size_t bytes = 0;
    const uint16_t* p = text;
    for (; *p; ++p)
        bytes += *p < 0x80 ? 1 : *p < 0x800 ? 2 : 3;
    size_t at = out.size();
    out.resize(at + bytes);
    char* o = &out[at];
    for (p = text; *p; ++p) {
        unsigned u = *p;
        if (u < 0x80) {
            *o++ = static_cast<char>(u);
        } else if (u < 0x800) {
            *o++ = static_cast<char>(0xC0 | (u >> 6));
            *o++ = static_cast<char>(0x80 | (u & 0x3F));
        } else {
            *o++ = static_cast<char>(0xE0 | (u >> 12));
            *o++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (u & 0x3F));
        }
    }
}
