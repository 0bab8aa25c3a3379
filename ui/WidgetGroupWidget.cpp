/*
 * Keeps one clone of a model widget per row of an AbstractTree and binds each clone to its row's
 * item. m_clones records the clones by address. The clones are also node children that other code
 * may delete, so dropLostCopies prunes the list before each use. draw grows the clones as rows
 * appear, shows one clone per row and hides the rest. clear and setModel delete the clones.
 * copyFrom copies the settings and then deletes the row clones that the base widget copy
 * duplicated.
 */
#include "ui/WidgetGroupWidget.h"

#include <algorithm>

#include "bindings/GameValues.h"
#include "foundation/AbstractTree.h"
#include "foundation/TypeTag.h"
#include "ui/ListWidget.h"

namespace G2 {

WidgetGroupWidget::WidgetGroupWidget(Node* parent) : Widget(parent) {}

DEFINE_TYPE_TAG(WidgetGroupWidget, Widget, "WidgetGroupWidget")

void WidgetGroupWidget::dropLostCopies()
{
    // Compared as addresses only: a lost copy may be gone already.
    std::vector<Widget*> kept;
    kept.reserve(m_clones.size());
    // Each recorded copy is kept only if it is still found among the children, and the surviving
    // copies keep their order, so index j stays row j.
    for (Widget* copy : m_clones)
        for (Node* child = firstChild(); child; child = child->nextSibling())
            if (child == copy) {
                kept.push_back(copy);
                break;
            }
    m_clones.swap(kept);
}

void WidgetGroupWidget::hideCopiesFrom(size_t first)
{
    // Surplus copies stay children so later rows can reuse them: if rows fall from 5 to 3, copies
    // 3 and 4 are hidden.
    for (size_t j = first; j < m_clones.size(); ++j)
        m_clones[j]->setVisible(false);
}

void WidgetGroupWidget::clear()
{
    // Pruning first means delete reaches only addresses still among this group's children.
    dropLostCopies();
    for (Widget* copy : m_clones)
        delete copy;
    m_clones.clear();
    m_rows = 0;
}

void WidgetGroupWidget::setModel(Widget* model)
{
    // Copies of the previous model are deleted, so draw clones the new model from scratch.
    clear();
    m_model = model;
}

void WidgetGroupWidget::draw(TKAL::Canvas* canvas, int x, int y, int scene)
{
    // A set data_id replaces m_data on every frame; the last tree looked up stays in m_data.
    if (m_data_id)
        m_data = gameTree(m_data_id, group());
    dropLostCopies();
    const bool copyable = m_model && !isDescendantOf(this, m_model) && !isDescendantOf(m_model, this);
    if (m_data && copyable) {
        // A negative count is treated as no rows.
        const int32_t rows = std::max(0, m_data->count());
        // Only grows: with 2 copies and 5 rows, three clones are appended.
        while (m_clones.size() < static_cast<size_t>(rows)) {
            // The tree owns the copy from here on.
            Widget* copy = m_model->clone().release();
            copy->setParent(this);
            m_clones.push_back(copy);
        }
        for (size_t j = 0; j < static_cast<size_t>(rows); ++j)
            m_clones[j]->setVisible(true);
        hideCopiesFrom(static_cast<size_t>(rows));
        m_rows = rows;
        for (int32_t i = 0; i < rows; ++i)
            m_clones[static_cast<size_t>(i)]->bindValue(m_data->itemType(i), m_data->item(i));
    } else {
        m_rows = 0;
        hideCopiesFrom(0);
    }
    // The base draw runs last, so it sees this frame's visibility and bindings.
    Widget::draw(canvas, x, y, scene);
}

std::unique_ptr<Widget> WidgetGroupWidget::clone() const
{
    return cloneAs<WidgetGroupWidget>();
}

bool WidgetGroupWidget::copyFrom(const Widget& source)
{
    const WidgetGroupWidget* group = TollbeckScript::tagCast<WidgetGroupWidget>(&source);
    if (!group)
        return false;
    // This group's own copies are deleted before the base copy appends the source's children.
    clear();
    m_model = group->m_model;
    m_data_id = group->m_data_id;
    // Records the current last child, so the children appended by the base copy are those after
    // it.
    Node* last = lastChild();
    Widget::copyFrom(source);
    // The widget copy appended one copy per widget child of the source, in
    // order; those of the source's rows go again.
    Node* appended = last ? last->nextSibling() : firstChild();
    // Appended children are walked in step with the source's widget children. For a source with a
    // plain child A and copies C1 and C2, A' is kept while C1' and C2' are deleted. Those deleted
    // copies never enter m_clones, so draw makes fresh ones.
    for (Node* child = source.firstChild(); child && appended; child = child->nextSibling()) {
        if (!TollbeckScript::tagCast<Widget>(child))
            continue;
        // The next sibling is read before a possible delete unlinks the current one.
        Node* next = appended->nextSibling();
        if (std::find(group->m_clones.begin(), group->m_clones.end(), child) != group->m_clones.end())
            delete appended;
        appended = next;
    }
    return true;
}

} // namespace G2
