#pragma once
// One-line text widgets for captions and read-outs: a multi-language text
// (or a bound game text) and an integer (or a bound game int) shown as a
// number or a clock time. They only draw; they take no focus or input.

#include <cstdint>
#include <memory>

#include "foundation/LangText.h"
#include "foundation/TypeTag.h"
#include "ui/Widget.h"

namespace TKAL {
class Font;
}

namespace G2 {

// Values of h_align and v_align.
enum TextAlign : int { TEXT_START = 0, TEXT_END = 1, TEXT_CENTER = 2 };

// How a label looks: its font (referenced, not owned, must outlive the
// label; null draws nothing), colour, margin and alignments. Setters only
// store: the engine redraws every frame.
class LabelLook {
public:
    void setFont(TKAL::Font* font) { m_font = font; }
    TKAL::Font* font() const { return m_font; }
    void setColor(uint32_t argb) { m_color = argb; }
    uint32_t color() const { return m_color; }
    // Kept in 8 bits.
    void setHAlign(int align) { m_h_align = static_cast<uint8_t>(align); }
    int hAlign() const { return m_h_align; }
    void setVAlign(int align) { m_v_align = static_cast<uint8_t>(align); }
    int vAlign() const { return m_v_align; }
    // Pixels before the text at the start, after it at the end; not applied
    // when centred, nor vertically.
    void setMargin(int margin) { m_margin = margin; }
    int margin() const { return m_margin; }

protected:
    LabelLook(TKAL::Font* font, uint32_t argb) : m_font(font), m_color(argb) {}
    void copyLook(const LabelLook& other) { *this = other; }
    // Where a line `width` wide starts in an inner rectangle of `innerW` x
    // `innerH`: by h_align with the margin, by v_align with the font's line
    // height. Needs a font.
    void placeLine(int innerW, int innerH, int width, int* x, int* y) const;
    // The font, colour, margin and alignments, for a frame's look.
    void addLabelLook(FrameLook& look) const;

private:
    TKAL::Font* m_font;
    uint32_t m_color;
    int32_t m_margin = 0;
    uint8_t m_v_align = TEXT_CENTER;
    uint8_t m_h_align = TEXT_CENTER;
};

// Shows its own text in the current language, or the game text value
// text_id (read at every draw with group()). Its font is its own: none
// until set, the default text font is not taken. The colour starts as the
// default text colour of the moment. A label whose size names no width (0)
// is as wide as the text it shows when laid out, its margin and border
// included: a caption then leaves no room sized for another language.
class LabelWidget : public Widget, public LabelLook {
public:
    class Proto;

    // `text` (null: "") becomes the current language's text.
    LabelWidget(Node* parent, const char* text = nullptr);

    DECLARE_TYPE_TAG();

    std::unique_ptr<Widget> clone() const override;
    // From another label only (false otherwise): text_id, the current
    // language's text (the other languages of this label stay), the look,
    // then the widget settings.
    bool copyFrom(const Widget& source) override;

    // The current language's text as UTF-8, valid until the text changes.
    const char* text() const { return m_text.utf8(); }
    // Stores the current language's text (null: "") and marks for redraw.
    void setText(const char* text);
    // Every language's text as properties text, in a buffer shared by all
    // texts and valid until the next call; and back (a syntax error throws
    // PropertiesParser::Error).
    const char* textData() const { return m_text.toText(); }
    void setTextData(const char* data) { m_text.setFromText(data); }
    // 0 unbinds; marks for redraw.
    void setTextId(int id);
    int textId() const { return m_text_id; }

    const LangText& langText() const { return m_text; }
    LangText& langText() { return m_text; }

    // With a width of 0, the text's width (see the class comment); the
    // widget's otherwise.
    void measure() override;
    // A label as wide as its text is laid out again when a text changed (a
    // language switch); then the widget's update.
    void update() override;

protected:
    // The text placed by the alignments.
    void drawContent(TKAL::Canvas* canvas, int scene) override;
    // A label without parent widget is drawn where it stands.
    bool placedAsRoot() const override { return false; }
    // The look, and the text shown.
    void addContentLook(FrameLook& look) const override;

private:
    // The bound text, or the own one in the current language.
    const LangText::Unit* shownText();
    bool fitsText() const;

    int32_t m_text_id = 0;
    LangText m_text;
    // textChangeCounter at the last layout of a label as wide as its text.
    uint32_t m_fitted_serial = 0;
};

// Shows an integer formatted by `format` into a text of at most 35
// characters: its own value, or the game int value value_id (read and
// formatted at every draw with group()). The font and colour start as the
// default text font and colour of the moment.
class LabelIntWidget : public Widget, public LabelLook {
public:
    class Proto;

    enum Format : int {
        FORMAT_INT = 0,     // "%d"
        FORMAT_TENTHS = 1,  // tenths of a second as h:mm:ss.t
        FORMAT_SECONDS = 2, // seconds as h:mm:ss
    };
    static constexpr int kTextCapacity = 36;

    // The value is formatted at once, so the label shows it from its first draw.
    LabelIntWidget(Node* parent, int32_t value = 0);

    DECLARE_TYPE_TAG();

    // A row's cell: ints (codes 3, 35) and floats (5, 6, truncated toward
    // zero, saturating at the int range, NaN as 0) set and format the value;
    // other codes are ignored.
    void bindValue(int32_t typeCode, const AttributeValue& value) override;
    std::unique_ptr<Widget> clone() const override;
    // From another integer label only: value_id, value, format, show0, the
    // look, the text formatted, then the widget settings.
    bool copyFrom(const Widget& source) override;

    // Stores and formats.
    void setValue(int32_t value);
    int32_t value() const { return m_value; }
    // Stores only: the text changes at the next formatting moment.
    void setFormat(int format) { m_format = format; }
    int format() const { return m_format; }
    void setValueId(int id) { m_value_id = id; }
    int valueId() const { return m_value_id; }
    // Kept in 8 bits.
    void setShow0(int show) { m_show0 = static_cast<uint8_t>(show); }
    int show0() const { return m_show0; }
    // The text as last formatted.
    const char* text() const { return m_text; }

    // Writes the value into the text by the format; an unknown format leaves
    // the text as it was.
    void formatValue();

protected:
    // A bound value is read and formatted; then as a label's drawing,
    // nothing when the value is 0 and show0 is off.
    void drawContent(TKAL::Canvas* canvas, int scene) override;
    // Drawn where it stands, as a label.
    bool placedAsRoot() const override { return false; }
    // The look, the format and the value shown.
    void addContentLook(FrameLook& look) const override;

private:
    int32_t m_value_id = 0;
    int32_t m_value;
    int32_t m_format = FORMAT_INT;
    uint8_t m_show0 = 1;
    char m_text[kTextCapacity] = {};
};

} // namespace G2
