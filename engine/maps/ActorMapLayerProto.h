#pragma once
// Prototype "ActorMapLayer": actor layer items of a map stack item.

#include "engine/maps/ActorMapLayer.h"
#include "engine/maps/MapLayerProto.h"

namespace G2 {

// Parent "MapLayer", class flags 0, item flags 0x1f, editor icon
// ":personal". The entry attributes act on the current entry and are not
// saved: the entries live in the map file.
class ActorMapLayer::Proto : public LayerKindProto<ActorMapLayer> {
public:
    Proto();

    // "position", "Z", then the group "current actor": "selected", "label",
    // "scenes", "easy", "hard".
    void declareAttributes() override;

protected:
    // The "Labels" and "Scenes" symbol folders.
    void resolveSymbols(TollbeckScript::Item& item) override;
};

} // namespace G2
