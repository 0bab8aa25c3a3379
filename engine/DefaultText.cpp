/*
 * One process-wide font and colour, kept in a function-local static, are set together and read by
 * the accessors and the text drawer.
 */
#include "engine/DefaultText.h"

#include "platform/Font.h"

namespace G2 {

namespace {

struct DefaultText {
    TKAL::Font* font = nullptr;
    uint32_t argb = 0xFFFFFFFF;
};

DefaultText& defaultText()
{
    static DefaultText text;
    return text;
}

} // namespace

void setDefaultFont(TKAL::Font* font, uint32_t argb)
{
    // Both are replaced at once; a null font makes drawDefaultText draw nothing.
    defaultText() = {font, argb};
}

TKAL::Font* defaultFont()
{
    return defaultText().font;
}

uint32_t defaultTextColor()
{
    return defaultText().argb;
}

void drawDefaultText(TKAL::Canvas* canvas, int x, int y, const char* text)
{
    const DefaultText& d = defaultText();
    // The font draws into the begun canvas's context.
    if (!canvas || !d.font || !text)
        return;
    d.font->drawText(x, y, 0, text, d.argb, 0);
}

} // namespace G2
