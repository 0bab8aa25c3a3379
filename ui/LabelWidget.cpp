/*
 * Implements the two one-line labels over a shared LabelLook. Drawing goes from drawContent to
 * placeLine, which positions one line in the inner rectangle by the alignments and margin, and
 * then the font draws it. addContentLook feeds the same look values, plus what is shown, into a
 * FrameLook. The text label sizes itself to its text in measure when its hint width is 0, and lays
 * out again in update once textChangeCounter has moved. The integer label formats m_value into a
 * fixed buffer on each value change, and when bound it rereads the game value at every draw.
 */
#include "ui/LabelWidget.h"

#include <cstdio>

#include "bindings/GameValues.h"
#include "engine/DefaultText.h"
#include "engine/FrameLook.h"
#include "foundation/Contract.h"
#include "foundation/TypeTag.h"
#include "platform/Canvas.h"
#include "platform/Font.h"
#include "ui/ClockText.h"
#include "ui/ValueConversion.h"

namespace G2 {

// --- look ---------------------------------------------------------------------------

void LabelLook::placeLine(int innerW, int innerH, int width, int* x, int* y) const
{
    VORLA_CONTRACT(m_font != nullptr && x != nullptr && y != nullptr);
    // Example: innerW 100, width 40, margin 5 gives x 5 at start and 100-40-5 = 55 at end. Centred
    // gives (100-40)/2 = 30, with no margin. Any value other than 0 or 1 is treated as centred.
    switch (m_h_align) {
    case TEXT_START: *x = m_margin; break;
    case TEXT_END: *x = innerW - width - m_margin; break;
    default: *x = (innerW - width) / 2; break;
    }
    const int lineHeight = m_font->lineHeight();
    switch (m_v_align) {
    case TEXT_START: *y = 0; break;
    case TEXT_END: *y = innerH - lineHeight; break;
    default: *y = (innerH - lineHeight) / 2; break;
    }
}

void LabelLook::addLabelLook(FrameLook& look) const
{
    look.add(m_font);
    // One 64-bit entry holds the colour in the high half and the margin's 32 bits in the low half,
    // so a change to either changes the look.
    look.add(uint64_t(m_color) << 32 | uint32_t(m_margin));
    // Both alignments are 8-bit, so shifting h_align by 8 keeps the two apart.
    look.add(uint64_t(m_h_align) << 8 | m_v_align);
}

// --- text label -----------------------------------------------------------------------

LabelWidget::LabelWidget(Node* parent, const char* text)
    : Widget(parent), LabelLook(nullptr, defaultTextColor())
{
    m_text.setCurrentText(text ? text : "");
}

DEFINE_TYPE_TAG(LabelWidget, Widget, "LabelWidget")

void LabelWidget::setText(const char* text)
{
    m_text.setCurrentText(text ? text : "");
    setFlags(WIDGET_NEEDS_REDRAW);
}

void LabelWidget::setTextId(int id)
{
    m_text_id = id;
    setFlags(WIDGET_NEEDS_REDRAW);
}

// A nonzero text_id wins over the own text, and the bound text is looked up with group() on every
// call.
const LangText::Unit* LabelWidget::shownText()
{
    return m_text_id != 0 ? currentValues().getText(m_text_id, group()) : m_text.text();
}

bool LabelWidget::fitsText() const
{
    // A hint width of 0 marks a label that is as wide as its text.
    int size[2] = {0, 0};
    getHintSize(size);
    return size[0] == 0;
}

void LabelWidget::measure()
{
    Widget::measure();
    if (!fitsText())
        return;
    // Recording the counter here stops update from laying out again for a change that this measure
    // already saw.
    m_fitted_serial = textChangeCounter;
    const LangText::Unit* shown = shownText();
    TKAL::Font* f = font();
    const int text = f && shown ? f->textWidth16(shown, 0) : 0;
    // The margin stands beside the text unless it is centred.
    const int beside = hAlign() == TEXT_CENTER ? 0 : margin();
    // Example: text 60, start-aligned, margin 4, border 2 gives 60+4+4 = 68; centred, it gives 64.
    // The height stays the natural one.
    setNaturalSize(text + beside + 2 * border(), naturalHeight());
}

void LabelWidget::update()
{
    if (fitsText() && m_fitted_serial != textChangeCounter) {
        m_fitted_serial = textChangeCounter;
        // Its width may change its parent's, and so on up.
        relayout(true);
    }
    Widget::update();
}

void LabelWidget::drawContent(TKAL::Canvas*, int)
{
    const LangText::Unit* shown = shownText();
    // A null font or a null text draws nothing.
    if (TKAL::Font* f = font(); f && shown) {
        const TKAL::Rect inner = innerRect();
        int x = 0;
        int y = 0;
        placeLine(inner.w, inner.h, f->textWidth16(shown, 0), &x, &y);
        f->drawText16(x, y, 0, shown, color(), 0);
    }
}

void LabelWidget::addContentLook(FrameLook& look) const
{
    addLabelLook(look);
    // The look holds the text that drawContent would show, fetched the same way as in shownText.
    if (m_text_id != 0)
        look.addText16(currentValues().getText(m_text_id, group()));
    else
        look.addText(m_text.utf8());
}

std::unique_ptr<Widget> LabelWidget::clone() const
{
    return cloneAs<LabelWidget>();
}

bool LabelWidget::copyFrom(const Widget& source)
{
    const LabelWidget* other = TollbeckScript::tagCast<LabelWidget>(&source);
    // A source that is not a LabelWidget is refused before anything is changed.
    if (!other)
        return false;
    // setTextId also marks for redraw. The widget part is copied last, after the label's own
    // state.
    setTextId(other->m_text_id);
    m_text.setCurrentText(other->text());
    copyLook(*other);
    return Widget::copyFrom(source);
}

// --- integer label ----------------------------------------------------------------------

LabelIntWidget::LabelIntWidget(Node* parent, int32_t value)
    : Widget(parent), LabelLook(defaultFont(), defaultTextColor()), m_value(value)
{
    // Formatting happens at once, so the text matches the value from the start.
    formatValue();
}

DEFINE_TYPE_TAG(LabelIntWidget, Widget, "LabelIntWidget")

void LabelIntWidget::setValue(int32_t value)
{
    m_value = value;
    formatValue();
}

void LabelIntWidget::formatValue()
{
    // setFormat does not call this, so a new format shows only after the next setValue or
    // formatValue.
    switch (m_format) {
    case FORMAT_INT:
        // The output is bounded by kTextCapacity; "%d" of any int32 fits in 11 characters.
        std::snprintf(m_text, sizeof m_text, "%d", m_value);
        break;
    case FORMAT_TENTHS:
        formatTenths(m_value, m_text, sizeof m_text);
        break;
    case FORMAT_SECONDS:
        formatSeconds(m_value, m_text, sizeof m_text);
        break;
    default:
        break;
    }
}

void LabelIntWidget::drawContent(TKAL::Canvas*, int)
{
    // setValue overwrites the own value with the bound one and reformats it on every draw.
    if (m_value_id != 0)
        setValue(currentValues().getInt(m_value_id, group()));
    // A value of 0 with show0 off draws nothing.
    if (TKAL::Font* f = font(); f && (m_value != 0 || m_show0 != 0)) {
        const TKAL::Rect inner = innerRect();
        int x = 0;
        int y = 0;
        placeLine(inner.w, inner.h, f->textWidth(m_text, 0), &x, &y);
        f->drawText(x, y, 0, m_text, color(), 0);
    }
}

void LabelIntWidget::addContentLook(FrameLook& look) const
{
    addLabelLook(look);
    // The format sits above show0, which is 8-bit, so the two do not overlap.
    look.add(uint64_t(uint32_t(m_format)) << 8 | m_show0);
    // A bound value is formatted when drawn; the text then follows it.
    look.add(uint32_t(m_value_id != 0 ? currentValues().getInt(m_value_id, group()) : m_value));
    look.addText(m_text);
}

void LabelIntWidget::bindValue(int32_t typeCode, const AttributeValue& value)
{
    switch (typeCode) {
    case VALUE_INT:
    case VALUE_UINT:
        setValue(value.as<int32_t>());
        break;
    case VALUE_FLOAT:
        // Example: -2.7 becomes -2 after truncation toward zero.
        setValue(truncateToInt32(value.as<float>()));
        break;
    case VALUE_DOUBLE:
        setValue(truncateToInt32(value.as<double>()));
        break;
    default:
        break;
    }
}

std::unique_ptr<Widget> LabelIntWidget::clone() const
{
    return cloneAs<LabelIntWidget>();
}

bool LabelIntWidget::copyFrom(const Widget& source)
{
    const LabelIntWidget* other = TollbeckScript::tagCast<LabelIntWidget>(&source);
    if (!other)
        return false;
    // Fields are copied directly and the value is formatted once, after the look, rather than
    // through setValue.
    m_value_id = other->m_value_id;
    m_value = other->m_value;
    m_format = other->m_format;
    m_show0 = other->m_show0;
    copyLook(*other);
    formatValue();
    return Widget::copyFrom(source);
}

} // namespace G2
