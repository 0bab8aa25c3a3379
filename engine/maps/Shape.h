#pragma once
// One 2D shape of a level map or of a physics character: a circle, a box or a
// polygon of 3 to 8 vertices, with its physical parameters, behaviour bits,
// map flags and label, and the functions that act on one record.

#include <cstdint>
#include <memory>

class BasicIO;
class Matrix3;
struct Point2F;

namespace TKAL {
class Canvas;
}

// Kind in bits 0-1 of the kind byte.
enum ShapeKind : uint8_t {
    SHAPE_NONE = 0,
    SHAPE_CIRCLE = 1,
    SHAPE_POLYGON = 2,
    SHAPE_BOX = 3,
};

// Behaviour bits of the kind byte; bits 0x04 and 0x80 are carried unchanged.
enum ShapeBits : uint8_t {
    SHAPE_KIND_MASK = 0x03,
    SHAPE_SENSOR = 0x08,
    SHAPE_PORTAL = 0x10, // a level zone; its label is a level label
    SHAPE_WATER = 0x20,  // on a character's own shapes: ground sensor
    SHAPE_FIELD = 0x40,  // force field
    SHAPE_SENSOR_BITS = 0x78, // any of them makes the physics shape a sensor
};

constexpr int32_t SHAPE_MIN_VERTICES = 3;
constexpr int32_t SHAPE_MAX_VERTICES = 8;
// Friction byte of a new record, and of a record read with 0.
constexpr uint8_t SHAPE_DEFAULT_FRICTION = 191;

struct ShapePoint {
    int16_t x;
    int16_t y;
};

// The record. Only the geometry of its kind is meaningful; the others stay
// zero. A polygon keeps room for the most vertices, so editing a vertex
// never moves the record.
struct Shape {
    uint8_t kindBits = SHAPE_NONE;
    uint8_t friction = SHAPE_DEFAULT_FRICTION; // friction x 255
    uint8_t restitution = 0;                   // restitution x 255
    uint8_t density = 0;                       // density x 10; 0 = the physics default
    int16_t mapFlags = 0;                      // "Map flags" tokens; contact conditions filter by them
    int16_t reserved = 0;                      // carried unchanged
    uint32_t label = 0;                        // "Labels" token

    struct Circle {
        int16_t cx, cy, r;
    } circle{};
    struct Box {
        int16_t x0, y0, x1, y1;
    } box{};
    struct Polygon {
        int16_t count;
        ShapePoint vertices[SHAPE_MAX_VERTICES];
    } polygon{};

    Shape() = default;
    explicit Shape(uint8_t kindByte) : kindBits(kindByte) {}

    ShapeKind kind() const { return ShapeKind(kindBits & SHAPE_KIND_MASK); }
    bool isSensor() const { return (kindBits & SHAPE_SENSOR_BITS) != 0; }
};

using ShapePtr = std::unique_ptr<Shape>;

// Builders for callers that make shapes (tools, tests, editors).
ShapePtr makeCircleShape(int16_t cx, int16_t cy, int16_t r);
ShapePtr makeBoxShape(int16_t x0, int16_t y0, int16_t x1, int16_t y1);
// Null unless 3 to 8 vertices are given.
ShapePtr makePolygonShape(const ShapePoint* vertices, int32_t count);

// Bounds: circle (cx - r, cy - r)..(cx + r, cy + r); box the corners ordered
// per axis; polygon the extremes of its vertices, starting from (32767,
// 32767) and (-32767, -32767). Kind 0 leaves the outputs untouched.
void shapeBounds(const Shape& shape, ShapePoint& min, ShapePoint& max);
// The box rule of shapeBounds, whatever the record's kind.
void boxShapeBounds(const Shape& shape, ShapePoint& min, ShapePoint& max);
// x in the low 16 bits and y in the high 16 bits of a packed point.
uint32_t packShapePoint(int32_t x, int32_t y);
// The centre as a packed point: the circle's centre, else the middle of the
// bounds (min + (max - min) / 2 per axis); 0 for kind 0.
uint32_t shapeCentre(const Shape& shape);
// Moves every point of the geometry.
void translateShape(Shape& shape, int32_t dx, int32_t dy);
// Circle: a radius of 0 or less becomes 0 (true). Box: orders the corners
// (false). Polygon: removes each vertex equal to the one before it (the last
// is not compared with the first); true when any went, so the polygon may be
// left with fewer than 3 vertices and callers check the count. Kind 0: false.
bool normalizeShape(Shape& shape);
// A polygon of 3 to 8 vertices, or a circle or box: what writeShape writes.
bool isWritableShape(const Shape& shape);

// Outline of the shape on the canvas.
void drawShape(const Shape& shape, TKAL::Canvas& canvas, int lineWidth, uint32_t colour, uint16_t stipple);
// Editing handles: circle 0 centre, 1 rim; box 0 (x0, y0), 1 (x0, y1),
// 2 (x1, y1), 3 (x1, y0); polygon one per vertex. A square of half-size
// `size` around the handle (the circle's rim: its outline, width 2).
void drawShapeHandle(const Shape& shape, TKAL::Canvas& canvas, int handle, int size, uint32_t colour);
// The handle at (x, y) within `tolerance`, or -1.
int hitShapeHandle(const Shape& shape, int x, int y, int tolerance);
// Circle: 0 moves the centre, 1 grows the radius by dx. Box: the handle's
// corner fields move. Polygon: a valid vertex moves.
void moveShapeHandle(Shape& shape, int handle, int dx, int dy);
// Polygons only: duplicates vertex i after itself when 0 <= i < n and n < 8
// (true); deletes vertex i when 0 <= i < n and n > 3 (true). Otherwise false
// and the record is unchanged.
bool insertShapeVertex(Shape& shape, int i);
bool deleteShapeVertex(Shape& shape, int i);

// The area of the part below the water line y >= level (y grows downwards)
// once the shape is mapped by `transform`; the part's centroid goes to
// `centroid` (untouched when nothing is below), and `fullCount` grows by 1
// when the whole shape is below.
float shapeSubmergedArea(const Shape& shape, const Matrix3& transform, float level, Point2F* centroid,
                         int32_t* fullCount);

// A copy owned by the caller; null for kind 0.
ShapePtr cloneShape(const Shape& shape);

// Bytes writeShape writes for the shape (0 when it is not writable).
int32_t shapeRecordSize(const Shape& shape);
// One shape record of a layer of `version` (the label only above version 0),
// read field by field; null for kind 0, a polygon count outside 3 to 8, or
// any field cut short.
ShapePtr readShape(BasicIO& stream, int32_t version);
// Writes the record with its label; false, writing nothing, when the shape is
// not writable, and false when a write came short.
bool writeShape(const Shape& shape, BasicIO& stream);
