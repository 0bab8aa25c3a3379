#include "script/SymbolProto.h"

#include "foundation/Properties.h"
#include "script/Item.h"

namespace TollbeckScript {

namespace {

constexpr uint32_t SYMBOL_ITEM_FLAGS = 0x15;
const char* const KEY_NAME = "__key__";

} // namespace

SymbolProto::SymbolProto(const char* name) : Prototype(name, &Item::defaultPrototype(), 0)
{
    addItemFlags(SYMBOL_ITEM_FLAGS);
}

const char* SymbolProto::editorIcon(const Item*) const
{
    return ":pindown";
}

bool SymbolProto::create(Item& item)
{
    item.setKey(0);
    int32_t key = 1;
    // Without a parent no other key can collide.
    if (Item* parent = item.parent())
        while (parent->findByKey(key))
            ++key;
    item.setKey(key);
    return true;
}

bool SymbolProto::loadExtra(Item& item, const Properties& node, FSContext*)
{
    item.setKey(node.getInt(KEY_NAME, item.key()));
    return true;
}

bool SymbolProto::saveExtra(Item& item, Properties& node, FSContext*)
{
    node.setInt(KEY_NAME, item.key());
    return true;
}

} // namespace TollbeckScript
