#pragma once
// The Adler-32 checksum that ends every zlib stream.

#include <cstddef>
#include <cstdint>

// The checksum of n more bytes continued from adler (1 before any byte): the
// value zlib's adler32() gives, 32 bytes a step on processors with AVX2 and
// 16 with SSE2.
uint32_t adler32Update(uint32_t adler, const unsigned char* bytes, size_t n);

using Adler32Function = uint32_t (*)(uint32_t adler, const unsigned char* bytes, size_t n);

// Every way of computing the checksum that this build and processor can run,
// each giving adler32Update's value; null after the last. For tests, which
// check each whatever adler32Update picks here.
const Adler32Function* adler32Variants();
