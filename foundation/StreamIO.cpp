#include "foundation/StreamIO.h"

#include <istream>
#include <ostream>

namespace {

std::ios_base::seekdir direction(int32_t whence) {
    return whence == 0 ? std::ios_base::beg : whence == 1 ? std::ios_base::cur : std::ios_base::end;
}

// Each side's own position calls, picked by the stream's type.
void move(std::istream& s, std::streamoff offset, std::ios_base::seekdir dir) { s.seekg(offset, dir); }
void move(std::ostream& s, std::streamoff offset, std::ios_base::seekdir dir) { s.seekp(offset, dir); }
std::streampos position(std::istream& s) { return s.tellg(); }
std::streampos position(std::ostream& s) { return s.tellp(); }

} // namespace

template <> int32_t IStreamIO::read(void* buffer, int32_t n) {
    if (n <= 0 || m_stream->fail())
        return 0;
    m_stream->read(static_cast<char*>(buffer), n);
    const int32_t got = static_cast<int32_t>(m_stream->gcount());
    // A short read at the end sets the fail bit too; the stream is still
    // fine for seeking and for reporting itself open.
    if (m_stream->eof() && !m_stream->bad())
        m_stream->clear(std::ios_base::eofbit);
    return got;
}

template <> int32_t IStreamIO::write(const void*, int32_t) { return 0; }

template <> int32_t OStreamIO::read(void*, int32_t) { return 0; }

template <> int32_t OStreamIO::write(const void* data, int32_t n) {
    if (n <= 0 || m_stream->fail())
        return 0;
    m_stream->write(static_cast<const char*>(data), n);
    return m_stream->fail() ? 0 : n;
}

// A refused seek clears the fail bit it left so the stream stays usable at
// its old position.
template <class Stream> int64_t StandardStreamIO<Stream>::seek(int64_t offset, int32_t whence) {
    if (m_stream->fail())
        return -1;
    move(*m_stream, static_cast<std::streamoff>(offset), direction(whence));
    if (m_stream->fail()) {
        m_stream->clear();
        return -1;
    }
    return tell();
}

template <class Stream> int64_t StandardStreamIO<Stream>::tell() {
    return static_cast<int64_t>(position(*m_stream));
}

template <class Stream> bool StandardStreamIO<Stream>::isOpen() { return !m_stream->fail(); }

template class StandardStreamIO<std::istream>;
template class StandardStreamIO<std::ostream>;
