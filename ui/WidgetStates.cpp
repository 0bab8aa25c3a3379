/*
 * Implements the widget-facing script states and conditions, and the tables that expose them to
 * data. Most of them find their target through adoptWidget. WidgetPopUp uses only its own
 * reference, and SetCameraMode uses only the context. File-local helpers work out pop-up offsets,
 * go-to targets and per-axis steps. The action states do their work in canEnter and return false;
 * WidgetGoToState moves in step instead. The row tables at the end bind data names and attribute
 * names to members, and registerWidgetStates hands those rows to the script registry.
 */
#include "ui/WidgetStates.h"

#include "bindings/AttributeRows.h"
#include "engine/Actor.h"
#include "engine/DisplayLayer.h"
#include "engine/Game.h"
#include "engine/World.h"
#include "foundation/TypeTag.h"
#include "platform/Frame.h"
#include "ui/StackWidget.h"
#include "ui/StageWidget.h"
#include "ui/Widget.h"

namespace G2 {

namespace {

// These numbers must equal the WidgetStateAlign values, because the enum attributes store them
// straight into the align fields that the switches below compare. Any other stored number falls
// through to the default cases.
constexpr const char* kAlignOptions = "center=0; start=1; end=2; none=3";

// x of a pop-up of width w in a layer of width W: centred rounding down, so a
// pop-up wider than the layer starts left of it.
int32_t popUpOffset(int32_t align, int32_t room, int32_t size, int32_t margin)
{
    // For centring, room 100 and size 30 give free 70 and offset 35. Room 100 and size 103 give
    // free -3, and -((1 + 3) / 2) is -2, which is the floor of -1.5, where plain division would
    // give -1.
    switch (align) {
    case STATE_ALIGN_CENTER: {
        const int32_t free = room - size;
        return free >= 0 ? free / 2 : -((1 - free) / 2);
    }
    // Start and end keep the margin from the near or far edge. Alignment none and unknown values
    // put the pop-up at 0.
    case STATE_ALIGN_START: return margin;
    case STATE_ALIGN_END: return room - size - margin;
    default: return 0;
    }
}

// Where "WidgetGoTo" heads on one axis; centring truncates toward zero.
int32_t goToTarget(int32_t align, int32_t refStart, int32_t refSize, int32_t size, int32_t position)
{
    // Take a parent at x 10 with width 200. A centred widget of width 50 gets 10 + 75 = 85, and
    // one of width 215 gets 10 + (-15 / 2) = 3. Any other align keeps the data position.
    switch (align) {
    case STATE_ALIGN_START: return refStart;
    case STATE_ALIGN_END: return refStart + refSize - size;
    case STATE_ALIGN_CENTER: return refStart + (refSize - size) / 2;
    default: return position;
    }
}

// One axis of a "WidgetGoTo" step, in 16-bit arithmetic.
int16_t stepToward(int16_t current, int16_t target, int16_t step)
{
    // The widget moves by at most step and lands exactly on the target once it is within step, so
    // it never overshoots. For example, current 50, target 20 and step 8 give 42, while current 24
    // gives 20.
    const int16_t distance = static_cast<int16_t>(current - target);
    if (distance > step)
        return static_cast<int16_t>(current - step);
    if (distance < -step)
        return static_cast<int16_t>(current + step);
    return target;
}

bool usesReference(int32_t align)
{
    // This decides whether an axis needs the reference rectangle. Alignment none, or any unknown
    // value, uses only the data position.
    return align == STATE_ALIGN_CENTER || align == STATE_ALIGN_START || align == STATE_ALIGN_END;
}

// The rectangle a widget is placed in: its parent's, else that of the
// display layer holding it; false when it has neither.
bool referenceRect(const Widget& widget, TKAL::Rect& out)
{
    if (const Widget* parent = widget.parentWidget()) {
        out = parent->rect();
        return true;
    }
    if (const DisplayLayer* layer = Widget::layerOf(&widget)) {
        out = layer->rect();
        return true;
    }
    return false;
}

} // namespace

Widget* WidgetTargetSettings::adoptWidget(TollbeckScript::Scriptable* context)
{
    // The first non-null result is stored, so later calls ignore the context. While the result is
    // null, each call tries the context again.
    if (!m_widget)
        m_widget = TollbeckScript::tagCast<Widget>(context);
    return m_widget;
}

// --- WidgetClickCondition ----------------------------------------------------------------

DEFINE_TYPE_TAG(WidgetClickCondition, TollbeckScript::Condition, "WidgetClickCondition")

bool WidgetClickCondition::test()
{
    const Widget* widget = adoptWidget(context());
    if (!widget)
        return false;
    // WIDGET_PRESSED_BUTTONS masks the flags down to the pressed-button bits, so the data bits
    // B1..B5 must line up with them. For example, buttons 5 (B1 and B3) with B3 down makes held
    // true, and negate 1 then makes the result false.
    const bool held = (widget->flags() & uint32_t(m_buttons) & WIDGET_PRESSED_BUTTONS) != 0;
    return held != (m_negate != 0);
}

// --- WidgetScrollCondition ---------------------------------------------------------------

DEFINE_TYPE_TAG(WidgetScrollCondition, TollbeckScript::Condition, "WidgetScrollCondition")

bool WidgetScrollCondition::test()
{
    const Widget* widget = adoptWidget(context());
    if (!widget)
        return false;
    // Comparing two bools with != acts as exclusive or, so negate flips the isScrolledTo result.
    return widget->isScrolledTo(m_limit) != m_negate;
}

// --- WidgetSetScroll ------------------------------------------------------------------------

DEFINE_TYPE_TAG(WidgetSetScroll, TollbeckScript::State, "WidgetSetScroll")

bool WidgetSetScroll::canEnter(TollbeckScript::State*, TollbeckScript::Condition*)
{
    if (Widget* widget = adoptWidget(context())) {
        // Position is set before speed. Options 3 sets both, and options 0 only adopts the widget.
        if (m_options & SET_POSITION)
            widget->setScrollPosition(m_position);
        if (m_options & SET_VELOCITY)
            widget->setScrollSpeed(m_velocity);
    }
    return false;
}

// --- WidgetGoToState -----------------------------------------------------------------------

DEFINE_TYPE_TAG(WidgetGoToState, TollbeckScript::State, "WidgetGoToState")

void WidgetGoToState::step()
{
    Widget* widget = adoptWidget(context());
    if (!widget)
        return;
    // The rectangle stays zero when no axis uses a reference, because goToTarget then ignores it.
    TKAL::Rect ref{0, 0, 0, 0};
    // If either axis needs a reference and the widget has neither a parent nor a layer, it stays
    // put this step and is tried again on the next one.
    if ((usesReference(m_align_x) || usesReference(m_align_y)) && !referenceRect(*widget, ref))
        return;
    TKAL::Rect r = widget->rect();
    // Each axis moves on its own, so one axis can arrive before the other.
    const auto targetX = static_cast<int16_t>(goToTarget(m_align_x, ref.x, ref.w, r.w, m_position[0]));
    const auto targetY = static_cast<int16_t>(goToTarget(m_align_y, ref.y, ref.h, r.h, m_position[1]));
    r.x = stepToward(r.x, targetX, m_step[0]);
    r.y = stepToward(r.y, targetY, m_step[1]);
    widget->placeRect(r);
}

// --- WidgetControlState ---------------------------------------------------------------------

DEFINE_TYPE_TAG(WidgetControlState, TollbeckScript::State, "WidgetControlState")

bool WidgetControlState::canEnter(TollbeckScript::State*, TollbeckScript::Condition*)
{
    Widget* widget = adoptWidget(context());
    if (!widget)
        return false;
    // Visibility is applied on every entry, so show 0 hides the widget even when a frame is also
    // set.
    widget->setVisible(m_show != 0);
    if (m_reset_frame) {
        // Shown at once: the blend would start from the old frame.
        const unsigned int steps = widget->styleSteps();
        // Both style changes run with zero steps, so the style ends as m_frame, or as no style
        // when it is unset, with no blend. The saved step count is then restored so that later
        // changes blend again.
        widget->setStyleSteps(0);
        widget->setStyle(nullptr);
        widget->setStyle(m_frame);
        widget->setStyleSteps(steps);
    } else if (m_frame) {
        widget->setStyle(m_frame);
    }
    // Only stack widgets take a page; for any other widget top_stack is ignored.
    if (auto* stack = TollbeckScript::tagCast<StackWidget>(widget))
        stack->setCurrent(m_top_stack);
    return false;
}

// --- WidgetPopUp --------------------------------------------------------------------------------

DEFINE_TYPE_TAG(WidgetPopUp, TollbeckScript::State, "WidgetPopUp")

bool WidgetPopUp::canEnter(TollbeckScript::State*, TollbeckScript::Condition*)
{
    // The bottom display layer: Widget::openPopUp and closePopUp want a node
    // inside a layer, and the context may be an actor or the pop-up itself.
    DisplayLayer* layer = Game::layerOfNode(nullptr);
    // Without a layer, neither opening nor closing is possible.
    if (!layer)
        return false;
    // No fallback on the context here: an unset widget closes the pop-up.
    if (!m_widget) {
        layer->setModal(nullptr, false);
        return false;
    }
    const TKAL::Rect& room = layer->rect();
    const TKAL::Rect& r = m_widget->rect();
    // The widget is made modal, then placed using the current layer and widget sizes, then shown.
    // For example, a layer width of 320, widget width 100, h_align end and margin 8 give x 212.
    layer->setModal(m_widget, true);
    m_widget->placeAt(popUpOffset(m_h_align, room.w, r.w, m_margin), popUpOffset(m_v_align, room.h, r.h, m_margin));
    m_widget->setVisible(true);
    return false;
}

// --- WidgetResetState -----------------------------------------------------------------------------

DEFINE_TYPE_TAG(WidgetResetState, TollbeckScript::State, "WidgetResetState")

bool WidgetResetState::canEnter(TollbeckScript::State*, TollbeckScript::Condition*)
{
    if (Widget* widget = adoptWidget(context()))
        widget->reset(true);
    return false;
}

// --- StageWidgetPause ------------------------------------------------------------------------------

DEFINE_TYPE_TAG(StageWidgetPause, TollbeckScript::State, "StageWidgetPause")

bool StageWidgetPause::canEnter(TollbeckScript::State*, TollbeckScript::Condition*)
{
    // findAncestorOfType is given StageWidget's type tag, and that is what the static_cast relies
    // on. If no stage is found, nothing changes.
    if (Widget* widget = adoptWidget(context()))
        if (auto* stage = static_cast<StageWidget*>(Node::findAncestorOfType(widget, StageWidget::staticTypeTag())))
            stage->setPause(m_pause);
    return false;
}

// --- SetCameraMode -------------------------------------------------------------------------------

DEFINE_TYPE_TAG(SetCameraMode, TollbeckScript::State, "SetCameraMode")

bool SetCameraMode::canEnter(TollbeckScript::State*, TollbeckScript::Condition*)
{
    World* world = nullptr;
    // The context is tried as a stage widget first, then as an actor. SetCameraModeSettings has no
    // widget reference.
    if (auto* stage = TollbeckScript::tagCast<StageWidget>(context()))
        world = stage->world();
    else if (auto* actor = TollbeckScript::tagCast<Actor>(context()))
        world = actor->world();
    if (world)
        world->setCameraMode(m_camera_mode);
    return false;
}

// --- rows ----------------------------------------------------------------------------------------

namespace {

using namespace TollbeckScript;

// These masks set which kinds of machine may hold each row's type. The combined mask also admits
// actor machines, whose context is not a widget.
constexpr uint8_t kWidgets = ADMITTED_BY_WIDGET_MACHINES;
constexpr uint8_t kWidgetsAndActors = ADMITTED_BY_WIDGET_MACHINES | ADMITTED_BY_ACTOR_MACHINES;

// The "widget" row of class X.
template <class X> constexpr AttributeRow widgetRow()
{
    // Each widget-targeting row starts with this attribute, bound to the shared m_widget field.
    return {"widget", reference<&X::m_widget, X>, "Widget"};
}

using Click = WidgetClickCondition;
constexpr AttributeRow kClick[] = {
    widgetRow<Click>(),
    {"buttons", member<&Click::m_buttons, Click>, "Flags", "B1=1; B2=2; B3=4; B4=8; B5=16"},
    {"negate", member<&Click::m_negate, Click>, "Bool"},
};

using Scroll = WidgetScrollCondition;
constexpr AttributeRow kScroll[] = {
    widgetRow<Scroll>(),
    {"limit", member<&Scroll::m_limit, Scroll>, "Number"},
    {"negate", member<&Scroll::m_negate, Scroll>, "Bool"},
};

constexpr AttributeRow kSetScroll[] = {
    widgetRow<WidgetSetScroll>(),
    {"options", member<&WidgetSetScroll::m_options, WidgetSetScroll>, "Flags", "Position=1;Velocity=2"},
    {"position", member<&WidgetSetScroll::m_position, WidgetSetScroll>, "Number"},
    {"velocity", member<&WidgetSetScroll::m_velocity, WidgetSetScroll>, "Number"},
};

using GoTo = WidgetGoToState;
// step and position bind the two-element int16 arrays as vectors, x at index 0 and y at index 1,
// as step() reads them.
constexpr AttributeRow kGoTo[] = {
    widgetRow<GoTo>(),
    {"step", memberVector<&GoTo::m_step, GoTo>, "Vector"},
    {"position", memberVector<&GoTo::m_position, GoTo>, "Vector"},
    {"align_x", member<&GoTo::m_align_x, GoTo>, "Enum", kAlignOptions},
    {"align_y", member<&GoTo::m_align_y, GoTo>, "Enum", kAlignOptions},
};

using Control = WidgetControlState;
constexpr AttributeRow kControl[] = {
    widgetRow<Control>(),
    {"show", member<&Control::m_show, Control>, "Bool"},
    {"frame", reference<&Control::m_frame, Control>, "Frame"},
    {"reset_frame", member<&Control::m_reset_frame, Control>, "Bool"},
    {"top_stack", member<&Control::m_top_stack, Control>, "Number"},
};

// The data limits margin to 0..1000 pixels, and canEnter uses it as it is.
constexpr AttributeRow kPopUp[] = {
    widgetRow<WidgetPopUp>(),
    {"h_align", member<&WidgetPopUp::m_h_align, WidgetPopUp>, "Enum", kAlignOptions},
    {"v_align", member<&WidgetPopUp::m_v_align, WidgetPopUp>, "Enum", kAlignOptions},
    {"margin", member<&WidgetPopUp::m_margin, WidgetPopUp>, "Range", "units=pixels; min=0; max=1000"},
};

constexpr AttributeRow kReset[] = {widgetRow<WidgetResetState>()};

constexpr AttributeRow kPause[] = {
    widgetRow<StageWidgetPause>(),
    {"pause", member<&StageWidgetPause::m_pause, StageWidgetPause>, "Bool"},
};

// There is no widget row; this state works only from the machine's context.
constexpr AttributeRow kCameraMode[] = {
    {"mode", member<&SetCameraMode::m_camera_mode, SetCameraMode>, "Enum", "DISABLED=0; PROTA=1; HARD=2; SOFT=3"},
};

// Data names differ from the type tags, for example WidgetClick for WidgetClickCondition and
// WidgetTestScroll for WidgetScrollCondition.
constexpr MachineTypeRow kWidgetStateRows[] = {
    conditionRow<Click>("WidgetClick", kWidgetsAndActors, attributeRows(kClick)),
    conditionRow<Scroll>("WidgetTestScroll", kWidgets, attributeRows(kScroll)),
    stateRow<WidgetSetScroll>("WidgetSetScroll", kWidgets, attributeRows(kSetScroll)),
    stateRow<GoTo>("WidgetGoTo", kWidgetsAndActors, attributeRows(kGoTo)),
    stateRow<Control>("WidgetControl", kWidgetsAndActors, attributeRows(kControl)),
    stateRow<WidgetPopUp>("WidgetPopUp", kWidgetsAndActors, attributeRows(kPopUp)),
    stateRow<WidgetResetState>("WidgetReset", kWidgets, attributeRows(kReset)),
    stateRow<StageWidgetPause>("StageWidgetPause", kWidgets, attributeRows(kPause)),
    stateRow<SetCameraMode>("SetCameraMode", kWidgetsAndActors, attributeRows(kCameraMode)),
};

} // namespace

TollbeckScript::MachineTypeRows widgetStateRows()
{
    return TollbeckScript::machineTypeRows(kWidgetStateRows);
}

void registerWidgetStates()
{
    TollbeckScript::registerMachineTypes(widgetStateRows());
}

} // namespace G2
