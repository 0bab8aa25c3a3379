#pragma once
// The DES block cipher (FIPS 46-3) used by the block container streams, and
// the hexadecimal text helpers that sit beside it.
//
// Single DES in ECB mode is a file format of this system, not protection:
// anyone with the file and the program can read it.

#include <cstdint>

// The 16 round subkeys of one key, each held as two 32-bit words arranged for
// the round function. Computed once per key by desKeySchedule.
struct DesSubkeys {
    uint32_t words[32];
};

// The standard key schedule (PC-1, the left shifts, PC-2) of an 8-byte key;
// the parity bits are ignored.
void desKeySchedule(DesSubkeys& subkeys, const uint8_t key[8]);

// Enciphers (subkeys 1 to 16) or deciphers (16 to 1) 8 bytes in place; bit 1
// of the standard is the most significant bit of the first byte.
void desEncryptBlock(const DesSubkeys& subkeys, uint8_t block[8]);
void desDecryptBlock(const DesSubkeys& subkeys, uint8_t block[8]);

// ECB over count consecutive 8-byte groups in place.
void desEncryptBlocks(const DesSubkeys& subkeys, uint8_t* data, int32_t count);
void desDecryptBlocks(const DesSubkeys& subkeys, uint8_t* data, int32_t count);

// 2n + 2: a text buffer size sufficient for n bytes as hexadecimal digits.
int32_t hexTextSize(int32_t n);
// n / 2 + 2: a byte buffer size sufficient for the bytes of n digits.
int32_t hexDataSize(int32_t n);
// Two upper-case digits per byte, high half first, then a NUL; text needs
// hexTextSize(n) bytes. Returns 2n (0 for n <= 0, with the NUL written).
int32_t bytesToHex(char* text, const uint8_t* bytes, int32_t n);
// Each pair of characters of the first n gives one byte (first character the
// high half; a lone last character gives its high half). Digits in either
// case; any other character counts as 0. A NUL follows the bytes; bytes needs
// hexDataSize(n) bytes. Returns the byte count, n / 2 rounded up (0 for n <= 0).
int32_t hexToBytes(uint8_t* bytes, const char* text, int32_t n);
