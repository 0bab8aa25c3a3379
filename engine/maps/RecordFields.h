#pragma once
// Little-endian fields of the map file's records, read and written one at a
// time (never by copying structs), and the saturating conversions that turn
// untrusted floats into the integers the records hold.

#include <cstdint>

class BasicIO;

namespace G2 {

// Reads fields from a stream it does not own. The first short read sets the
// failure mark; every later read then gives 0 without touching the stream.
class FieldReader {
public:
    explicit FieldReader(BasicIO& in) : m_in(in) {}

    uint8_t u8();
    int16_t i16();
    uint16_t u16();
    int32_t i32();
    uint32_t u32();
    float f32();
    // Reads and drops n bytes.
    void skip(int32_t n);

    // True while every read delivered all its bytes.
    bool ok() const { return m_ok; }

private:
    bool take(uint8_t* out, int32_t n);
    template <class T> T field();

    BasicIO& m_in;
    bool m_ok = true;
};

// Writes fields to a stream it does not own; ok() turns false for good at the
// first short write.
class FieldWriter {
public:
    explicit FieldWriter(BasicIO& out) : m_out(out) {}

    void u8(uint8_t v);
    void i16(int16_t v);
    void u16(uint16_t v);
    void i32(int32_t v);
    void u32(uint32_t v);
    void f32(float v);

    bool ok() const { return m_ok; }

private:
    void put(const uint8_t* bytes, int32_t n);
    template <class T> void field(T value);

    BasicIO& m_out;
    bool m_ok = true;
};

// Truncation toward zero that saturates at the type's limits; NaN gives 0.
int32_t truncToInt(double value);
int16_t truncToI16(double value);

// Narrows to 16 bits as the file's triples and positions do (the low bits).
inline int16_t lowI16(int32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }

} // namespace G2
