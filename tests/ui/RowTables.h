#pragma once
// Row sources for the list and table tests: plain text rows and record rows
// of typed cells, with the selectable flags, the column definitions and the
// selections reported to them under the test's control.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/AbstractTree.h"

namespace WidgetFixture {

// Text rows (kind 16), selectable unless listed in `unselectable`.
class TextRows : public AbstractTree {
public:
    explicit TextRows(std::vector<std::string> rows = {}) : rows(std::move(rows)) {}

    int32_t count() const override { return static_cast<int32_t>(rows.size()); }
    void select(int32_t i) override { told.push_back(i); }
    int32_t itemFlags(int32_t i) const override { return unselectable.count(i) ? 0 : ITEM_SELECTABLE; }
    int32_t itemType(int32_t) const override { return VALUE_STRING; }
    AttributeValue item(int32_t i) const override
    {
        AttributeValue value(VALUE_STRING);
        value.putText(i >= 0 && i < count() ? rows[static_cast<size_t>(i)].c_str() : "");
        return value;
    }
    const NameValueTable* columns() const override { return definitions; }

    std::vector<std::string> rows;
    std::set<int32_t> unselectable;
    // The rows the list reported as selected, in order.
    std::vector<int32_t> told;
    const NameValueTable* definitions = nullptr;
};

// One record: its cells by index; past them the tree's default (int 0).
class Record : public AbstractTree {
public:
    int32_t count() const override { return static_cast<int32_t>(cells.size()); }
    AttributeValue item(int32_t i) const override
    {
        return i >= 0 && i < count() ? cells[static_cast<size_t>(i)] : AbstractTree::item(i);
    }

    std::vector<AttributeValue> cells;
};

// Rows that are records (type 32, each given as a reference to its tree),
// all selectable, with the column definitions set.
class RecordRows : public AbstractTree {
public:
    int32_t count() const override { return static_cast<int32_t>(records.size()); }
    int32_t itemFlags(int32_t) const override { return ITEM_SELECTABLE; }
    int32_t itemType(int32_t) const override { return 32; }
    AttributeValue item(int32_t i) const override
    {
        AttributeValue value(VALUE_REF);
        value.putPointer(static_cast<const AbstractTree*>(records[static_cast<size_t>(i)].get()));
        return value;
    }
    const NameValueTable* columns() const override { return definitions; }

    // A new record at the end.
    Record& add()
    {
        records.push_back(std::make_unique<Record>());
        return *records.back();
    }

    std::vector<std::unique_ptr<Record>> records;
    const NameValueTable* definitions = nullptr;
};

inline AttributeValue intCell(int32_t v)
{
    AttributeValue value(VALUE_INT);
    value.put<int32_t>(v);
    return value;
}

inline AttributeValue uintCell(uint32_t v)
{
    AttributeValue value(VALUE_UINT);
    value.put<uint32_t>(v);
    return value;
}

inline AttributeValue textCell(const char* text)
{
    AttributeValue value(VALUE_STRING);
    value.putText(text);
    return value;
}

} // namespace WidgetFixture
