#pragma once
// Ready-made one-column tables: a list of text lines (its own or a game
// object value's rows) and a list of the folder entries a path pattern
// matches. Both draw their rows with a text renderer of their own, so their
// sources need no column definitions.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "foundation/ListTables.h"
#include "foundation/TypeTag.h"
#include "ui/FileRowTexts.h"
#include "ui/TableWidget.h"

namespace G2 {

// The renderer's colour, font and alignment, shared by both lists.
class TextRowLook {
public:
    void setItemColor(uint32_t argb) { m_renderer->setColor(argb); }
    uint32_t itemColor() const { return m_renderer->color(); }
    // Not owned; null for the table's text font.
    void setItemFont(TKAL::Font* font) { m_renderer->setFont(font); }
    TKAL::Font* itemFont() const { return m_renderer->font(); }
    // Taken as it is: 0 centre, 1 left, 2 right.
    void setItemAlign(int align) { m_renderer->setAlign(align); }
    int itemAlign() const { return m_renderer->align(); }

protected:
    // `renderer` draws the single column of its table.
    explicit TextRowLook(std::unique_ptr<TCR_Text> renderer) : m_renderer(std::move(renderer)) {}
    TCR_Text* renderer() const { return m_renderer.get(); }

private:
    std::unique_ptr<TCR_Text> m_renderer;
};

// Lines of text, one row each: the lines given in the data ("text_lines",
// cut at line feeds, the piece after the last one included) or, set by
// code, the rows of a game object value. Its one column shows cell
// `valueIndex` of record rows. Own lines and renderer are the widget's;
// other sources are referenced.
class TextListWidget : public TableWidget, public TextRowLook {
public:
    class Proto;

    TextListWidget(Node* parent, AbstractTree* source = nullptr, int32_t valueIndex = 0);
    ~TextListWidget() override;

    DECLARE_TYPE_TAG();

    // Replaces the own lines by those of `text` (null: "") and makes them
    // the source. Selection, hover and first row stay.
    void setTextLines(const char* text);
    // The text last given; "" without own lines.
    const char* textLines() const;
    // The source becomes the game object value `id` (at group()), kept as
    // the table's rows with this list's column; 0 keeps the current source.
    // (TableWidget::setDataId, which the data reaches, binds by column
    // definitions instead.)
    void setDataId(int id);
    int dataId() const { return m_list_data_id; }
    // The first column's value of a row with its kind; an empty value
    // (kind 0) outside the rows.
    AttributeValue cellText(int32_t row) const { return cellValue(row, 0); }

private:
    std::unique_ptr<AT_Strings> m_own_lines;
    int32_t m_list_data_id = 0;
};

// The names of the entries of a folder that a path pattern (relative to
// the working directory, such as "dd/*") matches, sorted, read again when
// the pattern is set and at every reset (each time its screen is shown).
// Each row's cell is the name; the row shows the text the row texts give
// for it (asked at the first draw after the folder was read), else the
// name, and the row texts may leave entries out (asked at each reading).
// Without rows, the first row slot shows the column definition's "empty"
// text, centred. The row texts are referenced, never owned.
class FileListWidget : public TableWidget, public TextRowLook {
public:
    class Proto;

    explicit FileListWidget(Node* parent);
    ~FileListWidget() override;

    DECLARE_TYPE_TAG();

    // Reads the folder again, then the node's reset.
    void reset(bool recursive) override;

    // Stores the pattern (null: "") as data reads it, each '\' a '/', and
    // reads the folder.
    void setPattern(const char* pattern);
    const std::string& pattern() const { return m_directory.pattern(); }
    const AT_Directory& directory() const { return m_directory; }

    // Null lists and shows every name. Reads the folder again.
    void setRowTexts(FileRowTexts* texts);
    // The text a row of `name` shows, as of the last draw.
    const char* shownText(const char* name) const;
    // The column definition's "empty" text; "" for none.
    const std::string& emptyText() const;

protected:
    // The table, then the empty text while there are no rows.
    void drawContent(TKAL::Canvas* canvas, int scene) override;

private:
    class RowRender;

    void readFolder();
    // The row texts of the names read, once after each reading: not while
    // the data that makes the list is still loading.
    void askRowTexts();

    AT_Directory m_directory;
    FileRowTexts* m_row_texts = nullptr;
    // Name -> shown text, for the names the texts changed.
    std::map<std::string, std::string> m_shown;
    bool m_texts_asked = false;
    RowRender* m_rows;
};

} // namespace G2
