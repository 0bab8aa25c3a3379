/*
 * Shows rich text laid out to the widget's inner width and scrolled vertically. The layout is
 * cached and rebuilt when the width or the global text change counter differs. Each update moves
 * the scroll position by a step, which is then set to the speed, so a new speed takes effect one
 * update later. The prototype exposes "text" and "ltext" and exports or imports the widget's
 * language text when the flag is 0.
 */
#include "ui/FormaTextWidget.h"

#include "bindings/AC_Method_Scalar.h"
#include "bindings/AttributeRows.h"
#include "foundation/Properties.h"
#include "foundation/TypeTag.h"
#include "platform/Canvas.h"
#include "script/Item.h"
#include "ui/ValueConversion.h"
#include "ui/WidgetTypes.h"

namespace G2 {

namespace {

constexpr uint32_t kTextNotSaved = 0x200;
constexpr uint32_t kTextSaved = 0x2;

} // namespace

FormaTextWidget::FormaTextWidget(Node* parent, const char* text) : Widget(parent)
{
    // A null text is stored as "".
    m_text.setCurrentText(text ? text : "");
}

FormaTextWidget::~FormaTextWidget() = default;

DEFINE_TYPE_TAG(FormaTextWidget, Widget, "FormaTextWidget")

void FormaTextWidget::activate(TollbeckScript::Condition* argument)
{
    Widget::activate(argument);
    // Each activation puts the text back at the top, with no scrolling.
    m_position = m_step = m_speed = 0;
}

void FormaTextWidget::update()
{
    Widget::update();
    // Example: with position 10, step 0 and speed 3, one update leaves 10 and sets the step to 3;
    // the next gives 13. The sum saturates instead of wrapping.
    m_position = saturateToInt32(int64_t(m_position) + m_step);
    m_step = m_speed;
}

void FormaTextWidget::setScrollPosition(int position)
{
    m_position = position;
    // Clearing the step keeps the next update from adding a step taken before the jump.
    m_step = 0;
}

void FormaTextWidget::setScrollSpeed(int speed)
{
    m_speed = speed;
    m_step = 0;
}

bool FormaTextWidget::isScrolledTo(int limit) const
{
    // There is no document before the first draw, so no limit counts as reached.
    if (!m_document)
        return false;
    if (limit >= 0)
        return int64_t(m_document->totalHeight()) - m_layout_height - m_position <= limit;
    // Near the top with a negative limit. Example: a limit of -5 is reached while the position is
    // at most 5.
    return int64_t(m_position) + limit <= 0;
}

void FormaTextWidget::setText(const char* text)
{
    m_text.setCurrentText(text ? text : "");
    setFlags(WIDGET_NEEDS_REDRAW);
}

void FormaTextWidget::drawContent(TKAL::Canvas* canvas, int)
{
    const TKAL::Rect inner = innerRect();
    // The layout is rebuilt on first draw, on a width change, or when the global text counter
    // moves. A change of height alone keeps the old layout.
    if (!m_document || inner.w != m_layout_width || textChangeCounter != m_layout_counter) {
        m_layout_width = inner.w;
        m_layout_height = inner.h;
        m_layout_counter = textChangeCounter;
        // The old document points into texts the new layout may rebuild.
        m_document.reset();
        m_document = layoutRichText(m_text.text(), inner.w, 0);
    }
    // The canvas is shifted up by the position for the draw, then shifted back, so later drawing
    // is unshifted.
    const int32_t shift = saturateToInt32(-int64_t(m_position));
    canvas->translate(0, shift);
    // Only the document rows between the position and one view height below it are drawn.
    drawRichTextDocument(*m_document, canvas, m_position, saturateToInt32(int64_t(m_position) + inner.h));
    canvas->translate(0, -shift);
}

// --- prototype ---------------------------------------------------------------------------

FormaTextWidget::Proto::Proto() : WidgetClassProto("FormaTextWidget", &widgetPrototype()) {}

void FormaTextWidget::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    using TollbeckScript::AC_Method_Scalar;
    Widget::Proto::declareAttributes();
    static constexpr AttributeRow kRows[] = {
        {"text", accessor<&FormaTextWidget::setText, &FormaTextWidget::text>, "Text", nullptr, kTextNotSaved},
        {"ltext", accessor<&FormaTextWidget::setTextData, &FormaTextWidget::textData>, "Number", nullptr, kTextSaved},
    };
    declareAttributeRows(*this, attributeRows(kRows));
}

std::unique_ptr<Properties> FormaTextWidget::Proto::exportTexts(TollbeckScript::Item& item, int32_t flag)
{
    const FormaTextWidget* widget = TollbeckScript::tagCast<FormaTextWidget>(item.object());
    // Texts are exported only for flag 0 and items holding this widget type; otherwise null.
    if (flag != 0 || !widget)
        return nullptr;
    return widget->langText().toProperties();
}

void FormaTextWidget::Proto::importTexts(TollbeckScript::Item& item, int32_t flag, const Property& node)
{
    if (FormaTextWidget* widget = TollbeckScript::tagCast<FormaTextWidget>(item.object()); widget && flag == 0)
        widget->langText().setFromProperty(node);
}

void registerFormaTextWidgetTypes()
{
    // A function-local static, so the prototype object is built only once, however often this
    // runs.
    static FormaTextWidget::Proto proto;
    registerWidgetFamily({&FormaTextWidget::staticTypeTag}, {&proto});
}

} // namespace G2
