#include "foundation/ZipCodecs.h"

#include "foundation/Adler32.h"
#include "foundation/StreamLoops.h"
#include "foundation/XLog2.h"

#include <algorithm>
#include <cstring>

namespace {

// The same code 0x300A stands for two faults; the log tells them apart.
const char* describe(int32_t code) {
    switch (code) {
    case ZipError::InnerRead: return "reading the inner stream failed";
    case ZipError::InnerWrite: return "the inner stream did not take the compressed output";
    case ZipError::DeflateEnd: return "deflateEnd failed";
    case ZipError::DeflateInit: return "deflateInit failed";
    case ZipError::NeedsDictionary: return "the stream needs a preset dictionary";
    case ZipError::Truncated: return "the input ended before the end of the stream";
    case ZipError::SizeTooLarge: return "the content size does not fit the header";
    default: return nullptr;
    }
}

void logFailure(const char* who, int32_t code, const char* detail) {
    const char* text = detail ? detail : describe(code);
    globalLog().log(LogLevel::Error, "%s: %s (error 0x%X)", who, text ? text : "zlib failed",
                    static_cast<unsigned>(code));
}

} // namespace

// ---------------------------------------------------------------- both sides

ZipCodecIO::ZipCodecIO(BasicIO* inner, uint64_t size, const char* who) : CodecIO(inner, size, false), m_who(who) {}

void ZipCodecIO::fail(int32_t code, const char* detail) {
    m_error = code;
    logFailure(m_who, code, detail);
}

bool ZipCodecIO::isOpen() { return m_error == 0; }

uint32_t ZipCodecIO::totalIn() { return static_cast<uint32_t>(zstream().total_in); }

uint32_t ZipCodecIO::totalOut() { return static_cast<uint32_t>(zstream().total_out); }

// ---------------------------------------------------------------- inflaters

// zlib's state points back at its z_stream, so an inflater never moves.
struct ZipInflater {
    z_stream zs;
    bool ready; // inflateInit succeeded
    unsigned char in[kZipInputSize];
    unsigned char out[kZipBufferSize];
};

namespace {

// Opening many small entries one after another (a level's assets) would
// otherwise allocate and set up a state, its window and its buffers each time.
constexpr int kParkedInflaters = 4;

struct InflaterPool {
    ZipInflater* parked[kParkedInflaters] = {};
    int count = 0;
    ~InflaterPool();
};

void destroyInflater(ZipInflater* inflater) {
    if (inflater->ready)
        inflateEnd(&inflater->zs);
    delete inflater;
}

// Set once the thread's pool is destroyed: readers that outlive it (statics
// destroyed at exit) then free their inflater themselves.
thread_local bool t_pool_gone = false;
thread_local InflaterPool t_pool;

InflaterPool::~InflaterPool() {
    t_pool_gone = true;
    while (count > 0)
        destroyInflater(parked[--count]);
}

ZipInflater* takeInflater() {
    if (!t_pool_gone && t_pool.count > 0)
        return t_pool.parked[--t_pool.count];
    auto* inflater = new ZipInflater;
    std::memset(&inflater->zs, 0, sizeof inflater->zs);
    inflater->ready = inflateInit(&inflater->zs) == Z_OK;
    // zlib's own Adler-32 was a tenth of a package read: readers check the
    // trailer themselves with a faster one (inflateReset keeps this).
    if (inflater->ready)
        inflateValidate(&inflater->zs, 0);
    return inflater;
}

// A parked inflater is reset at once, so the next reader starts clean
// whatever this one left (an error, a stream half read).
void giveBackInflater(ZipInflater* inflater) {
    if (inflater->ready && !t_pool_gone && t_pool.count < kParkedInflaters &&
        inflateReset(&inflater->zs) == Z_OK) {
        t_pool.parked[t_pool.count++] = inflater;
        return;
    }
    destroyInflater(inflater);
}

} // namespace

// ---------------------------------------------------------------- IZZipIO

IZZipIO::IZZipIO(BasicIO* inner, uint64_t size) : ZipCodecIO(inner, size, "zlib reader"), m_inflater(takeInflater()) {
    m_inflater->zs.next_in = nullptr;
    m_inflater->zs.avail_in = 0;
    m_inflater->zs.next_out = m_inflater->out;
    m_inflater->zs.avail_out = kZipBufferSize;
    if (!m_inflater->ready) {
        m_input_ended = true;
        m_stream_ended = true;
        fail(ZipError::InflateInit, "inflateInit failed");
    }
}

IZZipIO::~IZZipIO() { giveBackInflater(m_inflater); }

const z_stream& IZZipIO::zstream() const { return m_inflater->zs; }

void IZZipIO::failInflating(int32_t code) {
    fail(code, code == ZipError::InflateBase - Z_DATA_ERROR ? "corrupt data" : nullptr);
}

uint32_t IZZipIO::consumedTail() const {
    const z_stream& zs = m_inflater->zs;
    uint32_t tail = m_tail;
    const size_t taken = zs.next_in ? static_cast<size_t>(zs.next_in - m_inflater->in) : 0;
    for (size_t i = taken > 4 ? taken - 4 : 0; i < taken; ++i)
        tail = tail << 8 | m_inflater->in[i];
    return tail;
}

bool IZZipIO::trailerMatches() {
    // The trailer is the last four bytes inflate took, which may straddle
    // two input reads.
    if (consumedTail() == m_check)
        return true;
    failInflating(ZipError::InflateBase - Z_DATA_ERROR);
    return false;
}

bool IZZipIO::fillInput() {
    if (m_input_ended)
        return false;
    m_tail = consumedTail(); // the buffer is about to be overwritten
    m_inflater->zs.next_in = m_inflater->in;
    const int32_t got = m_inner ? m_inner->read(m_inflater->in, kZipInputSize) : 0;
    if (got <= 0) {
        m_input_ended = true;
        if (got < 0)
            failInflating(ZipError::InnerRead);
        return false;
    }
    m_inflater->zs.avail_in = static_cast<uInt>(got);
    return true;
}

int32_t IZZipIO::read(void* buffer, int32_t n) {
    if (n <= 0 || !buffer)
        return 0;
    unsigned char* dst = static_cast<unsigned char*>(buffer);
    z_stream& zs = m_inflater->zs;
    unsigned char* const out = m_inflater->out;
    int32_t delivered = 0;
    while (delivered < n) {
        const uint32_t produced = kZipBufferSize - zs.avail_out;
        if (m_read_pos < produced) {
            const uint32_t count =
                std::min<uint32_t>(produced - m_read_pos, static_cast<uint32_t>(n - delivered));
            std::memcpy(dst + delivered, out + m_read_pos, count);
            m_read_pos += count;
            delivered += static_cast<int32_t>(count);
            continue;
        }
        if (m_stream_ended || m_error)
            break;
        if (zs.avail_in == 0 && !fillInput()) {
            // An inner stream that held nothing at all is empty content; one
            // that stops inside the stream has lost data.
            if (!m_error && zs.total_in > 0)
                failInflating(ZipError::Truncated);
            break;
        }
        // A request that is not tiny is inflated straight into the caller's
        // buffer; only small reads go through the output buffer.
        const uint32_t wanted = static_cast<uint32_t>(n - delivered);
        const bool direct = wanted >= static_cast<uint32_t>(kZipDirectReadMin);
        zs.next_out = direct ? dst + delivered : out;
        zs.avail_out = direct ? wanted : kZipBufferSize;
        m_read_pos = 0;
        const uInt inBefore = zs.avail_in;
        const uInt outBefore = zs.avail_out;
        unsigned char* const into = zs.next_out;
        // Z_FINISH only tells zlib that no sliding window need be kept when
        // the stream ends within this call; an unfinished call answers
        // Z_BUF_ERROR, told apart from a stuck one by the progress made.
        const int result = inflate(&zs, Z_FINISH);
        const bool progress = zs.avail_in != inBefore || zs.avail_out != outBefore;
        m_check = adler32Update(m_check, into, outBefore - zs.avail_out);
        if (direct) {
            delivered += static_cast<int32_t>(outBefore - zs.avail_out);
            zs.next_out = out;
            zs.avail_out = kZipBufferSize;
        }
        if (result == Z_STREAM_END) {
            m_stream_ended = trailerMatches();
        } else if (result == Z_NEED_DICT) {
            failInflating(ZipError::NeedsDictionary);
        } else if (result == Z_BUF_ERROR) {
            // No progress although input and room were there: not a stream.
            if (!progress)
                failInflating(ZipError::InflateBase - Z_DATA_ERROR);
        } else if (result < 0) {
            failInflating(ZipError::InflateBase - result);
        }
    }
    return delivered;
}

// ---------------------------------------------------------------- OZZipIO

OZZipIO::OZZipIO(BasicIO* inner, uint64_t size) : ZipCodecIO(inner, size, "zlib writer") {
    std::memset(&m_zs, 0, sizeof m_zs);
    m_zs.next_out = m_out;
    m_zs.avail_out = kZipBufferSize;
    if (deflateInit(&m_zs, Z_DEFAULT_COMPRESSION) != Z_OK) {
        m_finished = true;
        fail(ZipError::DeflateInit);
    }
}

OZZipIO::~OZZipIO() { finish(); }

const z_stream& OZZipIO::zstream() const { return m_zs; }

bool OZZipIO::flushOutput(bool force) {
    if (!force && m_zs.avail_out > 0)
        return true;
    const int32_t produced = static_cast<int32_t>(kZipBufferSize - m_zs.avail_out);
    if (produced > 0) {
        if (!m_inner)
            return false;
        if (writeFully(*m_inner, m_out, produced) != produced || !m_inner->isOpen())
            return false;
    }
    m_zs.next_out = m_out;
    m_zs.avail_out = kZipBufferSize;
    return true;
}

int32_t OZZipIO::write(const void* data, int32_t n) {
    if (n <= 0 || !data || m_finished || m_error)
        return 0;
    const unsigned char* src = static_cast<const unsigned char*>(data);
    int32_t taken = 0;
    while (taken < n) {
        if (m_zs.avail_in == 0) {
            const int32_t count = std::min(n - taken, kZipBufferSize);
            std::memcpy(m_in, src + taken, static_cast<size_t>(count));
            m_zs.next_in = m_in;
            m_zs.avail_in = static_cast<uInt>(count);
            taken += count;
        }
        const int result = deflate(&m_zs, Z_NO_FLUSH);
        if (result < 0 && result != Z_BUF_ERROR) {
            fail(ZipError::DeflateBase - result);
            return taken;
        }
        if (!flushOutput(false)) {
            fail(ZipError::InnerWrite);
            return taken;
        }
    }
    return taken;
}

void OZZipIO::finish() {
    if (m_finished)
        return;
    while (!m_error) {
        const int result = deflate(&m_zs, Z_FINISH);
        if (result < 0 && result != Z_BUF_ERROR) {
            fail(ZipError::FinishBase - result);
            break;
        }
        if (!flushOutput(true)) {
            fail(ZipError::InnerWrite);
            break;
        }
        if (result == Z_STREAM_END)
            break;
    }
    if (deflateEnd(&m_zs) != Z_OK && !m_error)
        fail(ZipError::DeflateEnd);
    m_finished = true;
}

// ---------------------------------------------------------------- 'r' streams

namespace {

constexpr int kSizeOffset = 4;
constexpr int kPresenceOffset = 8;

} // namespace

IRZipIO::IRZipIO(BasicIO* inner) : IZZipIO(inner, 0) {
    unsigned char header[kRZipHeaderSize];
    if (IZZipIO::read(header, kRZipHeaderSize) < kRZipHeaderSize)
        return;
    for (int k = 0; k < 4; ++k) {
        if (header[kPresenceOffset] & (1u << k))
            m_content_size |= static_cast<uint32_t>(header[kSizeOffset + k]) << (8 * k);
    }
}

int64_t IRZipIO::size() { return m_content_size; }

ORZipIO::ORZipIO(BasicIO* inner, uint64_t contentSize) : OZZipIO(inner, contentSize) {
    unsigned char header[kRZipHeaderSize] = {'R', 'Z', 0, 0};
    const uint32_t size = static_cast<uint32_t>(contentSize);
    for (int k = 0; k < 4; ++k)
        header[kSizeOffset + k] = static_cast<unsigned char>(size >> (8 * k));
    header[kPresenceOffset] = 0x0F;
    if (contentSize > 0xFFFFFFFFull)
        fail(ZipError::SizeTooLarge);
    else
        OZZipIO::write(header, kRZipHeaderSize);
}

// ---------------------------------------------------------------- factories

ZZCodecFactory::ZZCodecFactory() : CodecFactory('z') {}

CodecIO* ZZCodecFactory::newEncoder(BasicIO* out, uint64_t size, bool owns) {
    CodecIO* stream = new OZZipIO(out, size);
    stream->setOwnsInner(owns);
    return stream;
}

CodecIO* ZZCodecFactory::newDecoder(BasicIO* in, uint64_t size, bool owns) {
    CodecIO* stream = new IZZipIO(in, size);
    stream->setOwnsInner(owns);
    return stream;
}

RZCodecFactory::RZCodecFactory() : CodecFactory('r') {}

CodecIO* RZCodecFactory::newEncoder(BasicIO* out, uint64_t size, bool owns) {
    CodecIO* stream = new ORZipIO(out, size);
    stream->setOwnsInner(owns);
    return stream;
}

CodecIO* RZCodecFactory::newDecoder(BasicIO* in, uint64_t, bool owns) {
    CodecIO* stream = new IRZipIO(in);
    stream->setOwnsInner(owns);
    return stream;
}

void registerZipCodecs() {
    if (!CodecFactory::find('z'))
        new ZZCodecFactory;
    if (!CodecFactory::find('r'))
        new RZCodecFactory;
}
