#include "ui/LabelProto.h"

#include "bindings/AC_Reference.h"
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
    static AC_Method_Scalar<&LabelIntWidget::setValue, &LabelIntWidget::value> value("Number");
    static AC_Method_GameIntEnum<&LabelIntWidget::setValueId, &LabelIntWidget::valueId> valueId;
    static AC_Method_Scalar<&LabelIntWidget::setFormat, &LabelIntWidget::format> format("Enum", "int=0; time=1");
    static AC_Method_Scalar<&LabelIntWidget::setShow0, &LabelIntWidget::show0> show0("Bool");
    addAttribute("value", &value, kValueRowFlags, nullptr);
    addAttribute("value_id", &valueId, 0, nullptr);
    addAttribute("format", &format, 0, nullptr);
    addLookRows<LabelIntWidget>(*this);
    addAttribute("show 0", &show0, 0, nullptr);
    addMarginRow<LabelIntWidget>(*this);
}

void registerLabelTypes()
{
    static LabelWidget::Proto label;
    static LabelIntWidget::Proto number;
    registerWidgetFamily({&LabelWidget::staticTypeTag, &LabelIntWidget::staticTypeTag}, {&label, &number});
}

} // namespace G2
