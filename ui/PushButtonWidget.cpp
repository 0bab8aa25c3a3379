/*
 * Toggle buttons built on ButtonWidget. Each push button subscribes to its own MSG_CLICKED. In
 * onMessage it flips its checked state, emits MSG_CHECKED_CHANGED and sends the on or off signal,
 * then passes the message to the button. The checked state selects the on or off button style of
 * the push-button style through updateStyle, which setChecked and setPBStyle both call.
 * LabelPushButtonWidget adds a centred caption child.
 */
#include "ui/PushButtonWidget.h"

#include "engine/FrameLook.h"
#include "foundation/TypeTag.h"
#include "ui/ButtonGroupWidget.h"
#include "ui/LabelWidget.h"

namespace G2 {

DEFINE_TYPE_TAG(PushButtonWidget::Style, TollbeckScript::Scriptable, "PushButtonWidget::Style")

PushButtonWidget::PushButtonWidget(Node* parent, int32_t identifier, bool joinGroup)
    : ButtonWidget(parent, identifier, false)
{
    // Null leaves no push-button style, so updateStyle sets a null button style for either state.
    setPBStyle(nullptr);
    // The button listens to its own clicks; onMessage acts only when the sender is this button.
    subscribe(MSG_CLICKED, this, 0);
    if (joinGroup)
        if (ButtonGroupWidget* group = enclosingGroup())
            group->addButton(this, true);
}

DEFINE_TYPE_TAG(PushButtonWidget, ButtonWidget, "PushButtonWidget")

int PushButtonWidget::onMessage(int32_t id, void* sender, void* data)
{
    // A disabled button returns at once for every message, so ButtonWidget never sees it.
    if (hasFlags(WIDGET_DISABLED))
        return 1;
    if (id == MSG_CLICKED && sender == this) {
        // The flip comes first, so the checked state read below is already the new one: checking
        // sends signal() and unchecking sends m_signal_off.
        setChecked(!checkedState());
        emit(MSG_CHECKED_CHANGED, checkedFlag());
        sendSignal(checkedState() ? signal() : m_signal_off);
    }
    return ButtonWidget::onMessage(id, sender, data);
}

std::unique_ptr<Widget> PushButtonWidget::clone() const
{
    return cloneAs<PushButtonWidget>();
}

bool PushButtonWidget::copyFrom(const Widget& source)
{
    const PushButtonWidget* other = TollbeckScript::tagCast<PushButtonWidget>(&source);
    if (!other)
        return false;
    setPBStyle(other->m_pbstyle);
    return ButtonWidget::copyFrom(source);
}

void PushButtonWidget::updateStyle()
{
    // The state stays null without a push-button style, or when that state's style is none.
    ButtonWidget::Style* state = nullptr;
    if (m_pbstyle)
        state = isChecked() ? m_pbstyle->m_on : m_pbstyle->m_off;
    setBStyle(state);
    ButtonWidget::updateStyle();
}

void PushButtonWidget::setChecked(bool checked)
{
    // The base call stores the state first, so updateStyle reads the new one.
    ButtonWidget::setChecked(checked);
    updateStyle();
}

void PushButtonWidget::setPBStyle(Style* style)
{
    m_pbstyle = style;
    updateStyle();
}

// --- captioned push button -----------------------------------------------------------------

LabelPushButtonWidget::LabelPushButtonWidget(Node* parent, int32_t identifier, const char* text)
    : PushButtonWidget(parent, identifier, false), m_label(new LabelWidget(this, text))
{
    // The label fills the button and centres its caption both ways.
    m_label->setExpand(EXPAND_BOTH);
    m_label->setHAlign(TEXT_CENTER);
    m_label->setVAlign(TEXT_CENTER);
    resizeTo(18, 18);
    setFlow(FLOW_HORIZONTAL);
}

DEFINE_TYPE_TAG(LabelPushButtonWidget, PushButtonWidget, "LabelPushButtonWidget")

void PushButtonWidget::addContentLook(FrameLook& look) const
{
    ButtonWidget::addContentLook(look);
    look.add(m_pbstyle);
    // The checked state goes into the look separately, because it can change while the style
    // pointer stays the same.
    look.add(uint64_t(isChecked() ? 1 : 0));
}

void LabelPushButtonWidget::addContentLook(FrameLook& look) const
{
    PushButtonWidget::addContentLook(look);
}

} // namespace G2
