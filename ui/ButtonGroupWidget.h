#pragma once
// Makes the buttons below it one group: push buttons join as exclusive
// members of which one is checked at a time (a radio group), plain buttons
// as members whose clicks the group reports. The checked member's index is
// the group's current index, optionally kept in a game int value.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/TypeTag.h"
#include "ui/Widget.h"
#include "ui/WidgetProto.h"

namespace G2 {

class ButtonWidget;
class StackWidget;

// Emits MSG_GROUP_CURRENT_CHANGED (data: the new index) when a click or select
// moves the check, and MSG_GROUP_MEMBER_CLICKED (data: the member) when a plain
// member is clicked.
//
// Holds its members in the order they joined, not owned: a member leaves
// when it is deleted, and a group that ends first lets its members go. The
// stacks that follow it are not owned either; a group that ends first lets
// them go too. A copy is a plain widget. Main thread only.
class ButtonGroupWidget : public Widget {
public:
    class Proto;

    explicit ButtonGroupWidget(Node* parent);
    // Lets every member and every following stack go.
    ~ButtonGroupWidget() override;

    DECLARE_TYPE_TAG();

    // Appends `button` (not null; a member of another group leaves that one
    // first), marks it a member and unchecks it. An exclusive member is also
    // marked so, checked when it is the first member, and its
    // MSG_CHECKED_CHANGED is heard; a plain member's MSG_CLICKED is heard
    // instead. Answers the member count; a button already a member stays where
    // it is.
    int32_t addButton(ButtonWidget* button, bool exclusive);
    // Takes the member out (the others keep their order), clears its marks
    // and stops hearing it; nothing for a button that is not a member.
    void removeButton(ButtonWidget* button);
    // The member's position, -1 when it is not one.
    int32_t indexOf(const ButtonWidget* button) const;
    int32_t memberCount() const { return static_cast<int32_t>(m_members.size()); }
    // Null out of range.
    ButtonWidget* member(int32_t index) const;

    // Checks `button` and unchecks every other exclusive member (plain members
    // are left alone); the button's position is the result, 0 when it is no
    // exclusive member. When that changes the current index, the index is
    // written to current_id (at group()) and MSG_GROUP_CURRENT_CHANGED emitted
    // with it.
    int32_t select(ButtonWidget* button);
    // An index of a member: becomes current (written to current_id) and the
    // member is selected, which then emits nothing. Other indices change
    // nothing. Answers the current index.
    int32_t setCurrent(int32_t index);
    int32_t current() const { return m_current; }
    // The game int value holding the current index (0: none); setting it
    // runs reset(false), which reads it.
    void setCurrentId(int id);
    int currentId() const { return m_current_id; }

    // MSG_CLICKED from a plain member: MSG_GROUP_MEMBER_CLICKED with the
    // member; MSG_CHECKED_CHANGED from an exclusive member: select it. 0; other
    // ids as any receiver.
    int onMessage(int32_t id, void* sender, void* data) override;
    // With current_id the current index is read from the game value; an index
    // of a member is then selected (without MSG_GROUP_CURRENT_CHANGED); then
    // the node's reset. Runs at every activation.
    void reset(bool recursive) override;

protected:
    // Nothing of its own: the buttons are children.
    void addContentLook(FrameLook& look) const override;

private:
    friend class StackWidget;

    // The member that is `sender`, or null.
    ButtonWidget* memberSending(void* sender) const;
    void storeCurrent(int32_t index);

    std::vector<ButtonWidget*> m_members;
    int32_t m_current = 0;
    int32_t m_current_id = 0;
    // Stacks whose controller this group is; each leaves when it changes
    // controller or ends.
    std::vector<StackWidget*> m_followers;
};

// The widget rows, then "current_id" (a game int value).
class ButtonGroupWidget::Proto : public WidgetClassProto<ButtonGroupWidget> {
public:
    Proto();
    void declareAttributes() override;
};

} // namespace G2
