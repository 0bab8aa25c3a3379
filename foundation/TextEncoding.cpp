/*
 * Converts between NUL-terminated UTF-8 and UTF-16 at one 16-bit unit per character. decodeUtf8 is
 * the single decoder, and utf8ToUtf16 runs it from the text's start. appendUtf16AsUtf8 encodes in
 * runs through a stack block.
 */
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
            // A lead whose next byte is NUL leaves the cursor on that NUL, so the next call stops
            // at once.
            if (p[1] == 0) {
                p += 1;
                break;
            }
            // Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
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
            // Shifting the lead by 12 and masking to 16 bits keeps only its low four bits.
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
    // Units are encoded in runs into a local block, then appended. Four ASCII units at
    // a time take a shortcut; any other unit writes three bytes and keeps 1 to 3 of
    // them, computed without branches, which mixed text would mispredict.
    constexpr size_t kRun = 256;
    // Three bytes is the most any unit takes. Each unit writes all three even when it keeps fewer,
    // so the block must hold three bytes per unit of a full run.
    unsigned char block[3 * kRun];
    const size_t n = static_cast<size_t>(utf16Length(text));
    size_t k = 0;
    while (k < n) {
        const size_t runEnd = n - k < kRun ? n : k + kRun;
        unsigned char* o = block;
        while (k < runEnd) {
            if (runEnd - k >= 4) {
                uint64_t four;
                std::memcpy(&four, text + k, sizeof four);
                // The mask tests bits 7 to 15 of each 16-bit lane, and each unit fills its own
                // lane in either byte order. The run is therefore taken only when all four units
                // are below 0x80.
                if ((four & 0xFF80FF80FF80FF80ull) == 0) {
                    o[0] = static_cast<unsigned char>(text[k]);
                    o[1] = static_cast<unsigned char>(text[k + 1]);
                    o[2] = static_cast<unsigned char>(text[k + 2]);
                    o[3] = static_cast<unsigned char>(text[k + 3]);
                    o += 4;
                    k += 4;
                    continue;
                }
            }
            uint32_t u = text[k++];
            uint32_t extra = (u >= 0x80) + (u >= 0x800);  // continuation bytes
            // extra is 0, 1 or 2 and picks the lead 0x00, 0xC0 or 0xE0. Example: 0x20AC has extra
            // 2 and gives E2 82 AC; 0xE9 has extra 1, keeps C3 A9, and its third byte is
            // overwritten next.
            uint32_t lead = (0xE0C000u >> (8 * extra)) & 0xFF;
            o[0] = static_cast<unsigned char>(lead | (u >> (6 * extra)));
            o[1] = static_cast<unsigned char>(0x80 | ((u >> (6 * (extra >> 1))) & 0x3F));
            o[2] = static_cast<unsigned char>(0x80 | (u & 0x3F));
            o += 1 + extra;
        }
        out.append(reinterpret_cast<const char*>(block), static_cast<size_t>(o - block));
    }
}
