#pragma once

#include <cstdint>

// The one byte-stream interface: files, memory blocks, file windows, the
// standard streams and every codec are read and written through it. Streams
// are not synchronised; each is used by one thread at a time. No operation
// throws: reads give 0 at the end or on error, writes the bytes taken, seeks -1.
class BasicIO {
public:
    BasicIO() = default;
    virtual ~BasicIO();

    // Reads up to n bytes into buffer; the count read, 0 at the end or on error.
    // Base: a stream that only writes, which reads nothing.
    virtual int32_t read(void* buffer, int32_t n);
    // Writes up to n bytes; the count taken. Base: a stream that only reads,
    // which takes nothing.
    virtual int32_t write(const void* data, int32_t n);
    // whence 0 counts from the start, 1 from the position, 2 from the end.
    // The new position, or -1 when the stream cannot seek there.
    virtual int64_t seek(int64_t offset, int32_t whence);
    // The position, or -1 when the stream cannot tell.
    virtual int64_t tell();
    // Size in bytes, 0 when the stream cannot tell.
    virtual int64_t size();
    // Whether construction succeeded and the stream is usable.
    virtual bool isOpen();

    // Writes c; when indent > 0, the last character written was a line feed
    // and c is not one, first writes indent spaces (so blank lines stay
    // empty). The byte 0..255 on success, else -1.
    int putChar(int c);
    // The pushed-back character when there is one (clearing it), else the next
    // byte 0..255; -1 at the end.
    int getChar();
    // putChar for each byte of a NUL-terminated text; its length, or the bytes
    // written before the first failure.
    int32_t putString(const char* text);
    // printf-style text written through putString; any length, never
    // truncated. putString's result.
    int32_t printf(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

    // Copies up to n bytes from source in 32 KiB steps; n <= 0 copies the
    // source's size, or until it ends when its size is unknown (0). The count
    // copied; stops early when a write is short.
    int64_t copyFrom(BasicIO& source, int64_t n);

    // Read count elements of 2, 4 or 8 bytes in one read into array; the
    // number of whole elements read.
    int32_t readU16(void* array, int32_t count);
    int32_t readU32(void* array, int32_t count);
    int32_t readU64(void* array, int32_t count);
    // Write count elements from array (never modified); the number written.
    int32_t writeU16(const void* array, int32_t count);
    int32_t writeU32(const void* array, int32_t count);
    int32_t writeU64(const void* array, int32_t count);

    // Spaces putChar writes after each line feed; dumps raise and lower it.
    int32_t m_indent = 0;
    // Character that getChar returns before reading; -1 for none.
    int32_t m_pushed_back = -1;
    // The byte putChar last wrote successfully; 0 at construction.
    int32_t m_last_char = 0;

    // When set, the array operations reverse the bytes of each element. Off:
    // every file format of the system is little-endian, like the host. Only
    // meant to be changed before streams are in use.
    static bool s_byte_swap;

protected:
    // Target of a seek in a stream whose valid positions are [0, end], the end
    // included; false for an unknown whence, an overflow or a target outside.
    static bool seekTarget(int64_t offset, int32_t whence, int64_t position, int64_t end, int64_t* target);

private:
    int32_t readArray(void* array, int32_t count, int32_t elementSize);
    int32_t writeArray(const void* array, int32_t count, int32_t elementSize);
};
