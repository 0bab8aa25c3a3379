#pragma once
// A list of shape records: the static collision, sensor, portal, water and
// force-field areas of a level map, or a physics character's own shapes.

#include <cstdint>
#include <vector>

#include "engine/maps/MapLayer.h"
#include "engine/maps/Shape.h"
#include "foundation/TypeTag.h"

class BasicIO;

namespace G2 {

// The layer owns its shapes from addShape until removeShape, clearShapes or
// its destruction. Shape coordinates are map coordinates: the origin is
// stored but does not move them. Main thread only.
class ShapeMapLayer : public MapLayer {
public:
    ShapeMapLayer();
    ~ShapeMapLayer() override;

    DECLARE_TYPE_TAG();

    // The shape the accessors act on, -1 for none; selecting resets the
    // current handle.
    int32_t selected() const { return m_current; }
    void selectShape(int32_t index);
    int32_t currentHandle() const { return m_current_handle; }
    void setCurrentHandle(int32_t handle) { m_current_handle = handle; }

    // Current-shape accessors: without a current shape the getters answer 0
    // or false and the setters do nothing; a setter marks the layer modified
    // only when the stored value changes.
    int32_t shapeType() const;
    int32_t shapeFlags() const;
    void setShapeFlags(int32_t flags);
    uint32_t shapeLabel() const;
    void setShapeLabel(uint32_t label);
    // Any of the sensor bits 0x78; setting true sets 0x08, false clears 0x08
    // only (so a portal stays a sensor).
    bool shapeSensor() const;
    void setShapeSensor(bool sensor);
    bool shapePortal() const;
    void setShapePortal(bool portal);
    bool shapeWater() const;
    void setShapeWater(bool water);
    bool shapeField() const;
    void setShapeField(bool field);
    // The bytes as value / 10, / 255 and / 255; setters store the low 8 bits
    // of the truncated value x 10 or x 255.
    float shapeDensity() const;
    void setShapeDensity(float density);
    float shapeFriction() const;
    void setShapeFriction(float friction);
    float shapeRestitution() const;
    void setShapeRestitution(float restitution);

    // Shapes.
    int32_t count() const { return int32_t(m_shapes.size()); }
    // Allocated pointers; grows by 8 at a time.
    int32_t capacity() const { return int32_t(m_shapes.capacity()); }
    // Null out of range.
    Shape* shapeAt(int32_t index) const;
    // Takes the shape (null is refused: -1); its index.
    int32_t addShape(ShapePtr shape);
    bool removeShape(int32_t index);
    void clearShapes();
    // This layer's shapes become copies of the other's; true when all were
    // added.
    bool copyShapes(const ShapeMapLayer& other);
    // Mark the layer modified, then edit the shape; false when the shape
    // refused or the index is bad.
    bool insertShapeVertexAt(int32_t shapeIndex, int32_t vertex);
    bool deleteShapeVertexAt(int32_t shapeIndex, int32_t vertex);
    // The first shape with the label, or null.
    Shape* findShapeByLabel(uint32_t label) const;
    // The last shape whose bounds contain the point (edges included), or -1.
    int32_t hitShape(int32_t x, int32_t y) const;
    // The union of every shape's bounds, from (32767, 32767) and (-32767,
    // -32767).
    void bounds(ShapePoint& min, ShapePoint& max) const;

    // The layer record. read appends the shapes it reads (the layer is not
    // cleared) and answers false at the first shape it cannot read, keeping
    // those before; write leaves out shapes that could not be read back
    // (kind 0, polygons outside 3 to 8 vertices). Any stream will do: the
    // map file's chunks, or a physics character's own data.
    bool read(BasicIO& stream);
    bool write(BasicIO& stream);

    // MapLayer.
    int32_t typeId() const override;
    bool isDataLayer() const override;
    void dump(BasicIO* stream) override;
    std::unique_ptr<MapLayer> clone() override;
    void draw(TKAL::Canvas& canvas, int x, int y, bool withSelection) override;
    // Called for every shape added; nothing here.
    virtual void onShapeAdded(Shape& shape);
    // Called after each shape drawn; nothing here.
    virtual void drawShapeHook(int x, int y, const Shape& shape);

    // Its kind prototype (engine/maps/MapLayerProto.h).
    using Proto = LayerKindProto<ShapeMapLayer>;

protected:
    // An empty layer of the same kind, for clone.
    virtual std::unique_ptr<ShapeMapLayer> makeEmpty() const;

private:
    Shape* currentShape() const { return shapeAt(m_current); }
    void setKindBit(uint8_t bit, bool on);
    void setScaledByte(uint8_t Shape::*field, float value, float scale);

    int32_t m_current = -1;
    int32_t m_current_handle = -1;
    std::vector<ShapePtr> m_shapes;
};

// A shape layer whose shapes all act as sensor level zones; the physics
// world recognises it by its type id. No prototype offers it.
class ZoneMapLayer : public ShapeMapLayer {
public:
    DECLARE_TYPE_TAG();

    int32_t typeId() const override;

protected:
    std::unique_ptr<ShapeMapLayer> makeEmpty() const override;
};

} // namespace G2
