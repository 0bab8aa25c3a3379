#include "ui/LabelProto.h"

#include "bindings/AC_Reference.h"
#include "platform/Font.h"
#include "ui/WidgetTypes.h"

namespace G2 {

namespace {

constexpr const char* kAlignOptions = "start=0; end=1; center=2";
constexpr const char* kMarginRange = "units=pixels; min=0; max=1000";
constexpr uint32_t kValueRowFlags = 0x10;

// "font", "color", "h_align" and "v_align" of a label class `W`.
template <class W> void addLookRows(TollbeckScript::Prototype& proto)
{
    using namespace TollbeckScript;
    static AC_Method_Reference<&LabelLook::setFont, &LabelLook::font, W> font("Font");
    static AC_Method_Scalar<&LabelLook::setColor, &LabelLook::color, W> color("Color");
    static AC_Method_Scalar<&LabelLook::setHAlign, &LabelLook::hAlign, W> hAlign("Enum", kAlignOptions);
    static AC_Method_Scalar<&LabelLook::setVAlign, &LabelLook::vAlign, W> vAlign("Enum", kAlignOptions);
    proto.addAttribute("font", &font, 0, nullptr);
    proto.addAttribute("color", &color, 0, nullptr);
    proto.addAttribute("h_align", &hAlign, 0, nullptr);
    proto.addAttribute("v_align", &vAlign, 0, nullptr);
}

template <class W> void addMarginRow(TollbeckScript::Prototype& proto)
{
    static TollbeckScript::AC_Method_Scalar<&LabelLook::setMargin, &LabelLook::margin, W> margin("Range",
                                                                                                 kMarginRange);
    proto.addAttribute("margin", &margin, 0, nullptr);
}

} // namespace

LabelWidget::Proto::Proto() : OwnTextProto<LabelWidget>("LabelWidget", &widgetPrototype()) {}

void LabelWidget::Proto::declareAttributes()
{
    Widget::Proto::declareAttributes();
    addTextRows("Number");
    addLookRows<LabelWidget>(*this);
    addMarginRow<LabelWidget>(*this);
}

std::unique_ptr<Widget> LabelWidget::Proto::createWidget(Widget* parent) const
{
    return std::make_unique<LabelWidget>(parent);
}

LabelIntWidget::Proto::Proto() : Widget::Proto("LabelIntWidget", &widgetPrototype()) {}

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

std::unique_ptr<Widget> LabelIntWidget::Proto::createWidget(Widget* parent) const
{
    return std::make_unique<LabelIntWidget>(parent);
}

void registerLabelTypes()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerWidgetTypes();
    LabelWidget::staticTypeTag();
    LabelIntWidget::staticTypeTag();
    static LabelWidget::Proto label;
    static LabelIntWidget::Proto number;
    TollbeckScript::Prototype::registerPrototype(label);
    TollbeckScript::Prototype::registerPrototype(number);
}

} // namespace G2
