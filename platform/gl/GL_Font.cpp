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

template <typename Unit>
int GL_Font::fit(float maxWidth, const Unit*& text, int& length, int& height)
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
        const int c = unitCode(*cursor);
        float next = width;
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
        if (next > maxWidth) {
            if (hasBreak) {
                cursor = breakAt + 1;
                n = breakCount - 1;
                width = breakWidth;
            }
            break;
        }
        width = next;
        ++cursor;
        --n;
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
        return fit(float(kMeasureWidth), cursor, n, height);
    }
    int n = length > 0 ? length : terminatedLength(text);
    return fit(float(kMeasureWidth), text, n, height);
}

int GL_Font::textWidth16(const uint16_t* text, int length)
{
    if (!text)
        return 0;
    int height = 0;
    int n = length > 0 ? length : terminatedLength(text);
    return fit(float(kMeasureWidth), text, n, height);
}

int GL_Font::fitText(int maxWidth, const char*& text, int& length, int& height)
{
    if (m_utf8 || !text)
        return 0;
    return fit(float(maxWidth), text, length, height);
}

int GL_Font::fitText16(int maxWidth, const uint16_t*& text, int& length, int& height)
{
    if (!text)
        return 0;
    return fit(float(maxWidth), text, length, height);
}

template <typename Unit>
void GL_Font::draw(int x, int y, const Unit* text, int count, uint32_t argb)
{
    if (count <= 0)
        return;
    glPushMatrix();
    glTranslatef(float(x), float(y + m_v_ext / 2), 0.0f);
    glScaled(m_scale[0], m_scale[1], 1.0);
    for (int i = 0; i < count; ++i) {
        int glyphAdvance = 0;
        const uint32_t list = glyph(unitCode(text[i]), glyphAdvance);
        if (list != 0)
            drawTintedList(list, argb, 0);
        glTranslatef(float(glyphAdvance), 0.0f, 0.0f);
    }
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
        if (m_glyphs[i].list != 0 && (i == 0 || m_glyphs[i].list != shared))
            deleteGlyphList(m_glyphs[i].list);
        m_glyphs[i] = TKAL::GlyphEntry{0, 0};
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
            m_glyphs[i] = list != 0 ? TKAL::GlyphEntry{list, record.w} : m_glyphs[0];
        }
    }
    m_space_advance = m_line_height / 2;
}
