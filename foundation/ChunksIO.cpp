/*
 * Reads and writes the chunk tree over a BasicIO stream, and builds whole-file load, save and type
 * checks on top of it. The reader keeps how many content bytes the innermost chunk has left,
 * saving each parent's remainder on a stack so endChunk can restore it; bytes of the outermost
 * chunk arrive through a read-ahead buffer that never fetches past that chunk's end. The writer
 * emits each header with a placeholder length, remembers where the length field sits, and seeks
 * back on endChunk to patch it. Objects are read and written by a TypeFactory between a beginChunk
 * and its matching endChunk, and the two calls must stay paired.
 */
#include "foundation/ChunksIO.h"

#include "foundation/FileDiskIO.h"
#include "foundation/StreamLoops.h"
#include "foundation/TypeFactory.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Bit 3 of the tag word: an id word follows the length.
constexpr uint32_t kIdFlag = 0x08;
// Clears the id flag and the vector bit of the low byte.
constexpr uint32_t kTagMask = ~uint32_t(0x88);
// Stands for an unknown stream size; it is also the largest length a chunk can record.
constexpr uint32_t kNoLimit = 0xFFFFFFFFu;
// Texts up to this length get their buffer before they are read.
constexpr uint32_t kDirectTextMax = 65536;
// Bytes fetched from the inner stream in one call while inside a chunk.
constexpr uint32_t kAheadSize = 32768;

// Fields are little-endian in files; the process-wide switch asks for the
// other order (floats and doubles are never swapped).
void orderField(void* field, int32_t size)
{
    // Reversing the bytes turns a little-endian field into the opposite order; a size of 1 is left
    // as it is.
    if (BasicIO::s_byte_swap)
        std::reverse(static_cast<uint8_t*>(field), static_cast<uint8_t*>(field) + size);
}

// Copies the sizes of scalar fields as single moves: a general copy of a
// few bytes makes the reads that follow it wait.
void copyBytes(void* out, const uint8_t* in, uint32_t n)
{
    // Each fixed case lets the copy become a single load and store; other sizes take the general
    // copy.
    switch (n) {
    case 0: break;
    case 1: std::memcpy(out, in, 1); break;
    case 2: std::memcpy(out, in, 2); break;
    case 4: std::memcpy(out, in, 4); break;
    case 8: std::memcpy(out, in, 8); break;
    default: std::memcpy(out, in, n); break;
    }
}

// Stores value for depth at, appending when no slot exists yet; depth rises one step at a time, so
// at is at most the stack's size and a push lands at index at. Slots are reused, never removed.
void setSlot(std::vector<uint32_t>& stack, int32_t at, uint32_t value)
{
    if (size_t(at) < stack.size())
        stack[size_t(at)] = value;
    else
        stack.push_back(value);
}

// The same for the writer's length-field positions.
void setSlot(std::vector<int64_t>& stack, int32_t at, int64_t value)
{
    if (size_t(at) < stack.size())
        stack[size_t(at)] = value;
    else
        stack.push_back(value);
}

// Tries the exact tag, then only bits 4 to 6 of it, so many tags can share one factory; e.g. tag
// 0x1230 falls back to 0x30.
TypeFactory* factoryForTag(uint32_t tag)
{
    if (TypeFactory* exact = TypeFactory::find(int32_t(tag)))
        return exact;
    return TypeFactory::find(int32_t(tag & 0x70));
}

} // namespace

ChunksReader::ChunksReader(BasicIO* inner) : CodecIO(inner) {}

ChunksReader::~ChunksReader() = default;

uint32_t ChunksReader::take(void* out, uint32_t n)
{
    // Headers and scalars are a few bytes each: served straight from the
    // buffer without another call into the inner stream.
    if (m_ahead_end - m_ahead_at >= n) {
        copyBytes(out, m_ahead.get() + m_ahead_at, n);
        m_ahead_at += n;
        return n;
    }
    // Fewer than n bytes buffered: the slow path drains the buffer and fetches the rest.
    return takeSlow(static_cast<uint8_t*>(out), n);
}

// Returns fewer than n only when the inner stream stops or m_unfetched runs out, so it never reads
// past the outermost chunk.
uint32_t ChunksReader::takeSlow(uint8_t* out, uint32_t n)
{
    uint32_t got = std::min(n, m_ahead_end - m_ahead_at);
    if (got > 0)
        std::memcpy(out, m_ahead.get() + m_ahead_at, got);
    m_ahead_at += got;
    while (got < n && m_unfetched > 0) {
        const uint32_t want = n - got;
        if (want >= kAheadSize) {
            // Large pieces go straight to the caller.
            const uint32_t direct = std::min({want, m_unfetched, uint32_t(INT32_MAX)});
            const int32_t r = m_inner->read(out + got, int32_t(direct));
            if (r <= 0)
                break;
            got += uint32_t(r);
            m_unfetched -= uint32_t(r);
            continue;
        }
        // Made on first need; a reader that only takes large pieces never allocates it.
        if (!m_ahead)
            m_ahead.reset(new uint8_t[kAheadSize]);
        // Refill with at most kAheadSize, never more than is left of the outermost chunk; e.g. 100
        // bytes unfetched fetch only 100.
        const int32_t r = m_inner->read(m_ahead.get(), int32_t(std::min(kAheadSize, m_unfetched)));
        if (r <= 0)
            break;
        m_unfetched -= uint32_t(r);
        const uint32_t part = std::min(want, uint32_t(r));
        std::memcpy(out + got, m_ahead.get(), part);
        got += part;
        // The buffer was fully drained before this refill, so its unread part starts right after
        // the bytes just handed out.
        m_ahead_at = part;
        m_ahead_end = uint32_t(r);
    }
    return got;
}

uint32_t ChunksReader::readContent(void* out, uint32_t n)
{
    // Capped by the chunk's remainder, so a read never crosses into the next sibling's header;
    // e.g. 10 left and n = 50 yield at most 10.
    const uint32_t got = take(out, std::min(n, m_remaining));
    m_remaining -= got;
    return got;
}

int32_t ChunksReader::read(void* buffer, int32_t n)
{
    if (m_depth <= 0 || n <= 0 || !m_inner)
        return 0;
    return int32_t(readContent(buffer, uint32_t(n)));
}

// The top-level bound on a chunk's length: bytes between the stream's position and its size, or
// kNoLimit when either is unknown; e.g. size 1000 at position 8 gives 992. More than 32 bits'
// worth clamps to kNoLimit.
uint32_t ChunksReader::streamLeft()
{
    const int64_t size = m_inner->size();
    const int64_t position = m_inner->tell();
    if (size <= 0 || position < 0)
        return kNoLimit;
    const int64_t left = size > position ? size - position : 0;
    return uint32_t(std::min<int64_t>(left, kNoLimit));
}

int32_t ChunksReader::beginChunk(uint32_t& tag, uint32_t& id)
{
    tag = 0;
    id = 0;
    // Fewer than 8 bytes left cannot hold a header; refusing here consumes nothing.
    if (!m_inner || m_depth >= CHUNK_MAX_DEPTH || (m_depth > 0 && m_remaining < 8))
        return -1;
    uint32_t header[2];
    // Outside any chunk nothing may be fetched ahead: the header comes
    // straight from the inner stream.
    const uint32_t got = m_depth > 0 ? take(header, 8) : uint32_t(readFully(*m_inner, header, 8));
    if (got < 8) {
        // A cut header still uses up, inside the parent, the bytes it did read.
        if (m_depth > 0)
            m_remaining -= got;
        return -1;
    }
    orderField(&header[0], 4);
    orderField(&header[1], 4);
    if (m_depth > 0)
        m_remaining -= 8;

    // A corrupt length must not reach past what encloses the chunk.
    if (m_depth == 0)
        m_top_limit = streamLeft();
    const uint32_t limit = m_depth > 0 ? m_remaining : m_top_limit;
    const uint32_t length = std::min(header[1], limit);
    // Saves what the parent will have left after this chunk: e.g. a parent with 92 left after the
    // header and a length of 50 keeps 42; a length of 200 is cut to 92 and leaves 0. At the top
    // the slot is 0.
    setSlot(m_parents, m_depth, m_depth > 0 ? m_remaining - length : 0);
    m_remaining = length;
    // Only the outermost chunk sets the fetch budget; inner chunks lie inside it.
    if (m_depth == 0)
        m_unfetched = length;
    ++m_depth;

    tag = header[0] & kTagMask;
    // The id takes 4 content bytes and counts against the chunk, since the recorded length
    // includes it; a short id leaves id at 0.
    if ((header[0] & kIdFlag) && length >= 4) {
        uint32_t value = 0;
        const uint32_t idBytes = take(&value, 4);
        m_remaining -= idBytes;
        if (idBytes == 4) {
            orderField(&value, 4);
            id = value;
        }
    }
    return m_depth;
}

void ChunksReader::skip(uint32_t n)
{
    // Buffered bytes go first; only the rest still lies in the inner stream, and never more than
    // the outermost chunk holds.
    const uint32_t ahead = std::min(n, m_ahead_end - m_ahead_at);
    m_ahead_at += ahead;
    n = std::min(n - ahead, m_unfetched);
    if (n == 0)
        return;
    m_unfetched -= n;
    const int64_t from = m_inner->tell();
    // A relative seek, accepted only when it lands exactly n bytes further on.
    if (from >= 0 && m_inner->seek(int64_t(n), 1) == from + int64_t(n))
        return;
    // Streams that cannot seek (codecs) or stop short are read through.
    uint8_t buffer[4096];
    while (n > 0) {
        const int32_t got = m_inner->read(buffer, int32_t(std::min<uint32_t>(n, sizeof buffer)));
        if (got <= 0)
            break;
        n -= uint32_t(got);
    }
}

int32_t ChunksReader::endChunk()
{
    if (m_depth <= 0)
        return m_depth;
    // Unread content is skipped so the parent continues right after this chunk.
    if (m_remaining != 0)
        skip(m_remaining);
    --m_depth;
    // The parent's remainder was stored when this chunk began, already net of this chunk's length.
    m_remaining = m_parents[size_t(m_depth)];
    if (m_depth == 0) {
        // Whatever the stream failed to deliver is not waited for.
        m_ahead_at = m_ahead_end = 0;
        m_unfetched = 0;
    }
    return m_depth;
}

bool ChunksReader::readField(void* field, int32_t size, bool swappable)
{
    // Content shorter than the field: the rest is consumed, the field stays partly filled and
    // readValue reports failure.
    if (m_remaining < uint32_t(size)) {
        readContent(field, m_remaining);
        return false;
    }
    const uint32_t got = take(field, uint32_t(size));
    m_remaining -= got;
    if (got < uint32_t(size))
        return false;
    // One-byte fields and floats are passed false and never reordered.
    if (swappable)
        orderField(field, size);
    return true;
}

bool ChunksReader::readText(AttributeValue& value)
{
    char* copy = nullptr;
    size_t length = 0;
    // A small text is read into one buffer of the announced size plus its NUL.
    if (m_remaining <= kDirectTextMax) {
        copy = new char[size_t(m_remaining) + 1];
        length = readContent(copy, m_remaining);
    } else {
        // Some streams report more than they hold (a package entry reports
        // its recorded size), so a long text is collected as it arrives and
        // a corrupt length never drives the allocation.
        std::string text;
        char buffer[4096];
        for (;;) {
            const uint32_t got = readContent(buffer, sizeof buffer);
            if (got == 0)
                break;
            text.append(buffer, got);
        }
        length = text.size();
        // Only a text that used up the whole chunk is kept; a stream that ended early leaves bytes
        // counted as remaining.
        if (m_remaining == 0) {
            copy = new char[length + 1];
            std::memcpy(copy, text.data(), length);
        }
    }
    // A short read in either branch fails here; in the long branch copy is still null.
    if (m_remaining != 0) {
        delete[] copy;
        return false;
    }
    copy[length] = '\0';
    // Ownership of copy passes to value.
    value.putText(copy);
    return true;
}

bool ChunksReader::readValue(uint32_t& tag, uint32_t& id, AttributeValue& value)
{
    value.clearPayload();
    if (beginChunk(tag, id) < 1)
        return false;
    bool ok = false;
    // The low three bits pick the storage class: 1, 2, 4 or 8 bytes for classes 1 to 4, a raw
    // float or double for 5 and 6, no content for 7, and class 0 for texts and objects.
    switch (tag & 7) {
    case 1: ok = readField(value.payload, 1, false); break;
    case 2: ok = readField(value.payload, 2, true); break;
    case 3: ok = readField(value.payload, 4, true); break;
    case 4: ok = readField(value.payload, 8, true); break;
    case 5: ok = readField(value.payload, 4, false); break;
    case 6: ok = readField(value.payload, 8, false); break;
    case 7: ok = true; break;
    default:
        if (tag == CHUNK_TAG_TEXT) {
            ok = readText(value);
        } else if (TypeFactory* factory = factoryForTag(tag)) {
            void* object = factory->read(*this);
            value.putPointer(object);
            ok = object != nullptr;
        }
        break;
    }
    // Leaves the chunk in every case, skipping unread content, so the stream stands after it even
    // on failure.
    endChunk();
    return ok;
}

ChunksWriter::ChunksWriter(BasicIO* inner) : CodecIO(inner) {}

ChunksWriter::~ChunksWriter() = default;

int32_t ChunksWriter::write(const void* data, int32_t n)
{
    // Writing at depth 0 would put bytes outside any chunk.
    if (m_depth <= 0 || m_failed || n <= 0)
        return 0;
    const int32_t put = writeFully(*m_inner, data, n);
    // A short write stops the writer for good.
    if (put < n)
        m_failed = true;
    return put;
}

bool ChunksWriter::isOpen() { return !m_failed && m_inner && m_inner->isOpen(); }

bool ChunksWriter::beginChunk(uint32_t tag, uint32_t id)
{
    int64_t position = -1;
    if (!m_inner || m_depth >= CHUNK_MAX_DEPTH)
        m_failed = true;
    if (!m_failed) {
        // 0xFFFFFFFF is a placeholder until endChunk; the tag word goes out alone first so tell()
        // can record where the length field starts.
        uint32_t header[3] = {(tag & kTagMask) | (id != 0 ? kIdFlag : 0), 0xFFFFFFFFu, id};
        for (uint32_t& word : header)
            orderField(&word, 4);
        const int32_t size = id != 0 ? 12 : 8;
        if (writeFully(*m_inner, header, 4) < 4)
            m_failed = true;
        else if ((position = m_inner->tell()) < 0)
            m_failed = true;
        else if (writeFully(*m_inner, header + 1, size - 4) < size - 4)
            m_failed = true;
    }
    // The slot is set and the depth rises even on failure (position -1), so endChunk stays paired;
    // once failed, endChunk patches nothing.
    setSlot(m_positions, m_depth, position);
    ++m_depth;
    return !m_failed;
}

int32_t ChunksWriter::endChunk()
{
    if (m_depth <= 0)
        return m_depth;
    --m_depth;
    if (m_failed)
        return m_depth;
    const int64_t position = m_positions[size_t(m_depth)];
    const int64_t end = m_inner->tell();
    // The length counts bytes after the length field: e.g. the field at 4, an id at 8 and 20
    // content bytes ending at 32 give 32 - 4 - 4 = 24.
    const int64_t length = end - position - 4;
    if (end < 0 || length < 0 || length > int64_t(kNoLimit)) {
        m_failed = true;
        return m_depth;
    }
    uint32_t word = uint32_t(length);
    orderField(&word, 4);
    // Seeks back to patch, then returns to the end so later writes follow this chunk.
    if (m_inner->seek(position, 0) != position || writeFully(*m_inner, &word, 4) < 4 ||
        m_inner->seek(end, 0) != end)
        m_failed = true;
    return m_depth;
}

bool ChunksWriter::writeWhole(uint32_t tag, uint32_t id, const void* content, uint32_t size,
                              bool swappable)
{
    if (!m_inner || m_depth >= CHUNK_MAX_DEPTH)
        m_failed = true;
    if (m_failed)
        return false;
    // The length is known, so the chunk goes out without a patch.
    uint8_t head[20];
    // Here the length is final: the content size, plus 4 for an id.
    uint32_t words[3] = {(tag & kTagMask) | (id != 0 ? kIdFlag : 0), size + (id != 0 ? 4 : 0), id};
    const int32_t headSize = id != 0 ? 12 : 8;
    for (uint32_t& word : words)
        orderField(&word, 4);
    std::memcpy(head, words, size_t(headSize));
    int32_t total = headSize;
    // Short content joins the header in one write.
    if (size > 0 && size <= 8) {
        std::memcpy(head + headSize, content, size);
        // Swapped in the copy only; the caller's content is left untouched.
        if (swappable)
            orderField(head + headSize, int32_t(size));
        total += int32_t(size);
    }
    if (writeFully(*m_inner, head, total) < total)
        m_failed = true;
    else if (size > 8 && writeFully(*m_inner, content, int32_t(size)) < int32_t(size))
        m_failed = true;
    return !m_failed;
}

bool ChunksWriter::writeValue(uint32_t tag, uint32_t id, AttributeValue value)
{
    const uint32_t storage = tag & 7;
    if (storage != 0) {
        if (tag & TYPE_WORD_VECTOR)
            return false;
        static const uint32_t kSizes[8] = {0, 1, 2, 4, 8, 4, 8, 0};
        // Bytes are swapped only for classes 2 to 4: class 1 is one byte, and 5 and 6 are floats.
        // Class 7 writes an empty chunk.
        return writeWhole(tag, id, value.payload, kSizes[storage], storage >= 2 && storage <= 4);
    }
    if (tag == CHUNK_TAG_TEXT) {
        const char* text = value.asText();
        // A null text writes an empty text chunk.
        const size_t length = text ? std::strlen(text) : 0;
        // The length must fit the signed count writeWhole passes on.
        if (length > 0x7FFFFFFFu) {
            m_failed = true;
            return false;
        }
        return writeWhole(tag, id, text, uint32_t(length), false);
    }
    TypeFactory* factory = factoryForTag(tag);
    if (!factory)
        return false;
    // A failed header sets m_failed, so the factory's writes give 0 and the result is false.
    beginChunk(tag, id);
    const bool written = factory->write(*this, value.asPointer());
    endChunk();
    return written && !m_failed;
}

namespace {

// Enters the first chunk of a file opened for reading; type is its tag, or 0
// when no chunk begins.
bool enterFirstChunk(BasicIO& file, ChunksReader& reader, int32_t& type)
{
    type = 0;
    uint32_t tag = 0;
    uint32_t id = 0;
    // An unopened file begins no chunk.
    if (!file.isOpen() || reader.beginChunk(tag, id) < 1)
        return false;
    type = int32_t(tag);
    return true;
}

} // namespace

void* loadChunkObject(const char* path, int32_t& type)
{
    FileDiskIO file(path, false);
    ChunksReader reader(&file);
    if (!enterFirstChunk(file, reader, type))
        return nullptr;
    // An exact lookup only, unlike the fallback readValue uses.
    TypeFactory* factory = TypeFactory::find(type);
    void* object = factory ? factory->read(reader) : nullptr;
    // Closing the chunk skips whatever the factory left unread.
    reader.endChunk();
    return object;
}

bool saveChunkObject(void* object, int32_t typeId, const char* path)
{
    TypeFactory* factory = TypeFactory::find(typeId);
    if (!factory)
        return false;
    FileDiskIO file(path, true);
    if (!file.isOpen())
        return false;
    ChunksWriter writer(&file);
    // The type id is masked into the tag word; no id field is written.
    writer.beginChunk(uint32_t(typeId), 0);
    const bool written = factory->write(writer, object);
    writer.endChunk();
    // isOpen also reports a failure in endChunk's patch seeks.
    return written && writer.isOpen();
}

bool chunkFileType(const char* path, int32_t& type)
{
    FileDiskIO file(path, false);
    ChunksReader reader(&file);
    return enterFirstChunk(file, reader, type) && TypeFactory::find(type) != nullptr;
}
