#pragma once
// One copy of a model widget per row of a tree-valued game object value,
// each copy bound to its row's cells.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/TypeTag.h"
#include "ui/Widget.h"
#include "ui/WidgetProto.h"

class AbstractTree;

namespace G2 {

// The model and the rows are referenced, not owned. The copies are node
// children of the widget group, owned by the tree; copies() is a view of
// them in row order, from which a copy deleted by anyone else drops out.
// Copies are made as rows appear and are kept (hidden) when rows go, until
// the model changes, the group is copied into or it is deleted.
class WidgetGroupWidget : public Widget {
public:
    class Proto;

    explicit WidgetGroupWidget(Node* parent);

    DECLARE_TYPE_TAG();

    // Every frame: reads the rows (the game object value data_id at group(),
    // when set), makes a copy per new row, shows one copy per row, binds
    // each row to its copy, then the widget's draw. Without rows or model,
    // or with a model that holds this group or lies inside it (its copies
    // would copy themselves without end), every copy is hidden.
    void draw(TKAL::Canvas* canvas, int x, int y, int scene) override;
    // A new widget group without parent, copied from this one.
    std::unique_ptr<Widget> clone() const override;
    // From a widget group only (false otherwise): clears, takes its model
    // and data_id, then the widget copy, leaving out the copies of its
    // rows, which this group makes for itself.
    bool copyFrom(const Widget& source) override;

    // Deletes the copies, then stores the model (not owned; null for none).
    void setModel(Widget* model);
    Widget* model() const { return m_model; }
    // The game object value (an AbstractTree) holding the rows; 0 for none.
    void setDataId(int id) { m_data_id = id; }
    int dataId() const { return m_data_id; }
    // The rows used while no data_id is set (not owned; null for none).
    void setData(AbstractTree* data) { m_data = data; }
    AbstractTree* data() const { return m_data; }
    // Deletes every copy; no rows.
    void clear();

    // Rows shown by the last draw.
    int32_t rows() const { return m_rows; }
    // The copies in row order (a view; they belong to the node tree).
    const std::vector<Widget*>& copies() const { return m_clones; }

private:
    // Forgets the copies that are no longer children of this widget.
    void dropLostCopies();
    void hideCopiesFrom(size_t first);

    Widget* m_model = nullptr;
    int32_t m_rows = 0;
    AbstractTree* m_data = nullptr;
    int32_t m_data_id = 0;
    std::vector<Widget*> m_clones;
};

// The widget rows, then "model" (a widget item, offered from "SCREENS") and
// "data_id" (a game object value holding a table).
class WidgetGroupWidget::Proto : public WidgetClassProto<WidgetGroupWidget> {
public:
    Proto();
    void declareAttributes() override;
};

} // namespace G2
