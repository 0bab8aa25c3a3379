#include "ui/WidgetStates.h"

#include <memory>

#include "bindings/AC_Member_Scalar.h"
#include "bindings/AC_Member_Vector.h"
#include "bindings/AC_Reference.h"
#include "engine/Actor.h"
#include "engine/DisplayLayer.h"
#include "engine/Game.h"
#include "engine/World.h"
#include "foundation/TypeTag.h"
#include "platform/Frame.h"
#include "script/MachineFactory.h"
#include "ui/StackWidget.h"
#include "ui/StageWidget.h"
#include "ui/Widget.h"

namespace G2 {

namespace {

constexpr const char* kAlignOptions = "center=0; start=1; end=2; none=3";

// The target of a state or condition: its reference, else the context widget,
// which a live instance then keeps.
Widget* adoptWidget(Widget*& reference, TollbeckScript::Scriptable* context)
{
    if (!reference)
        reference = TollbeckScript::tagCast<Widget>(context);
    return reference;
}

// x of a pop-up of width w in a layer of width W: centred rounding down, so a
// pop-up wider than the layer starts left of it.
int32_t popUpOffset(int32_t align, int32_t room, int32_t size, int32_t margin)
{
    switch (align) {
    case STATE_ALIGN_CENTER: {
        const int32_t free = room - size;
        return free >= 0 ? free / 2 : -((1 - free) / 2);
    }
    case STATE_ALIGN_START: return margin;
    case STATE_ALIGN_END: return room - size - margin;
    default: return 0;
    }
}

// Where "WidgetGoTo" heads on one axis; centring truncates toward zero.
int32_t goToTarget(int32_t align, int32_t refStart, int32_t refSize, int32_t size, int32_t position)
{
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
    const int16_t distance = static_cast<int16_t>(current - target);
    if (distance > step)
        return static_cast<int16_t>(current - step);
    if (distance < -step)
        return static_cast<int16_t>(current + step);
    return target;
}

bool usesReference(int32_t align)
{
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

// --- WidgetClickCondition ----------------------------------------------------------------

WidgetClickCondition::WidgetClickCondition(const char* name, TollbeckScript::Conditions* parent)
    : Condition(name, parent)
{
}

DEFINE_TYPE_TAG(WidgetClickCondition, TollbeckScript::Condition, "WidgetClickCondition")

bool WidgetClickCondition::copyFrom(const TollbeckScript::Condition& other)
{
    if (const auto* source = TollbeckScript::tagCast<WidgetClickCondition>(&other)) {
        m_widget = source->m_widget;
        m_buttons = source->m_buttons;
        m_negate = source->m_negate;
    }
    return true;
}

bool WidgetClickCondition::test()
{
    const Widget* widget = adoptWidget(m_widget, context());
    if (!widget)
        return false;
    const bool held = (widget->flags() & uint32_t(m_buttons) & WIDGET_PRESSED_BUTTONS) != 0;
    return held != (m_negate != 0);
}

class WidgetClickCondition::Proto : public TollbeckScript::ConditionProto {
public:
    Proto() : ConditionProto("WidgetClick", &machineCondition()) {}

    void declareAttributes() override
    {
        using namespace TollbeckScript;
        static AC_Member_Reference<&WidgetClickCondition::m_widget> widget("Widget");
        static AC_Member_Scalar<&WidgetClickCondition::m_buttons> buttons("Flags", "B1=1; B2=2; B3=4; B4=8; B5=16");
        static AC_Member_Scalar<&WidgetClickCondition::m_negate> negate("Bool");
        addAttribute("widget", &widget, 0, nullptr);
        addAttribute("buttons", &buttons, 0, nullptr);
        addAttribute("negate", &negate, 0, nullptr);
    }
};

// --- WidgetScrollCondition ---------------------------------------------------------------

WidgetScrollCondition::WidgetScrollCondition(const char* name, TollbeckScript::Conditions* parent)
    : Condition(name, parent)
{
}

DEFINE_TYPE_TAG(WidgetScrollCondition, TollbeckScript::Condition, "WidgetScrollCondition")

bool WidgetScrollCondition::copyFrom(const TollbeckScript::Condition& other)
{
    if (const auto* source = TollbeckScript::tagCast<WidgetScrollCondition>(&other)) {
        m_widget = source->m_widget;
        m_limit = source->m_limit;
        m_negate = source->m_negate;
    }
    return true;
}

bool WidgetScrollCondition::test()
{
    const Widget* widget = adoptWidget(m_widget, context());
    if (!widget)
        return false;
    return widget->isScrolledTo(m_limit) != m_negate;
}

class WidgetScrollCondition::Proto : public TollbeckScript::ConditionProto {
public:
    Proto() : ConditionProto("WidgetTestScroll", &machineCondition()) {}

    void declareAttributes() override
    {
        using namespace TollbeckScript;
        static AC_Member_Reference<&WidgetScrollCondition::m_widget> widget("Widget");
        static AC_Member_Scalar<&WidgetScrollCondition::m_limit> limit("Number");
        static AC_Member_Scalar<&WidgetScrollCondition::m_negate> negate("Bool");
        addAttribute("widget", &widget, 0, nullptr);
        addAttribute("limit", &limit, 0, nullptr);
        addAttribute("negate", &negate, 0, nullptr);
    }
};

// --- WidgetSetScroll ------------------------------------------------------------------------

WidgetSetScroll::WidgetSetScroll(const char* name, TollbeckScript::Machine* owner) : State(name, owner) {}

DEFINE_TYPE_TAG(WidgetSetScroll, TollbeckScript::State, "WidgetSetScroll")

bool WidgetSetScroll::copyFrom(const TollbeckScript::State& other)
{
    if (const auto* source = TollbeckScript::tagCast<WidgetSetScroll>(&other)) {
        m_widget = source->m_widget;
        m_options = source->m_options;
        m_position = source->m_position;
        m_velocity = source->m_velocity;
    }
    return true;
}

bool WidgetSetScroll::canEnter(TollbeckScript::State*, TollbeckScript::Condition*)
{
    if (Widget* widget = adoptWidget(m_widget, context())) {
        if (m_options & SET_POSITION)
            widget->setScrollPosition(m_position);
        if (m_options & SET_VELOCITY)
            widget->setScrollSpeed(m_velocity);
    }
    return false;
}

class WidgetSetScroll::Proto : public TollbeckScript::StateProto {
public:
    Proto() : StateProto("WidgetSetScroll") {}

    void declareAttributes() override
    {
        using namespace TollbeckScript;
        static AC_Member_Reference<&WidgetSetScroll::m_widget> widget("Widget");
        static AC_Member_Scalar<&WidgetSetScroll::m_options> options("Flags", "Position=1;Velocity=2");
        static AC_Member_Scalar<&WidgetSetScroll::m_position> position("Number");
        static AC_Member_Scalar<&WidgetSetScroll::m_velocity> velocity("Number");
        addAttribute("widget", &widget, 0, nullptr);
        addAttribute("options", &options, 0, nullptr);
        addAttribute("position", &position, 0, nullptr);
        addAttribute("velocity", &velocity, 0, nullptr);
    }
};

// --- WidgetGoToState -----------------------------------------------------------------------

WidgetGoToState::WidgetGoToState(const char* name, TollbeckScript::Machine* owner) : State(name, owner) {}

DEFINE_TYPE_TAG(WidgetGoToState, TollbeckScript::State, "WidgetGoToState")

bool WidgetGoToState::copyFrom(const TollbeckScript::State& other)
{
    if (const auto* source = TollbeckScript::tagCast<WidgetGoToState>(&other)) {
        m_widget = source->m_widget;
        m_position[0] = source->m_position[0];
        m_position[1] = source->m_position[1];
        m_step[0] = source->m_step[0];
        m_step[1] = source->m_step[1];
        m_align_x = source->m_align_x;
        m_align_y = source->m_align_y;
    }
    return true;
}

void WidgetGoToState::step()
{
    Widget* widget = adoptWidget(m_widget, context());
    if (!widget)
        return;
    TKAL::Rect ref{0, 0, 0, 0};
    if ((usesReference(m_align_x) || usesReference(m_align_y)) && !referenceRect(*widget, ref))
        return;
    TKAL::Rect r = widget->rect();
    const auto targetX = static_cast<int16_t>(goToTarget(m_align_x, ref.x, ref.w, r.w, m_position[0]));
    const auto targetY = static_cast<int16_t>(goToTarget(m_align_y, ref.y, ref.h, r.h, m_position[1]));
    r.x = stepToward(r.x, targetX, m_step[0]);
    r.y = stepToward(r.y, targetY, m_step[1]);
    widget->placeRect(r);
}

class WidgetGoToState::Proto : public TollbeckScript::StateProto {
public:
    Proto() : StateProto("WidgetGoTo") {}

    void declareAttributes() override
    {
        using namespace TollbeckScript;
        static AC_Member_Reference<&WidgetGoToState::m_widget> widget("Widget");
        static AC_Member_Vector<&WidgetGoToState::m_step> step("Vector");
        static AC_Member_Vector<&WidgetGoToState::m_position> position("Vector");
        static AC_Member_Scalar<&WidgetGoToState::m_align_x> alignX("Enum", kAlignOptions);
        static AC_Member_Scalar<&WidgetGoToState::m_align_y> alignY("Enum", kAlignOptions);
        addAttribute("widget", &widget, 0, nullptr);
        addAttribute("step", &step, 0, nullptr);
        addAttribute("position", &position, 0, nullptr);
        addAttribute("align_x", &alignX, 0, nullptr);
        addAttribute("align_y", &alignY, 0, nullptr);
    }
};

// --- WidgetControlState ---------------------------------------------------------------------

WidgetControlState::WidgetControlState(const char* name, TollbeckScript::Machine* owner) : State(name, owner) {}

DEFINE_TYPE_TAG(WidgetControlState, TollbeckScript::State, "WidgetControlState")

bool WidgetControlState::copyFrom(const TollbeckScript::State& other)
{
    if (const auto* source = TollbeckScript::tagCast<WidgetControlState>(&other)) {
        m_widget = source->m_widget;
        m_show = source->m_show;
        m_top_stack = source->m_top_stack;
        m_frame = source->m_frame;
        m_reset_frame = source->m_reset_frame;
    }
    return true;
}

bool WidgetControlState::canEnter(TollbeckScript::State*, TollbeckScript::Condition*)
{
    Widget* widget = adoptWidget(m_widget, context());
    if (!widget)
        return false;
    widget->setVisible(m_show != 0);
    if (m_reset_frame) {
        // Shown at once: the blend would start from the old frame.
        const unsigned int steps = widget->styleSteps();
        widget->setStyleSteps(0);
        widget->setStyle(nullptr);
        widget->setStyle(m_frame);
        widget->setStyleSteps(steps);
    } else if (m_frame) {
        widget->setStyle(m_frame);
    }
    if (auto* stack = TollbeckScript::tagCast<StackWidget>(widget))
        stack->setCurrent(m_top_stack);
    return false;
}

class WidgetControlState::Proto : public TollbeckScript::StateProto {
public:
    Proto() : StateProto("WidgetControl") {}

    void declareAttributes() override
    {
        using namespace TollbeckScript;
        static AC_Member_Reference<&WidgetControlState::m_widget> widget("Widget");
        static AC_Member_Scalar<&WidgetControlState::m_show> show("Bool");
        static AC_Member_Reference<&WidgetControlState::m_frame> frame("Frame");
        static AC_Member_Scalar<&WidgetControlState::m_reset_frame> resetFrame("Bool");
        static AC_Member_Scalar<&WidgetControlState::m_top_stack> topStack("Number");
        addAttribute("widget", &widget, 0, nullptr);
        addAttribute("show", &show, 0, nullptr);
        addAttribute("frame", &frame, 0, nullptr);
        addAttribute("reset_frame", &resetFrame, 0, nullptr);
        addAttribute("top_stack", &topStack, 0, nullptr);
    }
};

// --- WidgetPopUp --------------------------------------------------------------------------------

WidgetPopUp::WidgetPopUp(const char* name, TollbeckScript::Machine* owner) : State(name, owner) {}

DEFINE_TYPE_TAG(WidgetPopUp, TollbeckScript::State, "WidgetPopUp")

bool WidgetPopUp::copyFrom(const TollbeckScript::State& other)
{
    if (const auto* source = TollbeckScript::tagCast<WidgetPopUp>(&other)) {
        m_widget = source->m_widget;
        m_h_align = source->m_h_align;
        m_v_align = source->m_v_align;
        m_margin = source->m_margin;
    }
    return true;
}

bool WidgetPopUp::canEnter(TollbeckScript::State*, TollbeckScript::Condition*)
{
    // The bottom display layer: Widget::openPopUp and closePopUp want a node
    // inside a layer, and the context may be an actor or the pop-up itself.
    DisplayLayer* layer = Game::layerOfNode(nullptr);
    if (!layer)
        return false;
    // No fallback on the context here: an unset widget closes the pop-up.
    if (!m_widget) {
        layer->setModal(nullptr, false);
        return false;
    }
    const TKAL::Rect& room = layer->rect();
    const TKAL::Rect& r = m_widget->rect();
    layer->setModal(m_widget, true);
    m_widget->placeAt(popUpOffset(m_h_align, room.w, r.w, m_margin), popUpOffset(m_v_align, room.h, r.h, m_margin));
    m_widget->setVisible(true);
    return false;
}

class WidgetPopUp::Proto : public TollbeckScript::StateProto {
public:
    Proto() : StateProto("WidgetPopUp") {}

    void declareAttributes() override
    {
        using namespace TollbeckScript;
        static AC_Member_Reference<&WidgetPopUp::m_widget> widget("Widget");
        static AC_Member_Scalar<&WidgetPopUp::m_h_align> hAlign("Enum", kAlignOptions);
        static AC_Member_Scalar<&WidgetPopUp::m_v_align> vAlign("Enum", kAlignOptions);
        static AC_Member_Scalar<&WidgetPopUp::m_margin> margin("Range", "units=pixels; min=0; max=1000");
        addAttribute("widget", &widget, 0, nullptr);
        addAttribute("h_align", &hAlign, 0, nullptr);
        addAttribute("v_align", &vAlign, 0, nullptr);
        addAttribute("margin", &margin, 0, nullptr);
    }
};

// --- WidgetResetState -----------------------------------------------------------------------------

WidgetResetState::WidgetResetState(const char* name, TollbeckScript::Machine* owner) : State(name, owner) {}

DEFINE_TYPE_TAG(WidgetResetState, TollbeckScript::State, "WidgetResetState")

bool WidgetResetState::copyFrom(const TollbeckScript::State& other)
{
    if (const auto* source = TollbeckScript::tagCast<WidgetResetState>(&other))
        m_widget = source->m_widget;
    return true;
}

bool WidgetResetState::canEnter(TollbeckScript::State*, TollbeckScript::Condition*)
{
    if (Widget* widget = adoptWidget(m_widget, context()))
        widget->reset(true);
    return false;
}

class WidgetResetState::Proto : public TollbeckScript::StateProto {
public:
    Proto() : StateProto("WidgetReset") {}

    void declareAttributes() override
    {
        static TollbeckScript::AC_Member_Reference<&WidgetResetState::m_widget> widget("Widget");
        addAttribute("widget", &widget, 0, nullptr);
    }
};

// --- StageWidgetPause ------------------------------------------------------------------------------

StageWidgetPause::StageWidgetPause(const char* name, TollbeckScript::Machine* owner) : State(name, owner) {}

DEFINE_TYPE_TAG(StageWidgetPause, TollbeckScript::State, "StageWidgetPause")

bool StageWidgetPause::copyFrom(const TollbeckScript::State& other)
{
    if (const auto* source = TollbeckScript::tagCast<StageWidgetPause>(&other)) {
        m_widget = source->m_widget;
        m_pause = source->m_pause;
    }
    return true;
}

bool StageWidgetPause::canEnter(TollbeckScript::State*, TollbeckScript::Condition*)
{
    if (Widget* widget = adoptWidget(m_widget, context()))
        if (auto* stage = static_cast<StageWidget*>(Node::findAncestorOfType(widget, StageWidget::staticTypeTag())))
            stage->setPause(m_pause);
    return false;
}

class StageWidgetPause::Proto : public TollbeckScript::StateProto {
public:
    Proto() : StateProto("StageWidgetPause") {}

    void declareAttributes() override
    {
        using namespace TollbeckScript;
        static AC_Member_Reference<&StageWidgetPause::m_widget> widget("Widget");
        static AC_Member_Scalar<&StageWidgetPause::m_pause> pause("Bool");
        addAttribute("widget", &widget, 0, nullptr);
        addAttribute("pause", &pause, 0, nullptr);
    }
};

// --- SetCameraMode -------------------------------------------------------------------------------

SetCameraMode::SetCameraMode(const char* name, TollbeckScript::Machine* owner) : State(name, owner) {}

DEFINE_TYPE_TAG(SetCameraMode, TollbeckScript::State, "SetCameraMode")

bool SetCameraMode::copyFrom(const TollbeckScript::State& other)
{
    if (const auto* source = TollbeckScript::tagCast<SetCameraMode>(&other))
        m_camera_mode = source->m_camera_mode;
    return true;
}

bool SetCameraMode::canEnter(TollbeckScript::State*, TollbeckScript::Condition*)
{
    World* world = nullptr;
    if (auto* stage = TollbeckScript::tagCast<StageWidget>(context()))
        world = stage->world();
    else if (auto* actor = TollbeckScript::tagCast<Actor>(context()))
        world = actor->world();
    if (world)
        world->setCameraMode(m_camera_mode);
    return false;
}

class SetCameraMode::Proto : public TollbeckScript::StateProto {
public:
    Proto() : StateProto("SetCameraMode") {}

    void declareAttributes() override
    {
        static TollbeckScript::AC_Member_Scalar<&SetCameraMode::m_camera_mode> mode(
            "Enum", "DISABLED=0; PROTA=1; HARD=2; SOFT=3");
        addAttribute("mode", &mode, 0, nullptr);
    }
};

// --- registration -----------------------------------------------------------------------------------

void registerWidgetStates()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    using namespace TollbeckScript;
    SetCameraMode::staticTypeTag();
    WidgetResetState::staticTypeTag();
    WidgetPopUp::staticTypeTag();
    StageWidgetPause::staticTypeTag();
    WidgetControlState::staticTypeTag();
    WidgetGoToState::staticTypeTag();
    WidgetSetScroll::staticTypeTag();
    WidgetScrollCondition::staticTypeTag();
    WidgetClickCondition::staticTypeTag();
    registerConditionFactory(std::make_unique<ConditionFactoryX<WidgetClickCondition>>("WidgetClick"));
    registerConditionFactory(std::make_unique<ConditionFactoryX<WidgetScrollCondition>>("WidgetTestScroll"));
    registerStateFactory(std::make_unique<StateFactoryX<WidgetSetScroll>>("WidgetSetScroll"));
    registerStateFactory(std::make_unique<StateFactoryX<WidgetGoToState>>("WidgetGoTo"));
    registerStateFactory(std::make_unique<StateFactoryX<WidgetControlState>>("WidgetControl"));
    registerStateFactory(std::make_unique<StateFactoryX<WidgetPopUp>>("WidgetPopUp"));
    registerStateFactory(std::make_unique<StateFactoryX<WidgetResetState>>("WidgetReset"));
    registerStateFactory(std::make_unique<StateFactoryX<StageWidgetPause>>("StageWidgetPause"));
    registerStateFactory(std::make_unique<StateFactoryX<SetCameraMode>>("SetCameraMode"));
    static WidgetClickCondition::Proto click;
    static WidgetScrollCondition::Proto scroll;
    static WidgetSetScroll::Proto setScroll;
    static WidgetGoToState::Proto goTo;
    static WidgetControlState::Proto control;
    static WidgetPopUp::Proto popUp;
    static WidgetResetState::Proto reset;
    static StageWidgetPause::Proto pause;
    static SetCameraMode::Proto cameraMode;
    for (Prototype* proto : std::initializer_list<Prototype*>{&click, &scroll, &setScroll, &goTo, &control, &pause,
                                                              &popUp, &reset, &cameraMode})
        Prototype::registerPrototype(*proto);
}

} // namespace G2
