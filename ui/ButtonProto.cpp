/*
 * Declares the script prototypes of buttons, push buttons and their two style records, each as a
 * table of attribute rows that binds a script name to a member, a reference or a setter and getter
 * pair, and registers them as one family. Each widget prototype starts from its parent's rows by
 * calling the parent's declareAttributes first, then removes the row it replaces and appends its
 * own. registerButtonTypes builds the four prototypes as function statics, so repeated calls reuse
 * them, and hands them with the family's type tags to registerWidgetFamily.
 */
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

// Lets derived prototypes pass their own script name and parent while reusing these rows.
ButtonWidget::Proto::Proto(const char* name, TollbeckScript::Prototype* parent) : WidgetClassProto(name, parent) {}

void ButtonWidget::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    Widget::Proto::declareAttributes();
    // The widget rows must be declared before "style" can be found and removed; buttons choose
    // frames through "bstyle" instead.
    removeAttribute(findAttribute("style"));
    using B = ButtonWidget;
    using KeyMask = AC_Member_Scalar<&B::m_key_mask>;
    // Kept as a named row so that the same row both appears in the table and locates its shared
    // controller for the game key names below.
    static constexpr AttributeRow kKeyMask{"key_mask", &sharedController<KeyMask>, "Flags"};
    static constexpr AttributeRow kRows[] = {
        {"bstyle", referenceAccessor<&B::setBStyle, &B::bStyle>, "ButtonStyle"},
        {"signal(SEND)", reference<&B::m_signal>, "Signal"},
        kKeyMask,
        {"identifier", member<&B::m_identifier>, "Number"},
        {"checkenable", accessor<&B::setEnabled, &B::enabled>, "Bool", nullptr, kEnableRowFlags},
    };
    // Set by name: the push button's declaration repeats this harmlessly.
    static_cast<KeyMask&>(sharedController<KeyMask>(kKeyMask)).addRenderOptions(gameKeyNames());
    // Runs after the key mask controller has its render options, so the declared row already
    // offers the key names.
    declareAttributeRows(*this, attributeRows(kRows));
}

PushButtonWidget::Proto::Proto(ButtonWidget::Proto& button) : Proto("PushButtonWidget", &button) {}

PushButtonWidget::Proto::Proto(const char* name, TollbeckScript::Prototype* parent) : WidgetClassProto(name, parent)
{
}

void PushButtonWidget::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    // Declares every button row first (running the key mask setup again), so a push button has the
    // button rows less the one removed next.
    ButtonWidget::Proto::declareAttributes();
    // A push button picks its look through "pbstyle", whose on and off entries are button styles.
    removeAttribute(findAttribute("bstyle"));
    using Status = AC_Method_GameIntEnum<&ButtonWidget::setStatusId, &ButtonWidget::statusId, PushButtonWidget>;
    // "status_id" carries only its name and controller: the controller binds setStatusId and
    // statusId as a game int enum.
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
    // The border row is a range from 0 to 1000 pixels; the six frame rows reference frames, so one
    // frame may serve several states.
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
    // Both entries reference button styles, so one button style may serve as the on or off look of
    // several push button styles.
    static constexpr AttributeRow kRows[] = {
        {"on", reference<&Style::m_on>, "ButtonStyle"},
        {"off", reference<&Style::m_off>, "ButtonStyle"},
    };
    declareAttributeRows(*this, attributeRows(kRows));
}

void registerButtonTypes()
{
    // Function statics: each prototype is built on the first call only and lives to the program's
    // end.
    static ButtonWidget::Style::Proto buttonStyle;
    static PushButtonWidget::Style::Proto pushButtonStyle;
    static ButtonWidget::Proto button;
    // Built after `button`, which it takes as its parent prototype.
    static PushButtonWidget::Proto pushButton(button);
    // Six type tags but four prototypes: the label push button and the button group contribute
    // tags only.
    registerWidgetFamily({&ButtonWidget::staticTypeTag, &ButtonWidget::Style::staticTypeTag,
                          &PushButtonWidget::staticTypeTag, &PushButtonWidget::Style::staticTypeTag,
                          &LabelPushButtonWidget::staticTypeTag, &ButtonGroupWidget::staticTypeTag},
                         {&buttonStyle, &pushButtonStyle, &button, &pushButton});
}

} // namespace G2
