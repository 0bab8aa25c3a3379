#pragma once
// Prototype "ImageMapLayer": image layer items of a map stack item.

#include "engine/maps/ImageMapLayer.h"
#include "engine/maps/MapLayerProto.h"

namespace G2 {

// Parent "MapLayer", class flags 0, item flags 0x1f, editor icon ":image".
// The element attributes act on the current element and are not saved: the
// elements live in the map file.
class ImageMapLayer::Proto : public LayerKindProto<ImageMapLayer> {
public:
    Proto();

    // "position", "scroll_v", "Z", then the group "current image": "index",
    // "selected", "pos", "angle", "scale", "tile", "fixorg", "alpha",
    // "filtro", "veladura".
    void declareAttributes() override;
};

} // namespace G2
