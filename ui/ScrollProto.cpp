#include "ui/ScrollProto.h"

#include "bindings/AC_GameEnum.h"
#include "bindings/AC_Member_Scalar.h"
#include "bindings/AC_Method_Scalar.h"
#include "bindings/AC_Reference.h"
#include "platform/Frame.h"
#include "ui/ButtonProto.h"
#include "ui/WidgetTypes.h"

namespace G2 {

namespace {
constexpr uint32_t kPositionRowFlags = 0x21;
// The rows a bar takes from its style instead.
constexpr const char* kStyledRows[] = {"style", "expand", "flow", "gravity", "align", "spacing"};
} // namespace

ScrollWidget::Proto::Proto() : WidgetClassProto("ScrollWidget", &widgetPrototype()) {}

void ScrollWidget::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    Widget::Proto::declareAttributes();
    for (const char* name : kStyledRows)
        removeAttribute(findAttribute(name));
    using Bar = ScrollWidget;
    static AC_Method_Reference<&Bar::setSStyle, &Bar::sStyle> style("ScrollStyle");
    static AC_Method_Scalar<&Bar::setAutoPos, &Bar::autoPos> autoPosition("Bool");
    static AC_Method_Scalar<&Bar::setAutoMarker, &Bar::autoMarker> autoMarker("Bool");
    static AC_Method_Scalar<&Bar::setMarkerSize, &Bar::markerSize> markerSize("Range", "units=pixels; min=0; max=512");
    static AC_Method_Scalar<&Bar::setShowButtons, &Bar::showButtons> showButtons("Bool");
    static AC_Method_Scalar<&Bar::setViewStep, &Bar::viewStep> step("Range", "min=1; max=100000");
    static AC_Method_Scalar<&Bar::setViewMax, &Bar::viewMax> max("Range", "min=10; max=100000");
    static AC_Method_Scalar<&Bar::setMarkerPos, &Bar::markerPos> position("Number");
    static G2::AC_Method_GameIntEnum<&Bar::setValueId, &Bar::valueId> valueId;
    addAttribute("sstyle", &style, 0, nullptr);
    addAttribute("auto_position", &autoPosition, 0, nullptr);
    addAttribute("auto_marker", &autoMarker, 0, nullptr);
    addAttribute("marker_size", &markerSize, 0, nullptr);
    addAttribute("show_buttons", &showButtons, 0, nullptr);
    addAttribute("step", &step, 0, nullptr);
    addAttribute("max", &max, 0, nullptr);
    addAttribute("position", &position, kPositionRowFlags, nullptr);
    addAttribute("value_id", &valueId, 0, nullptr);
}

void ScrollWidget::Proto::childPrototypes(const TollbeckScript::Item&, std::vector<TollbeckScript::Prototype*>&)
{
}

ScrollWidget::Style::Proto::Proto() : StyleProto("ScrollStyle") {}

void ScrollWidget::Style::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    static AC_Member_Scalar<&Style::m_type> horizontal("Bool");
    static AC_Member_Scalar<&Style::m_icosize> icosize("Range", "units=pixels; min=0; max255; step=1; page=1");
    static AC_Member_Reference<&Style::m_frame> frame("Frame");
    static AC_Member_Reference<&Style::m_marker> marker("ButtonStyle");
    static AC_Member_Reference<&Style::m_up> up("ButtonStyle");
    static AC_Member_Reference<&Style::m_down> down("ButtonStyle");
    static AC_Member_Scalar<&Style::m_show_buttons> showButtons("Bool");
    addAttribute("horizontal", &horizontal, 0, nullptr);
    addAttribute("icosize", &icosize, 0, nullptr);
    addAttribute("frame", &frame, 0, nullptr);
    addAttribute("marker", &marker, 0, nullptr);
    addAttribute("up", &up, 0, nullptr);
    addAttribute("down", &down, 0, nullptr);
    addAttribute("show_buttons", &showButtons, 0, nullptr);
}

void registerScrollTypes()
{
    registerButtonTypes();
    static ScrollWidget::Style::Proto style;
    static ScrollWidget::Proto bar;
    registerWidgetFamily({&ScrollWidget::staticTypeTag, &ScrollWidget::Style::staticTypeTag}, {&style, &bar});
}

} // namespace G2
