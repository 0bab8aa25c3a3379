/*
 * Keeps an owned, ordered list of shape records for a map layer, together with a current-shape
 * index through which the scripting attributes read and edit one shape's flags, label, kind bits
 * and scaled physical bytes. The kind-bit setters go through setKindBit and the scaled-byte
 * setters through setScaledByte, and each change to stored shape data marks the layer modified.
 * Shapes enter through addShape, whether they come from editors, copyShapes, clone or read, so
 * onShapeAdded sees each of them. read and write move the list as a versioned record header
 * followed by the shape records. draw outlines all shapes and then the selected one with its
 * bounds and handles; ZoneMapLayer overrides only its type id, which draw checks, and the empty
 * layer that clone starts from.
 */
#include "engine/maps/ShapeMapLayer.h"

#include <algorithm>

#include "engine/Game.h"
#include "engine/maps/MapDump.h"
#include "engine/maps/RecordFields.h"
#include "foundation/BasicIO.h"
#include "foundation/TypeTag.h"
#include "platform/Canvas.h"

namespace G2 {

namespace {

// Capacity step: when the vector is full, addShape reserves 8 more pointers, so the capacity goes
// 8, 16, 24 and so on.
constexpr int32_t kGrowth = 8;
// Version written in the record header; since readShape reads labels for any version above 0,
// records written here carry labels.
constexpr int32_t kVersion = 1;
// The union starts from an inverted box, with min at 32767 and max at -32767, so the first shape's
// bounds replace both.
constexpr int16_t kBoundsStart = 32767;
constexpr uint32_t kZoneColour = 0xFF80FF80;
constexpr uint32_t kSensorColour = 0xFF80FF00;
constexpr uint32_t kSolidColour = 0xFFFF8000;
constexpr uint32_t kSelectedSensorColour = 0xFF80FFFF;
constexpr uint32_t kSelectedSolidColour = 0xFFFF80FF;
constexpr uint32_t kBoundsColour = 0xFFFFFF00;
constexpr uint32_t kHandleColour = 0xFFFFFFFF;
constexpr int kHandleSize = 4;

} // namespace

ShapeMapLayer::ShapeMapLayer() = default;

ShapeMapLayer::~ShapeMapLayer() = default;

DEFINE_TYPE_TAG(ShapeMapLayer, MapLayer, "ShapeMapLayer")

int32_t ShapeMapLayer::typeId() const { return SHAPE_LAYER_TYPE_ID; }

bool ShapeMapLayer::isDataLayer() const { return true; }

void ShapeMapLayer::selectShape(int32_t index)
{
    // Any index outside 0..count()-1 sets the selection to -1 instead of storing an index that
    // shapeAt would refuse anyway.
    m_current = index >= 0 && index < count() ? index : -1;
    m_current_handle = -1;
}

int32_t ShapeMapLayer::shapeType() const
{
    const Shape* shape = currentShape();
    return shape ? shape->kind() : SHAPE_NONE;
}

int32_t ShapeMapLayer::shapeFlags() const
{
    const Shape* shape = currentShape();
    return shape ? shape->mapFlags : 0;
}

void ShapeMapLayer::setShapeFlags(int32_t flags)
{
    Shape* shape = currentShape();
    // The new value is compared after the same lowI16 conversion that is stored, so two arguments
    // that convert alike count as no change.
    if (shape && shape->mapFlags != lowI16(flags)) {
        shape->mapFlags = lowI16(flags);
        setModified(true);
    }
}

uint32_t ShapeMapLayer::shapeLabel() const
{
    const Shape* shape = currentShape();
    return shape ? shape->label : 0;
}

void ShapeMapLayer::setShapeLabel(uint32_t label)
{
    Shape* shape = currentShape();
    if (shape && shape->label != label) {
        shape->label = label;
        setModified(true);
    }
}

bool ShapeMapLayer::shapeSensor() const
{
    const Shape* shape = currentShape();
    return shape && shape->isSensor();
}

void ShapeMapLayer::setShapeSensor(bool sensor)
{
    Shape* shape = currentShape();
    // The test covers all sensor bits 0x78, so when a portal, water or field bit is set, asking
    // for true returns at once without setting 0x08.
    if (!shape || sensor == shapeSensor())
        return;
    setModified(true);
    if (sensor)
        shape->kindBits |= SHAPE_SENSOR;
    else
        shape->kindBits &= uint8_t(~SHAPE_SENSOR);
}

void ShapeMapLayer::setKindBit(uint8_t bit, bool on)
{
    Shape* shape = currentShape();
    // The bit's present state is compared with on, so a request that changes nothing neither
    // writes nor marks the layer modified.
    if (!shape || ((shape->kindBits & bit) != 0) == on)
        return;
    shape->kindBits = on ? uint8_t(shape->kindBits | bit) : uint8_t(shape->kindBits & ~bit);
    setModified(true);
}

bool ShapeMapLayer::shapePortal() const
{
    const Shape* shape = currentShape();
    return shape && (shape->kindBits & SHAPE_PORTAL);
}

void ShapeMapLayer::setShapePortal(bool portal) { setKindBit(SHAPE_PORTAL, portal); }

bool ShapeMapLayer::shapeWater() const
{
    const Shape* shape = currentShape();
    return shape && (shape->kindBits & SHAPE_WATER);
}

void ShapeMapLayer::setShapeWater(bool water) { setKindBit(SHAPE_WATER, water); }

bool ShapeMapLayer::shapeField() const
{
    const Shape* shape = currentShape();
    return shape && (shape->kindBits & SHAPE_FIELD);
}

void ShapeMapLayer::setShapeField(bool field) { setKindBit(SHAPE_FIELD, field); }

void ShapeMapLayer::setScaledByte(uint8_t Shape::*field, float value, float scale)
{
    Shape* shape = currentShape();
    if (!shape)
        return;
    // value x scale is truncated and only its low byte is kept: friction 0.5 gives 127.5, stored
    // as 127; density 30 gives 300, stored as 44.
    const uint8_t byte = uint8_t(truncToInt(double(value) * scale));
    if (shape->*field != byte) {
        shape->*field = byte;
        setModified(true);
    }
}

float ShapeMapLayer::shapeDensity() const
{
    const Shape* shape = currentShape();
    return shape ? shape->density / 10.0f : 0.0f;
}

void ShapeMapLayer::setShapeDensity(float density) { setScaledByte(&Shape::density, density, 10.0f); }

float ShapeMapLayer::shapeFriction() const
{
    const Shape* shape = currentShape();
    return shape ? shape->friction / 255.0f : 0.0f;
}

void ShapeMapLayer::setShapeFriction(float friction) { setScaledByte(&Shape::friction, friction, 255.0f); }

float ShapeMapLayer::shapeRestitution() const
{
    const Shape* shape = currentShape();
    return shape ? shape->restitution / 255.0f : 0.0f;
}

void ShapeMapLayer::setShapeRestitution(float restitution)
{
    setScaledByte(&Shape::restitution, restitution, 255.0f);
}

Shape* ShapeMapLayer::shapeAt(int32_t index) const
{
    return index >= 0 && index < count() ? m_shapes[size_t(index)].get() : nullptr;
}

int32_t ShapeMapLayer::addShape(ShapePtr shape)
{
    if (!shape)
        return -1;
    setModified(true);
    // Only the unique_ptrs move when the vector grows; the Shape objects stay where they are, so
    // pointers returned by shapeAt stay valid.
    if (m_shapes.size() == m_shapes.capacity())
        m_shapes.reserve(m_shapes.capacity() + kGrowth);
    m_shapes.push_back(std::move(shape));
    // The hook runs after the push, so it sees the shape already owned by the layer at index
    // count() - 1.
    onShapeAdded(*m_shapes.back());
    return count() - 1;
}

bool ShapeMapLayer::removeShape(int32_t index)
{
    if (index < 0 || index >= count())
        return false;
    setModified(true);
    // Later shapes move down one index; m_current and m_current_handle are left as they are.
    m_shapes.erase(m_shapes.begin() + index);
    return true;
}

void ShapeMapLayer::clearShapes()
{
    setModified(true);
    m_shapes.clear();
    // shrink_to_fit asks the vector to release its storage; afterwards addShape grows it again in
    // steps of 8.
    m_shapes.shrink_to_fit();
}

bool ShapeMapLayer::copyShapes(const ShapeMapLayer& other)
{
    // Copying into itself would first clear the source, so in that case it answers true and
    // changes nothing.
    if (&other == this)
        return true;
    clearShapes();
    bool all = true;
    for (const ShapePtr& shape : other.m_shapes)
        all = addShape(cloneShape(*shape)) >= 0 && all;
    return all;
}

bool ShapeMapLayer::insertShapeVertexAt(int32_t shapeIndex, int32_t vertex)
{
    setModified(true);
    Shape* shape = shapeAt(shapeIndex);
    return shape && insertShapeVertex(*shape, vertex);
}

bool ShapeMapLayer::deleteShapeVertexAt(int32_t shapeIndex, int32_t vertex)
{
    setModified(true);
    Shape* shape = shapeAt(shapeIndex);
    return shape && deleteShapeVertex(*shape, vertex);
}

Shape* ShapeMapLayer::findShapeByLabel(uint32_t label) const
{
    for (const ShapePtr& shape : m_shapes) {
        if (shape->label == label)
            return shape.get();
    }
    return nullptr;
}

int32_t ShapeMapLayer::hitShape(int32_t x, int32_t y) const
{
    // The scan starts at the last shape, which draw paints last, so the topmost of overlapping
    // bounds wins; only the bounding box is tested, not the outline.
    for (int32_t i = count() - 1; i >= 0; --i) {
        ShapePoint min{}, max{};
        shapeBounds(*m_shapes[size_t(i)], min, max);
        if (x >= min.x && x <= max.x && y >= min.y && y <= max.y)
            return i;
    }
    return -1;
}

void ShapeMapLayer::bounds(ShapePoint& min, ShapePoint& max) const
{
    min = {kBoundsStart, kBoundsStart};
    max = {-kBoundsStart, -kBoundsStart};
    for (const ShapePtr& shape : m_shapes) {
        // Each shape starts from the running union, so a kind 0 shape, which leaves its outputs
        // untouched, changes nothing; an empty layer answers the inverted start box.
        ShapePoint lo = min, hi = max;
        shapeBounds(*shape, lo, hi);
        min = {std::min(min.x, lo.x), std::min(min.y, lo.y)};
        max = {std::max(max.x, hi.x), std::max(max.y, hi.y)};
    }
}

bool ShapeMapLayer::read(BasicIO& stream)
{
    FieldReader in(stream);
    int32_t version = 0, n = 0;
    // Records of any version above 0 carry labels.
    if (!readRecordHeader(in, false, version, n))
        return false;
    // Each shape is read as it comes: a count larger than the record holds
    // ends at the first shape cut short.
    for (int32_t i = 0; i < n; ++i) {
        ShapePtr shape = readShape(stream, version);
        if (!shape)
            return false;
        // Going through addShape marks the layer modified and runs onShapeAdded for each shape
        // that is read.
        addShape(std::move(shape));
    }
    return true;
}

bool ShapeMapLayer::write(BasicIO& stream)
{
    // A shape that could not be read back would end the reading of the
    // record there and take every later shape with it.
    const int32_t writable = int32_t(std::count_if(m_shapes.begin(), m_shapes.end(),
                                                   [](const ShapePtr& shape) { return isWritableShape(*shape); }));
    FieldWriter out(stream);
    // The header's count is the number of writable shapes: for example, 5 shapes of which one has
    // kind 0 give 4, matching the records that follow.
    writeRecordHeader(out, kVersion, false, writable);
    // out.ok() covers the header; after the first failed write, no later shape is written and
    // false is returned.
    bool written = out.ok();
    for (const ShapePtr& shape : m_shapes) {
        if (written && isWritableShape(*shape))
            written = writeShape(*shape, stream);
    }
    return written;
}

void ShapeMapLayer::draw(TKAL::Canvas& canvas, int x, int y, bool withSelection)
{
    // Returns before translating the canvas, so there is no translation to undo.
    if (isHidden())
        return;
    const bool zone = typeId() == ZONE_LAYER_TYPE_ID;
    // Shapes are stored in map coordinates; this translation puts them at the given offset and is
    // undone at the end.
    canvas.translate(x, y);
    for (const ShapePtr& shape : m_shapes) {
        // Every shape of a zone layer gets the zone colour; on other layers, sensors and solid
        // shapes get different colours.
        const uint32_t colour = zone ? kZoneColour : shape->isSensor() ? kSensorColour : kSolidColour;
        drawShape(*shape, canvas, 1, colour, 0);
        drawShapeHook(x, y, *shape);
    }
    // The selection is drawn after all shapes so that it lies on top; a selected solid shape is
    // outlined at twice the width.
    if (const Shape* shape = withSelection ? currentShape() : nullptr) {
        if (zone || shape->isSensor())
            drawShape(*shape, canvas, 1, kSelectedSensorColour, 0);
        else
            drawShape(*shape, canvas, 2, kSelectedSolidColour, 0);
        ShapePoint min{}, max{};
        shapeBounds(*shape, min, max);
        // The bounds are passed as origin plus width and height, drawn with the game's outline
        // stipple.
        canvas.drawRect(min.x, min.y, max.x - min.x, max.y - min.y, 1, kBoundsColour, Game::m_outline_stipple);
        drawShapeHandle(*shape, canvas, m_current_handle, kHandleSize, kHandleColour);
    }
    canvas.translate(-x, -y);
}

void ShapeMapLayer::onShapeAdded(Shape&) {}

void ShapeMapLayer::drawShapeHook(int, int, const Shape&) {}

std::unique_ptr<ShapeMapLayer> ShapeMapLayer::makeEmpty() const { return std::make_unique<ShapeMapLayer>(); }

std::unique_ptr<MapLayer> ShapeMapLayer::clone()
{
    // makeEmpty is virtual, so a ZoneMapLayer clones into a ZoneMapLayer.
    std::unique_ptr<ShapeMapLayer> copy = makeEmpty();
    copyBaseInto(*copy);
    // Shapes are copied through addShape, so the copy is marked modified and its onShapeAdded runs
    // for each shape.
    for (const ShapePtr& shape : m_shapes)
        copy->addShape(cloneShape(*shape));
    return copy;
}

void ShapeMapLayer::dump(BasicIO* stream)
{
    // The base dump runs even for a null stream; only the item count needs a stream.
    MapLayer::dump(stream);
    if (!stream)
        return;
    DumpIndent indent(stream);
    stream->printf("items: %d\n", count());
}

DEFINE_TYPE_TAG(ZoneMapLayer, ShapeMapLayer, "ZoneMapLayer")

int32_t ZoneMapLayer::typeId() const { return ZONE_LAYER_TYPE_ID; }

std::unique_ptr<ShapeMapLayer> ZoneMapLayer::makeEmpty() const { return std::make_unique<ZoneMapLayer>(); }

} // namespace G2
