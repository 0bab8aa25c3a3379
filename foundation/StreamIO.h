#pragma once

#include "foundation/BasicIO.h"

#include <iosfwd>

// Reading side of a standard input stream that the caller keeps alive.
class IStreamIO : public BasicIO {
public:
    explicit IStreamIO(std::istream& in);

    // The count extracted; reaching the end leaves the stream usable for seeks.
    int32_t read(void* buffer, int32_t n) override;
    // Read-only: takes nothing.
    int32_t write(const void* data, int32_t n) override;
    // Seeks the read position (start, current, end for whence 0, 1, other);
    // the new read position, -1 when the stream cannot seek.
    int64_t seek(int64_t offset, int32_t whence) override;
    int64_t tell() override;
    // Unknown: 0.
    int64_t size() override;
    // The stream has no fail or bad bit.
    bool isOpen() override;

private:
    std::istream* m_in;
};

// Writing side of a standard output stream that the caller keeps alive.
class OStreamIO : public BasicIO {
public:
    explicit OStreamIO(std::ostream& out);

    // Write-only: reads nothing.
    int32_t read(void* buffer, int32_t n) override;
    // n when the stream took the bytes, 0 when it failed.
    int32_t write(const void* data, int32_t n) override;
    // As IStreamIO, on the write position.
    int64_t seek(int64_t offset, int32_t whence) override;
    int64_t tell() override;
    int64_t size() override;
    bool isOpen() override;

private:
    std::ostream* m_out;
};
