#pragma once
// Whole-file output shared by the sample data tools.

#include <cstddef>
#include <cstdio>
#include <string>

// Writes size bytes of data to path, replacing the file: true only when every
// byte was written and the file closed cleanly.
inline bool writeBytesToFile(const std::string& path, const void* data, size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool whole = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && whole;
}
