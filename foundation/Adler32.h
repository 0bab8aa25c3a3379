#pragma once
// The Adler-32 checksum that ends every zlib stream.

#include <cstddef>
#include <cstdint>

// The checksum of n more bytes continued from adler (1 before any byte): the
// value zlib's adler32() gives, 16 bytes a step on processors with SSE2.
uint32_t adler32Update(uint32_t adler, const unsigned char* bytes, size_t n);
