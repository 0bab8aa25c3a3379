#include "foundation/StreamIO.h"

#include <istream>
#include <ostream>

namespace {

std::ios_base::seekdir direction(int32_t whence) {
    return whence == 0 ? std::ios_base::beg : whence == 1 ? std::ios_base::cur : std::ios_base::end;
}

// Moves one side of a stream; a refused seek clears the fail bit it left so
// the stream stays usable at its old position.
template <class Stream, class Move, class Tell>
int64_t seekStream(Stream& stream, Move move, Tell tell) {
    if (stream.fail())
        return -1;
    move();
    if (stream.fail()) {
        stream.clear();
        return -1;
    }
    return static_cast<int64_t>(tell());
}

} // namespace

IStreamIO::IStreamIO(std::istream& in) : m_in(&in) {}

int32_t IStreamIO::read(void* buffer, int32_t n) {
    if (n <= 0 || m_in->fail())
        return 0;
    m_in->read(static_cast<char*>(buffer), n);
    const int32_t got = static_cast<int32_t>(m_in->gcount());
    // A short read at the end sets the fail bit too; the stream is still
    // fine for seeking and for reporting itself open.
    if (m_in->eof() && !m_in->bad())
        m_in->clear(std::ios_base::eofbit);
    return got;
}

int32_t IStreamIO::write(const void*, int32_t) { return 0; }

int64_t IStreamIO::seek(int64_t offset, int32_t whence) {
    return seekStream(
        *m_in, [&] { m_in->seekg(static_cast<std::streamoff>(offset), direction(whence)); }, [&] { return m_in->tellg(); });
}

int64_t IStreamIO::tell() { return static_cast<int64_t>(m_in->tellg()); }

int64_t IStreamIO::size() { return 0; }

bool IStreamIO::isOpen() { return !m_in->fail(); }

OStreamIO::OStreamIO(std::ostream& out) : m_out(&out) {}

int32_t OStreamIO::read(void*, int32_t) { return 0; }

int32_t OStreamIO::write(const void* data, int32_t n) {
    if (n <= 0 || m_out->fail())
        return 0;
    m_out->write(static_cast<const char*>(data), n);
    return m_out->fail() ? 0 : n;
}

int64_t OStreamIO::seek(int64_t offset, int32_t whence) {
    return seekStream(
        *m_out, [&] { m_out->seekp(static_cast<std::streamoff>(offset), direction(whence)); }, [&] { return m_out->tellp(); });
}

int64_t OStreamIO::tell() { return static_cast<int64_t>(m_out->tellp()); }

int64_t OStreamIO::size() { return 0; }

bool OStreamIO::isOpen() { return !m_out->fail(); }
