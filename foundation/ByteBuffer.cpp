/*
 * Implements a growable, reference-counted byte buffer on malloc'd memory. All growth goes through
 * tailSpace, which rounds capacity up in 1024-byte steps and counts allocation failures in
 * m_error_count; extend, append and the text, number and file writers build on it. Sealing stores
 * the length apart and puts a negative marker in m_length, which the growing and editing calls
 * refuse until unseal restores it. detach hands the block to the caller and leaves the buffer
 * empty.
 */
#include "foundation/ByteBuffer.h"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "foundation/FileDiskIO.h"
#include "foundation/StreamLoops.h"
#include "foundation/TextScan.h"

namespace {

constexpr int32_t kGrowthStep = 1024;

// n bytes, or the text's own length for n <= 0.
int32_t textLength(const char* text, int32_t n)
{
    if (n > 0)
        return n;
    size_t length = std::strlen(text);
    return length > INT32_MAX ? INT32_MAX : static_cast<int32_t>(length);
}

template <class Number> int32_t appendNumber(ByteBuffer& buffer, Number value)
{
    // Sixteen characters hold any 32-bit value; the longest, "-2147483648", takes 11.
    char text[16];
    std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    return buffer.append(text, static_cast<int32_t>(r.ptr - text));
}

} // namespace

// A count of -1 marks a buffer whose count never changes.
ByteBuffer::ByteBuffer(int32_t refCount) : m_ref_count(refCount) {}

ByteBuffer::~ByteBuffer() { std::free(m_data); }

ByteBuffer* ByteBuffer::create(bool uncounted) { return new ByteBuffer(uncounted ? -1 : 1); }

void ByteBuffer::release(ByteBuffer* buffer)
{
    // Uncounted buffers answer -1 and so are never deleted here.
    if (buffer && buffer->dropRef() == 0)
        delete buffer;
}

int32_t ByteBuffer::addRef()
{
    if (m_ref_count != -1)
        ++m_ref_count;
    return m_ref_count;
}

int32_t ByteBuffer::dropRef()
{
    // The count stops at 0 rather than going negative, so it can never turn into the uncounted -1.
    if (m_ref_count != -1 && m_ref_count != 0)
        --m_ref_count;
    return m_ref_count;
}

int32_t ByteBuffer::reallocate(int32_t size)
{
    if (size < 0)
        return -1;
    if (size == 0) {
        std::free(m_data);
        m_data = nullptr;
        m_capacity = 0;
    } else {
        char* block = static_cast<char*>(std::realloc(m_data, static_cast<size_t>(size)));
        if (!block) {
            // On failure the old block and capacity stay as they were; only the error count
            // records it.
            ++m_error_count;
            return -1;
        }
        m_data = block;
        m_capacity = size;
    }
    if (m_length > m_capacity)
        m_length = m_capacity;
    return m_capacity;
}

char* ByteBuffer::tailSpace(int32_t n)
{
    if (m_length < 0 || n < 0 || m_sealed)
        return nullptr;
    // Grows only when the free tail is too small; a request of 0 never reallocates.
    if (n > 0 && m_capacity - m_length < n) {
        // A size past the 32-bit range cannot be had: a failed allocation.
        if (n > INT32_MAX - kGrowthStep - m_length) {
            ++m_error_count;
            return nullptr;
        }
        int32_t need = m_length + n;
        // Example: length 1000 and n 100 need 1100, rounded up to a capacity of 2048.
        int32_t size = (need + kGrowthStep - 1) / kGrowthStep * kGrowthStep;
        if (reallocate(size) < 0)
            return nullptr;
    }
    return m_data ? m_data + m_length : nullptr;
}

char* ByteBuffer::extend(int32_t n)
{
    char* tail = tailSpace(n);
    // The length moves only when space was had; the new bytes are left unset for the caller to
    // fill.
    if (tail)
        m_length += n;
    return tail;
}

int32_t ByteBuffer::append(const void* bytes, int32_t n)
{
    // Non-positive counts change nothing; a failed extension leaves the length as it was.
    if (n <= 0)
        return m_length;
    if (!bytes) {
        ++m_error_count;
        return m_length;
    }
    char* tail = extend(n);
    if (tail)
        std::memcpy(tail, bytes, static_cast<size_t>(n));
    return m_length;
}

int32_t ByteBuffer::appendText(const char* text, int32_t n)
{
    if (!text) {
        ++m_error_count;
        return 0;
    }
    return append(text, textLength(text, n));
}

int32_t ByteBuffer::appendDouble(double value)
{
    char text[32];
    return append(text, formatDouble(value, text, sizeof text));
}

int32_t ByteBuffer::appendULong(uint32_t value) { return appendNumber(*this, value); }

int32_t ByteBuffer::appendLong(int32_t value) { return appendNumber(*this, value); }

int32_t ByteBuffer::appendFile(const char* path)
{
    FileDiskIO file(path, false);
    struct stat info;
    // Only regular files of 1 to INT32_MAX bytes are read; any other file appends nothing and
    // answers 0.
    if (!file.isOpen() || ::fstat(file.descriptor(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 ||
        info.st_size > INT32_MAX)
        return 0;
    const int32_t size = static_cast<int32_t>(info.st_size);
    const int32_t before = m_length;
    char* target = extend(size);
    if (!target)
        return 0;
    // Keep only what was really read: the rest of the extension is garbage.
    m_length = before + readFully(file, target, size);
    return m_length > before ? m_length : 0;
}

int32_t ByteBuffer::alignLength(int32_t n)
{
    if (n > 0 && m_length >= 0) {
        int32_t rest = m_length % n;
        // Example: length 10 with n 8 leaves rest 2, so 6 unset bytes are added and the length
        // becomes 16.
        if (rest != 0)
            extend(n - rest);
    }
    return m_length;
}

bool ByteBuffer::insertGap(int32_t position, int32_t n)
{
    if (position < 0 || n < 0 || m_length < 0 || m_sealed)
        return false;
    // A position past the end is first reached by padding with zero bytes.
    if (position > m_length) {
        int32_t pad = position - m_length;
        char* filler = extend(pad);
        if (!filler)
            return false;
        std::memset(filler, 0, static_cast<size_t>(pad));
    }
    int32_t tail = m_length - position;
    if (!extend(n))
        return n == 0;
    // Moves the tail up by n; the gap keeps stale bytes for the caller to overwrite.
    std::memmove(m_data + position + n, m_data + position, static_cast<size_t>(tail));
    return true;
}

char* ByteBuffer::prependGap(int32_t n) { return insertGap(0, n) ? m_data : nullptr; }

int32_t ByteBuffer::prependText(const char* text, int32_t n)
{
    if (!text) {
        ++m_error_count;
        return 0;
    }
    n = textLength(text, n);
    if (n > 0 && insertGap(0, n))
        std::memcpy(m_data, text, static_cast<size_t>(n));
    return 0;
}

bool ByteBuffer::erase(int32_t position, int32_t n)
{
    if (position < 0 || n < 0 || position >= m_length)
        return false;
    // The count is clamped to the end: length 10, position 7 and n 5 remove 3 bytes.
    int32_t removed = n < m_length - position ? n : m_length - position;
    std::memmove(m_data + position, m_data + position + removed,
                 static_cast<size_t>(m_length - position - removed));
    m_length -= removed;
    return true;
}

void ByteBuffer::truncate(int32_t n)
{
    // A negative n would read as a sealed length.
    if (m_length > 0 && n >= 0 && n < m_length)
        m_length = n;
}

char* ByteBuffer::detach(int32_t* size)
{
    char* block = m_data;
    // The caller owns the returned block, allocated through realloc and so released with free;
    // size reports its capacity, not the content length.
    if (size)
        *size = block ? m_capacity : 0;
    m_data = nullptr;
    m_capacity = 0;
    m_length = 0;
    m_sealed = false;
    m_sealed_length = 0;
    return block;
}

int32_t ByteBuffer::seal(int32_t marker)
{
    // Markers must be negative so that every length check refuses the buffer; sealing twice, or
    // sealing an already negative length, does nothing and answers 0.
    if (m_length < 0 || marker >= 0 || m_sealed)
        return 0;
    // A failed shrink keeps the larger block; the content length is kept apart anyway.
    if (m_length != m_capacity)
        reallocate(m_length);
    m_sealed_length = m_length;
    m_length = marker;
    m_sealed = true;
    return marker;
}

int32_t ByteBuffer::unseal()
{
    int32_t previous = m_length;
    if (m_sealed) {
        m_length = m_sealed_length < m_capacity ? m_sealed_length : m_capacity;
        m_sealed = false;
        m_sealed_length = 0;
    }
    // The marker when the buffer was sealed, otherwise the unchanged length.
    return previous;
}
