#pragma once

#include "foundation/CodecIO.h"

#include <zlib.h>

// Error codes of the zlib codec streams (0 = none; isOpen() is false after
// any of them). Codes 0x3003..0x300D follow zlib's negative results r.
namespace ZipError {
constexpr int32_t InnerRead = 0x3001;        // the inner stream's read failed
constexpr int32_t InnerWrite = 0x3002;       // the inner stream took less than was written
constexpr int32_t DeflateBase = 0x3003;      // minus r: deflate failed during a write
constexpr int32_t FinishBase = 0x3004;       // minus r: deflate failed while finishing
constexpr int32_t DeflateEnd = 0x3005;       // deflateEnd failed
constexpr int32_t DeflateInit = 0x3006;      // deflateInit failed; the writer starts finished
constexpr int32_t InflateBase = 0x3007;      // minus r: inflate failed (corrupt data gives 0x300A)
constexpr int32_t InflateInit = 0x300A;      // inflateInit failed; the reader reads nothing
constexpr int32_t NeedsDictionary = 0x3010;  // the stream asks for a preset dictionary
constexpr int32_t Truncated = 0x3011;        // the input ended inside the stream
constexpr int32_t SizeTooLarge = 0x3012;     // an 'r' content size beyond 32 bits
}  // namespace ZipError

constexpr int32_t kZipBufferSize = 32768;
// Compressed bytes a reader asks of its inner stream at once: a typical
// asset's whole stored entry, so that it inflates in one call.
constexpr int32_t kZipInputSize = 131072;
// Reads of at least this many bytes are inflated straight into the caller's
// buffer.
constexpr int32_t kZipDirectReadMin = 4096;

// A zlib inflate state with its buffers, which readers take from and give
// back to a small per-thread pool instead of setting one up per stream.
struct ZipInflater;

// What the zlib reader and writer share: the error that stopped the stream,
// logged once, and the byte counts of its zlib state.
class ZipCodecIO : public CodecIO {
public:
    // The error code is 0.
    bool isOpen() override;
    uint32_t totalIn() override;
    uint32_t totalOut() override;

    int32_t error() const { return m_error; }

protected:
    // who names the stream's side in the log (a static text, kept).
    ZipCodecIO(BasicIO* inner, uint64_t size, const char* who);
    // Records code, after which the stream stops, and logs it with detail, or
    // the code's own description when null.
    void fail(int32_t code, const char* detail = nullptr);
    // The zlib state the counts come from.
    virtual const z_stream& zstream() const = 0;

    int32_t m_error = 0;

private:
    const char* m_who;
};

// Reads a plain zlib stream ('z' codec) from an inner stream. An inner
// stream that holds no byte at all reads as empty content.
class IZZipIO : public ZipCodecIO {
public:
    // Does not own inner until setOwnsInner; size is what size() reports
    // when not 0.
    IZZipIO(BasicIO* inner, uint64_t size);
    ~IZZipIO() override;

    // The inflated bytes; fewer than n only at the end of the stream or on
    // an error, after which reads give 0.
    int32_t read(void* buffer, int32_t n) override;

protected:
    const z_stream& zstream() const override;

private:
    // fail() with the reader's own detail for corrupt data.
    void failInflating(int32_t code);
    bool fillInput();
    // The last four input bytes inflate has taken so far, big-endian.
    uint32_t consumedTail() const;
    // Checks the stream's trailer once inflate reached its end; false (and
    // the error reported) when it does not match what was inflated.
    bool trailerMatches();

    ZipInflater* m_inflater; // owned until given back to the pool
    bool m_input_ended = false;
    bool m_stream_ended = false;
    uint32_t m_read_pos = 0;
    uint32_t m_check = 1;  // Adler-32 of the bytes inflated so far
    uint32_t m_tail = 0;   // the last four input bytes before the current read, big-endian
};

// Writes a plain zlib stream ('z' codec) at zlib's default level. The
// output is complete only after finish() or destruction.
class OZZipIO : public ZipCodecIO {
public:
    OZZipIO(BasicIO* inner, uint64_t size);
    // Finishes when finish() was not called.
    ~OZZipIO() override;

    // The bytes taken; stops at the first error. Nothing after finish().
    int32_t write(const void* data, int32_t n) override;
    // Compresses what is still buffered and writes the trailer; once.
    void finish() override;

protected:
    const z_stream& zstream() const override;

private:
    bool flushOutput(bool force);

    z_stream m_zs;
    bool m_finished = false;
    unsigned char m_in[kZipBufferSize];
    unsigned char m_out[kZipBufferSize];
};

// Size of the header that begins the inflated bytes of an 'r' stream.
constexpr int kRZipHeaderSize = 16;

// Reads an 'r' stream: a zlib stream whose inflated bytes begin with a
// 16-byte header holding the content size. Reads deliver the content only.
class IRZipIO : public IZZipIO {
public:
    // Reads the header at once; a stream shorter than the header has size 0.
    explicit IRZipIO(BasicIO* inner);

    // The content size from the header.
    int64_t size() override;

private:
    uint32_t m_content_size = 0;
};

// Writes an 'r' stream whose header records contentSize, which must be the
// number of bytes that will be written (at most 0xFFFFFFFF).
class ORZipIO : public OZZipIO {
public:
    ORZipIO(BasicIO* inner, uint64_t contentSize);
};

// The 'z' codec: plain zlib streams.
class ZZCodecFactory : public CodecFactory {
public:
    ZZCodecFactory();
    CodecIO* newEncoder(BasicIO* out, uint64_t size, bool owns) override;
    CodecIO* newDecoder(BasicIO* in, uint64_t size, bool owns) override;
};

// The 'r' codec: zlib streams with a size header. Sizes given to the
// factory are the content sizes.
class RZCodecFactory : public CodecFactory {
public:
    RZCodecFactory();
    CodecIO* newEncoder(BasicIO* out, uint64_t size, bool owns) override;
    CodecIO* newDecoder(BasicIO* in, uint64_t size, bool owns) override;
};

// Registers the 'z' and then the 'r' factory, each only when its id has no
// factory yet.
void registerZipCodecs();
