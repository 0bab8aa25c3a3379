// Lists and list containers: NEXT / PREV selection, picking by Enter and by
// click (selectable rows only) with the order of the two 1060 messages,
// hovering, scrolling and keeping rows in view, the linked bar in both
// directions, the root container's own wheel and keys, parts that go before
// each other, and the data rows.

#include <algorithm>

#include "ItemTree.h"
#include "RowTables.h"
#include "WidgetFixture.h"
#include "engine/Emitter.h"
#include "engine/Game.h"
#include "engine/KeyBindings.h"
#include "platform/Input.h"
#include "ui/ListProtos.h"

using namespace WidgetFixture;
using G2::ListContainerWidget;
using G2::ListWidget;
using G2::ScrollWidget;

namespace {

// A list of 10-pixel rows, as many visible as fit.
class RowsList : public ListWidget {
public:
    using ListWidget::ListWidget;
    // Maps a y offset to a row index by 10-pixel bands counted from the first shown row, ignoring
    // x: with firstRow() at 0, y 35 gives row 3, and y 75 gives row 7 even when there are fewer
    // rows.
    int32_t rowAt(int, int y) const override { return y / 10 + firstRow(); }
    void layout(const TKAL::Rect& inner) override
    {
        // Visible rows are the rows that fit in whole 10-pixel bands, capped at the row count, and
        // they are set before the base layout runs. For example, 10 rows in a 50-pixel box show 5,
        // and 3 rows show 3.
        setRowGeometry(rowCount(), std::min(rowCount(), int32_t(inner.h / 10)));
        ListWidget::layout(inner);
    }
};

// Builds "row 0" up to "row n-1", and an empty vector for n of zero or less.
std::vector<std::string> numberedRows(int n)
{
    std::vector<std::string> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back("row " + std::to_string(i));
    return rows;
}

// Writes "<name> <id>:<data>" into a log shared with other receivers, the
// data as a number or, when it is `list`, as "list".
class LogReceiver : public G2::Receiver {
public:
    LogReceiver(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    int onMessage(int32_t id, void*, void* data) override
    {
        // Data equal to the linked list pointer prints as "list", which is how the global
        // emitter's message is told apart from the list's own. Any other data prints as the number
        // messageValue decodes from it.
        const std::string shown = data && data == list ? "list" : std::to_string(G2::Widget::messageValue(data));
        log.push_back(name + " " + std::to_string(id) + ":" + shown);
        return 0;
    }
    // The same vector is shared by both receivers of a test, so its order records which receiver
    // heard a pick first.
    std::vector<std::string>& log;
    std::string name;
    // Stays null until listen() sets it, so until then every data value prints as a number.
    void* list = nullptr;
};

class ListTest : public WidgetTest {
protected:
    ListTest()
    {
        registerTestTypes();
        G2::registerListTypes();
    }

    // Listens to 1060 on the list and on the global emitter.
    void listen(ListWidget& list)
    {
        list.subscribe(G2::MSG_ROW_PICKED, &own, 0);
        G2::globalEmitter().subscribe(&global, G2::MSG_ROW_PICKED, 0);
        // The pointer goes through the Scriptable base, so that the comparison in onMessage
        // matches the data pointer the global message carries.
        global.list = static_cast<TollbeckScript::Scriptable*>(&list);
    }
    // Returns the log and empties it, so each check sees only the messages sent since the previous
    // call.
    std::vector<std::string> picks() { return std::exchange(log, {}); }
    // One frame with `keys` pressed and the pointer at (x, y), offered to
    // `node` alone.
    static bool press(G2::Node& node, uint32_t keys, int x = 0, int y = 0)
    {
        // Sets the fake input frame before the call, so handlePointer reads this position and
        // these keys.
        UiFakes::setInputFrame(x, y, keys, 0, false);
        return node.handlePointer(x, y);
    }
    static int32_t key(ListWidget& list, int32_t type, int32_t code)
    {
        // The remaining event fields are zero. The event goes straight to the list's onMessage
        // rather than through the layer, and the list's return value is passed back.
        TKAL::InputEvent event{type, code, 0, 0, 0, 0};
        return list.onMessage(G2::MSG_KEY_EVENT, nullptr, &event);
    }

    std::vector<std::string> log;
    LogReceiver own{log, "own"}, global{log, "global"};
    UiFakes::TestLayer screen{640, 480};
};

} // namespace

TEST_F(ListTest, NextAndPrevSelectWithinTheRowsOnAPopUpOrAFocusedList)
{
    TextRows rows(numberedRows(10));
    RowsList list(nullptr, &rows);
    // false steps forward (NEXT) and true steps back (PREV). From no selection a forward step
    // lands on row 0 and reports that it moved.
    EXPECT_TRUE(list.focusStep(false));
    EXPECT_EQ(0, list.selectedRow()) << "from none, NEXT selects the first row";
    EXPECT_TRUE(list.focusStep(true));
    EXPECT_EQ(0, list.selectedRow()) << "kept at the first";
    list.select(9);
    list.focusStep(false);
    EXPECT_EQ(9, list.selectedRow()) << "kept at the last";
    list.focusStep(true);
    EXPECT_EQ(8, list.selectedRow());
    // rows.told receives one entry per selection call, even when the row stayed put: next to 0,
    // prev kept at 0, select(9), next kept at 9, prev to 8.
    EXPECT_EQ(std::vector<int32_t>({0, 0, 9, 9, 8}), rows.told);
    press(list, NEXT);
    EXPECT_EQ(8, list.selectedRow()) << "the pointer pass leaves the keys to the focus steps";

    // A child list steps only while code gives it the focus; a pop-up list
    // steps whoever has the focus.
    auto root = makeRoot(100, 100);
    // The child shares the same rows and fills the 100x100 root, so it can show all ten rows.
    auto* child = new RowsList(root.get(), &rows);
    child->resizeTo(100, 100);
    screen.show(root.get());
    // The child is not focused yet, so a global step leaves it without a selection.
    G2::Game::stepFocus(false);
    EXPECT_EQ(-1, child->selectedRow());
    G2::Node::setFocus(child);
    G2::Game::stepFocus(false);
    EXPECT_EQ(0, child->selectedRow());
    EXPECT_EQ(child, G2::Node::focused());
    // Made the modal pop-up, the stand-alone list takes the global step back from 8 to 7. The
    // focused child stays at 0.
    screen.layer().setModal(&list, false);
    G2::Game::stepFocus(true);
    EXPECT_EQ(7, list.selectedRow());
    EXPECT_EQ(0, child->selectedRow());
    screen.layer().setModal(nullptr, false);
    screen.show(nullptr);

    // With nothing selectable nothing is selected.
    rows.unselectable = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    list.focusStep(true);
    EXPECT_EQ(-1, list.selectedRow());
    EXPECT_FALSE(list.select(4));
    TextRows none;
    RowsList empty(nullptr, &none);
    empty.focusStep(false);
    EXPECT_EQ(-1, empty.selectedRow());
}

TEST_F(ListTest, EnterPicksTheSelectedRowOnTheListThenOnTheGlobalEmitter)
{
    TextRows rows(numberedRows(3));
    RowsList list(nullptr, &rows);
    listen(list);
    // Enter with no selection is reported as unhandled (0) and logs nothing.
    EXPECT_EQ(0, key(list, TKAL::EVENT_KEY_DOWN, 13));
    EXPECT_TRUE(picks().empty()) << "nothing selected, nothing picked";
    list.select(0);
    EXPECT_EQ(0, key(list, TKAL::EVENT_KEY_DOWN, 13));
    // The list's own subscriber gets the picked row index first. The global emitter follows, with
    // the list itself as data.
    EXPECT_EQ(std::vector<std::string>({"own 1060:0", "global 1060:list"}), picks());
    // Releasing Enter and pressing 32 pick nothing, so only a key-down of 13 with a selected row
    // picks.
    key(list, TKAL::EVENT_KEY_UP, 13);
    key(list, TKAL::EVENT_KEY_DOWN, 32);
    EXPECT_TRUE(picks().empty());
    // A key message with no event still returns 0.
    EXPECT_EQ(0, list.onMessage(G2::MSG_KEY_EVENT, nullptr, nullptr));
}

TEST_F(ListTest, AClickPicksASelectableRowAndMotionHoversRows)
{
    TextRows rows(numberedRows(5));
    rows.unselectable = {3};
    auto root = makeRoot(200, 200);
    auto* list = new RowsList(root.get(), &rows);
    list->resizeTo(100, 100);
    listen(*list);
    screen.show(root.get());
    screen.draw();

    // The list sits at the root's origin, so y 35 falls on row 3, which is marked unselectable.
    screen.pointer(5, 35, MB_LEFT);
    EXPECT_TRUE(picks().empty()) << "row 3 is not selectable";
    EXPECT_EQ(-1, list->selectedRow());
    // y 75 falls on row 7, but only rows 0 to 4 exist.
    screen.pointer(5, 75, MB_LEFT);
    EXPECT_TRUE(picks().empty()) << "row 7 is past the rows";
    screen.pointer(5, 25, MB_LEFT);
    EXPECT_EQ(std::vector<std::string>({"own 1060:2", "global 1060:list"}), picks());
    EXPECT_EQ(2, list->selectedRow());
    // Only the accepted click reaches rows.told. The two refused clicks left no entry.
    EXPECT_EQ(std::vector<int32_t>({2}), rows.told);
    EXPECT_EQ(nullptr, G2::Node::focused()) << "a click never focuses a list";

    // Motion without buttons sets the hover row from rowAt: y 45 gives row 4.
    screen.pointer(5, 45);
    EXPECT_EQ(4, list->hoverRow());
    EXPECT_EQ(0, list->onMessage(G2::MSG_POINTER_LEFT, list, nullptr)) << "reported as not handled";
    EXPECT_EQ(-1, list->hoverRow());
    screen.pointer(5, 45);
    // x 150 lies past the list's 100-pixel width, so the layer's leave handling clears the hover
    // row.
    screen.pointer(150, 45);
    EXPECT_EQ(-1, list->hoverRow()) << "the pointer leaving clears the hover row";
    EXPECT_EQ(2, list->selectedRow()) << "the selection stays";
}

TEST_F(ListTest, ScrollingKeepsTheFirstRowWithinTheRowsAndEnsureVisibleScrollsTheLeast)
{
    TextRows rows(numberedRows(10));
    RowsList list(nullptr, &rows);
    // A 50-pixel box holds 5 of the 10 rows, so the first row can range from 0 to 10 - 5 = 5.
    list.layout(TKAL::Rect{0, 0, 100, 50});
    ASSERT_EQ(5, list.visibleRows());
    struct Scroll {
        int32_t to, first;
    };
    // Each target is clamped into 0..5. 8 gives 5 and -2 gives 0. INT32_MAX also gives 5, with no
    // overflow in the clamp.
    for (const Scroll& s : {Scroll{8, 5}, Scroll{-2, 0}, Scroll{3, 3}, Scroll{2147483647, 5}}) {
        list.scrollTo(s.to);
        EXPECT_EQ(s.first, list.firstRow()) << "scrollTo " << s.to;
    }
    struct Ensure {
        int32_t first, row, result;
    };
    // The list moves only as far as needed: row 7 from 0 becomes the last shown row (7 - 5 + 1 =
    // 3); row 1 from 4 becomes the top row; row 5 is already inside 3..7; row 8 gives 4; row 9
    // gives 5.
    for (const Ensure& e : {Ensure{0, 7, 3}, Ensure{4, 1, 1}, Ensure{3, 5, 3}, Ensure{3, 8, 4}, Ensure{2, 9, 5}}) {
        list.scrollTo(e.first);
        list.ensureVisible(e.row);
        EXPECT_EQ(e.result, list.firstRow()) << "ensureVisible " << e.row << " from " << e.first;
    }
    list.scrollTo(5);
    // At the maximum of 5 a line down does nothing. A page is the 5 visible rows, so pageUp
    // reaches 0 and pageDown returns to 5.
    list.lineDown();
    EXPECT_EQ(5, list.firstRow());
    list.pageUp();
    EXPECT_EQ(0, list.firstRow());
    list.pageDown();
    EXPECT_EQ(5, list.firstRow());

    // Fewer rows than fit: every scroll gives 0.
    rows.rows.resize(3);
    // Three rows in a 50-pixel box make 3 visible rows and a maximum first row of 0.
    list.layout(TKAL::Rect{0, 0, 100, 50});
    list.scrollTo(2);
    EXPECT_EQ(0, list.firstRow());

    // Without rows the scroll waits for a layout.
    rows.rows.clear();
    list.layout(TKAL::Rect{0, 0, 100, 50});
    // With no rows, the flag cleared here is set again by scrollTo while the first row stays 0.
    list.clearFlags(G2::WIDGET_SHOW_SELECTED);
    list.scrollTo(4);
    EXPECT_TRUE(list.hasFlags(G2::WIDGET_SHOW_SELECTED));
    EXPECT_EQ(0, list.firstRow());
    EXPECT_FALSE(list.isRowVisible(0));
}

TEST_F(ListTest, ALinkedVerticalBarScrollsByLinesAndPagesAndShowsTheRealPosition)
{
    TextRows rows(numberedRows(20));
    auto root = makeRoot(200, 200);
    auto* container = new ListContainerWidget(root.get());
    container->resizeTo(100, 50);
    container->setExpand(G2::EXPAND_NONE);
    auto* list = new RowsList(container, &rows);
    ScrollWidget* bar = container->scrollWidget();
    screen.show(root.get());
    screen.draw();
    // The bar takes a 32-pixel column on the right of the 100x50 container, and the list gets the
    // remaining 68 pixels.
    ASSERT_EQ("0,0 68x50", rectOf(list));
    ASSERT_EQ("68,0 32x50", rectOf(bar));
    // The bar's page step is the list's 5 visible rows, and its range is the 20 rows.
    EXPECT_EQ(5, bar->viewStep());
    EXPECT_EQ(20, bar->viewMax());

    // The wheel over the bar at x 80 moves the list by one row, and the list then writes that
    // position back into the bar's marker.
    screen.pointer(80, 10, MB_WHEELDOWN);
    EXPECT_EQ(1, list->firstRow()) << "one row per wheel turn";
    EXPECT_EQ(1, bar->markerPos()) << "the list pushes its position back";
    screen.draw();
    // A press low on the track pages by the 5 visible rows: 1 + 5 = 6. The release follows so that
    // the next steps start with no button held.
    screen.pointer(80, 45, MB_LEFT);
    EXPECT_EQ(6, list->firstRow()) << "a track press pages by the visible rows";
    screen.pointer(80, 45, 0, MB_LEFT);
    bar->lineUp();
    EXPECT_EQ(5, list->firstRow());
    bar->setMarkerPos(0);
    // A drag to 40 is clamped to the last first row, 20 - 5 = 15. The bar's marker then shows 15,
    // not 40.
    bar->emit(G2::MSG_SCROLL_DRAGGED_V, G2::Widget::messageData(40));
    EXPECT_EQ(15, list->firstRow());
    EXPECT_EQ(15, bar->markerPos());

    // A horizontal bar does not drive the list.
    ScrollWidget::Style across;
    // A style type of 1 makes the bar horizontal. Its line step and horizontal drag leave the list
    // at 15.
    across.m_type = 1;
    ScrollWidget sideways(nullptr);
    sideways.setSStyle(&across);
    list->setScrollWidget(&sideways);
    sideways.lineDown();
    sideways.emit(G2::MSG_SCROLL_DRAGGED_H, G2::Widget::messageData(2));
    EXPECT_EQ(15, list->firstRow());
}

TEST_F(ListTest, ARootContainerScrollsWithTheWheelAndKeepsTheKeySelectionInView)
{
    TextRows rows(numberedRows(20));
    ListContainerWidget container(nullptr);
    container.setExpand(G2::EXPAND_NONE);
    container.resizeTo(100, 50);
    const int at[2] = {100, 100};
    // As a root, the container sits at (100, 100), so window coordinates inside it start there.
    container.setHintPos(at);
    auto* list = new RowsList(&container, &rows);
    screen.show(&container);
    screen.draw();
    ASSERT_EQ(5, list->visibleRows());

    // (10, 10) lies outside the container's rectangle, yet its own wheel handling still moves the
    // list one row.
    screen.pointer(10, 10, MB_WHEELDOWN);
    EXPECT_EQ(1, list->firstRow()) << "outside its rectangle: the container's own turn";
    // (120, 110) is over the list inside the container, and both the container and the bar step
    // once, so the first row goes from 1 to 3. The wheel-up that follows undoes both steps.
    screen.pointer(120, 110, MB_WHEELDOWN);
    EXPECT_EQ(3, list->firstRow()) << "inside: the container's turn and the bar's";
    screen.pointer(120, 110, MB_WHEELUP);
    EXPECT_EQ(1, list->firstRow());

    // Eight forward steps select rows 0 to 7. Keeping row 7 in view makes it the last of 5 shown
    // rows, which puts the first row at 3.
    for (int i = 0; i < 8; ++i)
        G2::Game::stepFocus(false);
    EXPECT_EQ(7, list->selectedRow());
    EXPECT_EQ(3, list->firstRow()) << "the selection is the last visible row";
    // Six steps back reach row 1, which becomes the top shown row.
    for (int i = 0; i < 6; ++i)
        G2::Game::stepFocus(true);
    EXPECT_EQ(1, list->selectedRow());
    EXPECT_EQ(1, list->firstRow());
    screen.show(nullptr);
}

TEST_F(ListTest, AListAndItsBarAndContainerLetGoOfEachOtherWhicheverGoesFirst)
{
    TextRows rows(numberedRows(20));
    ListContainerWidget container(nullptr);
    EXPECT_EQ(G2::EXPAND_BOTH, container.expand());
    ScrollWidget* bar = container.scrollWidget();
    // The container's bar is built without focus and without a border.
    EXPECT_TRUE(bar->hasFlags(G2::WIDGET_NOT_FOCUSABLE));
    EXPECT_EQ(0, bar->border());
    auto* list = new RowsList(&container, &rows);
    EXPECT_EQ(list, container.list());
    // Although the bar was created with the container, the list is placed before it among the
    // children.
    EXPECT_EQ(list, container.firstChild()) << "the list goes before the bar";
    EXPECT_EQ(G2::EXPAND_BOTH, list->expand());
    EXPECT_EQ(bar, list->scrollWidget());
    // The bar's emitter holds the list's five subscriptions: line up and down, page up and down,
    // and the vertical drag.
    EXPECT_EQ(5, bar->emitter().count()) << "lines, pages and the drag, vertical only";

    auto* second = new RowsList(&container, &rows);
    // The container already has a list, so the second one is neither linked to the bar nor made
    // its list.
    EXPECT_EQ(list, container.list()) << "one list per container";
    EXPECT_EQ(nullptr, second->scrollWidget());
    EXPECT_EQ(second, container.lastChild()) << "the refused one stays a plain child";

    delete list;
    EXPECT_EQ(nullptr, container.list());
    // Deleting the list clears the container's list and removes all five subscriptions from the
    // bar. The bar's line and drag messages then run with no list listening, and the second list
    // can then be set.
    EXPECT_EQ(0, bar->emitter().count()) << "the destroyed list left the bar";
    bar->lineDown();
    bar->emit(G2::MSG_SCROLL_DRAGGED_V, G2::Widget::messageData(3));
    EXPECT_TRUE(container.setList(second));

    // The bar going first leaves the list unlinked.
    auto standalone = std::make_unique<ScrollWidget>(nullptr);
    RowsList loose(nullptr, &rows);
    loose.setScrollWidget(standalone.get());
    // Destroying the bar first clears the list's link. The list's layout and line step then run
    // without a bar.
    standalone.reset();
    EXPECT_EQ(nullptr, loose.scrollWidget());
    loose.layout(TKAL::Rect{0, 0, 10, 50});
    loose.lineDown();

    // A bar follows one list: linking another unlinks the first.
    ScrollWidget shared(nullptr);
    RowsList first(nullptr, &rows);
    RowsList other(nullptr, &rows);
    first.setScrollWidget(&shared);
    other.setScrollWidget(&shared);
    EXPECT_EQ(nullptr, first.scrollWidget());
    // Linking a second list removes the first list's subscriptions, so the bar keeps five, not
    // ten.
    EXPECT_EQ(5, shared.emitter().count());
}

TEST_F(ListTest, ScreensHoldAContainerWithOneListAndTheirStyles)
{
    ItemTree tree;
    tree.load(R"TXT(
Styles = Item : {
  plain = LFrame : {
  }
  rows = ListItemStyle : {
    border = 2
    normal = "Styles:plain"
    selected = "Styles:plain"
  }
  slim = ScrollStyle : {
    icosize = 16
  }
}
Screen = Widget : {
  box = ListContainerWidget : {
    scroll_style = "Styles:slim"
    scroll_auto_marker = 0
    scroll_marker_size = 12
    scroll_show_buttons = 0
    names = ListWidget : {
      item_style = "Styles:rows"
    }
  }
}
)TXT");
    auto* box = tree.object<ListContainerWidget>("Screen:box");
    auto* names = tree.object<ListWidget>("Screen:box:names");
    auto* rowsStyle = tree.object<ListWidget::ItemStyle>("Styles:rows");
    ASSERT_TRUE(box && names && rowsStyle);
    EXPECT_EQ(names, box->list());
    EXPECT_EQ(box->scrollWidget(), names->scrollWidget());
    EXPECT_EQ(rowsStyle, names->itemStyle());
    EXPECT_EQ(2, rowsStyle->m_border);
    EXPECT_EQ(tree.object<TKAL::Frame>("Styles:plain"), rowsStyle->m_selected);
    // hover is not given in the data, so that reference stays null.
    EXPECT_EQ(nullptr, rowsStyle->m_over);
    EXPECT_EQ(tree.object<ScrollWidget::Style>("Styles:slim"), box->sStyle());
    EXPECT_EQ(0, box->autoMarker());
    EXPECT_EQ(12, box->scrollWidget()->markerSize());
    EXPECT_EQ(0, box->showButtons());
    // Saving writes the container's attribute back as written, and the list's style back as the
    // item path.
    EXPECT_EQ("12", tree.saved("Screen:box", "scroll_marker_size"));
    EXPECT_EQ("Styles:rows", tree.saved("Screen:box:names", "item_style"));

    auto* containerProto = TollbeckScript::Prototype::find("ListContainerWidget");
    std::vector<TollbeckScript::Prototype*> offered;
    containerProto->childPrototypes(*tree.item("Screen:box"), offered);
    // With a list already set, the container prototype offers no child types.
    EXPECT_TRUE(offered.empty()) << "a container holds one list";
    box->setList(nullptr);
    containerProto->childPrototypes(*tree.item("Screen:box"), offered);
    std::vector<std::string> names2;
    for (auto* p : offered)
        names2.push_back(p->name());
    // Once the list is removed, the four list kinds are offered, and the list is then put back.
    EXPECT_EQ(std::vector<std::string>({"FileListWidget", "ListWidget", "TableWidget", "TextListWidget"}), names2);
    box->setList(names);

    auto* listProto = TollbeckScript::Prototype::find("ListWidget");
    offered.clear();
    listProto->childPrototypes(*tree.item("Screen:box:names"), offered);
    // A list offers no child types, and three layout attributes of a plain widget are removed from
    // it.
    EXPECT_TRUE(offered.empty());
    for (const char* gone : {"flow", "gravity", "spacing"})
        EXPECT_LT(listProto->findAttribute(gone), 0) << gone;
    // The list keeps all but three of the widget rows and adds item_style after them. The
    // container keeps all but two and adds its four scroll rows.
    expectRows(*listProto, widgetRowCount() - 3, {{"item_style", "Reference", 0, VALUE_REF}});
    expectRows(*containerProto, widgetRowCount() - 2,
               {{"scroll_style", "Reference", 0, VALUE_REF},
                {"scroll_auto_marker", "Bool", 0, VALUE_INT},
                {"scroll_marker_size", "Range", 0, VALUE_INT},
                {"scroll_show_buttons", "Bool", 0, VALUE_INT}});
    expectRows(*TollbeckScript::Prototype::find("ListItemStyle"), 0,
               {{"border", "Range", 0, VALUE_INT},
                {"normal", "Reference", 0, VALUE_REF},
                {"hover", "Reference", 0, VALUE_REF},
                {"selected", "Reference", 0, VALUE_REF}});
}
