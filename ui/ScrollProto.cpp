/*
 * Declares the script attribute rows of scroll bars and their style, and registers both
 * prototypes. The bar prototype starts from the widget rows and removes the ones its style
 * governs. It then adds rows bound to ScrollWidget setter and getter pairs, so a script write goes
 * through the same setters as code: relayout, clamping and marker placement. The style prototype
 * binds its rows directly to Style fields and references. registerScrollTypes builds each
 * prototype once and hands them, with their type tags, to registerWidgetFamily.
 */
#include "ui/ScrollProto.h"

#include "bindings/AC_GameEnum.h"
#include "bindings/AC_Member_Scalar.h"
#include "bindings/AC_Method_Scalar.h"
#include "bindings/AC_Reference.h"
#include "bindings/AttributeRows.h"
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
    // Must come first: findAttribute below can only find rows that the widget base has already
    // declared.
    Widget::Proto::declareAttributes();
    // A script value for these rows would not hold anyway, because applyStyle sets the bar's
    // expand and flow from the style on every draw.
    for (const char* name : kStyledRows)
        removeAttribute(findAttribute(name));
    using Bar = ScrollWidget;
    // The step, max and position rows go through setView and setMarkerPos, so a script write
    // clamps the position and relayouts just like a call from code.
    static constexpr AttributeRow kRows[] = {
        {"sstyle", referenceAccessor<&Bar::setSStyle, &Bar::sStyle>, "ScrollStyle"},
        {"auto_position", accessor<&Bar::setAutoPos, &Bar::autoPos>, "Bool"},
        {"auto_marker", accessor<&Bar::setAutoMarker, &Bar::autoMarker>, "Bool"},
        {"marker_size", accessor<&Bar::setMarkerSize, &Bar::markerSize>, "Range", "units=pixels; min=0; max=512"},
        {"show_buttons", accessor<&Bar::setShowButtons, &Bar::showButtons>, "Bool"},
        {"step", accessor<&Bar::setViewStep, &Bar::viewStep>, "Range", "min=1; max=100000"},
        {"max", accessor<&Bar::setViewMax, &Bar::viewMax>, "Range", "min=10; max=100000"},
        {"position", accessor<&Bar::setMarkerPos, &Bar::markerPos>, "Number", nullptr, kPositionRowFlags},
        {"value_id", &sharedController<AC_Method_GameIntEnum<&Bar::setValueId, &Bar::valueId>>},
    };
    declareAttributeRows(*this, attributeRows(kRows));
}

// Left empty because the constructor builds the buttons, track and marker; they are never declared
// as child items.
void ScrollWidget::Proto::childPrototypes(const TollbeckScript::Item&, std::vector<TollbeckScript::Prototype*>&)
{
}

ScrollWidget::Style::Proto::Proto() : StyleProto("ScrollStyle") {}

void ScrollWidget::Style::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    // "horizontal" writes m_type, which vertical() reads as zero for vertical and any other value
    // for horizontal.
    static constexpr AttributeRow kRows[] = {
        {"horizontal", member<&Style::m_type>, "Bool"},
        {"icosize", member<&Style::m_icosize>, "Range", "units=pixels; min=0; max255; step=1; page=1"},
        {"frame", reference<&Style::m_frame>, "Frame"},
        {"marker", reference<&Style::m_marker>, "ButtonStyle"},
        {"up", reference<&Style::m_up>, "ButtonStyle"},
        {"down", reference<&Style::m_down>, "ButtonStyle"},
        {"show_buttons", member<&Style::m_show_buttons>, "Bool"},
    };
    declareAttributeRows(*this, attributeRows(kRows));
}

void registerScrollTypes()
{
    // Button types are registered first because the marker, up and down rows below reference the
    // type "ButtonStyle".
    registerButtonTypes();
    // These are function statics, built on the first call and kept for the rest of the program.
    static ScrollWidget::Style::Proto style;
    static ScrollWidget::Proto bar;
    registerWidgetFamily({&ScrollWidget::staticTypeTag, &ScrollWidget::Style::staticTypeTag}, {&style, &bar});
}

} // namespace G2
