#pragma once

#include "foundation/BasicIO.h"

#include <iosfwd>

// One side of a standard stream that the caller keeps alive: IStreamIO reads
// an input stream, OStreamIO writes an output stream; the other direction
// does nothing. The size is unknown (0).
template <class Stream> class StandardStreamIO : public BasicIO {
public:
    explicit StandardStreamIO(Stream& stream) : m_stream(&stream) {}

    // Input side: the count extracted; reaching the end leaves the stream
    // usable for seeks.
    int32_t read(void* buffer, int32_t n) override;
    // Output side: n when the stream took the bytes, 0 when it failed.
    int32_t write(const void* data, int32_t n) override;
    // Seeks this side's position (start, current, end for whence 0, 1,
    // other); the new position, -1 when the stream cannot seek.
    int64_t seek(int64_t offset, int32_t whence) override;
    int64_t tell() override;
    // The stream has no fail or bad bit.
    bool isOpen() override;

private:
    Stream* m_stream;
};

using IStreamIO = StandardStreamIO<std::istream>;
using OStreamIO = StandardStreamIO<std::ostream>;

// Each side's own transfer; the other direction does nothing.
template <> int32_t IStreamIO::read(void* buffer, int32_t n);
template <> int32_t IStreamIO::write(const void* data, int32_t n);
template <> int32_t OStreamIO::read(void* buffer, int32_t n);
template <> int32_t OStreamIO::write(const void* data, int32_t n);

extern template class StandardStreamIO<std::istream>;
extern template class StandardStreamIO<std::ostream>;
