#pragma once
// Makes the buttons below it one group: push buttons join as exclusive
// members, plain buttons as members whose clicks the group hears. This is
// the membership that buttons keep up as they are built and deleted; the
// current index, the selection and the group's answers to its members'
// messages are not here yet.

#include <cstdint>
#include <vector>

#include "ui/Widget.h"

namespace G2 {

class ButtonWidget;

// Holds its members in the order they joined, not owned: a member leaves
// when it is deleted, and a group that ends first lets its members go. Main
// thread only.
class ButtonGroupWidget : public Widget {
public:
    explicit ButtonGroupWidget(Node* parent);
    // Lets every member go.
    ~ButtonGroupWidget() override;

    const TypeTag* typeTag() const override;
    void* cast(const TypeTag* tag) override;
    static const TypeTag* staticTypeTag();

    // Appends `button` (not null; a member of another group leaves that one
    // first), marks it a member and unchecks it. An exclusive member is also
    // marked so, checked when it is the first member, and its 1041 is heard;
    // a plain member's 1040 is heard instead. Answers the member count; a
    // button already a member stays where it is.
    int32_t addButton(ButtonWidget* button, bool exclusive);
    // Takes the member out (the others keep their order), clears its marks
    // and stops hearing it; nothing for a button that is not a member.
    void removeButton(ButtonWidget* button);
    // The member's position, -1 when it is not one.
    int32_t indexOf(const ButtonWidget* button) const;
    int32_t memberCount() const { return static_cast<int32_t>(m_members.size()); }
    // Null out of range.
    ButtonWidget* member(int32_t index) const;

private:
    std::vector<ButtonWidget*> m_members;
};

} // namespace G2
