#include "ui/CloneWidget.h"

#include "foundation/TypeTag.h"

namespace G2 {

CloneWidget::CloneWidget(Node* parent, Widget* model) : Widget(parent), m_model(model) {}

DEFINE_TYPE_TAG(CloneWidget, Widget, "CloneWidget")

void CloneWidget::activate(TollbeckScript::Condition* argument)
{
    // Deleting the children would delete a model inside them; copying the
    // clone into itself would never end.
    if (!m_model || !isDescendantOf(m_model, this)) {
        disposeChildren(this, 0);
        if (m_model)
            copyFrom(*m_model);
    }
    Widget::activate(argument);
}

void CloneWidget::addContentLook(FrameLook&) const
{
}

} // namespace G2
