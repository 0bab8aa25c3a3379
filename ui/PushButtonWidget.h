#pragma once
// Toggle buttons: each click flips a checked state, which may live in a game
// int value, and sends one of two signals; an on and an off button style show
// the state.

#include <cstdint>
#include <memory>

#include "foundation/TypeTag.h"
#include "ui/ButtonWidget.h"

namespace G2 {

class LabelWidget;

// A push button hears its own MSG_CLICKED: the toggle, MSG_CHECKED_CHANGED
// (data: a pointer to the checked flag) and the on or off signal run while the
// click is being emitted, so a pointer click sends MSG_PRESSED, MSG_CLICKED
// with the toggle inside it, then the button's signal once more; Enter the same
// without MSG_PRESSED. A click that checks the button thus sends its signal
// twice.
//
// Styles and signals are referenced, not owned, and must outlive the button.
class PushButtonWidget : public ButtonWidget {
public:
    class Proto;
    class Style;

    // `joinGroup`: become an exclusive member of the nearest button group
    // above `parent`.
    explicit PushButtonWidget(Node* parent, int32_t identifier = 0, bool joinGroup = false);

    DECLARE_TYPE_TAG();

    // MSG_CLICKED toggles (see above), then the button's handling. 1 while
    // disabled.
    int onMessage(int32_t id, void* sender, void* data) override;
    // A new push button without parent, not joined.
    std::unique_ptr<Widget> clone() const override;
    // From another push button only: its push-button style, then the
    // button copy. The off signal is not copied.
    bool copyFrom(const Widget& source) override;
    // The button style of the state (the on or off style of the push-button
    // style; the built-in one without), then the button's frame choice.
    void updateStyle() override;
    // The button's setChecked, then the style of the new state.
    void setChecked(bool checked) override;

    // Null for none; applies the style of the state at once.
    void setPBStyle(Style* style);
    Style* pBStyle() const { return m_pbstyle; }
    void setSignalOff(GlobalSignal* signal) { m_signal_off = signal; }
    GlobalSignal* signalOff() const { return m_signal_off; }

protected:
    // The button's, the checked state and the push-button style.
    void addContentLook(FrameLook& look) const override;

private:
    GlobalSignal* m_signal_off = nullptr;
    Style* m_pbstyle = nullptr;
};

// The button styles of the two states (prototype "PushButtonStyle"); either
// may be none, which shows the built-in button style.
class PushButtonWidget::Style : public TollbeckScript::Scriptable {
public:
    class Proto;

    DECLARE_TYPE_TAG();

    ButtonWidget::Style* m_off = nullptr;
    ButtonWidget::Style* m_on = nullptr;
};

// A push button captioned by a centred label child, 18 x 18 and flowing
// horizontally until laid out; built by widgets that need one (the combo
// box), never from data, and never a group member.
class LabelPushButtonWidget : public PushButtonWidget {
public:
    // `text` (null: "") is the caption; the label has no font until given one.
    LabelPushButtonWidget(Node* parent, int32_t identifier, const char* text);

    DECLARE_TYPE_TAG();

    // The caption, a child of this button.
    LabelWidget* label() const { return m_label; }

protected:
    // The push button's; the caption is a child.
    void addContentLook(FrameLook& look) const override;

private:
    LabelWidget* m_label;
};

} // namespace G2
