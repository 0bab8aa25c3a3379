/*
 * Shows one child widget at a time and keeps it in step with a ButtonGroupWidget. setController
 * subscribes to the group's MSG_GROUP_CURRENT_CHANGED and joins its follower list. onMessage turns
 * that message into setCurrent, which passes the index back to the group. activate replays the
 * stored index once the pages exist.
 */
#include "ui/StackWidget.h"

#include <algorithm>

#include "foundation/TypeTag.h"
#include "ui/ButtonGroupWidget.h"

namespace G2 {

StackWidget::StackWidget(Node* parent) : Widget(parent)
{
    setGravity(GRAVITY_START);
    setFlow(FLOW_STACK);
}

StackWidget::~StackWidget()
{
    // Leaves the group's emitter and follower list, so neither keeps a pointer to this stack.
    setController(nullptr);
}

DEFINE_TYPE_TAG(StackWidget, Widget, "StackWidget")

void StackWidget::setController(ButtonGroupWidget* group)
{
    if (m_controller) {
        m_controller->unsubscribe(MSG_GROUP_CURRENT_CHANGED, this);
        std::vector<StackWidget*>& followers = m_controller->m_followers;
        followers.erase(std::remove(followers.begin(), followers.end(), this), followers.end());
    }
    m_controller = group;
    if (group) {
        group->subscribe(MSG_GROUP_CURRENT_CHANGED, this, 0);
        group->m_followers.push_back(this);
    }
}

void StackWidget::setCurrent(int index)
{
    // A stack whose pages are not built yet (its data is read before its
    // children) keeps the index for its activation.
    bool hasPages = false;
    for (Node* child = firstChild(); child && !hasPages; child = child->nextSibling())
        hasPages = TollbeckScript::tagCast<Widget>(child) != nullptr;
    if (!hasPages)
        m_current = index;
    int32_t i = 0;
    for (Node* child = firstChild(); child; child = child->nextSibling()) {
        Widget* page = TollbeckScript::tagCast<Widget>(child);
        if (!page)
            continue;
        // Only widget children count: with children widget A, a non-widget and widget B, index 1
        // shows B.
        if (i++ == index) {
            page->setVisible(true);
            if (page->iniFocus())
                focusInitial(page);
            // Set only on a match, so an index past the last page hides them all and keeps the old
            // value.
            m_current = index;
        } else {
            page->setVisible(false);
        }
    }
    if (m_controller)
        m_controller->setCurrent(index);
}

int StackWidget::onMessage(int32_t id, void*, void* data)
{
    // A disabled stack ignores the message.
    if (hasFlags(WIDGET_DISABLED))
        return 1;
    if (id == MSG_GROUP_CURRENT_CHANGED)
        setCurrent(messageValue(data));
    return 0;
}

void StackWidget::activate(TollbeckScript::Condition* argument)
{
    Widget::activate(argument);
    setCurrent(m_current);
}

void StackWidget::addContentLook(FrameLook&) const
{
}

} // namespace G2
