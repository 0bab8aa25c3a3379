/*
 * Defines the "EditWidget" prototype that data uses to make edit fields. It declares the attribute
 * rows in a fixed order, builds new fields with a fixed starting capacity, and registers the
 * prototype with the edit widget's type tag.
 */
#include "ui/EditProto.h"

#include "bindings/AC_GameEnum.h"
#include "bindings/AC_Method_Scalar.h"
#include "bindings/AttributeRows.h"
#include "platform/Font.h"
#include "ui/LabelLookRows.h"
#include "ui/WidgetTypes.h"

namespace G2 {

namespace {
// Fields made from data hold this many characters until "max_chars" says.
constexpr int32_t kDataFieldChars = 80;
} // namespace

EditWidget::Proto::Proto() : Widget::Proto("EditWidget", &widgetPrototype()) {}

void EditWidget::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    // The base widget rows come first. The rows are then added in the order the header lists:
    // text_id, the label look rows, margin, and the field rows.
    Widget::Proto::declareAttributes();
    using E = EditWidget;
    static constexpr AttributeRow kText[] = {
        {"text_id", &sharedController<AC_Method_GameTextEnum<&E::setTextId, &E::textId>>},
    };
    static constexpr AttributeRow kField[] = {
        {"max_chars", accessor<&E::setMaxChars, &E::maxChars>, "Number"},
        {"password", accessor<&E::setPasswd, &E::passwd>, "Bool"},
        {"caret width", accessor<&E::setCaretWidth, &E::caretWidth>, "Number"},
        {"caret color", accessor<&E::setCaretColor, &E::caretColor>, "Color"},
        {"caret blink", accessor<&E::setCaretBlink, &E::caretBlink>, "Number"},
    };
    declareAttributeRows(*this, attributeRows(kText));
    addLookRows<E>(*this);
    addMarginRow<E>(*this);
    declareAttributeRows(*this, attributeRows(kField));
}

std::unique_ptr<Widget> EditWidget::Proto::createWidget(Widget* parent) const
{
    // Every field made from data starts with room for 80 characters; a later "max_chars" row
    // resizes it.
    return std::make_unique<EditWidget>(parent, kDataFieldChars);
}

void registerEditTypes()
{
    // A function-local static, so the prototype object is built only once, however often this
    // runs.
    static EditWidget::Proto edit;
    registerWidgetFamily({&EditWidget::staticTypeTag}, {&edit});
}

} // namespace G2
