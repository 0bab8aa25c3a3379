#pragma once
// Prototype "ShapeMapLayer": the shape layer item of a map stack item.

#include "engine/maps/MapLayerProto.h"
#include "engine/maps/ShapeMapLayer.h"

namespace G2 {

// Parent "MapLayer", class flags 4 (one per stack), item flags 0x15, editor
// icon ":rectangle". Its attributes act on the current shape and are not
// saved: the shapes live in the map file.
class ShapeMapLayer::Proto : public LayerKindProto<ShapeMapLayer> {
public:
    Proto();

    // The group "current shape": "selected", "type", "flags", "label",
    // "sensor", "portal", "water", "field", "density", "friction",
    // "restitution".
    void declareAttributes() override;

protected:
    // The "Map flags" and "Labels" symbol folders.
    void resolveSymbols(TollbeckScript::Item& item) override;
};

} // namespace G2
