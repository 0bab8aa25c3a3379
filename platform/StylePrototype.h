#pragma once
// The abstract prototypes every style of the data is filed under.

#include "script/Prototype.h"

namespace TKAL {

// "Style": the root of every style; no parent, hidden, no attributes.
class StylePrototype : public TollbeckScript::Prototype {
public:
    StylePrototype();
    const char* editorIcon(const TollbeckScript::Item* item) const override;
};

// Both live until exit; the game registers "Style", then "Frame", before
// their children.
StylePrototype& stylePrototype();
// "Frame": under "Style", hidden; the parent of frame prototypes.
TollbeckScript::Prototype& framePrototype();

} // namespace TKAL
