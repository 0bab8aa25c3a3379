/*
 * Implements the field reader and writer by assembling and splitting little-endian bytes, plus the
 * saturating float-to-integer conversions. Failure is sticky on both sides: once a transfer comes
 * up short, the object stops touching its stream.
 */
#include "engine/maps/RecordFields.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "foundation/BasicIO.h"
#include "foundation/StreamLoops.h"

namespace G2 {

namespace {

template <class T> T fromLittle(const uint8_t* bytes)
{
    // Bytes go in least significant first, then memcpy moves the bit pattern into T, so signed and
    // float fields keep their exact bits rather than going through a value conversion; bytes
    // {0x34, 0x12} give 0x1234.
    uint64_t word = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        word |= uint64_t(bytes[i]) << (8 * i);
    T value;
    if constexpr (sizeof(T) == 1) {
        value = static_cast<T>(word);
    } else {
        using Unsigned = std::conditional_t<sizeof(T) == 2, uint16_t, uint32_t>;
        const Unsigned bits = static_cast<Unsigned>(word);
        std::memcpy(&value, &bits, sizeof value);
    }
    return value;
}

template <class T> void toLittle(T value, uint8_t* bytes)
{
    using Unsigned =
        std::conditional_t<sizeof(T) == 1, uint8_t, std::conditional_t<sizeof(T) == 2, uint16_t, uint32_t>>;
    Unsigned bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
}

} // namespace

bool FieldReader::take(uint8_t* out, int32_t n)
{
    if (!m_ok)
        return false;
    if (readFully(m_in, out, n) != n)
        m_ok = false;
    return m_ok;
}

template <class T> T FieldReader::field()
{
    uint8_t bytes[sizeof(T)];
    // The read that fails, and not only the later ones, also yields 0.
    return take(bytes, sizeof(T)) ? fromLittle<T>(bytes) : T(0);
}

uint8_t FieldReader::u8() { return field<uint8_t>(); }
int16_t FieldReader::i16() { return field<int16_t>(); }
uint16_t FieldReader::u16() { return field<uint16_t>(); }
int32_t FieldReader::i32() { return field<int32_t>(); }
uint32_t FieldReader::u32() { return field<uint32_t>(); }
float FieldReader::f32() { return field<float>(); }

void FieldReader::skip(int32_t n)
{
    uint8_t scrap[16];
    // Drops bytes through a 16-byte scratch buffer in pieces and stops once a read has failed;
    // skipping 40 bytes takes pieces of 16, 16 and 8.
    while (n > 0 && m_ok) {
        const int32_t part = n < int32_t(sizeof scrap) ? n : int32_t(sizeof scrap);
        take(scrap, part);
        n -= part;
    }
}

void FieldWriter::put(const uint8_t* bytes, int32_t n)
{
    if (m_ok && writeFully(m_out, bytes, n) != n)
        m_ok = false;
}

template <class T> void FieldWriter::field(T value)
{
    uint8_t bytes[sizeof(T)];
    toLittle(value, bytes);
    put(bytes, sizeof(T));
}

void FieldWriter::u8(uint8_t v) { field(v); }
void FieldWriter::i16(int16_t v) { field(v); }
void FieldWriter::u16(uint16_t v) { field(v); }
void FieldWriter::i32(int32_t v) { field(v); }
void FieldWriter::u32(uint32_t v) { field(v); }
void FieldWriter::f32(float v) { field(v); }

int32_t truncToInt(double value)
{
    // Truncates toward zero: 3.9 gives 3, -3.9 gives -3, 1e10 gives INT32_MAX.
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int16_t truncToI16(double value)
{
    // Saturates twice: 40000.7 first becomes 40000, then INT16_MAX.
    const int32_t whole = truncToInt(value);
    if (whole > INT16_MAX)
        return INT16_MAX;
    if (whole < INT16_MIN)
        return INT16_MIN;
    return static_cast<int16_t>(whole);
}

} // namespace G2
