#pragma once
// Row-oriented widgets: the list base (a data source, the first visible,
// selected and hovered rows, scrolling by rows, NEXT / PREV selection and
// the pick of a row) and the list container that pairs a list with its own
// vertical scroll bar.

#include <cstdint>

#include "foundation/AbstractTree.h"
#include "foundation/TypeTag.h"
#include "script/Scriptable.h"
#include "ui/ScrollWidget.h"
#include "ui/ValueConversion.h"

namespace TKAL {
class Frame;
}

namespace G2 {

// The source of every list that has none: no rows, nothing selectable, no
// columns. Stateless; one instance serves every list.
class NullListData : public AbstractTree {
public:
    int32_t count() const override { return 0; }
    static NullListData& instance();
};

// The game object value `id` (at `index`) as a table of rows: the values
// table hands tables out as AbstractTree pointers. Null when it has none or
// does not list the id as a table.
AbstractTree* gameTree(int32_t id, int32_t index);

// A list draws no rows: subclasses (tables) give the row geometry, the row
// count and the drawing. A row is picked by a left click on it or by Enter
// (SELECT) while one is selected: MSG_ROW_PICKED goes out on the list's emitter
// with the row, then on the global emitter (LIST_SELECT) with the list as a
// Scriptable pointer. MSG_SCROLL_DRAGGED_V to MSG_PAGE_FORWARD_H from the
// linked bar scroll the list. The list never takes the focus by a click; NEXT
// and PREV select while it is a pop-up or focused by code.
//
// The source, the item style and the linked bar are referenced, never
// owned: the source must outlive the list or be replaced first. A bar and
// its list each tell the other when they go. Under a list container the
// list is the container's and tells it when it goes. Main thread only.
class ListWidget : public Widget {
public:
    class Proto;
    class ItemStyle;

    // Null stands for no source. Under a list container the container
    // adopts the list.
    ListWidget(Node* parent, AbstractTree* source = nullptr);
    // Leaves the bar and the container.
    ~ListWidget() override;

    DECLARE_TYPE_TAG();

    // Enter picks the selected row; MSG_POINTER_LEFT clears the hover row;
    // MSG_SCROLL_DRAGGED_V to MSG_PAGE_FORWARD_H scroll (handled, 1). Others
    // are the widget's.
    int onMessage(int32_t id, void* sender, void* data) override;
    // A left press on the list picks the row under it, motion hovers. The
    // widget's handling otherwise.
    bool handlePointer(int x, int y) override;
    // NEXT / PREV while a pop-up or focused: the next or previous row is
    // selected and scrolled into view; true.
    bool focusStep(bool backward) override;
    // updateScroll; a list lays out no rows of its own.
    void layout(const TKAL::Rect& inner) override;

    // --- row geometry, given by subclasses -------------------------------------

    // Within the visible rows of the last layout.
    virtual bool isRowVisible(int32_t row) const;
    // Scrolls the least that brings the row into view.
    virtual void ensureVisible(int32_t row);
    // Makes `row` the first visible row, kept within the rows; without rows
    // the scroll waits for the next table layout (WIDGET_SHOW_SELECTED).
    virtual void scrollTo(int32_t row);
    // The row under a point relative to the list's rectangle; -1 here (the
    // base has no row geometry). Not range checked.
    virtual int32_t rowAt(int x, int y) const;
    // The linked bar's view (visible rows of all rows) and position.
    virtual void updateScroll();
    // A left press at a point relative to the list's rectangle: a
    // selectable row under it is selected and picked.
    virtual void clickRow(uint32_t buttons, int x, int y);

    // --- data and selection ---------------------------------------------------

    // Null stands for none. Nothing else changes: the selection, hover and
    // first row stay, and subclasses rebind.
    void setData(AbstractTree* source);
    AbstractTree& data() const { return *m_data; }
    bool hasData() const { return m_data != &NullListData::instance(); }
    // The source's count.
    int32_t rowCount() const { return m_data->count(); }
    // Clears the selection, then selects `row` when it is a selectable row
    // of the source, telling the source. Neither scrolls nor emits.
    bool select(int32_t row);
    // The next row (the first from none), kept at the last.
    void selectNext();
    // The previous row, kept at the first (the first from none).
    void selectPrevious();
    int32_t selectedRow() const { return m_selected; }
    int32_t hoverRow() const { return m_hover; }
    // Hover row := the row at the point; redraws when it changed.
    void updateHover(int x, int y);

    // --- scrolling ------------------------------------------------------------------

    void lineUp() { scrollTo(saturateToInt32(int64_t(m_first_row) - 1)); }
    void lineDown() { scrollTo(saturateToInt32(int64_t(m_first_row) + 1)); }
    void pageUp() { scrollTo(saturateToInt32(int64_t(m_first_row) - m_visible_rows)); }
    void pageDown() { scrollTo(saturateToInt32(int64_t(m_first_row) + m_visible_rows)); }
    int32_t firstRow() const { return m_first_row; }
    int32_t visibleRows() const { return m_visible_rows; }
    // The row count of the last layout, which scrolling goes by.
    int32_t laidOutRows() const { return m_row_count; }
    // Links `bar` (null unlinks): the list follows its vertical line, page
    // and drag messages and pushes its position back. One list per bar: a
    // bar linked anew leaves its previous list.
    void setScrollWidget(ScrollWidget* bar);
    ScrollWidget* scrollWidget() const { return m_scroll; }

    // Not owned; null for none.
    void setItemStyle(ItemStyle* style) { m_item_style = style; }
    ItemStyle* itemStyle() const { return m_item_style; }

protected:
    // For subclass layouts.
    void setRowGeometry(int32_t rowCount, int32_t visibleRows)
    {
        m_row_count = rowCount;
        m_visible_rows = visibleRows;
    }
    // MSG_ROW_PICKED on the list's emitter with the row, then LIST_SELECT.
    void pickRow(int32_t row);

private:
    friend class ScrollWidget;

    // The bar tells its list that it is being deleted.
    void scrollWidgetGone(ScrollWidget* bar);

    ScrollWidget* m_scroll = nullptr;
    int32_t m_row_count = 0;
    int32_t m_visible_rows = 0;
    int32_t m_first_row = 0;
    ItemStyle* m_item_style = nullptr;
    AbstractTree* m_data;
    int32_t m_selected = -1;
    int32_t m_hover = -1;
};

// The row frames of lists (prototype "ListItemStyle"): ordinary rows, the
// row under the pointer and the selected row; none draws nothing. The
// border is stored and saved only.
class ListWidget::ItemStyle : public TollbeckScript::Scriptable {
public:
    class Proto;

    DECLARE_TYPE_TAG();

    int32_t m_border = 0;
    TKAL::Frame* m_normal = nullptr;
    TKAL::Frame* m_over = nullptr;
    TKAL::Frame* m_selected = nullptr;
};

// One list beside its own vertical scroll bar: the list (first child) takes
// the free width, the bar (not focusable, border 0) keeps its thickness. The
// scroll_* settings are the bar's. A root container (a pop-up) scrolls its
// list with the wheel and selects with NEXT and PREV, keeping the selection
// in view. The container owns both through the node tree.
class ListContainerWidget : public Widget {
public:
    class Proto;

    // Adopts `list` when given.
    ListContainerWidget(Node* parent, ListWidget* list = nullptr);
    // Deletes the children while the container is still whole, so that the
    // list leaving finds it.
    ~ListContainerWidget() override;

    DECLARE_TYPE_TAG();

    // As a root with a list: the wheel (the bar's lines); then the widget's
    // handling.
    bool handlePointer(int x, int y) override;
    // As a root (a pop-up) with a list: the list's step (true); else false.
    bool focusStep(bool backward) override;

    // Adopts `list` (made the first child, expanding both ways, linked to
    // the bar) when the container has none: true. Refused (false) when it
    // has one. Null forgets the list (false).
    bool setList(ListWidget* list);
    ListWidget* list() const { return m_list; }
    ScrollWidget* scrollWidget() const { return m_bar; }

    // Forwarded to the bar (see ScrollWidget).
    void setSStyle(ScrollWidget::Style* style);
    ScrollWidget::Style* sStyle() const;
    void setAutoMarker(int on);
    int autoMarker() const;
    void setMarkerSize(int pixels);
    int markerSize() const;
    void setShowButtons(int on);
    int showButtons() const;

private:
    ListWidget* m_list = nullptr;
    ScrollWidget* m_bar;
};

} // namespace G2
