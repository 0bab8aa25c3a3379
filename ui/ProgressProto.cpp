/*
 * Declares the script prototypes of the progress frame widget and its style, and registers them.
 * The widget prototype starts from the generic widget attributes, replaces "style" with "pfstyle",
 * and adds max, position and value_id rows bound to ProgressWidget accessors on
 * ProgressFrameWidget objects. The style prototype binds its fields directly as members and frame
 * references.
 */
#include "ui/ProgressProto.h"

#include "bindings/AC_GameEnum.h"
#include "bindings/AC_Member_Scalar.h"
#include "bindings/AC_Method_Scalar.h"
#include "bindings/AC_Reference.h"
#include "bindings/AttributeRows.h"
#include "platform/Frame.h"
#include "ui/WidgetTypes.h"

namespace G2 {

namespace {
// The editor range for the style's pixel sizes: 0 to 1000, in steps of 1.
constexpr const char* kPixelRange = "units=pixels; min=0; max=1000; step=1; page=1";
constexpr uint32_t kPositionRowFlags = 0x230;
} // namespace

ProgressFrameWidget::Proto::Proto() : WidgetClassProto("ProgressFrameWidget", &widgetPrototype()) {}

void ProgressFrameWidget::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    Widget::Proto::declareAttributes();
    // The generic "style" row is removed, so the style is edited only through the "pfstyle"
    // reference.
    removeAttribute(findAttribute("style"));
    using Bar = ProgressFrameWidget;
    static constexpr AttributeRow kRows[] = {
        {"pfstyle", referenceAccessor<&Bar::setPFStyle, &Bar::pFStyle>, "ProgressFrameStyle"},
        {"max", &sharedController<AC_Method_Scalar<&ProgressWidget::setMax, &ProgressWidget::getMax, Bar>>, "Number"},
        {"position", &sharedController<AC_Method_Scalar<&ProgressWidget::setCurrent, &ProgressWidget::current, Bar>>, "Number", nullptr, kPositionRowFlags},
        {"value_id", &sharedController<AC_Method_GameIntEnum<&ProgressWidget::setValueId, &ProgressWidget::valueId, Bar>>},
    };
    // Rows are declared in table order, after the inherited widget rows.
    declareAttributeRows(*this, attributeRows(kRows));
}

ProgressFrameWidget::Style::Proto::Proto() : StyleProto("ProgressFrameStyle") {}

void ProgressFrameWidget::Style::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    static constexpr AttributeRow kRows[] = {
        {"vertical", member<&Style::m_vert>, "Bool"},
        {"border", member<&Style::m_border>, "Range", kPixelRange},
        {"min_size", member<&Style::m_min_size>, "Range", kPixelRange},
        {"frame", reference<&Style::m_frame>, "Frame"},
        {"fg", reference<&Style::m_fg>, "Frame"},
        {"bg", reference<&Style::m_bg>, "Frame"},
    };
    declareAttributeRows(*this, attributeRows(kRows));
}

void registerProgressTypes()
{
    // The prototypes are function-local statics, so the pointers handed to the family stay valid
    // after the call.
    static ProgressFrameWidget::Style::Proto style;
    static ProgressFrameWidget::Proto bar;
    // Three type tags go in with two prototypes: one for the widget and one for its style.
    registerWidgetFamily({&ProgressWidget::staticTypeTag, &ProgressFrameWidget::staticTypeTag,
                          &ProgressFrameWidget::Style::staticTypeTag},
                         {&style, &bar});
}

} // namespace G2
