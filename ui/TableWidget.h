#pragma once
// The list that shows rows: columns built from the column definitions of a
// game object value, an optional header, alternating row backgrounds, the
// item frames of the selected and hovered rows, and every cell drawn by its
// column's renderer.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/LangText.h"
#include "foundation/TypeTag.h"
#include "script/Scriptable.h"
#include "ui/ItemRender.h"
#include "ui/ListWidget.h"
#include "ui/StyleRecord.h"

namespace TKAL {
class Font;
class Frame;
} // namespace TKAL

namespace G2 {

// A row of the source is either a record (an item whose type is, or derives
// from, the table type 32, given as a reference to its AbstractTree): column
// i then shows the record's item at its value index; or a plain value, shown
// in the first column across the whole row.
//
// Column definitions are {definition, value type} rows: the definition is a
// plain title, or "{" and properties text with "title", "align", "width" and
// the renderer's keys. Header options of the current language (one line per
// column, applied at every draw) override them. The column widths: > 0
// fixed, < 0 an equal share of the room the fixed ones leave, 0 hidden.
//
// Fonts, frames and the style are referenced, never owned, and must outlive
// the table. Renderers made through the registry are the table's; renderers
// handed to addColumn by pointer stay their giver's and must outlive their
// column. Main thread only.
class TableWidget : public ListWidget {
public:
    class Proto;
    class Style;

    struct Column {
        int32_t valueIndex = 0;
        int32_t width = -1;
        std::string title;
        // < 0 left, 0 centred, > 0 right (header text).
        int32_t align = -1;
        ItemRender* renderer = nullptr;
        // Set for the renderers the table owns.
        std::unique_ptr<ItemRender> owned;
    };

    // Row height 24, text colour white, header colour 0xFFFF00FF, no header,
    // the built-in style.
    TableWidget(Node* parent, AbstractTree* source = nullptr);
    ~TableWidget() override;

    DECLARE_TYPE_TAG();

    // Row count and visible rows (whole rows below the header, at least 1,
    // at most the rows), the bar's view, then a pending scroll to the
    // selected row.
    void layout(const TKAL::Rect& inner) override;
    // By y only: the slot below the header, plus the first row.
    int32_t rowAt(int x, int y) const override;
    // The row count from the source, then the list's.
    void updateScroll() override;

    // --- binding and columns -------------------------------------------------

    // Binds to the game object value `id` (at group()): every column goes,
    // then, when the value is a table with column definitions, one column per
    // definition (a type without a renderer repeats the previous column's
    // kind; without a previous one the definition is skipped) and the table
    // becomes the source. A value not there yet leaves the table unbound
    // until a draw finds it. 0 unbinds. Nothing when `id` is the current one.
    void setDataId(int id);
    int dataId() const { return m_data_id; }
    // Appends a column {valueIndex, width, "", -1} drawn by `renderer`, then
    // applies `definition` to it (null: none). The new column count. The
    // owning form gives the renderer to the table; the other keeps it the
    // caller's.
    int32_t addColumn(std::unique_ptr<ItemRender> renderer, int32_t valueIndex, int32_t width,
                      const char* definition);
    int32_t addColumn(ItemRender* renderer, int32_t valueIndex, int32_t width, const char* definition);
    // "{" and properties text: title, align and width (missing keys keep the
    // column's), then the renderer's configure; any other text is the title.
    // Nothing for an index outside the columns.
    void applyColumnDefinition(int32_t index, const char* text);
    // The current language's header options, line i applied to column i
    // (the piece after a final line feed is a line too); nothing when the
    // language has none.
    void applyHeaderOpts();
    int32_t columnCount() const { return static_cast<int32_t>(m_columns.size()); }
    // Column i; i must be below columnCount.
    const Column& column(int32_t i) const;
    // The cell's value with its kind: the record's item at the column's
    // value index, or a plain row's own value in column 0. An empty value
    // (kind 0) without a source, outside the columns or outside the rows.
    AttributeValue cellValue(int32_t row, int32_t column) const;
    // The drawn width of every column for an inner width.
    std::vector<int32_t> columnWidths(int innerWidth) const;

    // --- settings (attributes) --------------------------------------------------
    // The plain setters store; the next layout and draw use the values.

    // Null takes the built-in style; the style's border, margin and frame
    // become the table's. tStyle answers the style set (null for built-in).
    void setTStyle(Style* style);
    Style* tStyle() const { return m_tstyle; }
    const Style& tableStyle() const;
    void setTextFont(TKAL::Font* font) { m_text_font = font; }
    TKAL::Font* textFont() const { return m_text_font; }
    void setTextColor(uint32_t argb) { m_text_color = argb; }
    uint32_t textColor() const { return m_text_color; }
    void setHeaderFont(TKAL::Font* font) { m_header_font = font; }
    TKAL::Font* headerFont() const { return m_header_font; }
    void setHeaderColor(uint32_t argb) { m_header_color = argb; }
    uint32_t headerColor() const { return m_header_color; }
    void setHeaderHeight(int pixels) { m_header_height = pixels; }
    int headerHeight() const { return m_header_height; }
    // Below 1 counts as 1 wherever rows are measured (rowHeight).
    void setItemHeight(int pixels) { m_item_height = pixels; }
    int itemHeight() const { return m_item_height; }
    // The rows' height in pixels, at least 1.
    int rowHeight() const { return m_item_height < 1 ? 1 : m_item_height; }
    // Pixels left and right inside each cell.
    void setItemMargin(int pixels) { m_item_margin = pixels; }
    int itemMargin() const { return m_item_margin; }
    // The current language's header options (one line per column), applied
    // at once.
    void setHeaderOpts(const char* text);
    const char* headerOpts() const { return m_header_opts.utf8(); }
    // Every language's header options as properties text {language = text};
    // a syntax error throws PropertiesParser::Error. Applied at the next draw.
    void setHOData(const char* data) { m_header_opts.setFromText(data); }
    const char* hOData() const { return m_header_opts.toText(); }
    LangText& headerOptions() { return m_header_opts; }
    const LangText& headerOptions() const { return m_header_opts; }

protected:
    // Rebinds when the source changed its columns (or binds a source that
    // has become available), applies the header options, then draws the row
    // slots, the rows and the header.
    void drawContent(TKAL::Canvas* canvas, int scene) override;
    // The children are not drawn.
    bool drawsChildren() const override { return false; }

private:
    void discardColumns();
    // Builds the columns from the game value; the source only when it has
    // column definitions.
    void bind();
    void refreshColumns();
    void drawRows(TKAL::Canvas* canvas, const TKAL::Rect& clip, int innerW, int innerH,
                  const std::vector<int32_t>& widths);
    void drawHeader(TKAL::Canvas* canvas, const TKAL::Rect& clip, const std::vector<int32_t>& widths);
    // applyHeaderOpts when a text changed or columns came since it last ran:
    // a draw parses the definitions only then, not at every frame.
    void refreshHeaderOpts();

    TKAL::Font* m_text_font = nullptr;
    uint32_t m_text_color = 0xFFFFFFFF;
    LangText m_header_opts;
    int32_t m_data_id = 0;
    std::vector<Column> m_columns;
    Style* m_tstyle = nullptr;
    int32_t m_item_height = 24;
    int32_t m_item_margin = 0;
    int32_t m_header_height = 0;
    TKAL::Font* m_header_font = nullptr;
    uint32_t m_header_color = 0xFFFF00FF;
    // The column definitions of the bound source, to notice a change; null
    // while unbound.
    const NameValueTable* m_bound_columns = nullptr;
    bool m_bound = false;
    // textChangeCounter when the header options were last applied; every
    // change of a language text moves it.
    uint32_t m_header_serial = 0;
    bool m_header_applied = false;
};

// The look of tables (prototype "TableStyle"): the table's border, item
// margin and frame, the header cells' frame and the backgrounds of even and
// odd row slots. A plain record of the data; all 0 or none by default.
class TableWidget::Style : public StyleRecord<TableWidget::Style> {
public:
    class Proto;

    DECLARE_TYPE_TAG();

    int32_t m_border = 0;
    int32_t m_margin = 0;
    TKAL::Frame* m_frame = nullptr;
    TKAL::Frame* m_header = nullptr;
    TKAL::Frame* m_even = nullptr;
    TKAL::Frame* m_odd = nullptr;
};

} // namespace G2
