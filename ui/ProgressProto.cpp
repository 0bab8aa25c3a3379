#include "ui/ProgressProto.h"

#include "bindings/AC_GameEnum.h"
#include "bindings/AC_Member_Scalar.h"
#include "bindings/AC_Method_Scalar.h"
#include "bindings/AC_Reference.h"
#include "platform/Frame.h"
#include "ui/WidgetTypes.h"

namespace G2 {

namespace {
constexpr const char* kPixelRange = "units=pixels; min=0; max=1000; step=1; page=1";
constexpr uint32_t kPositionRowFlags = 0x230;
} // namespace

ProgressFrameWidget::Proto::Proto() : WidgetClassProto("ProgressFrameWidget", &widgetPrototype()) {}

void ProgressFrameWidget::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    Widget::Proto::declareAttributes();
    removeAttribute(findAttribute("style"));
    using Bar = ProgressFrameWidget;
    static AC_Method_Reference<&Bar::setPFStyle, &Bar::pFStyle> style("ProgressFrameStyle");
    static AC_Method_Scalar<&ProgressWidget::setMax, &ProgressWidget::getMax, Bar> max("Number");
    static AC_Method_Scalar<&ProgressWidget::setCurrent, &ProgressWidget::current, Bar> position("Number");
    static AC_Method_GameIntEnum<&ProgressWidget::setValueId, &ProgressWidget::valueId, Bar> valueId;
    addAttribute("pfstyle", &style, 0, nullptr);
    addAttribute("max", &max, 0, nullptr);
    addAttribute("position", &position, kPositionRowFlags, nullptr);
    addAttribute("value_id", &valueId, 0, nullptr);
}

ProgressFrameWidget::Style::Proto::Proto() : StyleProto("ProgressFrameStyle") {}

void ProgressFrameWidget::Style::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    static AC_Member_Scalar<&Style::m_vert> vertical("Bool");
    static AC_Member_Scalar<&Style::m_border> border("Range", kPixelRange);
    static AC_Member_Scalar<&Style::m_min_size> minSize("Range", kPixelRange);
    static AC_Member_Reference<&Style::m_frame> frame("Frame");
    static AC_Member_Reference<&Style::m_fg> fg("Frame");
    static AC_Member_Reference<&Style::m_bg> bg("Frame");
    addAttribute("vertical", &vertical, 0, nullptr);
    addAttribute("border", &border, 0, nullptr);
    addAttribute("min_size", &minSize, 0, nullptr);
    addAttribute("frame", &frame, 0, nullptr);
    addAttribute("fg", &fg, 0, nullptr);
    addAttribute("bg", &bg, 0, nullptr);
}

void registerProgressTypes()
{
    static ProgressFrameWidget::Style::Proto style;
    static ProgressFrameWidget::Proto bar;
    registerWidgetFamily({&ProgressWidget::staticTypeTag, &ProgressFrameWidget::staticTypeTag,
                          &ProgressFrameWidget::Style::staticTypeTag},
                         {&style, &bar});
}

} // namespace G2
