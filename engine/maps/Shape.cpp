/*
 * Geometry, editing, drawing, buoyancy and file-record code for a Shape whose kind() picks which
 * of its circle, box or polygon fields is used. Editors address a shape through numbered handles:
 * circle centre 0 and rim 1, box corners 0..3, and polygon vertices by index. handlePoint,
 * hitShapeHandle, drawShapeHandle and moveShapeHandle share that numbering. Coordinates are
 * 16-bit: arithmetic runs in int and narrow keeps the low 16 bits, so results past the int16 range
 * wrap. Records pass field by field through FieldWriter and FieldReader, and shapeRecordSize must
 * agree with writeShape's layout.
 */
#include "engine/maps/Shape.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/maps/RecordFields.h"
#include "foundation/Geometry.h"
#include "foundation/Matrix.h"
#include "platform/Canvas.h"

namespace {

// Polygon bounds start with min at 32767 and max at -32767, so the first vertex replaces both;
// with no vertices they stay that way and min exceeds max.
constexpr int16_t kBoundsStart = 32767;
constexpr float kPi = 3.14159265358979323846f;
// Kind byte, friction, restitution, density, map flags and reserved word.
constexpr int32_t kCommonBytes = 8;
// The 32-bit label that follows the common bytes, making the 12-byte head that shapeRecordSize
// counts.
constexpr int32_t kLabelBytes = 4;

// Keeps the low 16 bits of the sum, so 32767 + 1 becomes -32768 rather than saturating.
int16_t narrow(int32_t value)
{
    return G2::lowI16(value);
}

// Box corners as handles 0..3.
ShapePoint boxCorner(const Shape::Box& box, int handle)
{
    // Handles go round the box: 0 (x0,y0), 1 (x0,y1), 2 (x1,y1), 3 (x1,y0), matching the fields
    // moveShapeHandle picks. Any other value falls to corner 3 here, so callers check the range
    // first.
    switch (handle) {
    case 0: return {box.x0, box.y0};
    case 1: return {box.x0, box.y1};
    case 2: return {box.x1, box.y1};
    default: return {box.x1, box.y0};
    }
}

// The point the handle edits; false when the shape has no such handle.
bool handlePoint(const Shape& shape, int handle, ShapePoint& out)
{
    // A circle has only handle 0 here, its centre; its rim, handle 1, has no single point and is
    // treated apart by drawShapeHandle and hitShapeHandle.
    switch (shape.kind()) {
    case SHAPE_CIRCLE:
        if (handle != 0)
            return false;
        out = {shape.circle.cx, shape.circle.cy};
        return true;
    case SHAPE_BOX:
        if (handle < 0 || handle > 3)
            return false;
        out = boxCorner(shape.box, handle);
        return true;
    case SHAPE_POLYGON:
        if (handle < 0 || handle >= shape.polygon.count)
            return false;
        out = shape.polygon.vertices[handle];
        return true;
    default:
        return false;
    }
}

void drawSquare(TKAL::Canvas& canvas, ShapePoint centre, int size, uint32_t colour)
{
    // The four corners of a square of half-side size around centre, drawn closed at width 2 with
    // no stipple.
    const int16_t points[8] = {
        narrow(centre.x - size), narrow(centre.y - size), narrow(centre.x + size), narrow(centre.y - size),
        narrow(centre.x + size), narrow(centre.y + size), narrow(centre.x - size), narrow(centre.y + size),
    };
    canvas.drawPolyline(4, points, true, 2, colour, 0);
}

Point2F transformed(const Matrix3& transform, int32_t x, int32_t y)
{
    return transform.transformPoint(Point2F{float(x), float(y)});
}

float distance(Point2F a, Point2F b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

bool validPolygonCount(int32_t n)
{
    return n >= SHAPE_MIN_VERTICES && n <= SHAPE_MAX_VERTICES;
}

} // namespace

ShapePtr makeCircleShape(int16_t cx, int16_t cy, int16_t r)
{
    ShapePtr shape = std::make_unique<Shape>(SHAPE_CIRCLE);
    shape->circle = {cx, cy, r};
    return shape;
}

ShapePtr makeBoxShape(int16_t x0, int16_t y0, int16_t x1, int16_t y1)
{
    ShapePtr shape = std::make_unique<Shape>(SHAPE_BOX);
    shape->box = {x0, y0, x1, y1};
    return shape;
}

ShapePtr makePolygonShape(const ShapePoint* vertices, int32_t count)
{
    // Returns null for a null array or a count outside SHAPE_MIN_VERTICES..SHAPE_MAX_VERTICES, so
    // the copy never exceeds the fixed vertex array.
    if (!vertices || !validPolygonCount(count))
        return nullptr;
    ShapePtr shape = std::make_unique<Shape>(SHAPE_POLYGON);
    shape->polygon.count = int16_t(count);
    std::copy(vertices, vertices + count, shape->polygon.vertices);
    return shape;
}

void boxShapeBounds(const Shape& shape, ShapePoint& min, ShapePoint& max)
{
    const Shape::Box& b = shape.box;
    // Orders each axis on its own, so a box stored as (30, 5, 10, 20) gives min (10, 5) and max
    // (30, 20).
    min = {std::min(b.x0, b.x1), std::min(b.y0, b.y1)};
    max = {std::max(b.x0, b.x1), std::max(b.y0, b.y1)};
}

void shapeBounds(const Shape& shape, ShapePoint& min, ShapePoint& max)
{
    switch (shape.kind()) {
    case SHAPE_CIRCLE: {
        const Shape::Circle& c = shape.circle;
        // Circle bounds wrap too: cx 32000 with r 1000 turns max.x negative.
        min = {narrow(c.cx - c.r), narrow(c.cy - c.r)};
        max = {narrow(c.cx + c.r), narrow(c.cy + c.r)};
        break;
    }
    case SHAPE_BOX:
        boxShapeBounds(shape, min, max);
        break;
    case SHAPE_POLYGON: {
        min = {kBoundsStart, kBoundsStart};
        max = {-kBoundsStart, -kBoundsStart};
        // Clamping the stored count keeps the loop inside the vertex array even when count holds
        // an out-of-range value.
        const int32_t n = std::clamp<int32_t>(shape.polygon.count, 0, SHAPE_MAX_VERTICES);
        for (int32_t i = 0; i < n; ++i) {
            const ShapePoint& v = shape.polygon.vertices[i];
            min = {std::min(min.x, v.x), std::min(min.y, v.y)};
            max = {std::max(max.x, v.x), std::max(max.y, v.y)};
        }
        break;
    }
    default:
        break;
    }
}

uint32_t packShapePoint(int32_t x, int32_t y)
{
    // Puts x in the low 16 bits and y in the high 16 bits; (-1, 2) packs to 0x0002FFFF.
    return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16;
}

uint32_t shapeCentre(const Shape& shape)
{
    // A shape of no kind gives 0, the same word as the point (0, 0).
    if (shape.kind() == SHAPE_NONE)
        return 0;
    if (shape.kind() == SHAPE_CIRCLE)
        return packShapePoint(shape.circle.cx, shape.circle.cy);
    ShapePoint min{}, max{};
    shapeBounds(shape, min, max);
    // Takes the midpoint of the bounds, with integer halving of the span: bounds 10..15 give 12.
    return packShapePoint(min.x + (max.x - min.x) / 2, min.y + (max.y - min.y) / 2);
}

void translateShape(Shape& shape, int32_t dx, int32_t dy)
{
    switch (shape.kind()) {
    case SHAPE_CIRCLE:
        shape.circle.cx = narrow(shape.circle.cx + dx);
        shape.circle.cy = narrow(shape.circle.cy + dy);
        break;
    case SHAPE_BOX:
        shape.box = {narrow(shape.box.x0 + dx), narrow(shape.box.y0 + dy), narrow(shape.box.x1 + dx),
                     narrow(shape.box.y1 + dy)};
        break;
    case SHAPE_POLYGON:
        for (int32_t i = 0; i < std::min<int32_t>(shape.polygon.count, SHAPE_MAX_VERTICES); ++i) {
            ShapePoint& v = shape.polygon.vertices[i];
            v = {narrow(v.x + dx), narrow(v.y + dy)};
        }
        break;
    default:
        break;
    }
}

bool normalizeShape(Shape& shape)
{
    switch (shape.kind()) {
    // A radius of zero or below is set to 0 and reported as true, even when it was already 0.
    case SHAPE_CIRCLE:
        if (shape.circle.r <= 0) {
            shape.circle.r = 0;
            return true;
        }
        return false;
    case SHAPE_BOX: {
        ShapePoint min{}, max{};
        // Reorders the corners so x0 <= x1 and y0 <= y1; it reports false even when a swap took
        // place.
        boxShapeBounds(shape, min, max);
        shape.box = {min.x, min.y, max.x, max.y};
        return false;
    }
    case SHAPE_POLYGON: {
        Shape::Polygon& p = shape.polygon;
        const int32_t n = std::clamp<int32_t>(p.count, 0, SHAPE_MAX_VERTICES);
        int32_t kept = 0;
        // Drops each vertex equal to the one before it, so (0,0),(0,0),(5,0),(5,5) keeps three;
        // the last vertex is not compared with the first.
        for (int32_t i = 0; i < n; ++i) {
            const ShapePoint v = p.vertices[i];
            if (i > 0 && v.x == p.vertices[i - 1].x && v.y == p.vertices[i - 1].y)
                continue;
            p.vertices[kept++] = v;
        }
        // vertices[i - 1] still holds its own value when vertex i is read:
        // writes land at or below the vertex being read.
        const bool removed = kept != p.count;
        // The result is true whenever kept differs from the stored count, including a stored count
        // above the array size that the clamp cut down. The freed slots are zeroed.
        for (int32_t i = kept; i < SHAPE_MAX_VERTICES; ++i)
            p.vertices[i] = {0, 0};
        p.count = int16_t(kept);
        return removed;
    }
    default:
        return false;
    }
}

bool isWritableShape(const Shape& shape)
{
    switch (shape.kind()) {
    case SHAPE_CIRCLE:
    case SHAPE_BOX:
        return true;
    case SHAPE_POLYGON:
        // A polygon is writable only with a vertex count in range, which shapeRecordSize and
        // writeShape both rely on.
        return validPolygonCount(shape.polygon.count);
    default:
        return false;
    }
}

void drawShape(const Shape& shape, TKAL::Canvas& canvas, int lineWidth, uint32_t colour, uint16_t stipple)
{
    switch (shape.kind()) {
    case SHAPE_CIRCLE:
        canvas.drawCircle(shape.circle.cx, shape.circle.cy, shape.circle.r, lineWidth, colour, stipple);
        break;
    case SHAPE_BOX: {
        const Shape::Box& b = shape.box;
        // Draws the box as a closed outline through (x0,y0), (x1,y0), (x1,y1), (x0,y1).
        const int16_t points[8] = {b.x0, b.y0, b.x1, b.y0, b.x1, b.y1, b.x0, b.y1};
        canvas.drawPolyline(4, points, true, lineWidth, colour, stipple);
        break;
    }
    case SHAPE_POLYGON: {
        const int32_t n = std::clamp<int32_t>(shape.polygon.count, 0, SHAPE_MAX_VERTICES);
        int16_t points[2 * SHAPE_MAX_VERTICES];
        for (int32_t i = 0; i < n; ++i) {
            points[2 * i] = shape.polygon.vertices[i].x;
            points[2 * i + 1] = shape.polygon.vertices[i].y;
        }
        // A polygon with no vertices draws nothing.
        if (n > 0)
            canvas.drawPolyline(n, points, true, lineWidth, colour, stipple);
        break;
    }
    default:
        break;
    }
}

void drawShapeHandle(const Shape& shape, TKAL::Canvas& canvas, int handle, int size, uint32_t colour)
{
    // Handle 1 of a circle is its rim, so it is highlighted by redrawing the whole circle at width
    // 2.
    if (shape.kind() == SHAPE_CIRCLE && handle == 1) {
        canvas.drawCircle(shape.circle.cx, shape.circle.cy, shape.circle.r, 2, colour, 0);
        return;
    }
    ShapePoint point{};
    if (handlePoint(shape, handle, point))
        drawSquare(canvas, point, size, colour);
}

int hitShapeHandle(const Shape& shape, int x, int y, int tolerance)
{
    switch (shape.kind()) {
    case SHAPE_CIRCLE: {
        const Shape::Circle& c = shape.circle;
        // The centre test is an inclusive square of half-side tolerance. Failing it, a point
        // counts as the rim when its rounded-down distance is within tolerance of r. Example:
        // centre (0,0), r 10, tolerance 3, point (7,7): 7 > 3, the distance 9.89 gives 9, and |10
        // - 9| = 1, so 1.
        if (std::abs(x - c.cx) <= tolerance && std::abs(y - c.cy) <= tolerance)
            return 0;
        const int d = int(std::hypot(double(x - c.cx), double(y - c.cy)));
        return std::abs(c.r - d) <= tolerance ? 1 : -1;
    }
    case SHAPE_BOX:
    case SHAPE_POLYGON: {
        // Box and polygon handles use a strict test, so a point exactly tolerance away misses; the
        // lowest matching handle wins where handles overlap.
        const int handles = shape.kind() == SHAPE_BOX ? 4 : std::clamp<int>(shape.polygon.count, 0, SHAPE_MAX_VERTICES);
        for (int handle = 0; handle < handles; ++handle) {
            ShapePoint p{};
            handlePoint(shape, handle, p);
            if (std::abs(x - p.x) < tolerance && std::abs(y - p.y) < tolerance)
                return handle;
        }
        return -1;
    }
    default:
        return -1;
    }
}

void moveShapeHandle(Shape& shape, int handle, int dx, int dy)
{
    switch (shape.kind()) {
    case SHAPE_CIRCLE:
        if (handle == 0) {
            shape.circle.cx = narrow(shape.circle.cx + dx);
            shape.circle.cy = narrow(shape.circle.cy + dy);
        } else if (handle == 1) {
            // Dragging the rim changes the radius by dx only; dy is ignored.
            shape.circle.r = narrow(shape.circle.r + dx);
        }
        break;
    case SHAPE_BOX: {
        Shape::Box& b = shape.box;
        // The references are picked before the range check; nothing is written through them unless
        // handle is 0..3.
        int16_t& hx = handle == 0 || handle == 1 ? b.x0 : b.x1;
        int16_t& hy = handle == 0 || handle == 3 ? b.y0 : b.y1;
        if (handle >= 0 && handle <= 3) {
            hx = narrow(hx + dx);
            hy = narrow(hy + dy);
        }
        break;
    }
    case SHAPE_POLYGON:
        if (handle >= 0 && handle < shape.polygon.count && handle < SHAPE_MAX_VERTICES) {
            ShapePoint& v = shape.polygon.vertices[handle];
            v = {narrow(v.x + dx), narrow(v.y + dy)};
        }
        break;
    default:
        break;
    }
}

bool insertShapeVertex(Shape& shape, int i)
{
    Shape::Polygon& p = shape.polygon;
    if (shape.kind() != SHAPE_POLYGON || i < 0 || i >= p.count || p.count >= SHAPE_MAX_VERTICES)
        return false;
    // Shifts vertices i..count-1 up one slot, leaving vertex i in both i and i+1, so the new
    // vertex starts on top of vertex i. It is refused at SHAPE_MAX_VERTICES or for an index
    // outside the current vertices.
    std::copy_backward(p.vertices + i, p.vertices + p.count, p.vertices + p.count + 1);
    ++p.count;
    return true;
}

bool deleteShapeVertex(Shape& shape, int i)
{
    Shape::Polygon& p = shape.polygon;
    // Refused at or below SHAPE_MIN_VERTICES, so a polygon never drops under the minimum, and for
    // counts above the maximum.
    if (shape.kind() != SHAPE_POLYGON || i < 0 || i >= p.count || p.count <= SHAPE_MIN_VERTICES ||
        p.count > SHAPE_MAX_VERTICES)
        return false;
    // Example: with count 5 and i 1, vertices 2..4 move to 1..3, count becomes 4, and the old slot
    // 4 is zeroed.
    std::copy(p.vertices + i + 1, p.vertices + p.count, p.vertices + i);
    --p.count;
    p.vertices[p.count] = {0, 0};
    return true;
}

float shapeSubmergedArea(const Shape& shape, const Matrix3& transform, float level, Point2F* centroid,
                         int32_t* fullCount)
{
    switch (shape.kind()) {
    case SHAPE_CIRCLE: {
        const Shape::Circle& s = shape.circle;
        const Point2F c = transformed(transform, s.cx, s.cy);
        // Measures the radius in world space, as the distance from the transformed centre to the
        // transformed point (cx, cy + r), so any scaling in the matrix is included.
        const float l = distance(c, transformed(transform, s.cx, s.cy + s.r));
        // The submerged part lies at y above level. A circle wholly on the other side returns 0
        // without touching centroid or fullCount.
        if (level >= c.y + l)
            return 0.0f;
        if (centroid)
            *centroid = c;
        const float full = kPi * l * l;
        // When the circle is wholly submerged, it is counted in fullCount and its full area is
        // returned.
        if (level <= c.y - l) {
            if (fullCount)
                ++*fullCount;
            return full;
        }
        // When partly submerged, the area is scaled linearly by submerged depth over the diameter,
        // with the centroid left at the centre; c.y 0, l 10 and level 5 give full * 5 / 20, a
        // quarter.
        return full * (c.y + l - level) / (2.0f * l);
    }
    case SHAPE_BOX: {
        const Shape::Box& b = shape.box;
        // Each corner is transformed and listed in order around the box, then handed on with the
        // same level and outputs.
        const Point2F corners[4] = {transformed(transform, b.x0, b.y0), transformed(transform, b.x1, b.y0),
                                    transformed(transform, b.x1, b.y1), transformed(transform, b.x0, b.y1)};
        return clipPolygonAtY(corners, 4, level, centroid, fullCount);
    }
    case SHAPE_POLYGON: {
        const int32_t n = std::clamp<int32_t>(shape.polygon.count, 0, SHAPE_MAX_VERTICES);
        Point2F points[SHAPE_MAX_VERTICES];
        for (int32_t i = 0; i < n; ++i)
            points[i] = transformed(transform, shape.polygon.vertices[i].x, shape.polygon.vertices[i].y);
        return n > 0 ? clipPolygonAtY(points, n, level, centroid, fullCount) : 0.0f;
    }
    default:
        return 0.0f;
    }
}

ShapePtr cloneShape(const Shape& shape)
{
    // Returns null for a shape of no kind; otherwise makes a full copy, with material fields and
    // label included.
    if (shape.kind() == SHAPE_NONE)
        return nullptr;
    return std::make_unique<Shape>(shape);
}

int32_t shapeRecordSize(const Shape& shape)
{
    if (!isWritableShape(shape))
        return 0;
    // The 12-byte head matches writeShape: four u8 fields, two i16 fields and the u32 label. A
    // circle gives 18, a box 20, and a polygon of 3 vertices 12 + 2 + 12 = 26. Shapes writeShape
    // refuses give 0.
    const int32_t head = kCommonBytes + kLabelBytes;
    switch (shape.kind()) {
    case SHAPE_CIRCLE: return head + 6;
    case SHAPE_BOX: return head + 8;
    default: return head + 2 + 4 * shape.polygon.count;
    }
}

ShapePtr readShape(BasicIO& stream, int32_t version)
{
    G2::FieldReader in(stream);
    const uint8_t kindByte = in.u8();
    // The kind test uses the masked bits, but the whole byte is passed to the Shape constructor.
    if (!in.ok() || (kindByte & SHAPE_KIND_MASK) == SHAPE_NONE)
        return nullptr;
    ShapePtr shape = std::make_unique<Shape>(kindByte);
    shape->friction = in.u8();
    shape->restitution = in.u8();
    shape->density = in.u8();
    shape->mapFlags = in.i16();
    shape->reserved = in.i16();
    // A stored friction of 0 reads as SHAPE_DEFAULT_FRICTION, so zero friction never comes back
    // from a file.
    if (shape->friction == 0)
        shape->friction = SHAPE_DEFAULT_FRICTION;
    // Version 0 records carry no label, so the label keeps what the constructor gave it.
    if (version > 0)
        shape->label = in.u32();
    switch (shape->kind()) {
    case SHAPE_CIRCLE:
        shape->circle.cx = in.i16();
        shape->circle.cy = in.i16();
        shape->circle.r = in.i16();
        break;
    case SHAPE_BOX:
        // Braced initialisation evaluates its elements left to right, so the four reads take x0,
        // y0, x1, y1 in file order.
        shape->box = {in.i16(), in.i16(), in.i16(), in.i16()};
        break;
    default: {
        const int16_t n = in.i16();
        // An unreadable or out-of-range count rejects the record before any vertex is read, so the
        // loop never passes the array.
        if (!in.ok() || !validPolygonCount(n))
            return nullptr;
        shape->polygon.count = n;
        for (int32_t i = 0; i < n; ++i) {
            shape->polygon.vertices[i].x = in.i16();
            shape->polygon.vertices[i].y = in.i16();
        }
        break;
    }
    }
    // A short read anywhere made every later field 0 and cleared ok(), so a cut-off record yields
    // null rather than a half-filled shape.
    return in.ok() ? std::move(shape) : nullptr;
}

bool writeShape(const Shape& shape, BasicIO& stream)
{
    // A shape that is not writable puts nothing on the stream and gives false.
    if (!isWritableShape(shape))
        return false;
    G2::FieldWriter out(stream);
    // The label is always written, so records written here have the layout readShape takes for
    // versions above 0.
    out.u8(shape.kindBits);
    out.u8(shape.friction);
    out.u8(shape.restitution);
    out.u8(shape.density);
    out.i16(shape.mapFlags);
    out.i16(shape.reserved);
    out.u32(shape.label);
    switch (shape.kind()) {
    case SHAPE_CIRCLE:
        out.i16(shape.circle.cx);
        out.i16(shape.circle.cy);
        out.i16(shape.circle.r);
        break;
    case SHAPE_BOX:
        out.i16(shape.box.x0);
        out.i16(shape.box.y0);
        out.i16(shape.box.x1);
        out.i16(shape.box.y1);
        break;
    default:
        out.i16(shape.polygon.count);
        for (int32_t i = 0; i < shape.polygon.count; ++i) {
            out.i16(shape.polygon.vertices[i].x);
            out.i16(shape.polygon.vertices[i].y);
        }
        break;
    }
    return out.ok();
}
