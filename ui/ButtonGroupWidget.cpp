/*
 * Groups button widgets, keeps at most one exclusive member checked, and tracks a current index.
 * Exclusive members report MSG_CHECKED_CHANGED, which runs select. Non-exclusive members report
 * MSG_CLICKED, which is passed on as MSG_GROUP_MEMBER_CLICKED. When m_current_id is set, the
 * current index is mirrored into currentValues() under group(), and reset reads it back.
 * StackWidget followers keep an m_controller pointer back to the group, which the destructor
 * clears.
 */
#include "ui/ButtonGroupWidget.h"

#include <algorithm>

#include "bindings/GameValues.h"
#include "foundation/Contract.h"
#include "foundation/TypeTag.h"
#include "ui/ButtonWidget.h"
#include "ui/StackWidget.h"

namespace G2 {

ButtonGroupWidget::ButtonGroupWidget(Node* parent) : Widget(parent) {}

ButtonGroupWidget::~ButtonGroupWidget()
{
    // The members outlive the group's part of this object: they are this
    // widget's children, deleted by the widget base after this body.
    while (!m_members.empty())
        removeButton(m_members.back());
    for (StackWidget* stack : m_followers)
        stack->m_controller = nullptr;
}

DEFINE_TYPE_TAG(ButtonGroupWidget, Widget, "ButtonGroupWidget")

int32_t ButtonGroupWidget::addButton(ButtonWidget* button, bool exclusive)
{
    VORLA_CONTRACT(button != nullptr);
    // Adding an existing member changes nothing and returns the count.
    if (indexOf(button) >= 0)
        return memberCount();
    // A button belongs to at most one group, so it leaves its previous group first.
    if (button->m_joined_group)
        button->m_joined_group->removeButton(button);
    m_members.push_back(button);
    button->m_joined_group = this;
    button->setFlags(WIDGET_GROUP_MEMBER);
    button->setChecked(false);
    if (exclusive) {
        button->setFlags(WIDGET_EXCLUSIVE_MEMBER);
        // The button is checked only if the group had no members before, whether they were
        // exclusive or not. Because this happens before the subscription, the change does not
        // reach onMessage.
        if (m_members.size() == 1)
            button->setChecked(true);
        button->subscribe(MSG_CHECKED_CHANGED, this, 0);
    } else {
        button->subscribe(MSG_CLICKED, this, 0);
    }
    return memberCount();
}

void ButtonGroupWidget::removeButton(ButtonWidget* button)
{
    const auto it = std::find(m_members.begin(), m_members.end(), button);
    if (it == m_members.end())
        return;
    m_members.erase(it);
    button->m_joined_group = nullptr;
    // Both flags are cleared and both subscriptions dropped, whichever kind of member this was.
    button->clearFlags(WIDGET_GROUP_MEMBER | WIDGET_EXCLUSIVE_MEMBER);
    button->unsubscribe(MSG_CHECKED_CHANGED, this);
    button->unsubscribe(MSG_CLICKED, this);
}

int32_t ButtonGroupWidget::indexOf(const ButtonWidget* button) const
{
    const auto it = std::find(m_members.begin(), m_members.end(), button);
    return it == m_members.end() ? -1 : static_cast<int32_t>(it - m_members.begin());
}

ButtonWidget* ButtonGroupWidget::member(int32_t index) const
{
    return index >= 0 && index < memberCount() ? m_members[static_cast<size_t>(index)] : nullptr;
}

// --- selection -------------------------------------------------------------------------

void ButtonGroupWidget::storeCurrent(int32_t index)
{
    m_current = index;
    if (m_current_id)
        currentValues().setInt(m_current_id, group(), index);
}

int32_t ButtonGroupWidget::select(ButtonWidget* button)
{
    int32_t result = 0;
    // By index: a member's setChecked may write values that reach back here.
    for (int32_t i = 0; i < memberCount(); ++i) {
        ButtonWidget* member = m_members[static_cast<size_t>(i)];
        if (!member->hasFlags(WIDGET_EXCLUSIVE_MEMBER))
            continue;
        if (member == button) {
            member->setChecked(true);
            result = i;
        } else {
            member->setChecked(false);
        }
    }
    // The index is stored and announced only when it differs from m_current.
    if (result == m_current)
        return result;
    storeCurrent(result);
    emit(MSG_GROUP_CURRENT_CHANGED, messageData(result));
    return result;
}

int32_t ButtonGroupWidget::setCurrent(int32_t index)
{
    // An out-of-range index is ignored, and the unchanged current index is returned.
    if (index < 0 || index >= memberCount())
        return m_current;
    // Storing first makes select find the index already current. setCurrent on an exclusive member
    // therefore checks it without emitting MSG_GROUP_CURRENT_CHANGED.
    storeCurrent(index);
    select(m_members[static_cast<size_t>(index)]);
    return m_current;
}

void ButtonGroupWidget::setCurrentId(int id)
{
    m_current_id = id;
    // Loads the index stored under the new id and checks the matching member.
    reset(false);
}

void ButtonGroupWidget::reset(bool recursive)
{
    if (m_current_id)
        m_current = currentValues().getInt(m_current_id, group());
    // The unsigned comparison also rejects negative values, because -1 becomes 0xFFFFFFFF.
    if (static_cast<uint32_t>(m_current) < static_cast<uint32_t>(memberCount()))
        select(m_members[static_cast<size_t>(m_current)]);
    Widget::reset(recursive);
}

ButtonWidget* ButtonGroupWidget::memberSending(void* sender) const
{
    // The sender is the emitting widget as its emitter's owner.
    for (ButtonWidget* member : m_members)
        if (static_cast<void*>(static_cast<Widget*>(member)) == sender)
            return member;
    return nullptr;
}

int ButtonGroupWidget::onMessage(int32_t id, void* sender, void* data)
{
    if (id != MSG_CLICKED && id != MSG_CHECKED_CHANGED)
        return Widget::onMessage(id, sender, data);
    ButtonWidget* member = memberSending(sender);
    // Messages from widgets that are not members are ignored.
    if (!member)
        return 0;
    const bool exclusive = member->hasFlags(WIDGET_EXCLUSIVE_MEMBER);
    // A click counts only for non-exclusive members, and a check change only for exclusive ones.
    if (id == MSG_CLICKED && !exclusive)
        emit(MSG_GROUP_MEMBER_CLICKED, static_cast<Widget*>(member));
    else if (id == MSG_CHECKED_CHANGED && exclusive)
        select(member);
    return 0;
}

// The group adds nothing to the content look.
void ButtonGroupWidget::addContentLook(FrameLook&) const
{
}

} // namespace G2
