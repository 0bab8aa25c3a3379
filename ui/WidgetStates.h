#pragma once
// The states and conditions that screen machines use on widgets, on the
// stage and on the camera. Every state here but "WidgetGoTo" is an action
// state: it acts in canEnter and refuses the transition, so the machine
// stays where it is and goes on scanning, and several actions can fire in
// one step, in transition order.
//
// The target widget is the "widget" reference (an item of the data; not
// owned). Left unset, a live instance adopts its machine's context widget at
// its first use and keeps it ("WidgetPopUp" excepted: there an unset widget
// means closing the pop-up). Actor machines may hold "WidgetControl",
// "WidgetGoTo", "WidgetPopUp", "SetCameraMode" and "WidgetClick"; their
// context is no widget, so they act through the reference only. Main thread
// only.

#include <cstdint>

#include "foundation/TypeTag.h"
#include "script/AutomatonProto.h"
#include "script/Condition.h"
#include "script/State.h"

namespace TKAL {
class Frame;
}

namespace G2 {

class Widget;

// Alignments of "WidgetGoTo" and "WidgetPopUp"; other values act as none.
enum WidgetStateAlign : int32_t {
    STATE_ALIGN_CENTER = 0,
    STATE_ALIGN_START = 1,
    STATE_ALIGN_END = 2,
    STATE_ALIGN_NONE = 3,
};

// "WidgetClick": holds while one of "buttons" (mouse button bits B1 = 1 to
// B5 = 16) went down on the widget and is still held, in every step, not
// only the first; "negate" inverts it. No widget: false, never inverted.
class WidgetClickCondition : public TollbeckScript::Condition {
public:
    class Proto;

    WidgetClickCondition(const char* name, TollbeckScript::Conditions* parent);

    DECLARE_TYPE_TAG();

    bool copyFrom(const TollbeckScript::Condition& other) override;
    bool test() override;

    void set(Widget* widget, int32_t buttons, bool negate)
    {
        m_widget = widget;
        m_buttons = buttons;
        m_negate = negate ? 1 : 0;
    }

private:
    Widget* m_widget = nullptr;
    int32_t m_buttons = 0;
    int8_t m_negate = 0;
};

// "WidgetTestScroll": holds while the widget is scrolled to within "limit"
// pixels (Widget::isScrolledTo: of its end for a limit of 0 or more, of its
// start for a negative one); a widget that does not scroll always is.
// "negate" inverts it. No widget: false, never inverted.
class WidgetScrollCondition : public TollbeckScript::Condition {
public:
    class Proto;

    WidgetScrollCondition(const char* name, TollbeckScript::Conditions* parent);

    DECLARE_TYPE_TAG();

    bool copyFrom(const TollbeckScript::Condition& other) override;
    bool test() override;

    void set(Widget* widget, int32_t limit, bool negate)
    {
        m_widget = widget;
        m_limit = limit;
        m_negate = negate;
    }

private:
    Widget* m_widget = nullptr;
    int32_t m_limit = 1;
    bool m_negate = false;
};

// "WidgetSetScroll": with "options" bit 1 moves the widget's scroll to
// "position", then with bit 2 sets its speed to "velocity" (pixels per
// frame).
class WidgetSetScroll : public TollbeckScript::State {
public:
    class Proto;
    enum Options : int32_t { SET_POSITION = 1, SET_VELOCITY = 2 };

    WidgetSetScroll(const char* name, TollbeckScript::Machine* owner);

    DECLARE_TYPE_TAG();

    bool copyFrom(const TollbeckScript::State& other) override;
    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    void set(Widget* widget, int32_t options, int32_t position, int32_t velocity)
    {
        m_widget = widget;
        m_options = options;
        m_position = position;
        m_velocity = velocity;
    }

private:
    Widget* m_widget = nullptr;
    int32_t m_options = 0;
    int32_t m_position = 0;
    int32_t m_velocity = 0;
};

// "WidgetGoTo", the one state here that is entered: while current it moves
// the widget by at most "step" per machine step towards its target, placed
// by "align_x" / "align_y" in the reference rectangle (the parent's, or
// the display layer's for a root) or, with alignment none, at "position".
// The widget's rectangle is written directly: its hint position stays and no
// layout is asked for. It never finishes by itself.
class WidgetGoToState : public TollbeckScript::State {
public:
    class Proto;

    WidgetGoToState(const char* name, TollbeckScript::Machine* owner);

    DECLARE_TYPE_TAG();

    bool copyFrom(const TollbeckScript::State& other) override;
    void step() override;

    void set(Widget* widget, int16_t x, int16_t y, int16_t stepX, int16_t stepY, int16_t alignX, int16_t alignY)
    {
        m_widget = widget;
        m_position[0] = x;
        m_position[1] = y;
        m_step[0] = stepX;
        m_step[1] = stepY;
        m_align_x = alignX;
        m_align_y = alignY;
    }

private:
    Widget* m_widget = nullptr;
    int16_t m_position[2] = {0, 0};
    int16_t m_step[2] = {1, 1};
    int16_t m_align_x = STATE_ALIGN_CENTER;
    int16_t m_align_y = STATE_ALIGN_CENTER;
};

// "WidgetControl": shows the widget (or hides it with "show" 0, every time),
// changes its style frame to "frame" when one is set (at once, without the
// blend, with "reset_frame", which also applies an unset frame), and on a
// stack widget selects page "top_stack".
class WidgetControlState : public TollbeckScript::State {
public:
    class Proto;

    WidgetControlState(const char* name, TollbeckScript::Machine* owner);

    DECLARE_TYPE_TAG();

    bool copyFrom(const TollbeckScript::State& other) override;
    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    void set(Widget* widget, bool show, TKAL::Frame* frame, bool resetFrame, int32_t topStack)
    {
        m_widget = widget;
        m_show = show ? 1 : 0;
        m_frame = frame;
        m_reset_frame = resetFrame;
        m_top_stack = topStack;
    }

private:
    Widget* m_widget = nullptr;
    int8_t m_show = 1;
    int32_t m_top_stack = 0;
    TKAL::Frame* m_frame = nullptr;
    bool m_reset_frame = false;
};

// "WidgetPopUp": opens the widget as the modal pop-up of the bottom display
// layer, placed by "h_align" / "v_align" with "margin" from the edges and
// taking the focus; without a widget it closes that layer's pop-up.
class WidgetPopUp : public TollbeckScript::State {
public:
    class Proto;

    WidgetPopUp(const char* name, TollbeckScript::Machine* owner);

    DECLARE_TYPE_TAG();

    bool copyFrom(const TollbeckScript::State& other) override;
    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    void set(Widget* widget, int32_t hAlign, int32_t vAlign, int32_t margin)
    {
        m_widget = widget;
        m_h_align = hAlign;
        m_v_align = vAlign;
        m_margin = margin;
    }

private:
    Widget* m_widget = nullptr;
    int32_t m_h_align = STATE_ALIGN_CENTER;
    int32_t m_v_align = STATE_ALIGN_CENTER;
    int32_t m_margin = 0;
};

// "WidgetReset": the widget and its whole subtree read their bound values
// again (Node::reset, recursive).
class WidgetResetState : public TollbeckScript::State {
public:
    class Proto;

    WidgetResetState(const char* name, TollbeckScript::Machine* owner);

    DECLARE_TYPE_TAG();

    bool copyFrom(const TollbeckScript::State& other) override;
    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    void set(Widget* widget) { m_widget = widget; }

private:
    Widget* m_widget = nullptr;
};

// "StageWidgetPause": pauses ("pause" 1) or resumes the nearest stage widget
// from the widget up its parents; nothing without one.
class StageWidgetPause : public TollbeckScript::State {
public:
    class Proto;

    StageWidgetPause(const char* name, TollbeckScript::Machine* owner);

    DECLARE_TYPE_TAG();

    bool copyFrom(const TollbeckScript::State& other) override;
    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    void set(Widget* widget, bool pause)
    {
        m_widget = widget;
        m_pause = pause;
    }

private:
    Widget* m_widget = nullptr;
    bool m_pause = true;
};

// "SetCameraMode": sets "mode" (World's CameraMode) on the world of the
// machine's context: a stage widget's or an actor's. Any other context, or
// no world, changes nothing.
class SetCameraMode : public TollbeckScript::State {
public:
    class Proto;

    SetCameraMode(const char* name, TollbeckScript::Machine* owner);

    DECLARE_TYPE_TAG();

    bool copyFrom(const TollbeckScript::State& other) override;
    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    void set(int32_t mode) { m_camera_mode = mode; }

private:
    int32_t m_camera_mode = 0;
};

// Registers the tags of the classes here, the factories under their data
// names and one prototype each; part of the game's type registration. Later
// calls do nothing.
void registerWidgetStates();

} // namespace G2
