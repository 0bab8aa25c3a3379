#pragma once
// The prototypes that bind layer items of the script data to the layer
// objects of a map stack.

#include <memory>

#include "engine/maps/MapLayer.h"
#include "script/AttributeRows.h"
#include "script/Prototype.h"

namespace G2 {

// "MapLayer": the static base of the kind prototypes; no parent, class
// flags 0, item flags 0x15, no attributes.
class MapLayer::Proto : public TollbeckScript::Prototype {
public:
    Proto();
};

// The shared operations of the four kind prototypes (parent "MapLayer").
// A layer item's object belongs to the stack of its parent item: create
// appends a new layer there, unless the parent item is loading, when the
// layer comes from the map file and loadExtra attaches it by its
// "__index__". The attributes are the kind's rows, which act on the
// layer's current element and are not saved: the elements live in the map
// file.
class MapLayer::KindProto : public TollbeckScript::Prototype {
public:
    // `icon` is a static text and `attributes` constant rows, both kept.
    KindProto(const char* name, uint32_t classFlags, uint32_t itemFlags, const char* icon, int32_t typeId,
              TollbeckScript::AttributeRows attributes);

    void declareAttributes() override;
    const char* editorIcon(const TollbeckScript::Item* item) const override;
    // First looks up the symbol folders of the rows that name one, below the
    // item's root, until found.
    bool create(TollbeckScript::Item& item) override;
    void destroy(TollbeckScript::Item& item) override;
    void edit(TollbeckScript::Item& item) override;
    // Reorders the layer within its own stack; a move to another stack is
    // refused, since the layer could not follow its item there.
    bool moveItem(TollbeckScript::Item& item, TollbeckScript::Item* newParent, int32_t index) override;
    bool loadExtra(TollbeckScript::Item& item, const Properties& node, TollbeckScript::FSContext* context) override;
    bool saveExtra(TollbeckScript::Item& item, Properties& node, TollbeckScript::FSContext* context) override;
    // For an image item target, the number of the layer's items showing it.
    int32_t countReferencesTo(TollbeckScript::Item& item, TollbeckScript::Item* target) override;

    int32_t layerTypeId() const { return m_type_id; }

protected:
    // A new empty layer of the kind.
    virtual std::unique_ptr<MapLayer> newLayer() const = 0;

private:
    const char* m_icon;
    int32_t m_type_id;
    TollbeckScript::AttributeRows m_attributes;
};

// A kind prototype whose new layers are default-constructed `Layer`s.
template <class Layer>
class LayerKindProto : public MapLayer::KindProto {
public:
    using KindProto::KindProto;

protected:
    std::unique_ptr<MapLayer> newLayer() const override { return std::make_unique<Layer>(); }
};

// Registers the four kind prototypes, made on first use and kept for the
// run, in this order (engine/maps/MapLayerKinds.cpp):
// "ImageMapLayer" (class flags 0, item flags 0x1f, icon ":image"):
//   "position", "scroll_v", "Z", then the group "current image": "index",
//   "selected", "pos", "angle", "scale", "tile", "fixorg", "alpha",
//   "filtro", "veladura".
// "ActorMapLayer" (0, 0x1f, ":personal"): "position", "Z", then the group
//   "current actor": "selected", "label", "scenes", "easy", "hard".
// "ShapeMapLayer" (class flags 4, one per stack; 0x15, ":rectangle"): the
//   group "current shape": "selected", "type", "flags", "label", "sensor",
//   "portal", "water", "field", "density", "friction", "restitution".
// "PathMapLayer" (4, 0x15, ":chain"): the group "current node":
//   "selected", "position", "flags".
// Only "scroll_v" is saved with the item.
void registerLayerKindPrototypes();

// The "MapLayer" prototype, made on first use.
MapLayer::Proto& mapLayerPrototype();

// The map stack that is the item's parent item's object, or null.
MapStack* parentStackOf(const TollbeckScript::Item& item);

// Editor hooks of the current game, when there is one.
void notifyMapLayerDeleted(MapLayer* layer);
void editMapLayerInGame(MapLayer* layer);

} // namespace G2
