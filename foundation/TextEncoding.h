#pragma once
// UTF-8 (data, files) to UTF-16 (what fonts draw) and back. Only the basic multilingual
// plane is carried: one 16-bit unit per character, no surrogate pairs.

#include <cstdint>
#include <string>

// Units before the terminating 0; 0 for null.
int32_t utf16Length(const uint16_t* text);
// Decodes 1- to 3-byte sequences from *cursor into at most n units and returns the count.
// Stops on the NUL or a truncated sequence (cursor on that NUL), after n units (cursor on
// the next sequence), or after a byte that cannot lead a sequence (cursor past it).
int32_t decodeUtf8(const char** cursor, uint16_t* out, int32_t n);
// decodeUtf8 from the text's start. The caller provides n + 1 units and writes the
// terminator at the returned index.
int32_t utf8ToUtf16(const char* text, uint16_t* out, int32_t n);
// Appends each unit as 1 to 3 UTF-8 bytes; a null text appends nothing.
void appendUtf16AsUtf8(const uint16_t* text, std::string& out);
