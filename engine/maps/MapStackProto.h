#pragma once
// Prototype "MapStack": the level maps of the script data.

#include "engine/maps/MapStack.h"
#include "script/Prototype.h"

namespace G2 {

// No parent, class flags 0x20, item flags 0x1f, editor icon ":stage". Each
// item holds a stack made with the default image store; the item's "file"
// attribute loads the map file, and its children are the layer items of
// every prototype derived from "MapLayer". A modified stack is written back
// to its file when the item is saved.
class MapStack::Proto : public TollbeckScript::Prototype {
public:
    Proto();

    // "file", "label", "level_num", "limits", "rand_seed", "uid", "title",
    // "ltitle", "playable", "recordable", "goal", "signal(SEND)", "frame",
    // "exterior", "exterior_color", "border".
    void declareAttributes() override;
    const char* editorIcon(const TollbeckScript::Item* item) const override;
    void childPrototypes(const TollbeckScript::Item& item, std::vector<TollbeckScript::Prototype*>& out) override;
    bool create(TollbeckScript::Item& item) override;
    void destroy(TollbeckScript::Item& item) override;
    void edit(TollbeckScript::Item& item) override;
    // A parameter of the "file" attribute's editor ("filter", "title"); "".
    const char* fileHint(const char* key) const override;
    bool loadFile(TollbeckScript::Item& item, const char* path) override;
    void collectFiles(TollbeckScript::Item& item, std::vector<std::string>& out) override;
    std::unique_ptr<Properties> exportTexts(TollbeckScript::Item& item, int32_t flag) override;
    void importTexts(TollbeckScript::Item& item, int32_t flag, const Property& node) override;
    bool loadExtra(TollbeckScript::Item& item, const Properties& node, TollbeckScript::FSContext* context) override;
    // Writes the map file of a modified stack whose item does not sit in an
    // unchanged file; a failed write is logged and noted with the context.
    bool saveExtra(TollbeckScript::Item& item, Properties& node, TollbeckScript::FSContext* context) override;
};

} // namespace G2
