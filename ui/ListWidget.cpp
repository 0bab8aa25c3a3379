/*
 * Implements the list base and its container. A list holds a row source (the shared empty source
 * when it has none) and tracks the selected, hovered and first visible rows. It turns clicks,
 * Enter and scroll-bar messages into selection and scrolling. Row geometry comes from subclasses:
 * rowAt here answers -1, and scrolling goes by the row count and visible rows set by the last
 * setRowGeometry. A list and a ScrollWidget link both ways: setScrollWidget subscribes to the
 * bar's vertical messages and makes the list its follower, and scrollTo pushes the clamped
 * position back to the bar. A container builds its bar in its constructor and adopts a list either
 * when given one or when a list is constructed with the container as parent.
 */
#include "ui/ListWidget.h"

#include "bindings/GameValues.h"
#include "engine/Emitter.h"
#include "engine/Game.h"
#include "engine/KeyBindings.h"
#include "foundation/TypeTag.h"
#include "platform/Input.h"

namespace G2 {

namespace {
// The key symbol of Enter, also sent for the SELECT game key.
constexpr int32_t kKeyEnter = 13;
// The bar messages a list follows: the vertical ones only.
constexpr int32_t kFollowedBarMessages[] = {MSG_LINE_BACK_V, MSG_LINE_FORWARD_V, MSG_PAGE_BACK_V,
                                            MSG_PAGE_FORWARD_V, MSG_SCROLL_DRAGGED_V};
} // namespace

NullListData& NullListData::instance()
{
    // A function-local static, built on first use and shared by every list without a source, so
    // hasData can test for it by address.
    static NullListData none;
    return none;
}

AbstractTree* gameTree(int32_t id, int32_t index)
{
    return static_cast<AbstractTree*>(currentObjectOf(AbstractTree::staticTypeTag(), id, index));
}

// --- item style -----------------------------------------------------------------------------

DEFINE_TYPE_TAG(ListWidget::ItemStyle, TollbeckScript::Scriptable, "ListWidget::ItemStyle")

// --- list -------------------------------------------------------------------------------------

ListWidget::ListWidget(Node* parent, AbstractTree* source)
    : Widget(parent), m_data(source ? source : &NullListData::instance())
{
    // A list built under a container registers itself; setList refuses when the container already
    // has a list, so a second list stays a plain child.
    if (auto* container = TollbeckScript::tagCast<ListContainerWidget>(parent))
        container->setList(this);
}

ListWidget::~ListWidget()
{
    // Unlinking first unsubscribes from the bar and clears its follower, so the bar keeps no
    // pointer to the list being destroyed.
    setScrollWidget(nullptr);
    // The container's pointer is cleared only while it still names this list, so a container
    // holding another list keeps it.
    if (auto* container = TollbeckScript::tagCast<ListContainerWidget>(parent()))
        if (container->list() == this)
            container->setList(nullptr);
}

DEFINE_TYPE_TAG(ListWidget, Widget, "ListWidget")

void ListWidget::setData(AbstractTree* source)
{
    // The selection, hover and first row are not reset, so the selected index can lie beyond the
    // new source's count until select runs again.
    m_data = source ? source : &NullListData::instance();
}

bool ListWidget::select(int32_t row)
{
    // Cleared first, so a failed select leaves no selection: select(-1), or a row without
    // ITEM_SELECTABLE, returns false with m_selected at -1.
    m_selected = -1;
    if (row >= 0 && row < m_data->count() && (m_data->itemFlags(row) & AbstractTree::ITEM_SELECTABLE)) {
        m_selected = row;
        m_data->select(row);
    }
    return m_selected >= 0;
}

void ListWidget::selectNext()
{
    // With 5 rows, last is 4: from -1 this selects 0, and from 4 it stays at 4. With no rows, last
    // is -1 and select(-1) fails, so the selection is cleared.
    const int32_t last = m_data->count() - 1;
    select(m_selected < last ? m_selected + 1 : last);
    setFlags(WIDGET_NEEDS_REDRAW);
}

void ListWidget::selectPrevious()
{
    // From -1 or 0 this selects 0; with no rows select(0) fails and the selection is cleared.
    select(m_selected <= 0 ? 0 : m_selected - 1);
    setFlags(WIDGET_NEEDS_REDRAW);
}

void ListWidget::updateHover(int x, int y)
{
    const int32_t row = rowAt(x, y);
    // Only a change of row redraws, so motion within one row causes no redraw.
    if (row == m_hover)
        return;
    m_hover = row;
    setFlags(WIDGET_NEEDS_REDRAW);
}

void ListWidget::pickRow(int32_t row)
{
    // The list's own subscribers get the row first; the global emitter then gets the list itself,
    // cast to Scriptable.
    emit(MSG_ROW_PICKED, messageData(row));
    globalEmitter().emit(MSG_ROW_PICKED, static_cast<TollbeckScript::Scriptable*>(this));
}

// --- row geometry -------------------------------------------------------------------------------

bool ListWidget::isRowVisible(int32_t row) const
{
    // Goes by the row counts of the last layout, not by the source's count.
    if (m_row_count <= 0 || row < m_first_row)
        return false;
    // Computed in 64 bits so the difference cannot overflow; with first 10 and visible 5, rows 10
    // to 14 are visible.
    return int64_t(row) - m_first_row < m_visible_rows;
}

void ListWidget::ensureVisible(int32_t row)
{
    if (isRowVisible(row))
        return;
    // Coming from below the row becomes the last visible one, else the first.
    if (row > m_first_row)
        scrollTo(saturateToInt32(int64_t(row) - m_visible_rows + 1));
    else
        scrollTo(row);
}

void ListWidget::scrollTo(int32_t row)
{
    // Without laid-out rows there is nothing to clamp to, so m_first_row stays as it is and only
    // the flags are set.
    if (m_row_count <= 0) {
        setFlags(WIDGET_SHOW_SELECTED | WIDGET_NEEDS_REDRAW);
        return;
    }
    int64_t first = row;
    // With 20 rows and 5 visible, row 18 becomes 15. A negative result (a negative row, or more
    // visible rows than rows) then becomes 0. The sum is taken in 64 bits.
    if (first + m_visible_rows > m_row_count)
        first = int64_t(m_row_count) - m_visible_rows;
    if (first < 0)
        first = 0;
    m_first_row = int32_t(first);
    if (m_scroll)
        m_scroll->setMarkerPos(m_first_row);
    setFlags(WIDGET_NEEDS_REDRAW);
}

int32_t ListWidget::rowAt(int, int) const
{
    // The base has no geometry, so clicks and hover on a bare list never find a row.
    return -1;
}

void ListWidget::updateScroll()
{
    if (m_scroll) {
        // The bar's view is the visible rows out of the laid-out rows, both taken from the last
        // setRowGeometry.
        m_scroll->setView(m_visible_rows, m_row_count);
        m_scroll->setMarkerPos(m_first_row);
    }
    setFlags(WIDGET_NEEDS_REDRAW);
}

void ListWidget::clickRow(uint32_t, int x, int y)
{
    const int32_t row = rowAt(x, y);
    // The same checks as select, except that a click on no valid row returns early and keeps the
    // current selection.
    if (row < 0 || row >= m_data->count() || !(m_data->itemFlags(row) & AbstractTree::ITEM_SELECTABLE))
        return;
    setFlags(WIDGET_NEEDS_REDRAW);
    m_selected = row;
    m_data->select(row);
    pickRow(row);
}

void ListWidget::layout(const TKAL::Rect& inner)
{
    updateScroll();
    Widget::layout(inner);
}

// --- bar ------------------------------------------------------------------------------------------

void ListWidget::setScrollWidget(ScrollWidget* bar)
{
    if (m_scroll) {
        // -1 drops every subscription this list holds on the old bar.
        m_scroll->unsubscribe(-1, this);
        m_scroll->setFollower(nullptr);
    }
    m_scroll = bar;
    if (!bar)
        return;
    // One list per bar: the previous follower unlinks itself, which also clears that list's
    // m_scroll.
    if (bar->m_follower && bar->m_follower != this)
        bar->m_follower->setScrollWidget(nullptr);
    // Only the vertical messages are subscribed; the horizontal cases in onMessage get no
    // subscription here.
    for (int32_t id : kFollowedBarMessages)
        bar->subscribe(id, this, 0);
    bar->setFollower(this);
}

void ListWidget::scrollWidgetGone(ScrollWidget* bar)
{
    // A call from a bar the list no longer follows is ignored, so the current link stays intact.
    if (m_scroll != bar)
        return;
    // The follower is not cleared because the bar itself is going away.
    bar->unsubscribe(-1, this);
    m_scroll = nullptr;
}

// --- input -----------------------------------------------------------------------------------------

int ListWidget::onMessage(int32_t id, void* sender, void* data)
{
    switch (id) {
    case MSG_KEY_EVENT: {
        const auto* event = static_cast<const TKAL::InputEvent*>(data);
        // Only a key-down of Enter picks, and only while a row is selected; the message still
        // answers 0.
        if (event && event->type == TKAL::EVENT_KEY_DOWN && event->a == kKeyEnter && m_selected >= 0)
            pickRow(m_selected);
        return 0;
    }
    case MSG_POINTER_LEFT:
        if (m_hover != -1) {
            m_hover = -1;
            setFlags(WIDGET_NEEDS_REDRAW);
        }
        return 0;
    case MSG_SCROLL_DRAGGED_V:
    case MSG_SCROLL_DRAGGED_H:
        // The dragged position from the message data goes through scrollTo, which clamps it.
        scrollTo(messageValue(data));
        return 1;
    case MSG_LINE_BACK_V:
    case MSG_LINE_BACK_H:
        lineUp();
        return 1;
    case MSG_LINE_FORWARD_V:
    case MSG_LINE_FORWARD_H:
        lineDown();
        return 1;
    case MSG_PAGE_BACK_V:
    case MSG_PAGE_BACK_H:
        pageUp();
        return 1;
    case MSG_PAGE_FORWARD_V:
    case MSG_PAGE_FORWARD_H:
        pageDown();
        return 1;
    default:
        return Widget::onMessage(id, sender, data);
    }
}

bool ListWidget::handlePointer(int x, int y)
{
    if (!isVisible() || hasFlags(WIDGET_DISABLED))
        return false;
    const uint32_t pressed = Game::m_keys_pressed;
    // Converted to list-relative coordinates, as rowAt and clickRow expect.
    const int dx = x - rect().x;
    const int dy = y - rect().y;
    if (dx >= 0 && dy >= 0 && dx < rect().w && dy < rect().h) {
        const bool clicked = (pressed & MB_LEFT) != 0;
        if (clicked) {
            // Hit as the widget's own pass would mark it, so that the
            // pointer is not taken for gone at the end of the frame.
            setFlags((pressed & WIDGET_PRESSED_BUTTONS) | WIDGET_HIT);
            clickRow(pressed, dx, dy);
        }
        // The hover row changes only when the pointer moved, not on a click alone.
        if (Game::m_keys_current & POINTER_MOVED)
            updateHover(dx, dy);
        // A click inside the list is consumed; anything else falls through to the widget's
        // handling.
        if (clicked)
            return true;
    }
    return Widget::handlePointer(x, y);
}

bool ListWidget::focusStep(bool backward)
{
    if (backward)
        selectPrevious();
    else
        selectNext();
    // The new selection is scrolled into view. The step answers true even when the selection could
    // not move.
    ensureVisible(m_selected);
    return true;
}

// --- container -----------------------------------------------------------------------------------------

ListContainerWidget::ListContainerWidget(Node* parent, ListWidget* list) : Widget(parent)
{
    // With horizontal flow and the list inserted as the first child, the list sits left of the
    // bar.
    setFlow(FLOW_HORIZONTAL);
    // The bar is a child node, so disposeChildren deletes it with the list.
    m_bar = new ScrollWidget(this);
    m_bar->setFlags(WIDGET_NOT_FOCUSABLE);
    m_bar->setBorder(0);
    setExpand(EXPAND_BOTH);
    if (list)
        setList(list);
}

ListContainerWidget::~ListContainerWidget()
{
    // Children go while m_list is still valid, so the list's destructor finds its container and
    // clears the pointer.
    disposeChildren(this, 0);
}

DEFINE_TYPE_TAG(ListContainerWidget, Widget, "ListContainerWidget")

bool ListContainerWidget::setList(ListWidget* list)
{
    if (!list) {
        // Null only forgets: the old list stays a child and keeps its link to the bar.
        m_list = nullptr;
        return false;
    }
    // A second list is neither moved nor linked.
    if (m_list)
        return false;
    m_list = list;
    list->insertAfter(this, nullptr);
    list->setExpand(EXPAND_BOTH);
    // Linking takes the bar from any list that followed it before.
    list->setScrollWidget(m_bar);
    return true;
}

bool ListContainerWidget::handlePointer(int x, int y)
{
    // Only a root container with a list handles the wheel; any other container defers straight to
    // the widget.
    if (!m_list || parent() || !isVisible() || hasFlags(WIDGET_DISABLED))
        return Widget::handlePointer(x, y);
    const uint32_t pressed = Game::m_keys_pressed;
    // Both wheel directions may act in one frame; the event still goes on to the widget's handling
    // afterwards.
    if (pressed & MB_WHEELDOWN)
        m_bar->lineDown();
    if (pressed & MB_WHEELUP)
        m_bar->lineUp();
    return Widget::handlePointer(x, y);
}

bool ListContainerWidget::focusStep(bool backward)
{
    // Only a root (a pop-up, a layer's screen) steps through its list.
    return m_list && !parent() && m_list->focusStep(backward);
}

// The container stores none of these settings; each lives on the bar only.
void ListContainerWidget::setSStyle(ScrollWidget::Style* style)
{
    m_bar->setSStyle(style);
}

ScrollWidget::Style* ListContainerWidget::sStyle() const
{
    return m_bar->sStyle();
}

void ListContainerWidget::setAutoMarker(int on)
{
    m_bar->setAutoMarker(on);
}

int ListContainerWidget::autoMarker() const
{
    return m_bar->autoMarker();
}

void ListContainerWidget::setMarkerSize(int pixels)
{
    m_bar->setMarkerSize(pixels);
}

int ListContainerWidget::markerSize() const
{
    return m_bar->markerSize();
}

void ListContainerWidget::setShowButtons(int on)
{
    m_bar->setShowButtons(on);
}

int ListContainerWidget::showButtons() const
{
    return m_bar->showButtons();
}

} // namespace G2
