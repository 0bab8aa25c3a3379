#pragma once
// Chunk files: a tree of length-prefixed chunks, little-endian,
//   u32 tag word, u32 length (bytes after this field, id included),
//   u32 id (only when bit 3 of the tag word is set), content.
// The tag word is a value's type word or an object's type id with bits 3 and
// 7 of its low byte cleared, plus 0x08 when an id follows; an id of 0 is never
// written. Content by tag & 7: 1, 2, 4, 8 bytes for classes 1 to 4, a float's
// or double's memory bytes for 5 and 6, nothing for 7; tag 16 holds a text
// without its NUL; any other class-0 tag holds an object written and read by
// the TypeFactory of the tag (or of tag & 0x70).

#include "foundation/CodecIO.h"
#include "foundation/ValueType.h"

#include <cstdint>
#include <memory>
#include <vector>

// Tag of a text chunk.
constexpr uint32_t CHUNK_TAG_TEXT = 16;
// Chunks nest at most this deep; deeper ones are neither read nor written.
constexpr int32_t CHUNK_MAX_DEPTH = 64;

// Reads chunks from an inner stream that it does not own. Inside a chunk,
// read() and the BasicIO array operations deliver the chunk's content and
// stop at its end. Content is fetched from the inner stream ahead of use, but
// never past the end of the outermost chunk: whenever the depth is 0 the inner
// stream stands exactly after what was read.
class ChunksReader : public CodecIO {
public:
    explicit ChunksReader(BasicIO* inner);
    ~ChunksReader() override;

    // At most the content left in the current chunk; nothing outside a chunk.
    int32_t read(void* buffer, int32_t n) override;

    // Enters the next chunk: tag without the id flag, id or 0. The new depth,
    // or -1 when no chunk can begin: fewer than 8 bytes left in the current
    // chunk or CHUNK_MAX_DEPTH reached (nothing consumed), or a header cut
    // short by the end of the stream. A length that claims more than the
    // enclosing chunk (or, at the top, the stream) holds is cut to it.
    int32_t beginChunk(uint32_t& tag, uint32_t& id);
    // Leaves the current chunk, skipping what was not read; the new depth.
    int32_t endChunk();
    // Reads one whole chunk as a typed value into value's payload (its type
    // word is left alone; the caller takes tag). A text is a new char[] the
    // caller owns (delete[]); an object is owned by the caller too. False when
    // no chunk began, the content was shorter than the value, or an object
    // chunk has no factory or cannot be read; the chunk is skipped whole.
    bool readValue(uint32_t& tag, uint32_t& id, AttributeValue& value);

    // 0 outside any chunk, else the number of chunks entered and not left.
    int32_t depth() const { return m_depth; }
    // Content bytes left in the innermost open chunk; 0 outside any chunk.
    uint32_t remaining() const { return m_depth > 0 ? m_remaining : 0; }

private:
    // Content of the innermost chunk, at most n bytes and never more than it
    // has left; the count, short only where the chunk or the stream ends.
    uint32_t readContent(void* out, uint32_t n);
    // Up to n bytes of the outermost chunk's content, from the read-ahead
    // buffer and then the inner stream; short only where the stream ends.
    uint32_t take(void* out, uint32_t n);
    uint32_t takeSlow(uint8_t* out, uint32_t n);
    bool readField(void* field, int32_t size, bool swappable);
    bool readText(AttributeValue& value);
    void skip(uint32_t n);
    uint32_t streamLeft();

    int32_t m_depth = 0;
    uint32_t m_remaining = 0;
    std::vector<uint32_t> m_parents;
    uint32_t m_top_limit = 0;
    std::unique_ptr<uint8_t[]> m_ahead;
    uint32_t m_ahead_at = 0;
    uint32_t m_ahead_end = 0;
    // Bytes of the outermost chunk not yet fetched from the inner stream.
    uint32_t m_unfetched = 0;
};

// Writes chunks to a seekable inner stream that it does not own; each length
// is written as a placeholder and patched when its chunk ends. A failed write
// or seek stops the writer for good: isOpen() turns false and every later
// write gives 0.
class ChunksWriter : public CodecIO {
public:
    explicit ChunksWriter(BasicIO* inner);
    ~ChunksWriter() override;

    // Writes inside an open chunk only; the count the inner stream took (0 at
    // depth 0).
    int32_t write(const void* data, int32_t n) override;
    // The inner stream is open and nothing failed.
    bool isOpen() override;

    // Opens a chunk; an id of 0 writes no id field. False when the header
    // could not be written or CHUNK_MAX_DEPTH is reached; the chunk still
    // counts as open, so begin and end stay paired.
    bool beginChunk(uint32_t tag, uint32_t id);
    // Closes the innermost open chunk by patching its length; the new depth.
    // Without an open chunk does nothing.
    int32_t endChunk();
    // Writes one whole chunk holding a typed value. False, without writing,
    // for a vector type word (its payload is the caller's array, which the
    // format cannot hold) and for an object tag without a factory; false too
    // when a write failed or the object's own write failed.
    bool writeValue(uint32_t tag, uint32_t id, AttributeValue value);

    // The number of open chunks.
    int32_t depth() const { return m_depth; }

private:
    // One value chunk of known size in as few inner writes as possible.
    bool writeWhole(uint32_t tag, uint32_t id, const void* content, uint32_t size, bool swappable);

    int32_t m_depth = 0;
    std::vector<int64_t> m_positions;
    bool m_failed = false;
};

// The object stored in the file's first chunk, made by the factory registered
// for its tag (exact match); null when the file cannot be opened, no chunk
// begins, no factory exists or the object cannot be read. type receives the
// tag whenever a chunk began (else 0). The path is opened in the host file
// system, not through the current IODomain.
void* loadChunkObject(const char* path, int32_t& type);
// Writes object as a one-chunk file through the factory of typeId (exact
// match), creating or truncating path. False, without touching the file, when
// no factory exists; false when the file cannot be opened or a write fails (the
// file then keeps what was written).
bool saveChunkObject(void* object, int32_t typeId, const char* path);
// Whether the file's first chunk has a registered factory, without reading
// the object; type as for loadChunkObject.
bool chunkFileType(const char* path, int32_t& type);
