/*
 * Implements the button: a pointer press reaches handlePointer and Enter reaches onMessage, and
 * both go through click, which shows the pressed frame, emits, sends the signal and, for the
 * pointer, injects the key mask until the left button's release injects it as released.
 * updateStyle picks the frame from the disabled, pressed, hover and focus state, and
 * addContentLook reports the same state. The checked state is either stored or bound to a game int
 * value read and written at group(), which for a group member is its position in the group.
 */
#include "ui/ButtonWidget.h"

#include "bindings/GameValues.h"
#include "engine/FrameLook.h"
#include "engine/Game.h"
#include "engine/GlobalSignal.h"
#include "engine/KeyBindings.h"
#include "foundation/TypeTag.h"
#include "platform/Input.h"
#include "ui/ButtonGroupWidget.h"

namespace G2 {

namespace {
// The key symbol of Enter, also sent for the SELECT game key.
constexpr int32_t kKeyEnter = 13;
} // namespace

// --- style ------------------------------------------------------------------------------

DEFINE_TYPE_TAG(ButtonWidget::Style, TollbeckScript::Scriptable, "ButtonWidget::Style")

// --- button -------------------------------------------------------------------------------

ButtonWidget::ButtonWidget(Node* parent, int32_t identifier, bool joinGroup)
    : Widget(parent), m_identifier(identifier)
{
    // Applies the built-in style's border from the start.
    setBStyle(nullptr);
    // The widget base has its parent by now, so the search for a group can walk up from it.
    if (joinGroup)
        if (ButtonGroupWidget* group = enclosingGroup())
            group->addButton(this, false);
}

ButtonWidget::~ButtonWidget()
{
    // Leaves the group recorded when it joined.
    if (m_joined_group)
        m_joined_group->removeButton(this);
}

DEFINE_TYPE_TAG(ButtonWidget, Widget, "ButtonWidget")

ButtonGroupWidget* ButtonWidget::enclosingGroup() const
{
    // The search starts at the parent; a button without a parent belongs to no group.
    if (!parent())
        return nullptr;
    return TollbeckScript::tagCast<ButtonGroupWidget>(
        Node::findAncestorOfType(parent(), ButtonGroupWidget::staticTypeTag()));
}

int32_t ButtonWidget::group() const
{
    // Example: a member at position 2 answers 2, so its bound status value is read and written at
    // index 2; a button not found in the group falls back to the widget's group.
    if (hasFlags(WIDGET_GROUP_MEMBER))
        if (const ButtonGroupWidget* g = enclosingGroup())
            if (const int32_t index = g->indexOf(this); index >= 0)
                return index;
    return Widget::group();
}

bool ButtonWidget::canFocus() const
{
    return !hasFlags(WIDGET_NOT_FOCUSABLE);
}

void ButtonWidget::click(bool byPointer)
{
    // Only pointer clicks mark the button pressed and hold game keys, since only a left button
    // release ends them.
    if (byPointer)
        m_is_pressed = true;
    setStyle(buttonStyle().m_pressed);
    if (byPointer)
        emit(MSG_PRESSED, nullptr);
    // Subscribers (a push button's own toggle, a group) run here, at once.
    emit(MSG_CLICKED, nullptr);
    sendSignal(m_signal);
    if (byPointer)
        Game::injectKeys(m_key_mask, true);
}

void ButtonWidget::sendSignal(GlobalSignal* signal)
{
    if (signal)
        signal->emit(this);
}

bool ButtonWidget::handlePointer(int x, int y)
{
    const bool leftDown = (Game::m_keys_pressed & MB_LEFT) != 0;
    // Any pass without the left button down ends a press, even off the button.
    if (!leftDown)
        m_is_pressed = false;
    // Disabled, hidden or missed presses fall through to the widget's own handling.
    if (leftDown && isVisible() && !hasFlags(WIDGET_DISABLED) && hitTest(x, y)) {
        // Hit as the widget's own pass would mark it, so that a press while
        // the pointer moves is not taken for the pointer leaving.
        setFlags((Game::m_keys_pressed & WIDGET_PRESSED_BUTTONS) | WIDGET_HIT);
        if (canFocus())
            setFocus(this);
        click(true);
        return true;
    }
    return Widget::handlePointer(x, y);
}

int ButtonWidget::onMessage(int32_t id, void* sender, void* data)
{
    // Checked first, so a disabled button passes nothing on, not even to the widget base.
    if (hasFlags(WIDGET_DISABLED))
        return 1;
    switch (id) {
    case MSG_KEY_EVENT: {
        const auto* event = static_cast<const TKAL::InputEvent*>(data);
        // Every key event answers 0, so keys other than an Enter press are swallowed too.
        if (event && event->type == TKAL::EVENT_KEY_DOWN && event->a == kKeyEnter)
            click(false);
        return 0;
    }
    case MSG_POINTER_ENTERED:
        setFlags(WIDGET_HOVER);
        emit(MSG_POINTER_ENTERED, nullptr);
        return 0;
    case MSG_POINTER_LEFT:
        clearFlags(WIDGET_HOVER);
        emit(MSG_POINTER_LEFT, nullptr);
        return 0;
    case MSG_BUTTONS_RELEASED:
        // Only a left release ends the press; other released buttons change nothing.
        if (Game::m_keys_released & MB_LEFT) {
            const Style& style = buttonStyle();
            setStyle(hasFlags(WIDGET_HOVER) ? style.m_hover : style.m_normal);
            emit(MSG_RELEASED, nullptr);
            // Released wherever the pointer is now.
            Game::injectKeys(m_key_mask, false);
            m_is_pressed = false;
        }
        return 0;
    default:
        return Widget::onMessage(id, sender, data);
    }
}

void ButtonWidget::activate(TollbeckScript::Condition* argument)
{
    // A press or hover left from before the activation must not carry over into it.
    clearFlags(WIDGET_HOVER);
    m_is_pressed = false;
    Widget::activate(argument);
}

void ButtonWidget::focusChanged()
{
}

std::unique_ptr<Widget> ButtonWidget::clone() const
{
    return cloneAs<ButtonWidget>();
}

bool ButtonWidget::copyFrom(const Widget& source)
{
    const ButtonWidget* other = TollbeckScript::tagCast<ButtonWidget>(&source);
    if (!other)
        return false;
    m_identifier = other->m_identifier;
    m_signal = other->m_signal;
    m_status_id = other->m_status_id;
    setBStyle(other->m_bstyle);
    setEnabled(other->enabled());
    // Stored, not set: a copy has no row of its own yet, and setting would
    // write the bound value of row 0.
    m_checked = other->isChecked();
    return Widget::copyFrom(source);
}

void ButtonWidget::updateStyle()
{
    const Style& style = buttonStyle();
    TKAL::Frame* frame = nullptr;
    // Precedence, example: a hovered, focused button whose style has both focus and hover_focus
    // frames shows hover_focus; without hover_focus it shows focus even while hovered.
    if (hasFlags(WIDGET_DISABLED)) {
        frame = style.m_disabled;
    } else if (m_is_pressed) {
        frame = style.m_pressed;
    } else {
        const bool hover = hasFlags(WIDGET_HOVER);
        frame = hover && style.m_hover ? style.m_hover : style.m_normal;
        if (onFocus()) {
            if (style.m_focus)
                frame = style.m_focus;
            if (hover && style.m_hover_focus)
                frame = style.m_hover_focus;
        }
    }
    setStyle(frame);
}

void ButtonWidget::addContentLook(FrameLook& look) const
{
    look.add(m_bstyle);
    // The pressed state takes bit 0 and the flags are shifted one bit left, so the two never
    // overlap.
    look.add(uint64_t(flags() & (WIDGET_HOVER | WIDGET_DISABLED)) << 1 | (m_is_pressed ? 1 : 0));
}

void ButtonWidget::setChecked(bool checked)
{
    // Reading back keeps the stored state equal to what the game value holds after the write.
    if (m_status_id != 0) {
        TValues& values = currentValues();
        values.setInt(m_status_id, group(), checked ? 1 : 0);
        m_checked = values.getInt(m_status_id, group()) != 0;
    } else {
        m_checked = checked;
    }
}

bool ButtonWidget::isChecked() const
{
    // Each read refreshes the mutable stored state, so checkedState then matches the last read.
    if (m_status_id != 0)
        m_checked = currentValues().getInt(m_status_id, group()) != 0;
    return m_checked;
}

void ButtonWidget::setEnabled(bool enabled)
{
    if (enabled)
        clearFlags(WIDGET_DISABLED);
    else
        setFlags(WIDGET_DISABLED);
    // Applies the style again, which sets the button's border from it.
    setBStyle(m_bstyle);
}

void ButtonWidget::setBStyle(Style* style)
{
    m_bstyle = style;
    setBorder(buttonStyle().m_border);
}

const ButtonWidget::Style& ButtonWidget::buttonStyle() const
{
    // A null style falls back to the built-in one, so callers never see null.
    return m_bstyle ? *m_bstyle : Style::builtIn();
}

} // namespace G2
