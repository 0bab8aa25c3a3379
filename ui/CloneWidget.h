#pragma once
// A widget rebuilt as a fresh copy of a model widget at every activation,
// whose "group" is the index its copied children read and write game values
// with: one model shows a different record in each clone.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/TypeTag.h"
#include "ui/Widget.h"
#include "ui/WidgetProto.h"

namespace G2 {

// The model is referenced, not owned, and must outlive the clone's
// activations; the copies are the clone's node children, owned by the tree.
// A clone's own copy is a plain widget.
class CloneWidget : public Widget {
public:
    class Proto;

    CloneWidget(Node* parent, Widget* model = nullptr);

    DECLARE_TYPE_TAG();

    // The "group" setting, which the children pass on as theirs.
    int32_t group() const override { return m_group; }
    // Deletes the children, copies the model (its layout settings, style,
    // visibility and copies of its children; Widget::copyFrom), then the
    // widget's activation, which starts the copies' machines anew. A model
    // that is the clone itself or lies inside it cannot be copied: the
    // children are kept.
    void activate(TollbeckScript::Condition* argument) override;

    // Not owned; null for none. Takes effect at the next activation.
    void setModel(Widget* model) { m_model = model; }
    Widget* model() const { return m_model; }
    void setGroup(int group) { m_group = group; }

protected:
    // Nothing of its own: the copies are children.
    void addContentLook(FrameLook& look) const override;

private:
    Widget* m_model;
    int32_t m_group = 0;
};

// The widget rows, then "model" (a widget item, offered from "SCREENS") and
// "group". Offers no child prototypes: the children come from the model.
class CloneWidget::Proto : public WidgetClassProto<CloneWidget> {
public:
    Proto();
    void declareAttributes() override;
    void childPrototypes(const TollbeckScript::Item& item, std::vector<TollbeckScript::Prototype*>& out) override;
};

} // namespace G2
