#pragma once
// The widget players click: a left press of the pointer or Enter (SELECT
// reaches the focused widget as Enter) reports a click on its emitter, sends
// its signal to the game and may hold game keys down while the pointer
// button is held. Its frame follows its state through a button style.

#include <cstdint>
#include <memory>

#include "foundation/TypeTag.h"
#include "script/Scriptable.h"
#include "ui/StyleRecord.h"
#include "ui/Widget.h"

namespace TKAL {
class Frame;
}

namespace G2 {

class ButtonGroupWidget;
class GlobalSignal;

// Messages: MSG_PRESSED (pressed by the pointer), then MSG_CLICKED (clicked),
// both with data 0, are emitted on a left press; MSG_CLICKED alone on Enter;
// MSG_RELEASED when the left button is released after a press;
// MSG_POINTER_ENTERED and MSG_POINTER_LEFT are passed on as the pointer enters
// and leaves. A disabled button swallows every message.
//
// The style, the signal and the frames are referenced, never owned, and
// must outlive the button; a null style stands for the built-in one. A
// button built to join its group becomes a member of the nearest button
// group above it and leaves it when deleted. Main thread only.
class ButtonWidget : public Widget {
public:
    class Proto;
    class Style;

    // `joinGroup`: become a plain member of the nearest button group above
    // `parent` (buttons made from data join; clones do not).
    explicit ButtonWidget(Node* parent, int32_t identifier = 0, bool joinGroup = false);
    // Leaves the group it joined.
    ~ButtonWidget() override;

    DECLARE_TYPE_TAG();

    // Enter clicks; MSG_POINTER_ENTERED, MSG_POINTER_LEFT and the left release
    // (MSG_BUTTONS_RELEASED) update hover, pressed state and frame and are
    // passed on. 1 while disabled, else 0.
    int onMessage(int32_t id, void* sender, void* data) override;
    // A member answers its position in the nearest enclosing button group;
    // otherwise the parent's group.
    int32_t group() const override;
    // Unless marked not focusable.
    bool canFocus() const override;
    // A left press on the enabled, visible button: pressed bits recorded, the
    // focus taken, pressed frame, MSG_PRESSED, MSG_CLICKED, the signal, the key
    // mask injected as pressed; true without offering the point to the
    // children. Any other pointer input is the widget's.
    bool handlePointer(int x, int y) override;
    // Clears hover and the pressed state, then the widget's activation.
    void activate(TollbeckScript::Condition* argument) override;
    // Buttons emit nothing on focus changes.
    void focusChanged() override;
    // A new button without parent, identifier 0, not joined.
    std::unique_ptr<Widget> clone() const override;
    // From another button only: identifier, signal, status_id, style,
    // enabled and checked state (stored as it is, nothing written to a bound
    // value), then the widget settings. The key mask is not copied.
    bool copyFrom(const Widget& source) override;
    // The frame of the state: disabled, else pressed, else normal or hover,
    // then focus and hover-focus over them when the style has those frames.
    void updateStyle() override;
    // With a status_id the value (at group()) is written and read back;
    // otherwise stored.
    virtual void setChecked(bool checked);

    // With a status_id the bound value (at group()) is read, and kept as the
    // checked state; otherwise the stored state.
    bool isChecked() const;
    // Clears or sets the disabled flag, then applies the style again.
    void setEnabled(bool enabled);
    bool enabled() const { return !hasFlags(WIDGET_DISABLED); }
    // Null stands for the built-in style; the style's border becomes the
    // button's. bStyle answers the style set (null for the built-in one).
    void setBStyle(Style* style);
    Style* bStyle() const { return m_bstyle; }
    // The style in use, never null.
    const Style& buttonStyle() const;
    void setStatusId(int id) { m_status_id = id; }
    int statusId() const { return m_status_id; }
    void setIdentifier(int32_t identifier) { m_identifier = identifier; }
    int32_t identifier() const { return m_identifier; }
    void setSignal(GlobalSignal* signal) { m_signal = signal; }
    GlobalSignal* signal() const { return m_signal; }
    void setKeyMask(uint32_t mask) { m_key_mask = mask; }
    uint32_t keyMask() const { return m_key_mask; }
    // The left button went down on the button and the press is current.
    bool isPressed() const { return m_is_pressed; }
    // Shows the button pressed or not until the next pointer pass decides
    // again: for parts whose presses their owner takes (a scroll bar's
    // marker while it is dragged).
    void setPressed(bool pressed) { m_is_pressed = pressed; }

protected:
    // The state the style is chosen by: hover, pressed, disabled, the style
    // set.
    void addContentLook(FrameLook& look) const override;

    // The stored checked state, as last set or read, and the flag itself (the
    // data of MSG_CHECKED_CHANGED).
    bool checkedState() const { return m_checked; }
    bool* checkedFlag() const { return &m_checked; }
    // Sends the signal, when one is set, with this button as data.
    void sendSignal(GlobalSignal* signal);
    // The nearest button group above the parent; null when there is none.
    ButtonGroupWidget* enclosingGroup() const;

private:
    friend class ButtonGroupWidget;

    void click(bool byPointer);

    int32_t m_identifier;
    GlobalSignal* m_signal = nullptr;
    uint32_t m_key_mask = 0;
    bool m_is_pressed = false;
    Style* m_bstyle = nullptr;
    // Refreshed from the bound value by isChecked.
    mutable bool m_checked = false;
    int32_t m_status_id = 0;
    // The group this button is a member of; it clears this when it ends.
    ButtonGroupWidget* m_joined_group = nullptr;
};

// The border and frames of a button's states; a null frame draws nothing.
// A plain record of the data (prototype "ButtonStyle"), shared by any
// number of buttons.
class ButtonWidget::Style : public StyleRecord<ButtonWidget::Style> {
public:
    class Proto;

    DECLARE_TYPE_TAG();

    int32_t m_border = 1;
    TKAL::Frame* m_normal = nullptr;
    TKAL::Frame* m_pressed = nullptr;
    TKAL::Frame* m_hover = nullptr;
    TKAL::Frame* m_disabled = nullptr;
    TKAL::Frame* m_focus = nullptr;
    TKAL::Frame* m_hover_focus = nullptr;
};

} // namespace G2
