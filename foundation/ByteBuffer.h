#pragma once
// A growable byte block for building texts and binary blocks.

#include <cstdint>

// The block comes from malloc/realloc, so a detached block is released with free().
// A sealed buffer (negative length) refuses every growth until unsealed.
class ByteBuffer {
public:
    // Empty, with the given reference count (-1: not counted).
    explicit ByteBuffer(int32_t refCount = -1);
    // Frees the block.
    ~ByteBuffer();
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    // A new empty buffer on the heap, counted once unless uncounted.
    static ByteBuffer* create(bool uncounted);
    // Drops one reference; deletes the buffer when the count reaches 0. Null is ignored.
    static void release(ByteBuffer* buffer);
    // Count + 1 unless not counted; returns the count.
    int32_t addRef();
    // Count - 1 unless not counted or already 0; returns the count.
    int32_t dropRef();

    // Resizes the block to exactly size bytes (0 frees it), cutting the length to fit.
    // Returns the capacity, or -1 for a negative size or a failed allocation.
    int32_t reallocate(int32_t size);
    void freeData() { reallocate(0); }
    // Room for n more bytes at the end (capacity grows in steps of 1024); returns
    // data + length, or null when sealed, n < 0 or the room cannot be had.
    char* tailSpace(int32_t n);
    // tailSpace(n) and length + n; returns the new, uninitialised bytes or null.
    char* extend(int32_t n);
    // Appends n bytes (nothing for n <= 0); returns the length.
    int32_t append(const void* bytes, int32_t n);
    // Appends n bytes of text (n <= 0: up to its NUL); a null text counts an error and
    // returns 0. Returns the length.
    int32_t appendText(const char* text, int32_t n);
    int32_t appendString(const char* text) { return appendText(text, 0); }
    int32_t appendChar(char c) { return append(&c, 1); }
    // Numbers as text, '.' as the point whatever the locale: "%g", "%u", "%d".
    int32_t appendDouble(double value);
    int32_t appendULong(uint32_t value);
    int32_t appendLong(int32_t value);
    // Appends a whole file; returns the new length, or 0 when it cannot be opened, is
    // empty or nothing could be read. A short read keeps only the bytes really read.
    int32_t appendFile(const char* path);
    // Grows the length (uninitialised bytes) to the next multiple of n; returns the length.
    int32_t alignLength(int32_t n);
    // Opens n uninitialised bytes at position, moving the tail up; a position past the
    // end first pads the buffer with zeros up to it. False when refused.
    bool insertGap(int32_t position, int32_t n);
    // insertGap(0, n); returns the data or null.
    char* prependGap(int32_t n);
    // Inserts n bytes of text at the start (n <= 0: up to its NUL). Returns 0.
    int32_t prependText(const char* text, int32_t n);
    // Removes up to n bytes at position; false when position is outside the content.
    bool erase(int32_t position, int32_t n);
    // Shortens the length to n (0 <= n < length).
    void truncate(int32_t n);
    // Hands the block to the caller (its allocated size through size) and leaves the
    // buffer empty. Null when there is no block.
    char* detach(int32_t* size = nullptr);
    // Seals a buffer with length >= 0 under a marker < 0: the block shrinks to the
    // content and the marker becomes the length. Returns the marker, or 0 when refused.
    int32_t seal(int32_t marker);
    // Restores a sealed buffer's content length; returns the previous length. A buffer
    // that is not sealed is left as it is.
    int32_t unseal();

    int32_t length() const { return m_length; }
    int32_t capacity() const { return m_capacity; }
    int32_t refCount() const { return m_ref_count; }
    int32_t errorCount() const { return m_error_count; }
    bool isSealed() const { return m_sealed; }
    char* data() { return m_data; }
    const char* data() const { return m_data; }

private:
    int32_t m_length = 0;
    int32_t m_ref_count;
    int32_t m_capacity = 0;
    char* m_data = nullptr;
    int32_t m_error_count = 0;
    // Kept apart from the length's sign so that only a sealed buffer can be unsealed.
    bool m_sealed = false;
    int32_t m_sealed_length = 0;
};
