#pragma once
// Widgets made from item text, as screens are: a root item to load text
// under, the objects of its items, their saved attribute texts, and checks
// of a prototype's attribute rows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ValueType.h"
#include "script/FSContext.h"
#include "script/Item.h"
#include "script/Scriptable.h"

namespace TollbeckScript {
class Prototype;
}

namespace WidgetFixture {

// Owns a root item "ROOT"; the widget types must be registered first.
class ItemTree {
public:
    ItemTree();
    ~ItemTree();
    ItemTree(const ItemTree&) = delete;
    ItemTree& operator=(const ItemTree&) = delete;

    // Loads the items of `text` below the root (a test failure when the
    // loader refuses it).
    void load(const char* text);
    TollbeckScript::Item* item(const char* path) const;
    // The object of the item at `path` as T; null when there is none.
    template <class T> T* object(const char* path) const
    {
        TollbeckScript::Item* found = item(path);
        return found ? TollbeckScript::tagCast<T>(found->object()) : nullptr;
    }
    // The text a save would write for the attribute; "<none>" when nothing.
    std::string saved(const char* path, const char* attribute) const;
    // Sets the attribute from text as a load does; false when refused.
    bool set(const char* path, const char* attribute, const char* text) const;

    TollbeckScript::Item* root() const { return m_root; }

private:
    TollbeckScript::FSContext m_context;
    TollbeckScript::Item* m_root;
};

// One attribute row as a prototype declares it.
struct Row {
    const char* name;
    const char* editor;
    uint32_t flags;
    TypeWord type;
};

// The rows of `proto` from `first` on are exactly `rows`, in order.
void expectRows(TollbeckScript::Prototype& proto, int32_t first, const std::vector<Row>& rows);

// The number of rows "Widget" declares.
int32_t widgetRowCount();

} // namespace WidgetFixture
