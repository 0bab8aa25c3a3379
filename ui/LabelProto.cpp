/*
 * Builds the attribute rows of the "LabelWidget" and "LabelIntWidget" prototypes and registers
 * both. Each declareAttributes starts from the widget rows and appends its own rows, so the order
 * of the calls is the order of the rows. registerLabelTypes keeps both prototypes in function
 * statics, which are constructed on the first call only.
 */
#include "ui/LabelProto.h"

#include "bindings/AC_Reference.h"
#include "bindings/AttributeRows.h"
#include "platform/Font.h"
#include "ui/LabelLookRows.h"
#include "ui/WidgetTypes.h"

namespace G2 {

namespace {
constexpr uint32_t kValueRowFlags = 0x10;
} // namespace

LabelWidget::Proto::Proto() : WidgetClassProto("LabelWidget", &widgetPrototype()) {}

void LabelWidget::Proto::declareAttributes()
{
    Widget::Proto::declareAttributes();
    addTextRows("Number");
    addLookRows<LabelWidget>(*this);
    addMarginRow<LabelWidget>(*this);
}

LabelIntWidget::Proto::Proto() : WidgetClassProto("LabelIntWidget", &widgetPrototype()) {}

void LabelIntWidget::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    Widget::Proto::declareAttributes();
    using L = LabelIntWidget;
    // Rows are read from static constexpr tables and appended in table order.
    static constexpr AttributeRow kValue[] = {
        {"value", accessor<&L::setValue, &L::value>, "Number", nullptr, kValueRowFlags},
        {"value_id", &sharedController<AC_Method_GameIntEnum<&L::setValueId, &L::valueId>>},
        {"format", accessor<&L::setFormat, &L::format>, "Enum", "int=0; time=1"},
    };
    static constexpr AttributeRow kShowZero[] = {{"show 0", accessor<&L::setShow0, &L::show0>, "Bool"}};
    declareAttributeRows(*this, attributeRows(kValue));
    addLookRows<L>(*this);
    // Declared here, between the look rows and margin, so "show 0" follows "v_align" in the row
    // list.
    declareAttributeRows(*this, attributeRows(kShowZero));
    addMarginRow<L>(*this);
}

void registerLabelTypes()
{
    static LabelWidget::Proto label;
    static LabelIntWidget::Proto number;
    registerWidgetFamily({&LabelWidget::staticTypeTag, &LabelIntWidget::staticTypeTag}, {&label, &number});
}

} // namespace G2
