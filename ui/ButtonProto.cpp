#include "ui/ButtonProto.h"

#include "bindings/AC_GameEnum.h"
#include "bindings/AC_Member_Scalar.h"
#include "bindings/AC_Method_Scalar.h"
#include "bindings/AC_Reference.h"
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
    static AC_Member_Reference<&PushButtonWidget::m_signal_off> signalOff("Signal");
    static AC_Method_GameIntEnum<&ButtonWidget::setStatusId, &ButtonWidget::statusId, PushButtonWidget> statusId;
    static AC_Method_Reference<&PushButtonWidget::setPBStyle, &PushButtonWidget::pBStyle> pbstyle(
        "PushButtonStyle");
    addAttribute("signal_off(SEND)", &signalOff, 0, nullptr);
    addAttribute("status_id", &statusId, 0, nullptr);
    addAttribute("pbstyle", &pbstyle, 0, nullptr);
}

// --- styles -------------------------------------------------------------------------------

ButtonWidget::Style::Proto::Proto() : StyleProto("ButtonStyle") {}

void ButtonWidget::Style::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    static AC_Member_Scalar<&Style::m_border> border("Range", "units=pixels; min=0; max=1000");
    static AC_Member_Reference<&Style::m_normal> normal("Frame");
    static AC_Member_Reference<&Style::m_hover> hover("Frame");
    static AC_Member_Reference<&Style::m_focus> focus("Frame");
    static AC_Member_Reference<&Style::m_hover_focus> hoverFocus("Frame");
    static AC_Member_Reference<&Style::m_pressed> pressed("Frame");
    static AC_Member_Reference<&Style::m_disabled> disabled("Frame");
    addAttribute("border", &border, 0, nullptr);
    addAttribute("normal", &normal, 0, nullptr);
    addAttribute("hover", &hover, 0, nullptr);
    addAttribute("focus", &focus, 0, nullptr);
    addAttribute("hover_focus", &hoverFocus, 0, nullptr);
    addAttribute("pressed", &pressed, 0, nullptr);
    addAttribute("disabled", &disabled, 0, nullptr);
}

PushButtonWidget::Style::Proto::Proto() : StyleProto("PushButtonStyle") {}

void PushButtonWidget::Style::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    static AC_Member_Reference<&Style::m_on> on("ButtonStyle");
    static AC_Member_Reference<&Style::m_off> off("ButtonStyle");
    addAttribute("on", &on, 0, nullptr);
    addAttribute("off", &off, 0, nullptr);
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
