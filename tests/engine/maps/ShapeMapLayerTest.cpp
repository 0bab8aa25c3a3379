/*
 * Checks ShapeMapLayer, which owns Shape objects in a pointer array and has getters and setters
 * that act on the current shape chosen by selectShape. Setters mark the layer modified; some do so
 * only when the value changes. Records go through the MapFixtures helpers: a header of version,
 * origin and count, then per shape a kind byte, three property bytes, two int16 fields, a uint32
 * label when the version is above 0, and the kind's coordinates. ZoneMapLayer shares this code but
 * has its own colour and type id.
 */
#include <gtest/gtest.h>

#include "MapFixtures.h"
#include "engine/maps/MapStack.h"
#include "engine/maps/ShapeMapLayer.h"

using G2::ShapeMapLayer;
using MapFixtures::Bytes;
using MapFixtures::readRecord;
using MapFixtures::recordOf;

namespace {

// A layer with one current shape, unmodified.
struct CurrentShape : ::testing::Test {
    // Clearing the mark last lets each test see only the changes its own calls make.
    CurrentShape()
    {
        layer.addShape(makeBoxShape(0, 0, 10, 10));
        layer.selectShape(0);
        layer.setModified(false);
    }
    Shape& shape() { return *layer.shapeAt(0); }
    ShapeMapLayer layer;
};

} // namespace

TEST(ShapeMapLayer, EmptyBoundsAreTheSentinels)
{
    ShapeMapLayer layer;
    ShapePoint min{}, max{};
    layer.bounds(min, max);
    // With no shapes the bounds come back inverted, so any shape widens them. Circle (0,0,5) spans
    // -5..5 and box (20,-30,40,2) spans x 20..40 and y -30..2, giving (-5,-30) to (40,5).
    EXPECT_EQ(min.x, 32767);
    EXPECT_EQ(min.y, 32767);
    EXPECT_EQ(max.x, -32767);
    EXPECT_EQ(max.y, -32767);
    layer.addShape(makeCircleShape(0, 0, 5));
    layer.addShape(makeBoxShape(20, -30, 40, 2));
    layer.bounds(min, max);
    EXPECT_EQ(min.x, -5);
    EXPECT_EQ(min.y, -30);
    EXPECT_EQ(max.x, 40);
    EXPECT_EQ(max.y, 5);
}

TEST_F(CurrentShape, ScaledBytes)
{
    // Density is stored in tenths and friction and restitution in 255ths, each in a byte: 2.5
    // gives 25, 1.0 gives 255, 0.5 gives a truncated 127, and 25.6 gives 256, which wraps to 0.
    layer.setShapeDensity(2.5f);
    EXPECT_EQ(shape().density, 25);
    EXPECT_FLOAT_EQ(layer.shapeDensity(), 2.5f);
    EXPECT_TRUE(layer.isModified());
    layer.setShapeFriction(1.0f);
    EXPECT_EQ(shape().friction, 255);
    layer.setShapeRestitution(0.5f);
    EXPECT_EQ(shape().restitution, 127);
    layer.setShapeDensity(25.6f);
    EXPECT_EQ(shape().density, 0) << "the low 8 bits of 256";
}

TEST_F(CurrentShape, SettersMarkOnlyChanges)
{
    shape().mapFlags = 6;
    layer.setShapeFlags(6);
    EXPECT_FALSE(layer.isModified()) << "the same flags mark nothing";
    // 0x10006 keeps only its low 16 bits, 6, which equal the flags already set, so nothing is
    // marked.
    layer.setShapeFlags(0x10006);
    EXPECT_EQ(layer.shapeFlags(), 6) << "the low 16 bits are stored";
    EXPECT_FALSE(layer.isModified());
    layer.setShapeLabel(9);
    EXPECT_TRUE(layer.isModified());
    EXPECT_EQ(layer.shapeLabel(), 9u);

    layer.setModified(false);
    // The sensor getter also answers true for a portal, while the sensor setter clears only its
    // own bit yet still marks the layer.
    shape().kindBits |= SHAPE_PORTAL;
    EXPECT_TRUE(layer.shapeSensor()) << "a portal is a sensor";
    layer.setShapeSensor(false);
    EXPECT_EQ(shape().kindBits, SHAPE_BOX | SHAPE_PORTAL) << "false clears 0x08 only";
    EXPECT_TRUE(layer.shapeSensor());
    EXPECT_TRUE(layer.isModified()) << "marked though no bit changed";
    layer.setShapePortal(false);
    layer.setShapeSensor(false);
    EXPECT_FALSE(layer.shapeSensor());
    layer.setShapeWater(true);
    layer.setShapeField(true);
    EXPECT_EQ(shape().kindBits, SHAPE_BOX | SHAPE_WATER | SHAPE_FIELD);
}

TEST_F(CurrentShape, WithoutCurrentShapeNothingHappens)
{
    // Selecting past the single shape clears the selection; setters are then ignored and getters
    // answer 0 or false.
    layer.selectShape(5);
    EXPECT_EQ(layer.selected(), -1);
    layer.setShapeDensity(1);
    layer.setShapeSensor(true);
    EXPECT_FALSE(layer.isModified());
    EXPECT_EQ(layer.shapeType(), 0);
    EXPECT_FALSE(layer.shapeSensor());
}

TEST(ShapeMapLayer, PointerArrayGrowsByEight)
{
    ShapeMapLayer layer;
    std::vector<int32_t> capacities;
    for (int i = 0; i < 9; ++i) {
        layer.addShape(makeCircleShape(int16_t(i), 0, 1));
        capacities.push_back(layer.capacity());
    }
    // Capacity is 8 after the first add and 16 after the ninth.
    EXPECT_EQ(capacities.front(), 8);
    EXPECT_EQ(capacities.back(), 16);
}

TEST(ShapeMapLayer, RecordVersionZeroReadsWithoutLabelsAndWritesVersionOne)
{
    // Version 0 with origin (3,4) and two shapes: kind, three property bytes, two int16 fields, no
    // label, then circle x, y, r or the box's four coordinates ending in y1.
    const std::vector<uint8_t> v0 = Bytes()
                                        .i32(0)
                                        .i16(3)
                                        .i16(4)
                                        .i32(2)
                                        .u8(SHAPE_CIRCLE).u8(10).u8(20).u8(30).i16(1).i16(0).i16(5).i16(6).i16(7)
                                        .u8(SHAPE_BOX).u8(10).u8(20).u8(30).i16(2).i16(0).i16(0).i16(0).i16(8).i16(9)
                                        .data;
    ShapeMapLayer layer;
    ASSERT_TRUE(readRecord(layer, v0));
    ASSERT_EQ(layer.count(), 2);
    EXPECT_EQ(layer.shapeAt(0)->label, 0u);
    EXPECT_EQ(layer.shapeAt(1)->box.y1, 9);
    int32_t org[2];
    layer.getOrg2(org);
    EXPECT_EQ(org[0], 3);

    const std::vector<uint8_t> v1 = recordOf(layer);
    // The writer emits version 1 and inserts a zero label after the two int16 fields, so each
    // shape grows by 4 bytes.
    const std::vector<uint8_t> expected =
        Bytes()
            .i32(1).i16(3).i16(4).i32(2)
            .u8(SHAPE_CIRCLE).u8(10).u8(20).u8(30).i16(1).i16(0).u32(0).i16(5).i16(6).i16(7)
            .u8(SHAPE_BOX).u8(10).u8(20).u8(30).i16(2).i16(0).u32(0).i16(0).i16(0).i16(8).i16(9)
            .data;
    EXPECT_EQ(v1, expected);
}

// Any version above 0 carries labels and one below has none, as version 0;
// stored maps may hold versions this reader was not written for.
TEST(ShapeMapLayer, OtherVersionsReadByTheirLabels)
{
    const struct {
        int32_t version;
        bool labelled;
    } cases[] = {{2, true}, {INT32_MAX, true}, {-1, false}};
    for (const auto& c : cases) {
        Bytes record;
        // Version 2 and INT32_MAX carry the label and -1 does not; reading radius 7 correctly
        // shows the label bytes were taken or skipped as required.
        record.i32(c.version).i16(0).i16(0).i32(1).u8(SHAPE_CIRCLE).u8(10).u8(20).u8(30).i16(1).i16(0);
        if (c.labelled)
            record.u32(9);
        record.i16(5).i16(6).i16(7);
        ShapeMapLayer layer;
        ASSERT_TRUE(readRecord(layer, record.data)) << c.version;
        ASSERT_EQ(layer.count(), 1);
        EXPECT_EQ(layer.shapeAt(0)->label, c.labelled ? 9u : 0u) << c.version;
        EXPECT_EQ(layer.shapeAt(0)->circle.r, 7) << c.version;
    }
}

TEST(ShapeMapLayer, ReadAppendsAndStopsAtABadShape)
{
    ShapeMapLayer layer;
    layer.addShape(makeCircleShape(1, 1, 1));
    // The count is 3, but the second shape has kind SHAPE_NONE and nothing follows. Reading fails,
    // yet both the shape already present and the circle read before the failure remain.
    const std::vector<uint8_t> record =
        Bytes()
            .i32(1).i16(0).i16(0).i32(3)
            .u8(SHAPE_CIRCLE).u8(1).u8(1).u8(1).i16(0).i16(0).u32(0).i16(1).i16(2).i16(3)
            .u8(SHAPE_NONE)
            .data;
    EXPECT_FALSE(readRecord(layer, record));
    EXPECT_EQ(layer.count(), 2) << "the shape before and the shape read stay";
}

// A polygon edited down to fewer than 3 vertices used to be written and then
// refused on reading, which dropped every shape after it.
TEST(ShapeMapLayer, WriterLeavesOutShapesThatCouldNotBeReadBack)
{
    ShapeMapLayer layer;
    const ShapePoint v[3] = {{0, 0}, {0, 0}, {0, 0}};
    layer.addShape(makeCircleShape(1, 1, 1));
    layer.addShape(makePolygonShape(v, 3));
    // The normalized polygon and the default Shape cannot be read back, so the writer skips them
    // and only the circle and box return.
    normalizeShape(*layer.shapeAt(1));
    layer.addShape(std::make_unique<Shape>());
    layer.addShape(makeBoxShape(5, 5, 6, 6));

    ShapeMapLayer back;
    ASSERT_TRUE(readRecord(back, recordOf(layer)));
    ASSERT_EQ(back.count(), 2);
    EXPECT_EQ(back.shapeAt(0)->kind(), SHAPE_CIRCLE);
    EXPECT_EQ(back.shapeAt(1)->kind(), SHAPE_BOX);
}

TEST(ShapeMapLayer, HitsFindsAndCopies)
{
    ShapeMapLayer layer;
    layer.addShape(makeBoxShape(0, 0, 10, 10));
    layer.addShape(makeCircleShape(10, 10, 2));
    layer.shapeAt(1)->label = 7;
    // The circle is tested before the box, so (10,10), inside both, answers 1. The corner (0,0) is
    // inside, and (13,13) is about 4.2 from the circle's centre, beyond radius 2.
    EXPECT_EQ(layer.hitShape(10, 10), 1) << "the last shape first";
    EXPECT_EQ(layer.hitShape(0, 0), 0) << "edges included";
    EXPECT_EQ(layer.hitShape(13, 13), -1);
    EXPECT_EQ(layer.findShapeByLabel(7), layer.shapeAt(1));
    EXPECT_EQ(layer.findShapeByLabel(8), nullptr);

    ShapeMapLayer copy;
    copy.addShape(makeCircleShape(0, 0, 1));
    // copyShapes replaces the existing shape with new copies that keep their labels. After index 0
    // is removed only one shape is left, so removing index 1 fails.
    EXPECT_TRUE(copy.copyShapes(layer));
    ASSERT_EQ(copy.count(), 2);
    EXPECT_NE(copy.shapeAt(0), layer.shapeAt(0));
    EXPECT_EQ(copy.shapeAt(1)->label, 7u);
    EXPECT_TRUE(copy.removeShape(0));
    EXPECT_FALSE(copy.removeShape(1));
}

TEST(ShapeMapLayer, VertexEditsMarkTheLayerEvenWhenRefused)
{
    ShapeMapLayer layer;
    const ShapePoint v[3] = {{0, 0}, {4, 0}, {0, 4}};
    layer.addShape(makePolygonShape(v, 3));
    layer.setModified(false);
    // Removing a triangle vertex is refused but still marks the layer.
    EXPECT_FALSE(layer.deleteShapeVertexAt(0, 1));
    EXPECT_TRUE(layer.isModified());
    EXPECT_TRUE(layer.insertShapeVertexAt(0, 1));
    EXPECT_FALSE(layer.insertShapeVertexAt(3, 0));
}

TEST(ShapeMapLayer, DrawColoursByKindAndSelection)
{
    ShapeMapLayer layer;
    layer.addShape(makeBoxShape(0, 0, 4, 2));
    layer.addShape(makeCircleShape(1, 1, 1));
    layer.shapeAt(1)->kindBits |= SHAPE_WATER;
    layer.selectShape(0);
    layer.setCurrentHandle(2);
    MapFixtures::ListingCanvas canvas;
    // Draws every shape in its kind colour at width 1, then the current shape at width 2, its
    // bounding rectangle, and a white square of half-size 4 around handle 2 at (4,2), between a
    // translate by the offset and one back.
    layer.draw(canvas, 10, 20, true);
    ASSERT_GE(canvas.calls.size(), 7u);
    EXPECT_EQ(canvas.calls[0], "translate(10,20)");
    EXPECT_EQ(canvas.calls[1], "line(4:0,0 4,0 4,2 0,2,closed,1,FFFF8000)");
    EXPECT_EQ(canvas.calls[2], "circle(1,1,1,1,FF80FF00)") << "sensors in green";
    EXPECT_EQ(canvas.calls[3], "line(4:0,0 4,0 4,2 0,2,closed,2,FFFF80FF)");
    EXPECT_EQ(canvas.calls[4], "rect(0,0,4,2,1,FFFFFF00)");
    EXPECT_EQ(canvas.calls[5], "line(4:0,-2 8,-2 8,6 0,6,closed,2,FFFFFFFF)") << "handle 2 is (x1, y1)";
    EXPECT_EQ(canvas.calls.back(), "translate(-10,-20)");

    G2::ZoneMapLayer zone;
    zone.addShape(makeBoxShape(0, 0, 4, 2));
    canvas.calls.clear();
    zone.draw(canvas, 0, 0, false);
    // A zone layer outlines the same box in its own colour.
    EXPECT_EQ(canvas.calls[1], "line(4:0,0 4,0 4,2 0,2,closed,1,FF80FF80)");

    layer.setFlags(G2::MapLayer::HIDDEN);
    canvas.calls.clear();
    // A hidden layer makes no canvas calls, not even the translates.
    layer.draw(canvas, 0, 0, true);
    EXPECT_TRUE(canvas.calls.empty());
}

TEST(ShapeMapLayer, CloneCopiesShapesAndKind)
{
    G2::ZoneMapLayer zone;
    zone.addShape(makeCircleShape(1, 2, 3));
    const int32_t org[2] = {7, 8};
    zone.setOrg2(org);
    zone.setZ(4);
    // The clone keeps the zone type id, z and shapes, with the shapes as new objects; the copy
    // belongs to no map stack.
    std::unique_ptr<G2::MapLayer> copy = zone.clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->typeId(), G2::ZONE_LAYER_TYPE_ID);
    auto* shapes = TollbeckScript::tagCast<ShapeMapLayer>(copy.get());
    ASSERT_TRUE(shapes);
    EXPECT_EQ(shapes->count(), 1);
    EXPECT_NE(shapes->shapeAt(0), zone.shapeAt(0));
    EXPECT_EQ(copy->getZ(), 4);
    EXPECT_EQ(copy->parentStack(), nullptr);
}
