/*
 * Implements a fake font with fixed metrics: advance sizes each code, and one template walker,
 * fitUnits, serves both 8-bit and 16-bit text. It fits a piece to a maximum width, or measures a
 * whole text when given kUnlimitedWidth. The draw calls measure what they show and record a "text"
 * draw call in the attached canvas, or in drawn when none is attached. Glyph lookups return no
 * glyph, only the advance.
 */
#include "support/FixedFont.h"

#include "foundation/TextEncoding.h"

namespace UiFakes {

namespace {

int unitOf(char c)
{
    // Going through unsigned char makes bytes above 127 give codes 128 to 255 rather than
    // negatives, which advance would size as control characters (0).
    return static_cast<unsigned char>(c);
}

int unitOf(uint16_t c)
{
    return c;
}

template <typename Unit> int lengthOf(const Unit* text, int length)
{
    // A positive length is used as given; zero or a negative length means the text runs to its
    // first zero unit, so ("abc", 0) gives 3.
    if (length > 0)
        return length;
    int n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

constexpr int kUnlimitedWidth = 1 << 30;

} // namespace

FixedFont::FixedFont(int advance, int lineHeight, int spaceAdvance)
    : m_advance(advance), m_line_height(lineHeight), m_space_advance(spaceAdvance)
{
}

int FixedFont::advance(int code)
{
    if (code == ' ')
        return m_space_advance;
    // Codes below 32, line feed included, advance nothing; 127 and above advance like any
    // printable code.
    return code < ' ' ? 0 : m_advance;
}

// One fitting rule for both text widths, written from the font contract
// rather than from the GL font, so that the two cannot share a mistake.
template <typename Unit> static int fitUnits(FixedFont& font, int maxWidth, const Unit*& text, int& length, int& height)
{
    const int lineHeight = font.lineHeight();
    height = lineHeight;
    int width = 0;
    // -1 means no break point has been seen; 0 is a real break when the piece starts with a blank.
    int breakWidth = -1;
    const Unit* breakNext = nullptr;
    int breakRemaining = 0;
    while (length > 0) {
        const int c = unitOf(*text);
        if (c == '\n') {
            ++text;
            --length;
            // With the default line height 10 this reports 15.
            height = lineHeight + lineHeight / 2;
            return width;
        }
        // A blank is a break point even when it does not fit itself.
        if (c == ' ') {
            breakWidth = width;
            breakNext = text + 1;
            breakRemaining = length - 1;
        }
        const int next = width + font.advance(c);
        // With the defaults (8, 10, 4) and a maximum of 20, "ab cd" gives a = 8, b = 16, a break
        // at 16, the blank makes 20 (not over), then c would make 28, so 16 is returned and the
        // cursor is left on "cd" with length 2.
        if (next > maxWidth) {
            if (breakWidth >= 0) {
                text = breakNext;
                length = breakRemaining;
                return breakWidth;
            }
            // With no break point the unfitting character stays at the cursor; if it is the first
            // one, 0 is returned and nothing is consumed.
            return width;
        }
        width = next;
        ++text;
        --length;
    }
    return width;
}

int FixedFont::textWidth(const char* text, int length)
{
    if (!text)
        return 0;
    // Measuring works on local copies of the pointer and length, so the caller's are untouched and
    // the height is dropped.
    int n = lengthOf(text, length);
    int height = 0;
    return fitUnits(*this, kUnlimitedWidth, text, n, height);
}

int FixedFont::fitText(int maxWidth, const char*& text, int& length, int& height)
{
    // A null text gives 0 and leaves length and height as they were.
    return text ? fitUnits(*this, maxWidth, text, length, height) : 0;
}

int FixedFont::textWidth16(const uint16_t* text, int length)
{
    if (!text)
        return 0;
    int n = lengthOf(text, length);
    int height = 0;
    return fitUnits(*this, kUnlimitedWidth, text, n, height);
}

int FixedFont::fitText16(int maxWidth, const uint16_t*& text, int& length, int& height)
{
    return text ? fitUnits(*this, maxWidth, text, length, height) : 0;
}

void FixedFont::drawText(int x, int y, int, const char* text, uint32_t argb, int length)
{
    if (!text)
        return;
    // Only `length` units are copied, and the recorded width is measured from that copy.
    const std::string shown(text, static_cast<size_t>(lengthOf(text, length)));
    recordText(x, y, shown, textWidth(shown.c_str(), static_cast<int>(shown.size())), argb);
}

void FixedFont::drawText16(int x, int y, int, const uint16_t* text, uint32_t argb, int length)
{
    if (!text)
        return;
    const int n = lengthOf(text, length);
    // The first n units are copied and zero-terminated before conversion, and the width is taken
    // from those same n units.
    std::vector<uint16_t> units(text, text + n);
    units.push_back(0);
    std::string shown;
    appendUtf16AsUtf8(units.data(), shown);
    recordText(x, y, shown, textWidth16(units.data(), n), argb);
}

void FixedFont::recordText(int x, int y, const std::string& text, int width, uint32_t argb)
{
    DrawCall call;
    call.kind = "text";
    call.rect = TKAL::Rect{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(width),
                           static_cast<int16_t>(m_line_height)};
    call.argb = argb;
    call.object = this;
    call.text = text;
    // The canvas is not owned; without one, the call stays in drawn.
    if (m_canvas)
        m_canvas->record(call);
    else
        drawn.push_back(call);
}

uint32_t FixedFont::glyph(int code, int& advance)
{
    advance = this->advance(code);
    return 0;
}

uint32_t FixedFont::glyphUtf8(const char*& text, int& advance)
{
    uint16_t unit = 0;
    // A single unit is decoded from the cursor and sized as glyph does.
    decodeUtf8(&text, &unit, 1);
    return glyph(unit, advance);
}

} // namespace UiFakes
