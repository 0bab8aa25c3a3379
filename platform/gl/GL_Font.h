#pragma once

#include <cstdint>

#include "foundation/TypeTag.h"
#include "platform/Font.h"
#include "platform/gl/FontMetric.h"
#include "platform/gl/TextureRects.h"

class GL_Texture;

// A bitmap font: one display list per glyph of characters 32..255, built
// from a texture and a metric that the font does not own. Text draws the
// quads those lists hold, a whole string in one batch, with the pixels the
// lists would give one by one. Measuring needs no GL context; building,
// drawing and destruction do.
class GL_Font : public TKAL::Font {
public:
    GL_Font();
    // Deletes the glyph lists.
    ~GL_Font() override;

    DECLARE_TYPE_TAG();

    void setUtf8(bool utf8) override;
    // trunc(tallest glyph x vertical scale + vertical extension).
    int lineHeight() override;
    int advance(int code) override;
    // UTF-8 text is measured up to its NUL (at most 1023 units), whatever
    // the length. Null text measures 0.
    int textWidth(const char* text, int length) override;
    // Breaks after the last space that fits, else before the character that
    // overflows; a line feed ends the line and adds half a line to height.
    // UTF-8 text is fitted by characters, length counting bytes; a byte that
    // starts no complete sequence of at most three is a character without
    // width.
    int fitText(int maxWidth, const char*& text, int& length, int& height) override;
    // The z argument is not used; UTF-8 text is drawn up to its NUL.
    void drawText(int x, int y, int z, const char* text, uint32_t argb, int length) override;
    int textWidth16(const uint16_t* text, int length) override;
    int fitText16(int maxWidth, const uint16_t*& text, int& length, int& height) override;
    void drawText16(int x, int y, int z, const uint16_t* text, uint32_t argb, int length) override;
    int fitLine(int maxWidth, const char*& text, int& length, int& height) override;
    int fitLine16(int maxWidth, const uint16_t*& text, int& length, int& height) override;
    // Codes 33..255: their table entry; any other code (the space too): no
    // list and the space advance.
    uint32_t glyph(int code, int& advance) override;
    uint32_t glyphUtf8(const char*& text, int& advance) override;

    // Rebuilds the table from the texture and metric (kFontMetricBytes),
    // either may be null (an empty table). Both are retained, not owned.
    void buildGlyphs(GL_Texture* texture, const uint8_t* metric);

    // The unscaled tallest glyph and space advance.
    int baseLineHeight() const { return m_line_height; }
    int spaceAdvance() const { return m_space_advance; }
    GL_Texture* texture() const { return m_texture; }
    const uint8_t* metric() const { return m_metric; }

    double m_scale[2] = {1.0, 1.0};
    int m_v_ext = 0;

protected:
    // A list drawing the rectangle of the texture (0 for none); overridden
    // where glyphs are built without a GL context. Text draws the glyphs
    // whose list is not 0 from the quad this default records.
    virtual uint32_t compileGlyphList(GL_Texture* texture, int x, int y, int w, int h);
    virtual void deleteGlyphList(uint32_t list);
    // Deletes every list and empties the table.
    void clearGlyphs();

private:
    // The fit over characters that Reader reads; with takeFirst a first
    // character wider than maxWidth is taken all the same.
    template <typename Reader, typename Unit>
    int fit(float maxWidth, const Unit*& text, int& length, int& height, bool takeFirst);
    int fitChars(int maxWidth, const char*& text, int& length, int& height, bool takeFirst);
    int fitChars(int maxWidth, const uint16_t*& text, int& length, int& height, bool takeFirst);
    template <typename Unit>
    void draw(int x, int y, const Unit* text, int count, uint32_t argb);

    TKAL::GlyphEntry m_glyphs[kFontGlyphCount] = {};
    // What each glyph's list draws, shared the way the lists are.
    TexturedQuad m_quads[kFontGlyphCount] = {};
    int m_line_height = 0;
    int m_space_advance = 0;
    bool m_utf8 = true;
    GL_Texture* m_texture = nullptr;
    const uint8_t* m_metric = nullptr;
};

// Registers the GL font type tags, parents first.
void registerGLFontTypeTags();
