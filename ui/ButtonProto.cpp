#include "ui/ButtonProto.h"

#include "bindings/AC_GameEnum.h"
#include "bindings/AC_Member_Scalar.h"
#include "bindings/AC_Method_Scalar.h"
#include "bindings/AC_Reference.h"
#include "bindings/AttributeRows.h"
#include "engine/GlobalSignal.h"
#include "engine/KeyBindings.h"
#include "platform/Frame.h"
#include "ui/ButtonGroupWidget.h"
#include "ui/WidgetTypes.h"

namespace G2 {

namespace {
constexpr uint32_t kEnableRowFlags = 0x30;
} // namespace

// --- buttons ------------------------------------------------------------------------------

ButtonWidget::Proto::Proto() : Proto("ButtonWidget", &widgetPrototype()) {}

ButtonWidget::Proto::Proto(const char* name, TollbeckScript::Prototype* parent) : WidgetClassProto(name, parent) {}

void ButtonWidget::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    Widget::Proto::declareAttributes();
    removeAttribute(findAttribute("style"));
    static AC_Method_Reference<&ButtonWidget::setBStyle, &ButtonWidget::bStyle> bstyle("ButtonStyle");
    static AC_Member_Reference<&ButtonWidget::m_signal> signal("Signal");
    static AC_Member_Scalar<&ButtonWidget::m_key_mask> keyMask("Flags");
    static AC_Member_Scalar<&ButtonWidget::m_identifier> identifier("Number");
    static AC_Method_Scalar<&ButtonWidget::setEnabled, &ButtonWidget::enabled> enabled("Bool");
    // Set by name: the push button's declaration repeats this harmlessly.
    keyMask.addRenderOptions(gameKeyNames());
    addAttribute("bstyle", &bstyle, 0, nullptr);
    addAttribute("signal(SEND)", &signal, 0, nullptr);
    addAttribute("key_mask", &keyMask, 0, nullptr);
    addAttribute("identifier", &identifier, 0, nullptr);
    addAttribute("checkenable", &enabled, kEnableRowFlags, nullptr);
}

PushButtonWidget::Proto::Proto(ButtonWidget::Proto& button) : Proto("PushButtonWidget", &button) {}

PushButtonWidget::Proto::Proto(const char* name, TollbeckScript::Prototype* parent) : WidgetClassProto(name, parent)
{
}

void PushButtonWidget::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    ButtonWidget::Proto::declareAttributes();
    removeAttribute(findAttribute("bstyle"));
    using Status = AC_Method_GameIntEnum<&ButtonWidget::setStatusId, &ButtonWidget::statusId, PushButtonWidget>;
    static constexpr AttributeRow kRows[] = {
        {"signal_off(SEND)", reference<&PushButtonWidget::m_signal_off>, "Signal"},
        {"status_id", &sharedController<Status>},
        {"pbstyle", referenceAccessor<&PushButtonWidget::setPBStyle, &PushButtonWidget::pBStyle>, "PushButtonStyle"},
    };
    declareAttributeRows(*this, attributeRows(kRows));
}

// --- styles -------------------------------------------------------------------------------

ButtonWidget::Style::Proto::Proto() : StyleProto("ButtonStyle") {}

void ButtonWidget::Style::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    static constexpr AttributeRow kRows[] = {
        {"border", member<&Style::m_border>, "Range", "units=pixels; min=0; max=1000"},
        {"normal", reference<&Style::m_normal>, "Frame"},
        {"hover", reference<&Style::m_hover>, "Frame"},
        {"focus", reference<&Style::m_focus>, "Frame"},
        {"hover_focus", reference<&Style::m_hover_focus>, "Frame"},
        {"pressed", reference<&Style::m_pressed>, "Frame"},
        {"disabled", reference<&Style::m_disabled>, "Frame"},
    };
    declareAttributeRows(*this, attributeRows(kRows));
}

PushButtonWidget::Style::Proto::Proto() : StyleProto("PushButtonStyle") {}

void PushButtonWidget::Style::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    static constexpr AttributeRow kRows[] = {
        {"on", reference<&Style::m_on>, "ButtonStyle"},
        {"off", reference<&Style::m_off>, "ButtonStyle"},
    };
    declareAttributeRows(*this, attributeRows(kRows));
}

void registerButtonTypes()
{
    static ButtonWidget::Style::Proto buttonStyle;
    static PushButtonWidget::Style::Proto pushButtonStyle;
    static ButtonWidget::Proto button;
    static PushButtonWidget::Proto pushButton(button);
    registerWidgetFamily({&ButtonWidget::staticTypeTag, &ButtonWidget::Style::staticTypeTag,
                          &PushButtonWidget::staticTypeTag, &PushButtonWidget::Style::staticTypeTag,
                          &LabelPushButtonWidget::staticTypeTag, &ButtonGroupWidget::staticTypeTag},
                         {&buttonStyle, &pushButtonStyle, &button, &pushButton});
}

} // namespace G2
