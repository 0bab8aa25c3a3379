#include "ui/EditProto.h"

#include "bindings/AC_GameEnum.h"
#include "bindings/AC_Method_Scalar.h"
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
    Widget::Proto::declareAttributes();
    using E = EditWidget;
    static AC_Method_GameTextEnum<&E::setTextId, &E::textId> textId;
    static AC_Method_Scalar<&E::setMaxChars, &E::maxChars> maxChars("Number");
    static AC_Method_Scalar<&E::setPasswd, &E::passwd> password("Bool");
    static AC_Method_Scalar<&E::setCaretWidth, &E::caretWidth> caretWidth("Number");
    static AC_Method_Scalar<&E::setCaretColor, &E::caretColor> caretColor("Color");
    static AC_Method_Scalar<&E::setCaretBlink, &E::caretBlink> caretBlink("Number");
    addAttribute("text_id", &textId, 0, nullptr);
    addLookRows<E>(*this);
    addMarginRow<E>(*this);
    addAttribute("max_chars", &maxChars, 0, nullptr);
    addAttribute("password", &password, 0, nullptr);
    addAttribute("caret width", &caretWidth, 0, nullptr);
    addAttribute("caret color", &caretColor, 0, nullptr);
    addAttribute("caret blink", &caretBlink, 0, nullptr);
}

std::unique_ptr<Widget> EditWidget::Proto::createWidget(Widget* parent) const
{
    return std::make_unique<EditWidget>(parent, kDataFieldChars);
}

void registerEditTypes()
{
    static EditWidget::Proto edit;
    registerWidgetFamily({&EditWidget::staticTypeTag}, {&edit});
}

} // namespace G2
