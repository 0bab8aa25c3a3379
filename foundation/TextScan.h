#pragma once
// Locale-independent scanning of numbers and names in texts, and small formatters.
// Texts are NUL-terminated; a cursor is the address of a text pointer that is advanced.

#include <cstdint>
#include <string_view>

#include "foundation/ValueType.h"

// Skips to the first '-', '+' or digit, reads an optional sign, then "0x" and hex digits
// or decimal digits (32-bit, wrapping). A sign without digits reads 0. The cursor stops
// on the first character not consumed (the terminator when nothing was found). Always true.
bool parseNumber(const char** cursor, int32_t* out);
// The same over 16-bit units.
bool parseNumberW(const uint16_t** cursor, int32_t* out);
// Skips to the first '+', '-' or digit and converts the run sign, digits, '.', digits,
// exponent as a decimal number with '.' as the point whatever the locale; the cursor
// goes after the run. False, cursor unchanged, when the text holds no sign or digit.
bool parseDouble(const char** cursor, double* out);
// The decimal number at the start of the text after blanks, read as the C
// locale's strtod reads it (no hexadecimal); 0 when there is none, infinity
// when it is too large.
double textToDouble(const char* text);
// 0..15 for a hexadecimal digit of either case, -1 for any other character.
int hexDigitValue(int c);
// Reads every byte as a hex digit (non-digits count as 0), wrapping at 64 bits.
uint64_t parseHex64(const char* text);
// Reads up to n decimal integers (a lone '-' gives 0); returns how many were stored.
// Elements past that count are left unchanged.
int32_t parseIntList(const char* text, int32_t* out, int32_t n);
// For each word (letters, digits, '_'), the value of the first row whose name is a prefix
// of the text there; unknown words are passed over. Returns the count stored (at most n).
int32_t parseNamedValues(const char* text, int32_t* out, int32_t n, const NameValueTable* table);
// As parseNamedValues over a null-terminated list of names, storing each match's index.
int32_t parseNamedIndices(const char* text, int32_t* out, int32_t n, const char* const* names);
// The value of the first row whose name equals the text exactly; 0 when none.
int32_t valueOfName(const char* name, const NameValueTable* table);
// The name of the first row holding the value; "?" when none.
const char* nameOfValue(int32_t value, const NameValueTable* table);

// Blanks here are space, tab, CR and LF.
// Overwrites trailing blanks with NUL and returns the first non-blank character.
char* trimInPlace(char* text);
// Cuts the text at the first separator into a trimmed key and value; false when absent.
bool splitKeyValue(char* text, char** key, char** value, char separator);
// Length of [begin, end) without its trailing blanks.
int32_t trimmedLength(const char* begin, const char* end);
int32_t trimmedLengthW(const uint16_t* begin, const uint16_t* end);
// c with A-Z turned into a-z, any other value as it is; the process locale plays no part.
inline int lowerAscii(int c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }
// True for a-z, A-Z, 0-9 and '_'.
bool isIdentChar(int c);
bool isIdentCharW(uint16_t c);
// True when text holds a control byte other than tab, line feed and carriage
// return (NUL included): no text the program writes does, so such a text
// from outside is damaged.
bool holdsControlBytes(std::string_view text);

// value as the C locale's "%g" writes it (or "%f" with fixed), whatever the process
// locale, NUL-terminated in buffer of size bytes (32 hold any "%g"). The length; 0,
// with an empty text, when it does not fit.
int32_t formatDouble(double value, char* buffer, int32_t size, bool fixed = false);
// "%d"; the text stays valid until the next call on the same thread.
const char* intToText(int32_t value);
// 16 upper-case hex digits, high word first, into buffer (17 bytes at least) or, for null,
// a per-thread buffer valid until the next call on the same thread.
const char* hex64ToText(uint64_t value, char* buffer = nullptr);
