#pragma once

#include <cstdint>

#include "foundation/TypeTag.h"
#include "platform/Resource.h"

namespace TKAL {

// One glyph of a glyph table: its display list (0 = nothing to draw) and
// its advance.
struct GlyphEntry {
    uint32_t list;
    int32_t advance;
};

// A font. "text" is 8-bit or UTF-8 (see setUtf8), "text16" UTF-16 units; a
// length of 0 or less means up to the terminating NUL.
class Font : public Resource {
public:
    DECLARE_TYPE_TAG();

    virtual void setUtf8(bool utf8) = 0;
    virtual int lineHeight() = 0;
    virtual int advance(int code) = 0;
    virtual int textWidth(const char* text, int length) = 0;
    // Fits text into maxWidth: advances text and length past what fits and
    // answers its width; height receives the line height used. A first
    // character wider than maxWidth is not taken.
    virtual int fitText(int maxWidth, const char*& text, int& length, int& height) = 0;
    virtual void drawText(int x, int y, int z, const char* text, uint32_t argb, int length) = 0;
    virtual int textWidth16(const uint16_t* text, int length) = 0;
    virtual int fitText16(int maxWidth, const uint16_t*& text, int& length, int& height) = 0;
    virtual void drawText16(int x, int y, int z, const uint16_t* text, uint32_t argb, int length) = 0;
    // fitText for callers that break a text into lines: a line that would
    // take nothing takes its first character all the same, so every call
    // moves on while length > 0. Here one unit; fonts that read UTF-8 take
    // the whole sequence.
    virtual int fitLine(int maxWidth, const char*& text, int& length, int& height);
    virtual int fitLine16(int maxWidth, const uint16_t*& text, int& length, int& height);
    // Glyph handle of the character (0 = nothing to draw).
    virtual uint32_t glyph(int code, int& advance) = 0;
    // Decodes one UTF-8 character, advancing text past it.
    virtual uint32_t glyphUtf8(const char*& text, int& advance) = 0;
};

} // namespace TKAL
