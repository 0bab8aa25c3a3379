#include "script/SymbolProto.h"

#include "foundation/Properties.h"
#include "script/Item.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace TollbeckScript {

namespace {

constexpr uint32_t SYMBOL_ITEM_FLAGS = 0x15;
const char* const KEY_NAME = "__key__";

// The keys first..first + 255 that items below a parent use.
struct KeyWindow {
    int32_t first = 1;
    uint64_t taken[4] = {};
};

// Marks the keys of `window` that items below `parent` use; a plain
// recursion, since a load runs it once per symbol it creates.
void markKeysBelow(const Item& parent, KeyWindow& window)
{
    for (int32_t i = 0, n = parent.childCount(); i < n; ++i) {
        const Item& below = *parent.child(i);
        const int64_t at = int64_t(below.key()) - window.first;
        if (at >= 0 && at < 256)
            window.taken[at / 64] |= uint64_t(1) << (at % 64);
        // Most items below a list of symbols are leaves: no call for them.
        if (below.childCount() > 0)
            markKeysBelow(below, window);
    }
}

// The smallest positive key that no item below `parent` uses. Each walk
// marks the keys of one window of 256; the next window is walked only when
// every key of this one is taken, so a usual call is one walk and allocates
// nothing.
int32_t smallestFreeKey(const Item& parent)
{
    KeyWindow window;
    for (;;) {
        markKeysBelow(parent, window);
        for (int word = 0; word < 4; ++word)
            if (~window.taken[word] != 0)
                return window.first + 64 * word + __builtin_ctzll(~window.taken[word]);
        window.first += 256;
        std::fill(std::begin(window.taken), std::end(window.taken), 0);
    }
}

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
    // Without a parent no other key can collide.
    Item* parent = item.parent();
    item.setKey(parent ? smallestFreeKey(*parent) : 1);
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
