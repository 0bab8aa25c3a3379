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
#include "script/MachineTypes.h"
#include "script/WithSettings.h"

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

// The target widget of a state or condition: set by data, or adopted from
// the context at first use.
struct WidgetTargetSettings {
    Widget* m_widget = nullptr; // not owned: an item of the data

    // The reference, else the context widget, which a live instance then
    // keeps.
    Widget* adoptWidget(TollbeckScript::Scriptable* context);
};

// "WidgetClick": holds while one of "buttons" (mouse button bits B1 = 1 to
// B5 = 16) went down on the widget and is still held, in every step, not
// only the first; "negate" inverts it. No widget: false, never inverted.
struct WidgetClickSettings : WidgetTargetSettings {
    int32_t m_buttons = 0;
    int8_t m_negate = 0;
};

class WidgetClickCondition
    : public TollbeckScript::WithSettings<WidgetClickCondition, TollbeckScript::Condition, WidgetClickSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool test() override;

    void set(Widget* widget, int32_t buttons, bool negate)
    {
        m_widget = widget;
        m_buttons = buttons;
        m_negate = negate ? 1 : 0;
    }
};

// "WidgetTestScroll": holds while the widget is scrolled to within "limit"
// pixels (Widget::isScrolledTo: of its end for a limit of 0 or more, of its
// start for a negative one); a widget that does not scroll always is.
// "negate" inverts it. No widget: false, never inverted.
struct WidgetScrollSettings : WidgetTargetSettings {
    int32_t m_limit = 1;
    bool m_negate = false;
};

class WidgetScrollCondition
    : public TollbeckScript::WithSettings<WidgetScrollCondition, TollbeckScript::Condition, WidgetScrollSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool test() override;

    void set(Widget* widget, int32_t limit, bool negate)
    {
        m_widget = widget;
        m_limit = limit;
        m_negate = negate;
    }
};

// "WidgetSetScroll": with "options" bit 1 moves the widget's scroll to
// "position", then with bit 2 sets its speed to "velocity" (pixels per
// frame).
struct WidgetSetScrollSettings : WidgetTargetSettings {
    int32_t m_options = 0;
    int32_t m_position = 0;
    int32_t m_velocity = 0;
};

class WidgetSetScroll
    : public TollbeckScript::WithSettings<WidgetSetScroll, TollbeckScript::State, WidgetSetScrollSettings> {
public:
    enum Options : int32_t { SET_POSITION = 1, SET_VELOCITY = 2 };

    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    void set(Widget* widget, int32_t options, int32_t position, int32_t velocity)
    {
        m_widget = widget;
        m_options = options;
        m_position = position;
        m_velocity = velocity;
    }
};

// "WidgetGoTo", the one state here that is entered: while current it moves
// the widget by at most "step" per machine step towards its target, placed
// by "align_x" / "align_y" in the reference rectangle (the parent's, or
// the display layer's for a root) or, with alignment none, at "position".
// The widget's rectangle is written directly: its hint position stays and no
// layout is asked for. It never finishes by itself.
struct WidgetGoToSettings : WidgetTargetSettings {
    int16_t m_position[2] = {0, 0};
    int16_t m_step[2] = {1, 1};
    int16_t m_align_x = STATE_ALIGN_CENTER;
    int16_t m_align_y = STATE_ALIGN_CENTER;
};

class WidgetGoToState
    : public TollbeckScript::WithSettings<WidgetGoToState, TollbeckScript::State, WidgetGoToSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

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
};

// "WidgetControl": shows the widget (or hides it with "show" 0, every time),
// changes its style frame to "frame" when one is set (at once, without the
// blend, with "reset_frame", which also applies an unset frame), and on a
// stack widget selects page "top_stack".
struct WidgetControlSettings : WidgetTargetSettings {
    int8_t m_show = 1;
    int32_t m_top_stack = 0;
    TKAL::Frame* m_frame = nullptr; // not owned: an item of the data
    bool m_reset_frame = false;
};

class WidgetControlState
    : public TollbeckScript::WithSettings<WidgetControlState, TollbeckScript::State, WidgetControlSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    void set(Widget* widget, bool show, TKAL::Frame* frame, bool resetFrame, int32_t topStack)
    {
        m_widget = widget;
        m_show = show ? 1 : 0;
        m_frame = frame;
        m_reset_frame = resetFrame;
        m_top_stack = topStack;
    }
};

// "WidgetPopUp": opens the widget as the modal pop-up of the bottom display
// layer, placed by "h_align" / "v_align" with "margin" from the edges and
// taking the focus; without a widget it closes that layer's pop-up.
struct WidgetPopUpSettings : WidgetTargetSettings {
    int32_t m_h_align = STATE_ALIGN_CENTER;
    int32_t m_v_align = STATE_ALIGN_CENTER;
    int32_t m_margin = 0;
};

class WidgetPopUp : public TollbeckScript::WithSettings<WidgetPopUp, TollbeckScript::State, WidgetPopUpSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    void set(Widget* widget, int32_t hAlign, int32_t vAlign, int32_t margin)
    {
        m_widget = widget;
        m_h_align = hAlign;
        m_v_align = vAlign;
        m_margin = margin;
    }
};

// "WidgetReset": the widget and its whole subtree read their bound values
// again (Node::reset, recursive).
class WidgetResetState
    : public TollbeckScript::WithSettings<WidgetResetState, TollbeckScript::State, WidgetTargetSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    void set(Widget* widget) { m_widget = widget; }
};

// "StageWidgetPause": pauses ("pause" 1) or resumes the nearest stage widget
// from the widget up its parents; nothing without one.
struct StageWidgetPauseSettings : WidgetTargetSettings {
    bool m_pause = true;
};

class StageWidgetPause
    : public TollbeckScript::WithSettings<StageWidgetPause, TollbeckScript::State, StageWidgetPauseSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    void set(Widget* widget, bool pause)
    {
        m_widget = widget;
        m_pause = pause;
    }
};

// "SetCameraMode": sets "mode" (World's CameraMode) on the world of the
// machine's context: a stage widget's or an actor's. Any other context, or
// no world, changes nothing.
struct SetCameraModeSettings {
    int32_t m_camera_mode = 0;
};

class SetCameraMode
    : public TollbeckScript::WithSettings<SetCameraMode, TollbeckScript::State, SetCameraModeSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    void set(int32_t mode) { m_camera_mode = mode; }
};

// The rows of the classes here (script/MachineTypes.h), one per data name;
// constant data.
TollbeckScript::MachineTypeRows widgetStateRows();

// Registers widgetStateRows(); part of the game's type registration. Later
// calls do nothing.
void registerWidgetStates();

} // namespace G2
