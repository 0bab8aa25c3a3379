#pragma once
// Prototype "PathMapLayer": the path layer item of a map stack item.

#include "engine/maps/MapLayerProto.h"
#include "engine/maps/PathMapLayer.h"

namespace G2 {

// Parent "MapLayer", class flags 4 (one per stack), item flags 0x15, editor
// icon ":chain". Its attributes act on the current node and are not saved:
// the nodes live in the map file.
class PathMapLayer::Proto : public LayerKindProto<PathMapLayer> {
public:
    Proto();

    // The group "current node": "selected", "position", "flags".
    void declareAttributes() override;

protected:
    // The "Map flags" symbol folder.
    void resolveSymbols(TollbeckScript::Item& item) override;
};

} // namespace G2
