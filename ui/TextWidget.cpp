/*
 * Draws a TextWidget's text, wrapped to its inner rectangle. drawContent picks the game text when
 * text_id is set, else the own LangText. It maps the stored alignment (1 left, 2 right, anything
 * else centred) to the sign wrapText16 expects. addContentLook feeds the same inputs to the
 * FrameLook. Proto declares the attributes, and registerTextWidgetTypes registers the tag and
 * prototype through a function-local static.
 */
#include "ui/TextWidget.h"

#include "bindings/AC_Reference.h"
#include "bindings/AttributeRows.h"
#include "bindings/GameValues.h"
#include "engine/DefaultText.h"
#include "engine/FrameLook.h"
#include "foundation/Contract.h"
#include "foundation/TypeTag.h"
#include "platform/Font.h"
#include "ui/WidgetTypes.h"

namespace G2 {

void wrapText16(const uint16_t* text, TKAL::Font* font, uint32_t argb, int alignment, TKAL::Canvas* canvas,
                int width, int height)
{
    VORLA_CONTRACT(font != nullptr && canvas != nullptr);
    if (!text || height < 0)
        return;
    // Counts the UTF-16 units up to the terminating 0.
    int remaining = 0;
    while (text[remaining] != 0)
        ++remaining;
    int y = 0;
    while (remaining > 0) {
        const uint16_t* line = text;
        int lineHeight = 0;
        // fitLine16 moves `text` past the line it takes, sets the line height and returns the
        // drawn width.
        const int w = font->fitLine16(width, text, remaining, lineHeight);
        const int consumed = static_cast<int>(text - line);
        // A font that takes nothing would hold the wrap here forever.
        if (consumed <= 0)
            return;
        if (w > 0) {
            // With width 100 and w 60: left gives 0, right 40, centred 20.
            const int x = alignment < 0 ? 0 : alignment > 0 ? width - w : (width - w) / 2;
            // Draws only the units this line consumed, starting at its first one.
            font->drawText16(x, y, 0, line, argb, consumed);
        }
        y += lineHeight;
        // A line starting exactly at `height` is still drawn; the wrap stops only once y passes
        // it.
        if (y > height)
            return;
    }
}

TextWidget::TextWidget(Node* parent, const char* text) : Widget(parent), m_color(defaultTextColor())
{
    m_text.setCurrentText(text ? text : "");
}

DEFINE_TYPE_TAG(TextWidget, Widget, "TextWidget")

void TextWidget::setText(const char* text)
{
    m_text.setCurrentText(text ? text : "");
    setFlags(WIDGET_NEEDS_REDRAW);
}

void TextWidget::drawContent(TKAL::Canvas* canvas, int)
{
    if (!m_font)
        return;
    const uint16_t* shown = m_text_id != 0 ? currentValues().getText(m_text_id, group()) : m_text.text();
    // For example, a stored 5 gives 0 and is centred.
    const int alignment = m_align == ALIGN_TEXT_LEFT ? -1 : m_align == ALIGN_TEXT_RIGHT ? 1 : 0;
    const TKAL::Rect inner = innerRect();
    wrapText16(shown, m_font, m_color, alignment, canvas, inner.w, inner.h);
}

TextWidget::Proto::Proto() : WidgetClassProto("TextWidget", &widgetPrototype()) {}

void TextWidget::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    Widget::Proto::declareAttributes();
    addTextRows("Text");
    using T = TextWidget;
    static constexpr AttributeRow kRows[] = {
        {"text_align", accessor<&T::setTextAlign, &T::textAlign>, "Enum", "center=0; left=1; right=2"},
        {"font", referenceAccessor<&T::setFont, &T::font>, "Font"},
        {"color", accessor<&T::setColor, &T::color>, "Color"},
    };
    declareAttributeRows(*this, attributeRows(kRows));
}

void registerTextWidgetTypes()
{
    static TextWidget::Proto text;
    registerWidgetFamily({&TextWidget::staticTypeTag}, {&text});
}

void TextWidget::addContentLook(FrameLook& look) const
{
    look.add(m_font);
    // Colour in the upper bits and alignment in the low 8, so a change in either changes this one
    // value.
    look.add(uint64_t(m_color) << 8 | m_align);
    if (m_text_id != 0)
        look.addText16(currentValues().getText(m_text_id, group()));
    else
        look.addText(m_text.utf8());
}

} // namespace G2
