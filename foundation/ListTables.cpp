/*
 * Implements read-only string lists for list widgets. StringItemsTable supplies the type id,
 * flags, item type and item value, so each subclass provides only count and itemString. AT_EValues
 * shows a caller's name table, AT_Strings splits a text on line feeds, and AT_Directory lists the
 * files a pattern matches. Indexes out of range give "".
 */
#include "foundation/ListTables.h"

#include <algorithm>
#include <cstring>

#include "foundation/FileSystem.h"
#include "foundation/Paths.h"

int32_t StringItemsTable::typeId() const
{
    return 288;
}

int32_t StringItemsTable::itemFlags(int32_t) const
{
    return ITEM_SELECTABLE;
}

int32_t StringItemsTable::itemType(int32_t) const
{
    return VALUE_STRING;
}

AttributeValue StringItemsTable::item(int32_t i) const
{
    AttributeValue value(VALUE_STRING);
    // The item is the subclass's string, put into a text-typed value.
    value.putText(itemString(i));
    return value;
}

int32_t AT_EValues::setValues(const NameValueTable* table)
{
    m_rows = table;
    m_count = 0;
    // Rows are counted up to the first row with a null name, so the table must end with one.
    if (table)
        while (table[m_count].name)
            ++m_count;
    return m_count;
}

int32_t AT_EValues::count() const
{
    return m_count;
}

const char* AT_EValues::itemString(int32_t i) const
{
    return (i >= 0 && i < m_count) ? m_rows[i].name : "";
}

void AT_Strings::setFromText(const char* text)
{
    m_text = text ? text : "";
    m_strings.clear();
    size_t start = 0;
    for (;;) {
        size_t lf = m_text.find('\n', start);
        if (lf == std::string::npos)
            break;
        m_strings.emplace_back(m_text, start, lf - start);
        start = lf + 1;
    }
    // The last piece is always added: "a\nb" gives "a" and "b", and "a\n" gives "a" and "".
    m_strings.emplace_back(m_text, start);
}

int32_t AT_Strings::count() const
{
    return static_cast<int32_t>(m_strings.size());
}

const char* AT_Strings::itemString(int32_t i) const
{
    return (i >= 0 && i < count()) ? m_strings[i].c_str() : "";
}

void AT_Directory::setPattern(const std::string& pattern)
{
    m_pattern = forwardSlashes(pattern);
}

void AT_Directory::refresh(const NameFilter& keep)
{
    m_names.clear();
    // The per-user folder put in place of "user:" keeps its own text, where
    // a '\' is part of a name. A pattern of the player's files names none
    // without a folder of theirs.
    const std::string pattern = resolveUserPath(m_pattern.c_str());
    // An empty resolved pattern leaves the list empty, with no scan.
    if (!pattern.empty())
        scanDirectory(pattern.c_str(), m_names);
    // The erase–remove idiom keeps only the names that keep accepts, in their scanned order.
    if (keep)
        m_names.erase(std::remove_if(m_names.begin(), m_names.end(),
                                     [&keep](const std::string& name) { return !keep(name); }),
                      m_names.end());
}

int32_t AT_Directory::count() const
{
    return static_cast<int32_t>(m_names.size());
}

const char* AT_Directory::itemString(int32_t i) const
{
    return (i >= 0 && i < count()) ? m_names[i].c_str() : "";
}
