/*
 * Tests the shape record: its binary form per version, the rejection of records that cannot be
 * read or written, and bounds, centres, normalising, moving, edit handles, submerged area and
 * drawing. Helpers read from a copy of given bytes, write through a growing SBufIO, build a fixed
 * triangle and print bounds as text. The layouts below show a 12-byte header: kind, friction,
 * restitution and density bytes, two i16 fields and a u32 label. The body follows: three i16 for a
 * circle, four for a box, and an i16 count plus an i16 pair per vertex for a polygon.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MapFixtures.h"
#include "engine/maps/Shape.h"
#include "foundation/Geometry.h"
#include "foundation/Matrix.h"

using MapFixtures::Bytes;

namespace {

ShapePtr readFrom(const std::vector<uint8_t>& bytes, int32_t version)
{
    // The reader gets a private, writable copy, so the caller's const vector stays as it was.
    std::vector<uint8_t> copy = bytes;
    SBufIO in(copy.data(), int32_t(copy.size()));
    return readShape(in, version);
}

std::vector<uint8_t> written(const Shape& shape)
{
    SBufIO out;
    // EXPECT rather than ASSERT: a failed write still fails the test but returns whatever bytes
    // reached the buffer.
    EXPECT_TRUE(writeShape(shape, out));
    return std::vector<uint8_t>(out.data(), out.data() + out.size());
}

ShapePtr triangle()
{
    // Right triangle with legs of 10 on the axes; vertex 1 at (10, 0) and vertex 2 at (0, 10) are
    // what the handle tests aim at.
    const ShapePoint v[3] = {{0, 0}, {10, 0}, {0, 10}};
    return makePolygonShape(v, 3);
}

std::string boundsText(const Shape& shape)
{
    // Outputs start at -1 so that a call which leaves them alone, as for kind 0, shows as "-1,-1
    // -1,-1".
    ShapePoint min{-1, -1}, max{-1, -1};
    shapeBounds(shape, min, max);
    return std::to_string(min.x) + "," + std::to_string(min.y) + " " + std::to_string(max.x) + "," +
           std::to_string(max.y);
}

} // namespace

TEST(ShapeRecord, StreamSizePerKindAndVersion)
{
    const ShapePoint five[5] = {{0, 0}, {4, 0}, {4, 4}, {2, 6}, {0, 4}};
    struct Case {
        ShapePtr shape;
        // Expected version-1 size: 12 header bytes plus 6 for a circle, 8 for a box, or 2 plus 4
        // per vertex for a polygon (14 + 20 for five vertices).
        size_t withLabel;
    } cases[] = {
        {makeCircleShape(1, 2, 3), 18},
        {makeBoxShape(0, 0, 5, 5), 20},
        {makePolygonShape(five, 5), 14 + 4 * 5},
    };
    for (Case& c : cases) {
        std::vector<uint8_t> bytes = written(*c.shape);
        EXPECT_EQ(bytes.size(), c.withLabel) << "kind " << int(c.shape->kind());
        EXPECT_EQ(shapeRecordSize(*c.shape), int32_t(c.withLabel));
        // Version 0 has no label: the same record without bytes 8..11.
        std::vector<uint8_t> v0 = bytes;
        v0.erase(v0.begin() + 8, v0.begin() + 12);
        SBufIO in(v0.data(), int32_t(v0.size()));
        ShapePtr back = readShape(in, 0);
        ASSERT_TRUE(back);
        // The version-0 reader stops exactly at the shorter record's end, for example at 16 for
        // the 20-byte box.
        EXPECT_EQ(in.tell(), int64_t(c.withLabel - 4)) << "version 0 reads 4 bytes fewer";
        EXPECT_EQ(back->label, 0u);
    }
}

TEST(ShapeRecord, FieldsReadBackWithFrictionDefault)
{
    // Kind byte: box with the portal bit and the carried bit 0x80.
    const std::vector<uint8_t> bytes =
        Bytes().u8(0x93).u8(0).u8(0).u8(25).i16(0x0102).i16(-7).u32(42).i16(-5).i16(6).i16(7).i16(-8).data;
    ShapePtr shape = readFrom(bytes, 1);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->kind(), SHAPE_BOX);
    EXPECT_EQ(shape->kindBits, 0x93) << "behaviour and carried bits come with the kind";
    // A friction byte of 0 on file is replaced by 191 on reading; the other header fields come
    // back unchanged.
    EXPECT_EQ(shape->friction, 191) << "a stored friction 0 reads as 191";
    EXPECT_EQ(shape->restitution, 0);
    EXPECT_EQ(shape->density, 25);
    EXPECT_EQ(shape->mapFlags, 0x0102);
    EXPECT_EQ(shape->reserved, -7);
    EXPECT_EQ(shape->label, 42u);
    // The box was stored as (-5, 6) and (7, -8); bounds take the lower and higher value per axis.
    EXPECT_EQ(boundsText(*shape), "-5,-8 7,6") << "corners ordered per axis";
    std::vector<uint8_t> again = written(*shape);
    EXPECT_EQ(again[1], 191) << "written back as read, not as stored";
    // From byte 2 on, the rewritten record matches the input byte for byte, so only the friction
    // byte differs.
    EXPECT_TRUE(std::equal(again.begin() + 2, again.end(), bytes.begin() + 2));
}

TEST(ShapeRecord, UnreadableRecordsAnswerNone)
{
    const std::vector<uint8_t> head = Bytes().u8(0).u8(1).u8(2).u8(3).i16(0).i16(0).data;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"kind 0", Bytes().add(head).u32(0).data},
        {"polygon of 2", Bytes().u8(2).u8(1).u8(1).u8(1).i16(0).i16(0).u32(0).i16(2).i16(0).i16(0).i16(1).i16(1).data},
        {"polygon of 9", Bytes().u8(2).u8(1).u8(1).u8(1).i16(0).i16(0).u32(0).i16(9).data},
        {"polygon cut short", Bytes().u8(2).u8(1).u8(1).u8(1).i16(0).i16(0).u32(0).i16(3).i16(0).i16(0).i16(1).data},
        {"circle cut short", Bytes().u8(1).u8(1).u8(1).u8(1).i16(0).i16(0).u32(0).i16(5).i16(5).data},
        {"header cut short", Bytes().u8(3).u8(1).u8(1).data},
        {"empty", {}},
    };
    // Each case must give a null shape: kind 0, polygon counts outside 3..8, fewer vertex bytes
    // than the count promises, a circle missing its radius, a cut header, or no bytes at all.
    for (const Case& c : cases)
        EXPECT_FALSE(readFrom(c.bytes, 1)) << c.what;
}

TEST(ShapeRecord, WriterRefusesWhatCannotBeReadBack)
{
    // A default Shape has kind 0, which writeShape refuses.
    Shape none;
    SBufIO out;
    EXPECT_FALSE(writeShape(none, out));
    ShapePtr polygon = triangle();
    polygon->polygon.vertices[1] = polygon->polygon.vertices[0];
    polygon->polygon.vertices[2] = polygon->polygon.vertices[0];
    // true here because the shape changed; the ordered box below answers false.
    EXPECT_TRUE(normalizeShape(*polygon));
    EXPECT_EQ(polygon->polygon.count, 1) << "all equal vertices normalise to one";
    EXPECT_FALSE(writeShape(*polygon, out));
    EXPECT_EQ(out.size(), 0) << "nothing written for a refused shape";
}

TEST(ShapeRecord, BoundsAndCentres)
{
    const ShapePoint v[4] = {{-4, 2}, {6, -8}, {10, 10}, {0, 3}};
    ShapePtr polygon = makePolygonShape(v, 4);
    // Corners passed as (10, 20, 0, 0) come back ordered, with x0 0 and y1 20.
    ShapePtr box = makeBoxShape(10, 20, 0, 0);
    ShapePtr circle = makeCircleShape(5, -5, 3);
    EXPECT_EQ(boundsText(*polygon), "-4,-8 10,10");
    EXPECT_EQ(boundsText(*box), "0,0 10,20");
    // Centre (5, -5) with radius 3 spans 2..8 on x and -8..-2 on y.
    EXPECT_EQ(boundsText(*circle), "2,-8 8,-2");
    EXPECT_EQ(boundsText(Shape()), "-1,-1 -1,-1") << "kind 0 leaves the outputs alone";
    EXPECT_EQ(shapeCentre(*circle), packShapePoint(5, -5));
    EXPECT_EQ(shapeCentre(*box), packShapePoint(5, 10));
    // The polygon's centre is the middle of its bounds: ((-4 + 10) / 2, (-8 + 10) / 2) = (3, 1).
    EXPECT_EQ(shapeCentre(*polygon), packShapePoint(3, 1));
    EXPECT_EQ(shapeCentre(Shape()), 0u);
    // x goes in the low 16 bits and y in the high 16, each as two's complement: -1 becomes 0xFFFF.
    EXPECT_EQ(packShapePoint(-1, 2), 0x0002FFFFu);

    EXPECT_FALSE(normalizeShape(*box));
    EXPECT_EQ(box->box.x0, 0);
    EXPECT_EQ(box->box.y1, 20);
    circle->circle.r = -4;
    EXPECT_TRUE(normalizeShape(*circle));
    // A negative radius is clamped to 0.
    EXPECT_EQ(circle->circle.r, 0);
    translateShape(*polygon, 1, -1);
    // Moving by (1, -1) shifts both bound corners by the same amount.
    EXPECT_EQ(boundsText(*polygon), "-3,-9 11,9");
}

TEST(ShapeRecord, EditingHandles)
{
    ShapePtr circle = makeCircleShape(0, 0, 10);
    // For a circle, handle 0 is the centre and handle 1 lies on the rim, at the truncated distance
    // from the centre.
    EXPECT_EQ(hitShapeHandle(*circle, 0, 0, 0), 0);
    EXPECT_EQ(hitShapeHandle(*circle, 10, 3, 0), 1) << "distance 10.44 truncates to 10";
    // Distance 12 against radius 10 is off by 2, beyond tolerance 1, so no handle is hit.
    EXPECT_EQ(hitShapeHandle(*circle, 12, 0, 1), -1);
    // Moving the rim handle by (5, 0) makes the radius 15 here.
    moveShapeHandle(*circle, 1, 5, 0);
    EXPECT_EQ(circle->circle.r, 15);

    ShapePtr box = makeBoxShape(0, 0, 10, 20);
    EXPECT_EQ(hitShapeHandle(*box, 0, 20, 2), 1) << "handle 1 is (x0, y1)";
    EXPECT_EQ(hitShapeHandle(*box, 2, 20, 2), -1) << "the tolerance is strict";
    // Handle 3 moves x1 and y0 together, so it is the (x1, y0) corner.
    moveShapeHandle(*box, 3, 1, -1);
    EXPECT_EQ(box->box.x1, 11);
    EXPECT_EQ(box->box.y0, -1);

    ShapePtr polygon = triangle();
    // (9, 1) is about 1.41 from vertex 1 at (10, 0), within tolerance 2.
    EXPECT_EQ(hitShapeHandle(*polygon, 9, 1, 2), 1);
    // The copy of vertex 1 goes in right after it, at index 2.
    EXPECT_TRUE(insertShapeVertex(*polygon, 1));
    EXPECT_EQ(polygon->polygon.count, 4);
    EXPECT_EQ(polygon->polygon.vertices[2].x, 10) << "the new vertex repeats vertex 1";
    EXPECT_TRUE(deleteShapeVertex(*polygon, 0));
    EXPECT_EQ(polygon->polygon.count, 3);
    EXPECT_FALSE(deleteShapeVertex(*polygon, 0)) << "3 vertices is the least";
    // Five inserts take the count from 3 to 8; a sixth fails, and a circle has no vertices to
    // insert.
    for (int i = 3; i < 8; ++i)
        EXPECT_TRUE(insertShapeVertex(*polygon, 0));
    EXPECT_FALSE(insertShapeVertex(*polygon, 0)) << "8 vertices is the most";
    EXPECT_FALSE(insertShapeVertex(*circle, 0));
}

TEST(ShapeRecord, SubmergedArea)
{
    Matrix3 identity;
    const float pi = 3.14159265f;
    ShapePtr circle = makeCircleShape(0, 0, 10);
    Point2F centroid{-1, -1};
    int32_t full = 0;
    // Only the part of the shape with y greater than the level counts: level 10 leaves none of the
    // radius-10 circle, level 0 half and level -10 all of it.
    EXPECT_EQ(shapeSubmergedArea(*circle, identity, 10.0f, &centroid, &full), 0.0f);
    EXPECT_EQ(centroid.x, -1) << "above the water the centroid is left alone";
    EXPECT_NEAR(shapeSubmergedArea(*circle, identity, 0.0f, &centroid, &full), pi * 50, 1e-3);
    EXPECT_EQ(centroid.x, 0);
    // full is set to 1 only when the whole shape is under the level.
    EXPECT_EQ(full, 0);
    EXPECT_NEAR(shapeSubmergedArea(*circle, identity, -10.0f, &centroid, &full), pi * 100, 1e-3);
    EXPECT_EQ(full, 1);

    Matrix3 scaled;
    // The matrix is applied to the shape first: the 20 x 20 box becomes 10 x 10, and below level 5
    // a 10 x 5 band of area 50 remains, with centroid y 7.5.
    scaled.scale(0.5f, 0.5f);
    ShapePtr box = makeBoxShape(0, 0, 20, 20);
    full = 0;
    EXPECT_NEAR(shapeSubmergedArea(*box, scaled, 5.0f, &centroid, &full), 50.0f, 1e-3) << "half of 10 x 10";
    EXPECT_NEAR(centroid.y, 7.5f, 1e-4);
    EXPECT_EQ(shapeSubmergedArea(Shape(), identity, 0.0f, &centroid, &full), 0.0f);
}

TEST(ShapeRecord, DrawsOutlinesAndHandles)
{
    MapFixtures::ListingCanvas canvas;
    // A box draws as a closed four-point line and a circle as one circle call, each with the given
    // width and colour.
    drawShape(*makeBoxShape(0, 0, 4, 2), canvas, 1, 0xFF112233, 0);
    drawShape(*makeCircleShape(1, 2, 3), canvas, 2, 0xFF445566, 0);
    drawShapeHandle(*makeCircleShape(1, 2, 3), canvas, 1, 4, 0xFFFFFFFF);
    drawShapeHandle(*triangle(), canvas, 2, 4, 0xFFFFFFFF);
    // Handle 1 of the circle draws a circle, handle 2 of the triangle draws a square of half-size
    // 4 around (0, 10), and handle 3 of the triangle draws nothing, so five calls leave four
    // entries.
    drawShapeHandle(*triangle(), canvas, 3, 4, 0xFFFFFFFF);
    const std::vector<std::string> expected = {
        "line(4:0,0 4,0 4,2 0,2,closed,1,FF112233)",
        "circle(1,2,3,2,FF445566)",
        "circle(1,2,3,2,FFFFFFFF)",
        "line(4:-4,6 4,6 4,14 -4,14,closed,2,FFFFFFFF)",
    };
    EXPECT_EQ(canvas.calls, expected);
}
