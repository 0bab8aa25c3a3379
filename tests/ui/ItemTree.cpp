/*
 * Owns a root item made by the default prototype, loads item text below it through an FSContext,
 * and reads or writes single attributes by path through each attribute's controller. The root is
 * released in the destructor. The free functions check a prototype's declared rows against
 * expected ones and count the rows Widget declares.
 */
#include "ItemTree.h"

#include "foundation/Properties.h"
#include "script/AttributeController.h"
#include "script/Prototype.h"

namespace WidgetFixture {

using TollbeckScript::Item;

ItemTree::ItemTree() : m_root(Item::defaultPrototype().newItem(nullptr, "ROOT", nullptr)) {}

ItemTree::~ItemTree()
{
    m_root->release();
}

void ItemTree::load(const char* text)
{
    Properties tree;
    tree.readText(text);
    EXPECT_TRUE(m_context.loadItem(m_root, tree));
}

Item* ItemTree::item(const char* path) const
{
    return m_root->findPath(path);
}

std::string ItemTree::saved(const char* path, const char* attribute) const
{
    Item* found = item(path);
    std::string out = "<none>";
    const int32_t i = found ? found->findAttribute(attribute) : -1;
    if (i < 0)
        return out;
    void* context = found->attributeContext(i) ? found->attributeContext(i) : found->object();
    std::string text;
    if (found->attributeController(i)->toText(found, context, text))
        out = text;
    return out;
}

bool ItemTree::set(const char* path, const char* attribute, const char* text) const
{
    Item* found = item(path);
    const int32_t i = found ? found->findAttribute(attribute) : -1;
    if (i < 0)
        return false;
    void* context = found->attributeContext(i) ? found->attributeContext(i) : found->object();
    return found->attributeController(i)->setFromText(found, context, text);
}

// Stops at once when the total count differs, then checks the name, editor, flags and type word of
// each row from index `first` on.
void expectRows(TollbeckScript::Prototype& proto, int32_t first, const std::vector<Row>& rows)
{
    ASSERT_EQ(first + int32_t(rows.size()), proto.attributeCount()) << proto.name();
    for (size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        const int32_t i = first + int32_t(r);
        SCOPED_TRACE(std::string(proto.name()) + "." + row.name);
        EXPECT_STREQ(row.name, proto.attributeName(i));
        EXPECT_EQ(row.editor, proto.attributeController(i)->render().value());
        EXPECT_EQ(row.flags, proto.attributeFlags(i));
        EXPECT_EQ(row.type, proto.attributeController(i)->typeWord());
    }
}

// Gives −1 when Widget is not registered, so expectRows then fails on the count.
int32_t widgetRowCount()
{
    TollbeckScript::Prototype* widget = TollbeckScript::Prototype::find("Widget");
    return widget ? widget->attributeCount() : -1;
}

} // namespace WidgetFixture
