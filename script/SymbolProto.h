#pragma once
// Prototype of symbols: the tokens of an enumeration, each keyed by a small
// number unique below its parent.

#include "script/Prototype.h"

namespace TollbeckScript {

// A new symbol takes the smallest positive key that no item below its parent
// uses; its key is saved as the child "__key__" and read back from it.
class SymbolProto : public Prototype {
public:
    explicit SymbolProto(const char* name);

    const char* editorIcon(const Item* item) const override;
    bool create(Item& item) override;
    // A node without "__key__" keeps the key the symbol was created with.
    bool loadExtra(Item& item, const Properties& node, FSContext* context) override;
    bool saveExtra(Item& item, Properties& node, FSContext* context) override;
};

} // namespace TollbeckScript
