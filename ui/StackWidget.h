#pragma once
// Shows exactly one of its child widgets, chosen by its current index or by
// the button group it follows (tabs).

#include <cstdint>
#include <memory>

#include "foundation/TypeTag.h"
#include "ui/Widget.h"
#include "ui/WidgetProto.h"

namespace G2 {

class ButtonGroupWidget;

// Follows its controller through the group's MSG_GROUP_CURRENT_CHANGED; the
// controller is referenced, not owned. A stack deleted first leaves the group's
// emitter and its list of followers; a group deleted first lets the stack go,
// which then has no controller. A copy is a plain widget. Main thread only.
class StackWidget : public Widget {
public:
    class Proto;

    // Gravity start, flow stack.
    explicit StackWidget(Node* parent);
    // Stops following the controller.
    ~StackWidget() override;

    DECLARE_TYPE_TAG();

    // 1 while disabled; MSG_GROUP_CURRENT_CHANGED shows the child at the index
    // it carries; 0.
    int onMessage(int32_t id, void* sender, void* data) override;
    // The widget's activation, then the current child shown again.
    void activate(TollbeckScript::Condition* argument) override;

    // Counting the child widgets only: the one at `index` is shown (and
    // given the initial focus inside it when it is marked for it) and
    // becomes current, every other one is hidden; an index with no child
    // hides them all and keeps the current index, unless the stack has no
    // child widget yet (data sets "current" before the pages are built):
    // then the index is kept for the activation. The controller then
    // follows (its setCurrent, which emits nothing back).
    void setCurrent(int index);
    int current() const { return m_current; }
    // Stops following the old group (its MSG_GROUP_CURRENT_CHANGED), then
    // follows `group` (null: none).
    void setController(ButtonGroupWidget* group);
    ButtonGroupWidget* controller() const { return m_controller; }

protected:
    // Nothing of its own: the page shown is a visible child.
    void addContentLook(FrameLook& look) const override;

private:
    friend class ButtonGroupWidget;

    int32_t m_current = 0;
    ButtonGroupWidget* m_controller = nullptr;
};

// The widget rows, then "controller" (a "ButtonGroupWidget") and "current".
class StackWidget::Proto : public WidgetClassProto<StackWidget> {
public:
    Proto();
    void declareAttributes() override;
};

} // namespace G2
