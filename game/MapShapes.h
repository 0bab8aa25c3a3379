#pragma once
// Physics shapes from the shape records of a map layer or of a physics
// character.

#include <cstdint>

#include "game/PhysicsAdapter.h"

struct Shape;

namespace G2 {
class ShapeMapLayer;
}

// A box of whole pixels: x0, y0, x1, y1.
struct PixelBox {
    int32_t x0;
    int32_t y0;
    int32_t x1;
    int32_t y1;
};

// The vertices the physics gets for a polygon record (its points x `scale`
// in reverse order) or a box record ((max x, min y), (max x, max y), (min x,
// max y), (min x, min y) of its ordered corners, x `scale`); false for other
// kinds and for polygons outside 3 to 8 points. Only the vertices are set.
bool polygonOfRecord(const Shape& shape, float scale, Physics::PolygonDef& out);

// Adds one shape to `body` per record of `layer`, in order. With `clip`, a
// record whose bounds do not lie wholly inside it is skipped. Each record is
// normalised first (the layer is marked modified when that changed it),
// gets `layerWord` in its second word, and for a zone layer the sensor and
// zone bits; the shape made keeps the record as its user data, so the layer
// must outlive the body's shapes. Friction and restitution are the record's
// bytes / 255, density its byte / 10 or `defaultDensity` when that is 0, and
// any of the sensor bits makes a sensor. Coordinates are pixels x `scale`
// (polygonOfRecord for polygons and boxes). Records the physics refuses (a polygon
// left without area) make no shape. The number of shapes made.
int32_t addMapShapes(Physics::World& world, Physics::Body* body, G2::ShapeMapLayer& layer, float scale,
                     float defaultDensity, uint16_t layerWord, const PixelBox* clip, uint16_t categoryBits,
                     uint16_t maskBits);
