#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/AbstractTree.h"

// Small read-only tables for list widgets, whose every item is a selectable
// string (type 16, flags ITEM_SELECTABLE); they answer type id 288. item(i)
// points to text that lives in the table ("" for i out of range).
class StringItemsTable : public AbstractTree {
public:
    int32_t typeId() const override;
    int32_t itemFlags(int32_t i) const override;
    int32_t itemType(int32_t i) const override;
    AttributeValue item(int32_t i) const override;

protected:
    virtual const char* itemString(int32_t i) const = 0;
};

// The rows of a caller's name table; an item's value is the row's name.
class AT_EValues : public StringItemsTable {
public:
    // Keeps table (not owned; it must outlive this) and counts its rows up to
    // the null name. Null gives 0. The count.
    int32_t setValues(const NameValueTable* table);

    int32_t count() const override;

protected:
    const char* itemString(int32_t i) const override;

private:
    int32_t m_count = 0;
    const NameValueTable* m_rows = nullptr;
};

// The lines of a text.
class AT_Strings : public StringItemsTable {
public:
    // Replaces the strings by the pieces between line feeds, the piece after
    // the last line feed included (so "" gives one empty string); carriage
    // returns stay. Keeps a copy of the whole text.
    void setFromText(const char* text);
    const std::string& text() const { return m_text; }

    int32_t count() const override;

protected:
    const char* itemString(int32_t i) const override;

private:
    std::string m_text;
    std::vector<std::string> m_strings;
};

// The names of the files that a wildcard pattern such as "dd/*" matches; a
// pattern beginning "user:" looks in the per-user folder (resolveUserPath),
// and lists nothing while that is not the player's own.
class AT_Directory : public StringItemsTable {
public:
    // Keeps the pattern as data reads it, each '\' a '/', so that whoever
    // asks for pattern() meets the one spelling the folder is listed by.
    void setPattern(const std::string& pattern);
    const std::string& pattern() const { return m_pattern; }
    // Which entries, by name, a refresh keeps; called during the refresh only.
    using NameFilter = std::function<bool(const std::string& name)>;
    // Lists the entries matching the pattern again, sorted by byte value,
    // without "." and "..", nor the names `keep` (when given) refuses.
    void refresh(const NameFilter& keep = nullptr);

    int32_t count() const override;

protected:
    const char* itemString(int32_t i) const override;

private:
    std::string m_pattern;
    std::vector<std::string> m_names;
};
