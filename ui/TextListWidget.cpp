#include "ui/TextListWidget.h"

#include "foundation/TypeTag.h"

namespace G2 {

// --- text list --------------------------------------------------------------------------------

TextListWidget::TextListWidget(Node* parent, AbstractTree* source, int32_t valueIndex)
    : TableWidget(parent, source), TextRowLook(static_cast<TableWidget&>(*this))
{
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
    m_list_data_id = id;
    if (id != 0)
        setData(gameTree(id, group()));
}

// --- file list --------------------------------------------------------------------------------

FileListWidget::FileListWidget(Node* parent)
    : TableWidget(parent, nullptr), TextRowLook(static_cast<TableWidget&>(*this))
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
    m_directory.refresh();
}

void FileListWidget::reset(bool recursive)
{
    m_directory.refresh();
    TableWidget::reset(recursive);
}

} // namespace G2
