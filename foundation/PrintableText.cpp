/*
 * Makes text fit to print: printableText walks the bytes once, copies printable ASCII and
 * well-formed UTF-8 sequences, doubles backslashes and writes every other byte as "\xHH" through
 * appendEscaped. sequenceLength decides whether the bytes at a position form one valid character
 * of two to four bytes. A C1 control is well-formed UTF-8, yet it is still escaped byte by byte.
 */
#include "foundation/PrintableText.h"

#include <cstdint>

namespace {

// High nibble first, so 0x1B becomes "\x1B".
void appendEscaped(std::string& out, unsigned char byte)
{
    static const char kDigits[] = "0123456789ABCDEF";
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xF];
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence of more than one byte at the
// start of text (no overlong form, no surrogate, nothing above U+10FFFF), or
// 0 when there is none.
size_t sequenceLength(std::string_view text)
{
    const unsigned char lead = static_cast<unsigned char>(text[0]);
    size_t length;
    uint32_t lowest;
    // Lead bytes C0, C1 (only overlong forms of ASCII) and F5 and above never start a sequence.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    // Keeps the lead byte's payload bits: 0x7F >> 2 = 0x1F for two bytes, 0x0F for three, 0x07 for
    // four.
    uint32_t code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (!isContinuation(byte))
            return 0;
        code = code << 6 | (byte & 0x3F);
    }
    // For example, E0 80 80 decodes to 0, below 0x800, an overlong form; ED A0 80 decodes to
    // 0xD800, a surrogate; both give 0.
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

std::string printableText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        // Doubling makes a literal "\x41" in the input print as "\\x41", so it differs from an
        // escaped byte.
        if (byte == '\\') {
            out += "\\\\";
            ++i;
        } else if (byte < 0x20 || byte == 0x7F) {
            appendEscaped(out, byte);
            ++i;
        } else if (byte < 0x80) {
            out += static_cast<char>(byte);
            ++i;
        } else if (const size_t length = sequenceLength(text.substr(i))) {
            // U+0080 to U+009F: C2 80 to C2 9F.
            const bool c1Control = length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
            for (size_t k = 0; k < length; ++k) {
                if (c1Control)
                    appendEscaped(out, static_cast<unsigned char>(text[i + k]));
                else
                    out += text[i + k];
            }
            i += length;
        } else {
            // Only this one byte is escaped, and the scan restarts at the next one. A truncated
            // sequence therefore escapes its lead byte, and each stray continuation byte after it
            // is escaped on its own pass.
            appendEscaped(out, byte);
            ++i;
        }
    }
    return out;
}
