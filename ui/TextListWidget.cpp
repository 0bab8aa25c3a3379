/*
 * Builds the two ready-made one-column lists on top of TableWidget. Each constructor hands a text
 * renderer to TextRowLook and adds it as the single column by pointer, so the look keeps ownership
 * and the table never deletes it. The text list's source is either its own AT_Strings lines or a
 * game tree, switched through setData. The file list's source is its AT_Directory. readFolder
 * refreshes it, filtered by the row texts when set, and clears the shown texts. The next draw then
 * asks the row texts once, and RowRender draws each mapped text, or the empty text when there are
 * no rows.
 */
#include "ui/TextListWidget.h"

#include "foundation/Properties.h"
#include "foundation/TypeTag.h"

namespace G2 {

// --- text list --------------------------------------------------------------------------------

TextListWidget::TextListWidget(Node* parent, AbstractTree* source, int32_t valueIndex)
    : TableWidget(parent, source), TextRowLook(std::make_unique<TCR_Text>(static_cast<TableWidget&>(*this)))
{
    // Width -1 asks for an equal share of the room left by fixed columns, which for the only
    // column is all of it.
    addColumn(renderer(), valueIndex, -1, "");
}

TextListWidget::~TextListWidget()
{
    // The own lines go before the list base: leave no source pointing at them.
    setData(nullptr);
}

DEFINE_TYPE_TAG(TextListWidget, TableWidget, "TextListWidget")

void TextListWidget::setTextLines(const char* text)
{
    // Made once and reused, so later calls hand setData the same pointer.
    if (!m_own_lines)
        m_own_lines = std::make_unique<AT_Strings>();
    m_own_lines->setFromText(text);
    setData(m_own_lines.get());
}

const char* TextListWidget::textLines() const
{
    return m_own_lines ? m_own_lines->text().c_str() : "";
}

void TextListWidget::setDataId(int id)
{
    // Stored even for 0, so dataId answers 0 while the previous source stays bound.
    m_list_data_id = id;
    if (id != 0)
        setData(gameTree(id, group()));
}

// --- file list --------------------------------------------------------------------------------

FileRowTexts::~FileRowTexts() = default;

bool FileRowTexts::listsFileRow(const std::string&, const std::string&)
{
    // Default: every entry is listed.
    return true;
}

// The file list's rows: each name as the list shows it; the column
// definition's "empty" text for a list without rows.
class FileListWidget::RowRender : public TCR_Text {
public:
    explicit RowRender(FileListWidget& list) : TCR_Text(list), m_list(list) {}

    void draw(TKAL::Canvas*, const TKAL::Rect& cell, const AttributeValue& value, int) const override
    {
        // Values that are not strings, or that have null text, draw nothing.
        if (value.type == VALUE_STRING && value.asText())
            drawText(cell, m_list.shownText(value.asText()));
    }

    void configure(const Properties& settings) override
    {
        TCR_Text::configure(settings);
        // The current text is the default, so a definition without "empty" keeps the previous one.
        m_empty = settings.getString("empty", m_empty.c_str());
    }

    void drawEmpty(const TKAL::Rect& cell) const
    {
        if (!m_empty.empty())
            drawText(cell, m_empty.c_str(), ALIGN_CENTRE);
    }

    const std::string& emptyText() const { return m_empty; }

private:
    const FileListWidget& m_list;
    std::string m_empty;
};

FileListWidget::FileListWidget(Node* parent)
    : TableWidget(parent, nullptr), TextRowLook(std::make_unique<RowRender>(*this)),
      m_rows(static_cast<RowRender*>(renderer()))
{
    setData(&m_directory);
    addColumn(renderer(), 0, -1, "");
}

FileListWidget::~FileListWidget()
{
    // The directory goes before the list base: leave no source pointing at it.
    setData(nullptr);
}

DEFINE_TYPE_TAG(FileListWidget, TableWidget, "FileListWidget")

void FileListWidget::setPattern(const char* pattern)
{
    m_directory.setPattern(pattern ? pattern : "");
    readFolder();
}

void FileListWidget::reset(bool recursive)
{
    readFolder();
    TableWidget::reset(recursive);
}

void FileListWidget::setRowTexts(FileRowTexts* texts)
{
    m_row_texts = texts;
    readFolder();
}

void FileListWidget::readFolder()
{
    if (FileRowTexts* texts = m_row_texts) {
        const std::string& pattern = m_directory.pattern();
        // With row texts, refresh keeps only the names listsFileRow accepts; the pattern is
        // captured by reference and used only during this call.
        m_directory.refresh([texts, &pattern](const std::string& name) { return texts->listsFileRow(pattern, name); });
    } else {
        m_directory.refresh();
    }
    // Cleared so texts of the previous reading don't apply to new names, and the next draw asks
    // again.
    m_shown.clear();
    m_texts_asked = false;
}

void FileListWidget::askRowTexts()
{
    if (m_texts_asked)
        return;
    // Set even without row texts, so the check is skipped until the next reading.
    m_texts_asked = true;
    if (!m_row_texts)
        return;
    for (int32_t i = 0; i < m_directory.count(); ++i) {
        const std::string name = m_directory.item(i).asText();
        std::string text = m_row_texts->fileRowText(m_directory.pattern(), name);
        // Only non-empty texts enter the map, so an empty answer shows the plain name.
        if (!text.empty())
            m_shown.emplace(name, std::move(text));
    }
}

const char* FileListWidget::shownText(const char* name) const
{
    const auto found = m_shown.find(name);
    // Unmapped names come back as the caller's own pointer.
    return found == m_shown.end() ? name : found->second.c_str();
}

const std::string& FileListWidget::emptyText() const
{
    return m_rows->emptyText();
}

void FileListWidget::drawContent(TKAL::Canvas* canvas, int scene)
{
    // Asked before the table draws, so this frame already shows the texts.
    askRowTexts();
    TableWidget::drawContent(canvas, scene);
    if (rowCount() != 0)
        return;
    const int margin = itemMargin();
    // The first row slot, cut to int16_t. For example, inner width 200 and margin 4 give x 4 and
    // width 192 at y = header height.
    m_rows->drawEmpty(TKAL::Rect{static_cast<int16_t>(margin), static_cast<int16_t>(headerHeight()),
                                 static_cast<int16_t>(innerRect().w - 2 * margin),
                                 static_cast<int16_t>(rowHeight())});
}

} // namespace G2
