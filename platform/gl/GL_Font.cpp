/*
 * Draws and measures text with a bitmap font whose glyphs are rectangles of one texture.
 * buildGlyphs reads one record per table slot from the metric, compiles a list and records the
 * matching quad for each, and takes the tallest glyph as line height and half of it as the space
 * advance. Measuring and fitting all run through the fit template, whose Reader policy reads
 * either one unit per character or one UTF-8 sequence. Drawing looks each unit up with glyph and
 * sends the quads in one scaled batch, after UTF-8 text is turned into UTF-16 on the stack.
 */
#include "platform/gl/GL_Font.h"

#include <GL/gl.h>

#include <algorithm>

#include "foundation/TextEncoding.h"
#include "foundation/TypeTag.h"
#include "platform/gl/TextureRects.h"
#include "platform/gl/TintedDraw.h"

DEFINE_TYPE_TAG(GL_Font, TKAL::Font, "GL_Font")

void registerGLFontTypeTags()
{
    TKAL::Font::staticTypeTag();
    GL_Font::staticTypeTag();
}

namespace {

// Decoded UTF-8 text lives on the stack: at most this many units per call.
constexpr int kMaxUtf16Units = 1023;
// The width a whole-text measurement may never exceed.
constexpr int kMeasureWidth = 16777216;

int unitCode(char c)
{
    // Going through unsigned char keeps bytes 128..255 positive, so 0xE9 gives code 233 and not a
    // negative code outside the glyph table.
    return static_cast<unsigned char>(c);
}

int unitCode(uint16_t c)
{
    return c;
}

template <typename Unit>
int terminatedLength(const Unit* text)
{
    int n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

bool isContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// How fitting reads characters: one unit each (8-bit and 16-bit text), or
// one UTF-8 sequence of up to three bytes, never past the remaining count.
// A byte that starts no complete sequence is a character of its own with
// code 0, which takes no width.
struct OneUnitPerCharacter {
    template <typename Unit>
    static int next(const Unit* text, int, int& units)
    {
        units = 1;
        return unitCode(*text);
    }
};

struct Utf8Characters {
    static int next(const char* text, int remaining, int& units)
    {
        const unsigned char lead = static_cast<unsigned char>(text[0]);
        units = 1;
        if (lead < 0x80)
            return lead;
        // Each longer form is taken only if the remaining count holds all its bytes, so decoding
        // never reads past length; e.g. 0xC3 0xA9 gives (0x03 << 6) | 0x29 = 233 with units 2.
        if ((lead & 0xE0) == 0xC0 && remaining >= 2 && isContinuation(text[1])) {
            units = 2;
            return ((lead & 0x1F) << 6) | (text[1] & 0x3F);
        }
        if ((lead & 0xF0) == 0xE0 && remaining >= 3 && isContinuation(text[1]) && isContinuation(text[2])) {
            units = 3;
            return ((lead & 0x0F) << 12) | ((text[1] & 0x3F) << 6) | (text[2] & 0x3F);
        }
        // Four-byte leads, stray continuation bytes and cut-off sequences end here, using one byte
        // as code 0, which fit treats as neither space, line feed nor printable.
        return 0;
    }
};

} // namespace

GL_Font::GL_Font() = default;

GL_Font::~GL_Font()
{
    clearGlyphs();
}

void GL_Font::setUtf8(bool utf8)
{
    m_utf8 = utf8;
}

int GL_Font::lineHeight()
{
    return int(m_line_height * m_scale[1] + m_v_ext);
}

int GL_Font::advance(int code)
{
    int width = 0;
    glyph(code, width);
    return int(width * m_scale[0]);
}

uint32_t GL_Font::glyph(int code, int& advance)
{
    // The comparison is strict, so slot 0 is never looked up here; codes at or below
    // kFontFirstCode, zero and negatives included, and codes past the table take the fallback.
    // Slots that buildGlyphs skipped give list 0 and advance 0.
    if (code > kFontFirstCode && code < kFontFirstCode + kFontGlyphCount) {
        const TKAL::GlyphEntry& entry = m_glyphs[code - kFontFirstCode];
        advance = entry.advance;
        return entry.list;
    }
    advance = m_space_advance;
    return 0;
}

uint32_t GL_Font::glyphUtf8(const char*& text, int& advance)
{
    uint16_t unit = 0;
    decodeUtf8(&text, &unit, 1);
    return glyph(unit, advance);
}

template <typename Reader, typename Unit>
int GL_Font::fit(float maxWidth, const Unit*& text, int& length, int& height, bool takeFirst)
{
    height = lineHeight();
    const Unit* cursor = text;
    int n = length;
    float width = 0.0f;
    bool hasBreak = false;
    float breakWidth = 0.0f;
    const Unit* breakAt = nullptr;
    int breakCount = 0;
    while (n > 0) {
        int units = 1;
        const int c = Reader::next(cursor, n, units);
        float next = width;
        // A space records a break point: the width before it, its position and the count left
        // there; its own advance counts only while later text keeps fitting.
        if (c == ' ') {
            hasBreak = true;
            breakWidth = width;
            breakAt = cursor;
            breakCount = n;
            next = width + float(m_space_advance * m_scale[0]);
        } else if (c == '\n') {
            height += height / 2;
            ++cursor;
            --n;
            break;
        } else if (c > ' ') {
            int glyphAdvance = 0;
            glyph(c, glyphAdvance);
            next = width + float(glyphAdvance * m_scale[0]);
        }
        // On overflow the line goes back to just after the latest space and returns the width
        // before it. Example: maxWidth 45, glyph advances 10 and space 4; in "ab cde" the e would
        // make 54, so the result is 20 and text resumes at "cde" with length 3. Without a space,
        // the overflowing character is left for the next call.
        if (next > maxWidth) {
            if (hasBreak) {
                cursor = breakAt + 1;
                n = breakCount - 1;
                width = breakWidth;
                break;
            }
            // A line that takes nothing would be asked again for ever.
            if (!takeFirst || cursor != text)
                break;
        }
        width = next;
        cursor += units;
        n -= units;
    }
    text = cursor;
    length = n;
    return int(width);
}

int GL_Font::textWidth(const char* text, int length)
{
    if (!text)
        return 0;
    int height = 0;
    if (m_utf8) {
        uint16_t units[kMaxUtf16Units + 1];
        const int count = utf8ToUtf16(text, units, kMaxUtf16Units);
        units[count] = 0;
        const uint16_t* cursor = units;
        int n = count;
        // The huge width means fit never breaks for overflow, but a line feed still stops it, so
        // only the first line is measured; height is thrown away.
        return fit<OneUnitPerCharacter>(float(kMeasureWidth), cursor, n, height, false);
    }
    int n = length > 0 ? length : terminatedLength(text);
    return fit<OneUnitPerCharacter>(float(kMeasureWidth), text, n, height, false);
}

int GL_Font::textWidth16(const uint16_t* text, int length)
{
    if (!text)
        return 0;
    int height = 0;
    int n = length > 0 ? length : terminatedLength(text);
    return fit<OneUnitPerCharacter>(float(kMeasureWidth), text, n, height, false);
}

int GL_Font::fitChars(int maxWidth, const char*& text, int& length, int& height, bool takeFirst)
{
    if (!text)
        return 0;
    // UTF-8 fitting decodes in place through Utf8Characters, so unlike measuring and drawing it
    // has no stack buffer and no unit limit.
    if (m_utf8)
        return fit<Utf8Characters>(float(maxWidth), text, length, height, takeFirst);
    return fit<OneUnitPerCharacter>(float(maxWidth), text, length, height, takeFirst);
}

int GL_Font::fitChars(int maxWidth, const uint16_t*& text, int& length, int& height, bool takeFirst)
{
    if (!text)
        return 0;
    return fit<OneUnitPerCharacter>(float(maxWidth), text, length, height, takeFirst);
}

int GL_Font::fitText(int maxWidth, const char*& text, int& length, int& height)
{
    return fitChars(maxWidth, text, length, height, false);
}

int GL_Font::fitText16(int maxWidth, const uint16_t*& text, int& length, int& height)
{
    return fitChars(maxWidth, text, length, height, false);
}

int GL_Font::fitLine(int maxWidth, const char*& text, int& length, int& height)
{
    // With takeFirst set, every call with length above zero moves past at least one character.
    return fitChars(maxWidth, text, length, height, true);
}

int GL_Font::fitLine16(int maxWidth, const uint16_t*& text, int& length, int& height)
{
    return fitChars(maxWidth, text, length, height, true);
}

template <typename Unit>
void GL_Font::draw(int x, int y, const Unit* text, int count, uint32_t argb)
{
    if (count <= 0)
        return;
    glPushMatrix();
    // The vertical extension is halved in integers, so 5 moves text down by 2; the scale sits in
    // the matrix, so the pen advances in unscaled glyph units.
    glTranslatef(float(x), float(y + m_v_ext / 2), 0.0f);
    glScaled(m_scale[0], m_scale[1], 1.0);
    // Every glyph shares the texture and the tint: the state is set once
    // and the quads, moved along by the pen, go in one batch. A list per
    // glyph would set it all again each time, which software drivers pay
    // for dearly.
    bool batching = false;
    float pen = 0.0f;
    for (int i = 0; i < count; ++i) {
        const int code = unitCode(text[i]);
        int glyphAdvance = 0;
        if (glyph(code, glyphAdvance) != 0) {
            const TexturedQuad& quad = m_quads[code - kFontFirstCode];
            // Tint and texture are set once, on the first glyph that has a list, before glBegin
            // opens the batch; a text of only spaces or unknown codes never opens one.
            if (!batching) {
                applyTint(argb, 0);
                applyQuadTexture(quad);
                glBegin(GL_QUADS);
                batching = true;
            }
            emitQuadVertices(quad, pen, 0.0f, 0.0f);
        }
        pen += float(glyphAdvance);
    }
    if (batching)
        glEnd();
    glPopMatrix();
}

void GL_Font::drawText(int x, int y, int, const char* text, uint32_t argb, int length)
{
    if (!text)
        return;
    if (m_utf8) {
        uint16_t units[kMaxUtf16Units + 1];
        const int count = utf8ToUtf16(text, units, kMaxUtf16Units);
        draw(x, y, units, count, argb);
        return;
    }
    draw(x, y, text, length > 0 ? length : terminatedLength(text), argb);
}

void GL_Font::drawText16(int x, int y, int, const uint16_t* text, uint32_t argb, int length)
{
    if (!text)
        return;
    draw(x, y, text, length > 0 ? length : terminatedLength(text), argb);
}

uint32_t GL_Font::compileGlyphList(GL_Texture* texture, int x, int y, int w, int h)
{
    return compileTextureRectList(texture, x, y, w, h);
}

void GL_Font::deleteGlyphList(uint32_t list)
{
    deleteList(list);
}

void GL_Font::clearGlyphs()
{
    // Entries without a list of their own share character 32's.
    const uint32_t shared = m_glyphs[0].list;
    for (int i = 0; i < kFontGlyphCount; ++i) {
        // shared is read before the loop because the first pass zeroes slot 0; that list is
        // deleted at slot 0 and skipped in every later slot that carries it.
        if (m_glyphs[i].list != 0 && (i == 0 || m_glyphs[i].list != shared))
            deleteGlyphList(m_glyphs[i].list);
        m_glyphs[i] = TKAL::GlyphEntry{0, 0};
        m_quads[i] = TexturedQuad{};
    }
}

void GL_Font::buildGlyphs(GL_Texture* texture, const uint8_t* metric)
{
    m_texture = texture;
    m_metric = metric;
    clearGlyphs();
    m_line_height = 0;
    if (texture && metric) {
        for (int i = 0; i < kFontGlyphCount; ++i) {
            const FontGlyphRecord record = fontGlyphRecord(metric, i);
            if (record.x < 0)
                continue;
            const uint32_t list = compileGlyphList(texture, record.x, record.y, record.w, record.h);
            m_line_height = std::max(m_line_height, int(record.h));
            // A failed compile copies slot 0, which is filled first, so the entry shares its list
            // and quad; such a slot still counts toward line height.
            m_glyphs[i] = list != 0 ? TKAL::GlyphEntry{list, record.w} : m_glyphs[0];
            m_quads[i] = list != 0 ? textureRectQuad(texture, record.x, record.y, record.w, record.h) : m_quads[0];
        }
    }
    // The space advance is half the unscaled tallest glyph, truncated: height 15 gives 7, and an
    // empty table gives 0.
    m_space_advance = m_line_height / 2;
}
