/*
 * Draws a list's rows as cells under a header. Columns come from the bound game tree's definitions
 * through bind, or from addColumn; each holds a renderer (owned or not), an index into the row
 * record, a width, a title and an alignment. Each draw first refreshes the columns, rebinding when
 * the tree's definitions changed, and reapplies the header options after a text change. It then
 * shares out the widths, draws the row slots and the header, and restores the canvas clip.
 */
#include "ui/TableWidget.h"

#include <string>

#include "foundation/Contract.h"
#include "foundation/Properties.h"
#include "foundation/PropertiesParser.h"
#include "foundation/SBufIO.h"
#include "foundation/TypeFactory.h"
#include "foundation/TypeTag.h"
#include "platform/Canvas.h"
#include "platform/Font.h"
#include "platform/Frame.h"

namespace G2 {

namespace {

// Rows whose type is, or derives from, this are records of cells.
constexpr int32_t kTableTypeId = 32;

TKAL::Rect rectOf(int x, int y, int w, int h)
{
    return TKAL::Rect{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
                      static_cast<int16_t>(h)};
}

// The record a row value refers to, or null.
AbstractTree* recordOf(const AttributeValue& value)
{
    // Only a VALUE_REF value points at a record; any other type gives null.
    return value.type == VALUE_REF ? static_cast<AbstractTree*>(value.asPointer()) : nullptr;
}

// Column definitions come with the data: a malformed one gives the keys read
// before the fault, and it never reads other files. The text is a "{" and
// properties text up to the "}" that closes it, or to the end: read as the
// block of one statement, so that its closing "}" is no stray one.
Properties readDefinition(const char* text)
{
    // Text "{...}" becomes "definition {...}", so the parser sees one statement whose block is the
    // definition.
    std::string statement = std::string("definition ") + text;
    SBufIO stream(statement.data(), static_cast<int32_t>(statement.size()));
    PropertiesParser parser(stream, nullptr);
    parser.setThrowOnError(false);
    parser.setIncludesAllowed(false);
    Properties read;
    parser.parse(read);
    // Child 0 is that block; when nothing was parsed the properties are empty and every lookup
    // falls back on its default.
    return read.count() > 0 ? Properties(*read.child(0)) : Properties();
}

void drawFrame(TKAL::Frame* frame, TKAL::Canvas* canvas, const TKAL::Rect& r)
{
    if (frame)
        frame->draw(canvas, r, 1.0, false);
}

} // namespace

// --- style ------------------------------------------------------------------------------------

DEFINE_TYPE_TAG(TableWidget::Style, TollbeckScript::Scriptable, "TableWidget::Style")

// --- table ------------------------------------------------------------------------------------

TableWidget::TableWidget(Node* parent, AbstractTree* source) : ListWidget(parent, source)
{
    setTStyle(nullptr);
}

TableWidget::~TableWidget() = default;

DEFINE_TYPE_TAG(TableWidget, ListWidget, "TableWidget")

const TableWidget::Style& TableWidget::tableStyle() const
{
    return m_tstyle ? *m_tstyle : Style::builtIn();
}

void TableWidget::setTStyle(Style* style)
{
    m_tstyle = style;
    // Read after storing, so a null style falls back on Style::builtIn.
    const Style& s = tableStyle();
    setBorder(s.m_border);
    m_item_margin = s.m_margin;
    setStyle(s.m_frame);
    relayout(false);
}

void TableWidget::setHeaderOpts(const char* text)
{
    m_header_opts.setCurrentText(text);
    applyHeaderOpts();
}

// --- binding ----------------------------------------------------------------------------------------

void TableWidget::setDataId(int id)
{
    if (id == m_data_id)
        return;
    // Data and columns go before the rebind; id 0 leaves the table empty and unbound.
    setData(nullptr);
    m_data_id = id;
    discardColumns();
    m_bound = false;
    m_bound_columns = nullptr;
    if (id != 0)
        bind();
}

void TableWidget::bind()
{
    // The game may publish the value later than the screen is loaded: the
    // table stays unbound until a draw finds it.
    AbstractTree* source = gameTree(m_data_id, group());
    if (!source)
        return;
    const NameValueTable* definitions = source->columns();
    if (!definitions)
        return;
    const ItemRender::Factory* previous = nullptr;
    // The definition table ends at the first row with a null name.
    for (const NameValueTable* row = definitions; row->name; ++row) {
        const ItemRender::Factory* factory = ItemRender::Factory::find(row->value);
        // An unknown renderer name reuses the previous row's factory, and rows before the first
        // known one are skipped. The value index is the column's position: one unknown row and
        // then two known ones give columns reading record items 0 and 1.
        if (!factory)
            factory = previous;
        if (!factory)
            continue;
        previous = factory;
        // The row's name is the column's definition, either a plain title or a "{" block.
        addColumn(factory->create(*this), columnCount(), -1, row->name);
    }
    // Kept so refreshColumns can tell whether the tree now gives another definition table.
    m_bound_columns = definitions;
    m_bound = true;
    setData(source);
}

void TableWidget::refreshColumns()
{
    if (m_data_id == 0)
        return;
    if (!m_bound) {
        bind();
        return;
    }
    // Compared by pointer: the same table keeps the columns.
    if (data().columns() == m_bound_columns)
        return;
    const int id = m_data_id;
    // Cleared so that setDataId does not return early on the same id and instead rebuilds
    // everything.
    m_data_id = 0;
    setDataId(id);
}

void TableWidget::discardColumns()
{
    m_columns.clear();
    // Titles are lost with the columns, so the header options apply again at the next draw.
    m_header_applied = false;
}

int32_t TableWidget::addColumn(std::unique_ptr<ItemRender> renderer, int32_t valueIndex, int32_t width,
                               const char* definition)
{
    // The pointer is taken before the renderer moves into the new column; the definition is
    // applied afterwards, so configure reaches a column that already owns its renderer.
    ItemRender* shown = renderer.get();
    addColumn(shown, valueIndex, width, nullptr);
    m_columns.back().owned = std::move(renderer);
    applyColumnDefinition(columnCount() - 1, definition);
    return columnCount();
}

int32_t TableWidget::addColumn(ItemRender* renderer, int32_t valueIndex, int32_t width, const char* definition)
{
    Column column;
    column.valueIndex = valueIndex;
    column.width = width;
    column.renderer = renderer;
    m_columns.push_back(std::move(column));
    m_header_applied = false;
    if (definition)
        applyColumnDefinition(columnCount() - 1, definition);
    return columnCount();
}

const TableWidget::Column& TableWidget::column(int32_t i) const
{
    VORLA_CONTRACT(i >= 0 && i < columnCount());
    return m_columns[static_cast<size_t>(i)];
}

void TableWidget::applyColumnDefinition(int32_t index, const char* text)
{
    if (index < 0 || index >= columnCount())
        return;
    Column& column = m_columns[static_cast<size_t>(index)];
    // Text not starting with "{" is the title itself; null gives an empty title.
    if (!text || text[0] != '{') {
        column.title = text ? text : "";
        return;
    }
    const Properties settings = readDefinition(text);
    // Missing keys keep the column's values: a block without "width" keeps the width.
    column.title = settings.getString("title", column.title.c_str());
    column.align = settings.getInt("align", column.align);
    column.width = settings.getInt("width", column.width);
    if (column.renderer)
        column.renderer->configure(settings);
}

void TableWidget::applyHeaderOpts()
{
    // The counter seen here lets refreshHeaderOpts reapply only after a text change.
    m_header_serial = textChangeCounter;
    m_header_applied = true;
    // Without options in this language the definitions' titles stand: an
    // empty text taken as one empty line would blank the first title.
    const std::string text = m_header_opts.utf8();
    if (m_columns.empty() || text.empty())
        return;
    // Every piece is a line, the one after a final line feed included.
    size_t start = 0;
    // Line i goes to column i, and spare lines are ignored. With "A\nB" and three columns, columns
    // 0 and 1 get "A" and "B"; then no line feed is left, and column 2 keeps its title.
    for (int32_t i = 0; i < columnCount(); ++i) {
        const size_t end = text.find('\n', start);
        applyColumnDefinition(i, text.substr(start, end == std::string::npos ? std::string::npos : end - start).c_str());
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}

void TableWidget::refreshHeaderOpts()
{
    if (!m_header_applied || m_header_serial != textChangeCounter)
        applyHeaderOpts();
}

AttributeValue TableWidget::cellValue(int32_t row, int32_t column) const
{
    if (column < 0 || column >= columnCount() || row < 0 || row >= rowCount())
        return AttributeValue();
    const AttributeValue value = data().item(row);
    // A record row gives the column's item of the record; any other row shows its own value, in
    // column 0 only.
    if (TypeFactory::isA(data().itemType(row), kTableTypeId)) {
        const AbstractTree* record = recordOf(value);
        return record ? record->item(m_columns[static_cast<size_t>(column)].valueIndex) : AttributeValue();
    }
    return column == 0 ? value : AttributeValue();
}

std::vector<int32_t> TableWidget::columnWidths(int innerWidth) const
{
    int64_t fixed = 0;
    int64_t shared = 0;
    for (const Column& c : m_columns) {
        // A positive width is fixed; zero (hidden) and negative widths count as sharers.
        if (c.width > 0)
            fixed += c.width;
        else
            ++shared;
    }
    // Hidden columns count among the sharers but take nothing.
    const int64_t share = shared > 0 && innerWidth > fixed ? (innerWidth - fixed) / shared : 0;
    // With innerWidth 300 and widths 100, -1, -1, 0, the share is (300 - 100) / 3 = 66, giving
    // widths 100, 66, 66 and 0, with 2 pixels left unused. No room past the fixed widths gives the
    // sharers 0.
    std::vector<int32_t> widths;
    widths.reserve(m_columns.size());
    for (const Column& c : m_columns)
        widths.push_back(c.width > 0 ? c.width : c.width < 0 ? int32_t(share) : 0);
    return widths;
}

// --- geometry -------------------------------------------------------------------------------------

int32_t TableWidget::rowAt(int, int y) const
{
    // With border 2, header 20 and rows 16 pixels high, y 40 gives 18 and so row 1 past firstRow.
    const int slots = y - border() - m_header_height;
    // Above the first slot (the header, the border) is no row: truncation
    // toward zero would give the first one.
    if (slots < 0)
        return -1;
    return int32_t(int64_t(slots / rowHeight()) + firstRow());
}

void TableWidget::updateScroll()
{
    setRowGeometry(rowCount(), visibleRows());
    ListWidget::updateScroll();
}

void TableWidget::layout(const TKAL::Rect& inner)
{
    const int32_t rows = rowCount();
    // Inner height 200, header 20 and rows 16 give 11 visible rows; the count is clamped to at
    // least 1, then to at most the row count, so an empty table gets 0.
    int32_t visible = (inner.h - m_header_height) / rowHeight();
    if (visible < 1)
        visible = 1;
    if (visible > rows)
        visible = rows;
    setRowGeometry(rows, visible);
    ListWidget::layout(inner);
    // Brings the selection into view once, after a layout that asked for it.
    if (hasFlags(WIDGET_SHOW_SELECTED)) {
        scrollTo(selectedRow());
        clearFlags(WIDGET_SHOW_SELECTED);
    }
}

// --- drawing ----------------------------------------------------------------------------------------

void TableWidget::drawContent(TKAL::Canvas* canvas, int)
{
    // Runs before the widths, so a rebind or new titles show in this same frame.
    refreshColumns();
    refreshHeaderOpts();
    const TKAL::Rect inner = innerRect();
    TKAL::Rect clip;
    // Each slot and cell sets its own clip intersected with this one, which is restored at the
    // end.
    canvas->getClip(clip);
    const std::vector<int32_t> widths = columnWidths(inner.w);
    drawRows(canvas, clip, inner.w, inner.h, widths);
    drawHeader(canvas, clip, widths);
    canvas->setClip(clip);
}

void TableWidget::drawRows(TKAL::Canvas* canvas, const TKAL::Rect& clip, int innerW, int innerH,
                           const std::vector<int32_t>& widths)
{
    const Style& style = tableStyle();
    const int height = rowHeight();
    const int margin = m_item_margin;
    AbstractTree& source = data();
    const int32_t rows = source.count();
    int32_t i = 0;
    // Whole slots only; every slot gets its background, rows or not.
    for (int y = m_header_height; y <= innerH - height; y += height, ++i) {
        // Inner height 100, header 20 and rows 16 give slots at y 20, 36, 52, 68 and 84; y 100
        // passes 84 and ends the loop.
        const TKAL::Rect slot = rectOf(0, y, innerW, height);
        canvas->setClip(intersectRects(slot, clip));
        // Shading follows the slot index, not the row, so it stays fixed on screen while rows
        // scroll.
        drawFrame(i & 1 ? style.m_odd : style.m_even, canvas, slot);
        const int64_t r64 = int64_t(firstRow()) + i;
        if (r64 < 0 || r64 >= rows)
            continue;
        const int32_t r = int32_t(r64);
        int rowState = 0;
        // Hover counts only on a selectable row; selection counts on any row and wins the frame
        // choice.
        if (r == hoverRow() && (source.itemFlags(r) & AbstractTree::ITEM_SELECTABLE))
            rowState = ROW_HOVERED;
        if (r == selectedRow())
            rowState |= ROW_SELECTED;
        if (const ItemStyle* items = itemStyle()) {
            TKAL::Frame* frame = (rowState & ROW_SELECTED)  ? items->m_selected
                                 : (rowState & ROW_HOVERED) ? items->m_over
                                                            : items->m_normal;
            drawFrame(frame, canvas, slot);
        }
        const AttributeValue value = source.item(r);
        if (!TypeFactory::isA(source.itemType(r), kTableTypeId)) {
            // A plain row is drawn by column 0's renderer across the whole width between the
            // margins.
            if (m_columns.empty() || !m_columns[0].renderer)
                continue;
            const TKAL::Rect cell = rectOf(margin, y, innerW - 2 * margin, height);
            canvas->setClip(intersectRects(cell, clip));
            m_columns[0].renderer->draw(canvas, cell, value, rowState);
            continue;
        }
        const AbstractTree* record = recordOf(value);
        int x = 0;
        for (size_t c = 0; c < m_columns.size(); ++c) {
            const int w = widths[c];
            if (w == 0)
                continue;
            const TKAL::Rect cell = rectOf(x + margin, y, w - 2 * margin, height);
            x += w;
            // x has already advanced, so a row without a record or a renderer keeps the other
            // cells in place.
            if (!record || !m_columns[c].renderer)
                continue;
            canvas->setClip(intersectRects(cell, clip));
            m_columns[c].renderer->draw(canvas, cell, record->item(m_columns[c].valueIndex), rowState);
        }
    }
}

void TableWidget::drawHeader(TKAL::Canvas* canvas, const TKAL::Rect& clip, const std::vector<int32_t>& widths)
{
    // Without a font or a header height there is no header.
    if (!m_header_font || m_header_height == 0)
        return;
    TKAL::Frame* frame = tableStyle().m_header;
    const int margin = m_item_margin;
    // Centred vertically: header 24 and line height 16 give ty 4.
    const int ty = (m_header_height - m_header_font->lineHeight()) / 2;
    int x = 0;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const int w = widths[c];
        if (w == 0)
            continue;
        const TKAL::Rect cell = rectOf(x, 0, w, m_header_height);
        canvas->setClip(intersectRects(cell, clip));
        drawFrame(frame, canvas, cell);
        const Column& column = m_columns[c];
        if (!column.title.empty()) {
            canvas->setClip(intersectRects(rectOf(x + margin, 0, w - 2 * margin, m_header_height), clip));
            const int room = w - 2 * margin;
            const int width = m_header_font->textWidth(column.title.c_str(), 0);
            // Negative align is left, 0 is centre and positive is right: room 100 and text 40 give
            // offsets 0, 30 or 60. Text wider than the room gets a negative centre or right offset
            // and is clipped.
            const int ax = column.align < 0 ? 0 : column.align == 0 ? (room - width) / 2 : room - width;
            m_header_font->drawText(x + margin + ax, ty, 0, column.title.c_str(), m_header_color, 0);
        }
        // Only drawn columns advance x, matching the row cells.
        x += w;
    }
}

} // namespace G2
