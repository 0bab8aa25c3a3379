#pragma once
// Binary fixtures written as hexadecimal text, so byte layouts read like the
// format they show.

#include <cstdint>
#include <string>
#include <vector>

// The bytes of pairs of hexadecimal digits; blanks between pairs are ignored.
inline std::vector<uint8_t> hexBytes(const std::string& text)
{
    auto digit = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return c - 'A' + 10;
    };
    std::vector<uint8_t> out;
    std::string digits;
    for (char c : text) {
        if (c != ' ' && c != '\n')
            digits += c;
    }
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(uint8_t(digit(digits[i]) << 4 | digit(digits[i + 1])));
    return out;
}

// Upper-case hexadecimal digits of the bytes, without blanks.
inline std::string bytesHex(const uint8_t* bytes, size_t n)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < n; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0xF];
    }
    return text;
}

inline std::string bytesHex(const std::vector<uint8_t>& bytes)
{
    return bytesHex(bytes.data(), bytes.size());
}
