/*
 * Supplies the base stream's do-nothing defaults and the helpers every stream shares, all built on
 * the virtual read and write. Character output tracks the last byte written so that new lines get
 * their indent, character input first returns one pushed-back byte, and formatted output ends in
 * putString. The array operations move 2-, 4- or 8-byte elements and reverse each element's bytes
 * only while the process-wide s_byte_swap is set; seekTarget is the range check seekable streams
 * reuse.
 */
#include "foundation/BasicIO.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

bool BasicIO::s_byte_swap = false;

BasicIO::~BasicIO() = default;

int32_t BasicIO::read(void*, int32_t) { return 0; }

int32_t BasicIO::write(const void*, int32_t) { return 0; }

int64_t BasicIO::seek(int64_t, int32_t) { return -1; }

int64_t BasicIO::tell() { return -1; }

int64_t BasicIO::size() { return 0; }

bool BasicIO::isOpen() { return true; }

// Example: offset -10 from the end (whence 2) of a 100-byte stream gives 90; offset 5 from the end
// gives 105, past the end, so false.
bool BasicIO::seekTarget(int64_t offset, int32_t whence, int64_t position, int64_t end, int64_t* target) {
    int64_t base;
    switch (whence) {
    case 0: base = 0; break;
    case 1: base = position; break;
    case 2: base = end; break;
    default: return false;
    }
    // The builtin catches base plus offset overflowing int64 before the range test.
    return !__builtin_add_overflow(base, offset, target) && *target >= 0 && *target <= end;
}

int BasicIO::putChar(int c) {
    // Blank lines stay empty: the indent goes before the first character of
    // a line, never before a line feed.
    if (m_indent > 0 && m_last_char == '\n' && static_cast<unsigned char>(c) != '\n') {
        const char space = ' ';
        // The results of the indent writes are not checked; only the character's own write decides
        // success.
        for (int32_t i = 0; i < m_indent; ++i)
            write(&space, 1);
    }
    const unsigned char byte = static_cast<unsigned char>(c);
    if (write(&byte, 1) != 1)
        return -1;
    // Updated only after a successful write, so a failed character neither starts nor ends a line.
    m_last_char = byte;
    return byte;
}

int BasicIO::getChar() {
    if (m_pushed_back != -1) {
        const int c = m_pushed_back;
        m_pushed_back = -1;
        return c;
    }
    unsigned char byte;
    return read(&byte, 1) == 1 ? byte : -1;
}

int32_t BasicIO::putString(const char* text) {
    int32_t count = 0;
    // count rises only after a character was written, so on failure it equals the bytes put before
    // the failing one.
    for (const char* p = text; *p; ++p, ++count) {
        if (putChar(static_cast<unsigned char>(*p)) < 0)
            break;
    }
    return count;
}

int32_t BasicIO::printf(const char* format, ...) {
    // Most lines fit the stack buffer; longer ones are formatted again into
    // a buffer of the exact size.
    char local[2048];
    va_list args;
    va_start(args, format);
    // vsnprintf consumes its va_list, so a copy is kept for the second pass.
    va_list again;
    va_copy(again, args);
    const int needed = std::vsnprintf(local, sizeof local, format, args);
    va_end(args);
    int32_t result = 0;
    if (needed < 0) {
        result = 0;
    } else if (static_cast<size_t>(needed) < sizeof local) {
        result = putString(local);
    } else {
        // Example: a 3000-character result does not fit 2048 bytes, so a 3001-byte vector holds it
        // and its terminator.
        std::vector<char> big(static_cast<size_t>(needed) + 1);
        std::vsnprintf(big.data(), big.size(), format, again);
        result = putString(big.data());
    }
    va_end(again);
    return result;
}

int64_t BasicIO::copyFrom(BasicIO& source, int64_t n) {
    if (n <= 0) {
        n = source.size();
        if (n == 0)
            n = 4294967295LL; // unknown size: until the source ends
        else if (n < 0)
            return 0;
    }
    char buffer[32768];
    int64_t copied = 0;
    while (copied < n) {
        const int64_t left = n - copied;
        // Each step asks for at most the buffer's 32768 bytes, less on the last one.
        const int32_t ask = left < static_cast<int64_t>(sizeof buffer) ? static_cast<int32_t>(left)
                                                                       : static_cast<int32_t>(sizeof buffer);
        const int32_t got = source.read(buffer, ask);
        if (got <= 0)
            break;
        const int32_t put = write(buffer, got);
        // Bytes a short write did take still count before the copy stops.
        if (put > 0)
            copied += put;
        if (put < got)
            break;
    }
    return copied;
}

namespace {

void reverseBytes(unsigned char* element, int32_t size) {
    for (int32_t i = 0, j = size - 1; i < j; ++i, --j) {
        const unsigned char t = element[i];
        element[i] = element[j];
        element[j] = t;
    }
}

} // namespace

int32_t BasicIO::readArray(void* array, int32_t count, int32_t elementSize) {
    // The bound keeps count * elementSize inside int32: with 4-byte elements count may reach
    // 536870911.
    if (count <= 0 || count > INT32_MAX / elementSize)
        return 0;
    const int32_t got = read(array, count * elementSize);
    if (got < 1)
        return 0;
    // A trailing partial element is dropped: 7 bytes read as 4-byte elements give 1, and the extra
    // bytes are neither swapped nor counted.
    const int32_t elements = got / elementSize;
    if (s_byte_swap) {
        unsigned char* bytes = static_cast<unsigned char*>(array);
        for (int32_t i = 0; i < elements; ++i)
            reverseBytes(bytes + i * elementSize, elementSize);
    }
    return elements;
}

int32_t BasicIO::writeArray(const void* array, int32_t count, int32_t elementSize) {
    if (count <= 0 || count > INT32_MAX / elementSize)
        return 0;
    if (!s_byte_swap) {
        const int32_t put = write(array, count * elementSize);
        return put > 0 ? put / elementSize : 0;
    }
    const unsigned char* bytes = static_cast<const unsigned char*>(array);
    // Eight bytes fit the largest element the public wrappers pass.
    unsigned char element[8];
    for (int32_t i = 0; i < count; ++i) {
        std::memcpy(element, bytes + i * elementSize, static_cast<size_t>(elementSize));
        reverseBytes(element, elementSize);
        // A short write answers the number of elements fully written before it.
        if (write(element, elementSize) != elementSize)
            return i;
    }
    return count;
}

int32_t BasicIO::readU16(void* array, int32_t count) { return readArray(array, count, 2); }
int32_t BasicIO::readU32(void* array, int32_t count) { return readArray(array, count, 4); }
int32_t BasicIO::readU64(void* array, int32_t count) { return readArray(array, count, 8); }
int32_t BasicIO::writeU16(const void* array, int32_t count) { return writeArray(array, count, 2); }
int32_t BasicIO::writeU32(const void* array, int32_t count) { return writeArray(array, count, 4); }
int32_t BasicIO::writeU64(const void* array, int32_t count) { return writeArray(array, count, 8); }
