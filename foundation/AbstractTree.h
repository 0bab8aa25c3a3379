#pragma once

#include <cstdint>

#include "foundation/ValueType.h"

class TypeTag;

// Receives the items of a table one by one; answering false stops the walk.
class TreeVisitor {
public:
    virtual ~TreeVisitor();
    virtual bool visit(int32_t index, int32_t typeId, const AttributeValue& value) = 0;
};

// A table of items that list and table widgets show or that serves as a
// store: item count, each item's value, type, flags and display text, and
// optional column definitions. Used from the main thread only.
class AbstractTree {
public:
    // Tree type ids a chunk-file factory lists for tables: {32, 0}.
    static const int32_t interfaces[];
    // Item flag of an item that a list may select.
    static constexpr int32_t ITEM_SELECTABLE = 0x10;

    static const TypeTag* staticTypeTag();
    virtual const TypeTag* typeTag() const;
    // This object when tag is "AbstractTree"'s, else null.
    virtual void* cast(const TypeTag* tag);
    virtual ~AbstractTree();

    // 32 here; derived tables answer their own id (288, 544, 800).
    virtual int32_t typeId() const;
    virtual int32_t count() const = 0;
    // A list reports that item i was selected. Nothing by default.
    virtual void select(int32_t i);
    // ITEM_SELECTABLE and other bits; 0 by default.
    virtual int32_t itemFlags(int32_t i) const;
    // A ValueType code, VALUE_TIME, or a tree type id; 0 by default.
    virtual int32_t itemType(int32_t i) const;
    // The value of item i; int 0 by default.
    virtual AttributeValue item(int32_t i) const;
    // Stores value under key; false by default (read-only table).
    virtual bool setItem(const char* key, int32_t typeId, const AttributeValue& value);
    // Removes the item of key; false by default.
    virtual bool removeItem(const char* key);
    // Column rows {title, value type of the cells}, null-terminated, or null
    // when the table has no columns (the default).
    virtual const NameValueTable* columns() const;
    // Visits items in order until the visitor refuses; the number it
    // accepted. 0 by default.
    virtual int32_t forEach(TreeVisitor& visitor);
    // Display text of item i by its type: int "%d", float "%f", double "%g",
    // string the text itself, time the local date "%04d-%02d-%02d %02u:%02u:%02u";
    // "" otherwise. Formatted texts live in one buffer shared by all tables,
    // valid until the next call.
    virtual const char* itemText(int32_t i) const;
};
