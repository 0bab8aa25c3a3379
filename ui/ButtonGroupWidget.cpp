#include "ui/ButtonGroupWidget.h"

#include <algorithm>

#include "foundation/Contract.h"
#include "foundation/TypeTag.h"
#include "ui/ButtonWidget.h"

namespace G2 {

ButtonGroupWidget::ButtonGroupWidget(Node* parent) : Widget(parent) {}

ButtonGroupWidget::~ButtonGroupWidget()
{
    // The members outlive the group's part of this object: they are this
    // widget's children, deleted by the widget base after this body.
    while (!m_members.empty())
        removeButton(m_members.back());
}

DEFINE_TYPE_TAG(ButtonGroupWidget, Widget, "ButtonGroupWidget")

int32_t ButtonGroupWidget::addButton(ButtonWidget* button, bool exclusive)
{
    VORLA_CONTRACT(button != nullptr);
    if (indexOf(button) >= 0)
        return memberCount();
    if (button->m_joined_group)
        button->m_joined_group->removeButton(button);
    m_members.push_back(button);
    button->m_joined_group = this;
    button->setFlags(WIDGET_GROUP_MEMBER);
    button->setChecked(false);
    if (exclusive) {
        button->setFlags(WIDGET_EXCLUSIVE_MEMBER);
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

} // namespace G2
