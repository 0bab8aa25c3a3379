#pragma once
// A plain multi-line text (no markup) word-wrapped to the widget's inner
// width, and the wrap itself.

#include <cstdint>

#include "foundation/LangText.h"
#include "foundation/TypeTag.h"
#include "ui/OwnTextProto.h"
#include "ui/Widget.h"

namespace TKAL {
class Canvas;
class Font;
} // namespace TKAL

namespace G2 {

// Draws the 0-terminated `text` (null or empty: nothing) with `font` (not
// null) in `argb`, broken into lines no wider than `width` from y = 0
// down, each placed by `alignment`: negative left, 0 centred, positive
// right. A line ends after the last blank that fits (the blank is drawn, not
// measured), before the first character that does not fit, or after a line
// feed (a line 1.5 line heights tall); a line takes at least one character
// even when that one is wider than `width`, so every line moves on. Lines go
// on while they start at a y of at most `height`; a negative height draws
// nothing.
void wrapText16(const uint16_t* text, TKAL::Font* font, uint32_t argb, int alignment, TKAL::Canvas* canvas,
                int width, int height);

// Shows its own text in the current language, or the game text value
// text_id (read at every draw with group()), wrapped to the inner width. The
// font is referenced, not owned (none: nothing drawn); the colour starts as
// the default text colour of the moment. Takes no input. Clones and copies
// are those of a plain widget.
class TextWidget : public Widget {
public:
    class Proto;

    // Values of the text alignment.
    enum Align : int { ALIGN_TEXT_CENTER = 0, ALIGN_TEXT_LEFT = 1, ALIGN_TEXT_RIGHT = 2 };

    // `text` (null: "") becomes the current language's text.
    TextWidget(Node* parent, const char* text = nullptr);

    DECLARE_TYPE_TAG();


    // As a label's text accessors.
    const char* text() const { return m_text.utf8(); }
    // Marks for redraw.
    void setText(const char* text);
    const char* textData() const { return m_text.toText(); }
    void setTextData(const char* data) { m_text.setFromText(data); }
    void setTextId(int id) { m_text_id = id; }
    int textId() const { return m_text_id; }
    const LangText& langText() const { return m_text; }
    LangText& langText() { return m_text; }

    void setFont(TKAL::Font* font) { m_font = font; }
    TKAL::Font* font() const { return m_font; }
    void setColor(uint32_t argb) { m_color = argb; }
    uint32_t color() const { return m_color; }
    // "text_align", kept in 8 bits; values other than left and right centre.
    // Named apart from the layout alignment every widget has.
    void setTextAlign(int align) { m_align = static_cast<uint8_t>(align); }
    int textAlign() const { return m_align; }

protected:
    // The font, colour, alignment and the text shown.
    void addContentLook(FrameLook& look) const override;

    // The wrapped text over the inner rectangle.
    void drawContent(TKAL::Canvas* canvas, int scene) override;

private:
    TKAL::Font* m_font = nullptr;
    uint32_t m_color;
    int32_t m_text_id = 0;
    LangText m_text;
    uint8_t m_align = ALIGN_TEXT_LEFT;
};

// The widget rows, then "text", "ltext", "text_id", "text_align", "font",
// "color". Items get an empty text widget under the widget of their parent
// item.
class TextWidget::Proto : public WidgetClassProto<TextWidget, OwnTextProto<TextWidget>> {
public:
    Proto();
    void declareAttributes() override;
};

// Registers, once, the tag and prototype of the text widget (the widget base
// first). Part of the game's type registration.
void registerTextWidgetTypes();

} // namespace G2
