// Text and ".fm4" metric records from data: the glyph table is built from
// any records (lists stand in for GL ones) and the text is measured and
// broken into lines as 8-bit, UTF-8 and 16-bit text without reading past it;
// every line moves the cursor and the count on together.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gl/FontMetric.h"
#include "platform/gl/GL_Font.h"
#include "platform/gl/GL_Texture.h"

namespace {

class CountingFont : public GL_Font {
public:
    ~CountingFont() override { clearGlyphs(); }

protected:
    uint32_t compileGlyphList(GL_Texture*, int, int, int w, int h) override
    {
        return w > 0 && h > 0 ? ++m_last : 0;
    }
    void deleteGlyphList(uint32_t) override {}

private:
    uint32_t m_last = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // First byte: the text length; then the text; then the metric records,
    // the missing ones without a glyph.
    if (size < 3 || size > size_t(kFontMetricBytes) + 258)
        return 0;
    const size_t textLength = std::min<size_t>(data[0], size - 3);
    std::vector<char> text(data + 3, data + 3 + textLength);
    text.push_back('\0');
    std::vector<uint8_t> metric(data + 3 + textLength, data + size);
    metric.resize(size_t(kFontMetricBytes), 0xFF);
    std::vector<uint16_t> wide(textLength / 2 + 1, 0);
    std::memcpy(wide.data(), text.data(), textLength / 2 * 2);

    CountingFont font;
    GL_Texture texture(0, 1, 1, false); // no GL name: nothing to delete
    font.buildGlyphs(&texture, metric.data());
    font.m_scale[0] = 1.0 + double(data[2] % 4);
    const int limit = int(data[1]) * 4;

    // Lines are fitted the way a text widget breaks them, in 8-bit and in
    // UTF-8: every call moves on, and the cursor and the count move together
    // and stay inside the text.
    int height = 0;
    for (bool utf8 : {false, true}) {
        font.setUtf8(utf8);
        font.textWidth(text.data(), 0);
        const char* cursor = text.data();
        int length = int(text.size()) - 1;
        while (length > 0) {
            const char* before = cursor;
            font.fitLine(limit, cursor, length, height);
            if (cursor <= before || length < 0 || size_t(cursor - text.data()) + size_t(length) != textLength)
                std::abort();
        }
    }
    const uint16_t* wideCursor = wide.data();
    int length = int(wide.size()) - 1;
    while (length > 0) {
        const uint16_t* before = wideCursor;
        font.fitLine16(limit, wideCursor, length, height);
        if (wideCursor <= before || size_t(wideCursor - wide.data()) + size_t(length) != wide.size() - 1)
            std::abort();
    }
    font.textWidth16(wide.data(), 0);
    return 0;
}
