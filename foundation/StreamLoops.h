#pragma once
// Whole transfers over streams that may take or give fewer bytes per call.

#include <cstdint>

class BasicIO;

// Reads until n bytes arrived or the stream gives nothing more; the count.
int32_t readFully(BasicIO& io, void* buffer, int32_t n);
// Writes until n bytes went out or the stream takes nothing more; the count.
int32_t writeFully(BasicIO& io, const void* data, int32_t n);
