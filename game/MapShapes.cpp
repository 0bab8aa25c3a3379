/*
 * Turns the shape records of a map layer into physics shapes on one body. addMapShapes walks the
 * layer, skips records outside the clip, normalises and tags each one, fills a common definition
 * with fillCommon, then createFromRecord picks a circle definition or a polygon one filled by
 * polygonOfRecord. Records are changed in place and each shape made points back to its record as
 * user data.
 */
#include "game/MapShapes.h"

#include "engine/maps/MapLayer.h"
#include "engine/maps/ShapeMapLayer.h"

namespace {

// Inclusive comparisons keep a record that touches the clip edge: with clip (0, 0, 100, 100),
// bounds (0, 10)-(100, 50) are kept, while a max x of 101 is skipped.
bool insideClip(const Shape& shape, const PixelBox& clip)
{
    ShapePoint min{0, 0};
    ShapePoint max{0, 0};
    shapeBounds(shape, min, max);
    return min.x >= clip.x0 && min.y >= clip.y0 && max.x <= clip.x1 && max.y <= clip.y1;
}

// Worked scaling: friction byte 128 gives about 0.502, density byte 25 gives 2.5, and density byte
// 0 falls back to defaultDensity.
void fillCommon(Physics::ShapeDef& def, Shape& shape, float defaultDensity, uint16_t categoryBits,
                uint16_t maskBits)
{
    def.userData = &shape;
    def.friction = shape.friction / 255.0f;
    def.restitution = shape.restitution / 255.0f;
    def.density = shape.density / 10.0f;
    if (def.density == 0.0f)
        def.density = defaultDensity;
    def.isSensor = shape.isSensor();
    def.categoryBits = categoryBits;
    def.maskBits = maskBits;
    def.groupIndex = 0;
}

Point2F scaled(int32_t x, int32_t y, float scale)
{
    return {static_cast<float>(x) * scale, static_cast<float>(y) * scale};
}

// Assigning through a ShapeDef reference copies only the shared base fields into the derived
// definition, leaving its circle or polygon fields for the lines after. Any kind other than a
// circle takes the polygon path, where a false from polygonOfRecord yields nullptr and no shape.
Physics::Shape* createFromRecord(Physics::World& world, Physics::Body* body, Shape& shape, float scale,
                                 const Physics::ShapeDef& common)
{
    if (shape.kind() == SHAPE_CIRCLE) {
        Physics::CircleDef circle;
        static_cast<Physics::ShapeDef&>(circle) = common;
        circle.localPosition = scaled(shape.circle.cx, shape.circle.cy, scale);
        circle.radius = static_cast<float>(shape.circle.r) * scale;
        return world.createShape(body, circle);
    }
    Physics::PolygonDef polygon;
    static_cast<Physics::ShapeDef&>(polygon) = common;
    return polygonOfRecord(shape, scale, polygon) ? world.createShape(body, polygon) : nullptr;
}

} // namespace

bool polygonOfRecord(const Shape& shape, float scale, Physics::PolygonDef& out)
{
    if (shape.kind() == SHAPE_POLYGON) {
        const int32_t n = shape.polygon.count;
        // The count is checked before any vertex is read, so the loop never indexes past the
        // record's vertex array.
        if (n < SHAPE_MIN_VERTICES || n > SHAPE_MAX_VERTICES)
            return false;
        for (int32_t i = 0; i < n; ++i) {
            // Vertices are taken last to first: for n = 3, out[0] is vertex 2, out[1] vertex 1,
            // out[2] vertex 0, which reverses the winding.
            const ShapePoint& p = shape.polygon.vertices[n - 1 - i];
            out.vertices[i] = scaled(p.x, p.y, scale);
        }
        out.vertexCount = n;
        return true;
    }
    if (shape.kind() == SHAPE_BOX) {
        ShapePoint min{0, 0};
        ShapePoint max{0, 0};
        boxShapeBounds(shape, min, max);
        out.vertices[0] = scaled(max.x, min.y, scale);
        out.vertices[1] = scaled(max.x, max.y, scale);
        out.vertices[2] = scaled(min.x, max.y, scale);
        out.vertices[3] = scaled(min.x, min.y, scale);
        out.vertexCount = 4;
        return true;
    }
    return false;
}

int32_t addMapShapes(Physics::World& world, Physics::Body* body, G2::ShapeMapLayer& layer, float scale,
                     float defaultDensity, uint16_t layerWord, const PixelBox* clip, uint16_t categoryBits,
                     uint16_t maskBits)
{
    const bool zoneLayer = layer.typeId() == G2::ZONE_LAYER_TYPE_ID;
    int32_t made = 0;
    for (int32_t i = 0; i < layer.count(); ++i) {
        Shape& shape = *layer.shapeAt(i);
        // A null clip means no filtering.
        if (clip && !insideClip(shape, *clip))
            continue;
        if (normalizeShape(shape))
            layer.setModified(true);
        // The 16-bit layer word is stored as is in the signed field.
        shape.reserved = static_cast<int16_t>(layerWord);
        if (zoneLayer)
            shape.kindBits |= SHAPE_SENSOR | SHAPE_PORTAL;
        Physics::ShapeDef common;
        fillCommon(common, shape, defaultDensity, categoryBits, maskBits);
        // Only shapes the physics actually created are counted.
        if (createFromRecord(world, body, shape, scale, common))
            ++made;
    }
    return made;
}
