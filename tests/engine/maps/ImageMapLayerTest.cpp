/*
 * Exercises the layer of placed pictures. It covers the parallaxPlace helper and scroll-factor
 * clamping, reading records of every version and refusing damaged ones, and turning store slots
 * into ids for the file and back. It also covers the setters for the current element, bounds and
 * hit tests under scale and rotation, reordering and copying the selection, rectangle selection,
 * culled drawing and render statistics. StoredLayer gives one layer inside a MapStack over its own
 * ImageStore, with a 20 x 10 and a 4 x 4 picture, so bounds and tiling have real sizes.
 */
#include <vector>

#include <gtest/gtest.h>

#include "MapFixtures.h"
#include "engine/Game.h"
#include "engine/ImageStore.h"
#include "engine/maps/ImageMapLayer.h"
#include "engine/maps/MapStack.h"

using G2::ImageMapLayer;
using MapFixtures::Bytes;
using MapFixtures::readRecord;
using MapFixtures::recordOf;
using MapFixtures::PictureItem;

namespace {

// A stack over its own store holding a 20 x 10 picture (id 500, slot 0) and
// a 4 x 4 one (id 600, slot 1), with one image layer.
struct StoredLayer : ::testing::Test {
    // Pictures take slots in the order of add, so big is slot 0 and small is slot 1. The layer
    // joins the stack before imageStore() is called, and the result is not kept.
    StoredLayer() : stack(&store)
    {
        store.add(&big);
        store.add(&small);
        auto owned = std::make_unique<ImageMapLayer>();
        layer = owned.get();
        stack.addLayer(std::move(owned));
        layer->imageStore();
    }
    // store is declared before stack, so it is constructed before stack is handed its address.
    G2::ImageStore store;
    PictureItem big{500, 20, 10};
    PictureItem small{600, 4, 4};
    G2::MapStack stack;
    ImageMapLayer* layer;
};

} // namespace

TEST(ImageMapLayer, ParallaxPlacement)
{
    // Each expectation matches a blend of two places. At factor 0 it is (0 + 500 - 640) / 2 = -70,
    // at factor 1 it is 100 + 7 = 107, and at 0.5 it is half of each: -35 + 50 = 15.
    EXPECT_EQ(G2::parallaxPlace(0.5f, 0, 500, 640, 100, 0), 15);
    EXPECT_EQ(G2::parallaxPlace(1.0f, 0, 500, 640, 100, 7), 107) << "factor 1 moves with the view";
    EXPECT_EQ(G2::parallaxPlace(0.0f, 0, 500, 640, 100, 0), -70) << "factor 0 centres the limits";
}

// Factors outside 0..2 are clamped as they are set: -1 is kept as 0 and 3 as 2.
TEST(ImageMapLayer, ScrollFactorsStayWithinZeroToTwo)
{
    ImageMapLayer layer;
    const float asked[2] = {-1, 3};
    layer.setScrollVel(asked);
    float stored[2];
    layer.getScrollVel(stored);
    EXPECT_EQ(stored[0], 0.0f);
    EXPECT_EQ(stored[1], 2.0f);
}

// A version-0 element holds x, y and image, a flags byte with three more bytes, one colour word
// and four floats: 32 bytes. Version 1 adds a veil word (36 bytes), and version 2 widens the flags
// to 32 bits and holds five floats (40 bytes). The flags byte 0xF3 widens to -13. A version-0
// element reads with tint 0x7FFFFFFF whatever its colour word holds, veil 0 and tileX 0.
TEST(ImageMapLayer, RecordVersionsConvert)
{
    const std::vector<uint8_t> v0 = Bytes()
                                        .i32(0).i16(1).i16(2).i16(3).i32(1)
                                        .i16(10).i16(20).i32(77).u8(0xF3).u8(9).u8(9).u8(9).u32(0x12345678)
                                        .f32(2).f32(3).f32(0.25f).f32(0.5f)
                                        .data;
    ImageMapLayer layer;
    ASSERT_TRUE(readRecord(layer, v0));
    ImageMapLayer::ElementData e;
    ASSERT_TRUE(layer.getElement(0, e));
    EXPECT_EQ(e.image, 77);
    EXPECT_EQ(e.flags, -13) << "the flags byte widened with its sign";
    EXPECT_EQ(e.tint, 0x7FFFFFFFu);
    EXPECT_EQ(e.veil, 0u);
    EXPECT_EQ(e.scaleY, 3.0f);
    EXPECT_EQ(e.angle, 0.25f);
    EXPECT_EQ(e.tileX, 0.0f);
    EXPECT_EQ(layer.getZ(), 3);

    const std::vector<uint8_t> v1 = Bytes()
                                        .i32(1).i16(0).i16(0).i16(0).i32(1)
                                        .i16(10).i16(20).i32(77).u8(1).u8(0).u8(0).u8(0).u32(0x44FF8000).u32(0xABCDEF)
                                        .f32(1).f32(1).f32(0).f32(1)
                                        .data;
    ASSERT_TRUE(readRecord(layer, v1));
    ASSERT_EQ(layer.count(), 1) << "reading replaces the elements";
    ASSERT_TRUE(layer.getElement(0, e));
    EXPECT_EQ(e.tint, 0xFFFF8000u) << "the colour's own top byte is never used";
    EXPECT_EQ(e.veil, 0xABCDEFu);

    // Written back as version 2, ids untouched since no store was resolved.
    const std::vector<uint8_t> v2 = Bytes()
                                        .i32(2).i16(0).i16(0).i16(0).i32(1)
                                        .i16(10).i16(20).i32(77).i32(1).u32(0xFFFF8000).u32(0xABCDEF)
                                        .f32(1).f32(1).f32(0).f32(0).f32(0)
                                        .data;
    EXPECT_EQ(recordOf(layer), v2);
}

// Stored maps may hold versions this reader was not written for: they read
// as version 2, their counts still checked against the chunk's bytes.
TEST(ImageMapLayer, OtherVersionsReadAsVersionTwo)
{
    const std::vector<uint8_t> element = Bytes()
                                             .i16(10).i16(20).i32(77).i32(1).u32(0xFFFF8000).u32(0xABCDEF)
                                             .f32(1).f32(2).f32(0).f32(0).f32(0)
                                             .data;
    for (const int32_t version : {3, -1, INT32_MAX}) {
        ImageMapLayer layer;
        ASSERT_TRUE(readRecord(layer, Bytes().i32(version).i16(0).i16(0).i16(0).i32(1).add(element).data)) << version;
        ImageMapLayer::ElementData e;
        ASSERT_TRUE(layer.getElement(0, e));
        EXPECT_EQ(e.tint, 0xFFFF8000u) << version;
        EXPECT_EQ(e.scaleY, 2.0f) << version;
        // 36 bytes is a version-1 element, four short of the 40 a version-2 element needs.
        const std::vector<uint8_t> shorter(36, 0);
        EXPECT_FALSE(readRecord(layer, Bytes().i32(version).i16(0).i16(0).i16(0).i32(1).add(shorter).data))
            << version << ": a version-1 element is too short";
    }
}

TEST(ImageMapLayer, DamagedRecordsAreRefused)
{
    ImageMapLayer layer;
    EXPECT_FALSE(readRecord(layer, Bytes().i32(2).i16(0).i16(0).i16(0).i32(0x7FFFFFFF).data))
        << "a count larger than the chunk";
    // 39 bytes is one short of a version-2 element. A count of -1 reads as an empty layer.
    EXPECT_FALSE(readRecord(layer, Bytes().i32(2).i16(0).i16(0).i16(0).i32(1).add(std::vector<uint8_t>(39, 0)).data));
    EXPECT_TRUE(readRecord(layer, Bytes().i32(2).i16(0).i16(0).i16(0).i32(-1).data));
    EXPECT_EQ(layer.count(), 0);
}

// The elements name slots 1, 0 and 9. Written out, they become ids 600, 500 and NullImage::kId for
// the slot past the store's end. After relinkImages they are slots again, with the unknown id
// falling to 0, so big is used twice. A second relink leaves the slots as they are.
TEST_F(StoredLayer, IdsTravelInTheFileAndRelinkToSlots)
{
    layer->addElement(1, 2, 1);
    layer->addElement(3, 4, 0);
    layer->addElement(5, 6, 9);
    const std::vector<uint8_t> record = recordOf(*layer);
    auto back = std::make_unique<ImageMapLayer>();
    ASSERT_TRUE(readRecord(*back, record));
    std::vector<int32_t> images;
    for (int i = 0; i < back->count(); ++i)
        images.push_back(back->elementAt(i)->image);
    EXPECT_EQ(images, (std::vector<int32_t>{600, 500, int32_t(G2::NullImage::kId)})) << "ids until relinked";
    EXPECT_EQ(recordOf(*back), record) << "a layer not yet relinked writes its ids back as they are";

    ImageMapLayer* added = back.get();
    stack.addLayer(std::move(back));
    added->relinkImages();
    images.clear();
    for (int i = 0; i < added->count(); ++i)
        images.push_back(added->elementAt(i)->image);
    EXPECT_EQ(images, (std::vector<int32_t>{1, 0, 0})) << "an unknown id shows slot 0";
    added->relinkImages();
    EXPECT_EQ(added->elementAt(0)->image, 1) << "relinking twice changes nothing";
    EXPECT_EQ(added->countImageUses(&big), 2);
}

// Before setCurrent nothing is current, so the alpha setter changes nothing. With tint 0x00123456,
// alpha 1 gives 0xFF123456, and alpha 0.5 gives a top byte of 127, which is 0.5 x 255 truncated.
TEST_F(StoredLayer, CurrentElementAccessors)
{
    layer->addElement(0, 0, 0);
    layer->setModified(false);
    layer->setElementAlpha(1.0f);
    EXPECT_FALSE(layer->isModified()) << "no current element yet";
    layer->setCurrent(0);
    ImageMapLayer::ElementData e;
    layer->getElement(0, e);
    e.tint = 0x00123456;
    layer->setElement(0, e);
    layer->setElementAlpha(1.0f);
    EXPECT_EQ(layer->elementFilter(), 0xFF123456u);
    EXPECT_FLOAT_EQ(layer->elementAlpha(), 1.0f);
    layer->setElementAlpha(0.5f);
    EXPECT_EQ(layer->elementFilter() >> 24, 127u);

    // Scaling by (2, 1) makes the 20 x 10 picture 40 x 10. Tiles of half the picture, 10 x 5,
    // repeat 4 times across and 2 times down, which gives texture {0, 0, 4, 2}. A zero tile factor
    // clears ELEMENT_TILED.
    const float scale[2] = {2, 1};
    const float tile[2] = {0.5f, 0.5f};
    layer->setElementScale(scale);
    layer->setElementTile(tile);
    const ImageMapLayer::Element* element = layer->elementAt(0);
    EXPECT_TRUE(element->flags & ImageMapLayer::ELEMENT_TILED);
    EXPECT_EQ(std::vector<float>(element->texture, element->texture + 4), (std::vector<float>{0, 0, 4, 2}));
    const float noTile[2] = {0.5f, 0};
    layer->setElementTile(noTile);
    EXPECT_FALSE(layer->elementAt(0)->flags & ImageMapLayer::ELEMENT_TILED);

    // With a fixed origin the texture is shifted by the position measured in tiles: 40 / (20 x
    // 0.5) = 4 across and 10 / (10 x 0.5) = 2 down, so texture[3] becomes 2 + 2 = 4.
    const int16_t pos[2] = {40, 10};
    layer->setElementPosition(pos);
    layer->setElementTile(tile);
    layer->setElementFixedOrg(true);
    element = layer->elementAt(0);
    EXPECT_FLOAT_EQ(element->texture[0], 40.0f / (20 * 0.5f));
    EXPECT_FLOAT_EQ(element->texture[3], 2.0f + 10.0f / (10 * 0.5f));

    // The element is not selected yet, so the filter keeps 0x7F123456 from the alpha step. Once it
    // is selected, both filter and veil are stored.
    layer->setElementFilter(0xFF00FF00);
    EXPECT_EQ(layer->elementFilter(), 0x7F123456u) << "filters go to selected elements only";
    layer->setElementSelected(true);
    layer->setElementFilter(0xFF00FF00);
    layer->setElementVeil(0x00112233);
    EXPECT_EQ(layer->elementFilter(), 0xFF00FF00u);
    EXPECT_EQ(layer->elementVeil(), 0x00112233u);
}

TEST_F(StoredLayer, BoundsFollowScaleAndRotation)
{
    layer->addElement(100, 100, 0);
    ImageMapLayer::ElementData e;
    layer->getElement(0, e);
    e.scaleX = 2;
    e.angle = 0.25f;
    layer->setElement(0, e);
    const int16_t* b = layer->elementAt(0)->bounds;
    // 40 x 10 after scaling, then a quarter turn: 10 wide and 40 high.
    EXPECT_EQ(b[0], 90);
    EXPECT_EQ(b[1], 100);
    EXPECT_EQ(b[2], 100);
    EXPECT_EQ(b[3], 140);
    // (95, 130) lies inside 90..100 by 100..140, while (105, 130) is past the right edge. The
    // empty slot 9 at (0, 0) covers -16..15, so y 16 misses.
    EXPECT_EQ(layer->hitTest(95, 130, &store), 0);
    EXPECT_EQ(layer->hitTest(105, 130, &store), -1);
    layer->addElement(0, 0, 9);
    EXPECT_EQ(layer->hitTest(-16, 15, &store), 1) << "an empty slot hits as a 32 x 32 box";
    EXPECT_EQ(layer->hitTest(-16, 16, &store), -1);
}

// moveSelectedBack moves the selected elements to the start and moveSelectedForward moves them to
// the end, both keeping their order. lowerSelected and raiseSelected move each one a single step,
// so [1,2,3] with 2 and 3 selected lowers to [2,3,1]. moveToFront(0) sends x 1 to the end and
// moveToBack(2) brings it back. The selection follows the elements, so indices 1 and 2 stay
// selected.
TEST(ImageMapLayer, SelectionReordering)
{
    ImageMapLayer layer;
    for (int16_t x : {1, 2, 3})
        layer.addElement(x, 0, 0);
    auto order = [&] {
        std::string text;
        for (int i = 0; i < layer.count(); ++i)
            text += std::to_string(layer.elementAt(i)->x);
        return text;
    };
    layer.setElementSelectedAt(0, true);
    layer.moveSelectedBack();
    EXPECT_EQ(order(), "123") << "the first element selected: nothing moves";
    layer.deselectAll();
    layer.setElementSelectedAt(1, true);
    layer.setElementSelectedAt(2, true);
    layer.setModified(false);
    layer.moveSelectedBack();
    EXPECT_EQ(order(), "231");
    EXPECT_TRUE(layer.isModified()) << "the new order must reach the file";
    layer.moveSelectedForward();
    EXPECT_EQ(order(), "123");
    layer.lowerSelected();
    EXPECT_EQ(order(), "231");
    layer.raiseSelected();
    EXPECT_EQ(order(), "123");
    layer.moveToFront(0);
    EXPECT_EQ(order(), "231");
    layer.moveToBack(2);
    EXPECT_EQ(order(), "123");
    std::vector<int32_t> selected;
    layer.selectedIndices(selected);
    EXPECT_EQ(selected, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(layer.deleteSelected(), 2);
    EXPECT_EQ(order(), "1");
}

TEST_F(StoredLayer, CopySelectedToAppendsTheSelectedElementsInOrder)
{
    auto owned = std::make_unique<ImageMapLayer>();
    ImageMapLayer* other = owned.get();
    stack.addLayer(std::move(owned));
    other->imageStore();
    other->addElement(-50, -50, 1);

    layer->addElement(1, 0, 0);
    layer->addElement(2, 0, 1);
    layer->addElement(3, 0, 0);
    // The elements are selected in the order 2, 1 but copied in index order. With element 1
    // current and selected, the filter and scale setters reach it.
    for (int32_t i : {2, 1})
        layer->setElementSelectedAt(i, true);
    layer->setCurrent(1);
    layer->setElementFilter(0x80112233);
    const float scale[2] = {2.0f, 0.5f};
    layer->setElementScale(scale);

    EXPECT_EQ(layer->copySelectedTo(*layer), 0) << "a layer never copies into itself";
    EXPECT_EQ(layer->count(), 3);

    other->setModified(false);
    // The two copies land after other's single element, at indices 1 and 2, the same indices they
    // have in the source.
    EXPECT_EQ(layer->copySelectedTo(*other), 2);
    ASSERT_EQ(other->count(), 3);
    EXPECT_EQ(other->elementAt(0)->x, -50) << "appended after what the layer held";
    EXPECT_TRUE(other->isModified());
    for (int32_t i : {1, 2}) {
        const ImageMapLayer::Element& from = *layer->elementAt(i);
        const ImageMapLayer::Element& copy = *other->elementAt(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(copy.x, from.x);
        EXPECT_EQ(copy.image, from.image);
        EXPECT_EQ(copy.tint, from.tint);
        EXPECT_EQ(copy.scaleX, from.scaleX);
        EXPECT_EQ(copy.scaleY, from.scaleY);
        EXPECT_EQ(std::vector<int16_t>(copy.bounds, copy.bounds + 4), std::vector<int16_t>(from.bounds, from.bounds + 4))
            << "the copy's drawing data is computed in its new layer";
    }
    EXPECT_EQ(layer->count(), 3) << "the source keeps its elements";

    layer->deselectAll();
    EXPECT_EQ(layer->copySelectedTo(*other), 0);
    EXPECT_EQ(other->count(), 3);
}

// Only the selected element moves: (30, 40) + (5, -7) = (35, 33). Its bounds shift by the same
// amounts, and the layer is marked modified.
TEST_F(StoredLayer, MoveSelectedShiftsOnlyTheSelectedAndTheirBounds)
{
    layer->addElement(10, 20, 0);
    layer->addElement(30, 40, 1);
    layer->setElementSelectedAt(1, true);
    const std::vector<int16_t> boundsBefore(layer->elementAt(1)->bounds, layer->elementAt(1)->bounds + 4);

    layer->setModified(false);
    layer->moveSelected(5, -7);

    EXPECT_EQ(layer->elementAt(0)->x, 10);
    EXPECT_EQ(layer->elementAt(0)->y, 20) << "an unselected element stays";
    EXPECT_EQ(layer->elementAt(1)->x, 35);
    EXPECT_EQ(layer->elementAt(1)->y, 33);
    const int16_t* after = layer->elementAt(1)->bounds;
    EXPECT_EQ(after[0], boundsBefore[0] + 5);
    EXPECT_EQ(after[1], boundsBefore[1] - 7);
    EXPECT_EQ(after[2], boundsBefore[2] + 5);
    EXPECT_EQ(after[3], boundsBefore[3] - 7);
    EXPECT_TRUE(layer->isModified());

    layer->deselectAll();
    layer->setModified(false);
    layer->moveSelected(1, 1);
    EXPECT_EQ(layer->elementAt(1)->x, 35);
    EXPECT_FALSE(layer->isModified()) << "nothing selected, nothing moved";
}

// Rectangles are given in parent coordinates. The layer origin 100 puts element 0 at 100, so its
// box, 16 each side and starting at 84, fits the 32-wide rectangle from 84, while element 1 at 150
// does not. selectionBounds answers in layer coordinates: -16 to 50 + 16 = 66.
TEST(ImageMapLayer, SelectInRectUsesParentCoordinates)
{
    ImageMapLayer layer;
    const int32_t org[2] = {100, 0};
    layer.setOrg2(org);
    layer.addElement(0, 0, 0);
    layer.addElement(50, 0, 0);
    EXPECT_EQ(layer.selectInRect(84, -16, 32, 32, true), 1) << "edges included";
    EXPECT_TRUE(layer.isElementSelected(0));
    EXPECT_FALSE(layer.isElementSelected(1));
    int16_t min[2], max[2];
    layer.selectionBounds({0, 1}, min, max);
    EXPECT_EQ(min[0], -16);
    EXPECT_EQ(max[0], 66);
}

TEST_F(StoredLayer, DrawCullsAtTheVisibleArea)
{
    // m_screen_rect is static, so this value stays for later tests. An element is drawn when its
    // bounds touch the visible area. The pass opens with a translate, draws the two touching
    // elements and leaves CACHE_VALID set.
    G2::Game::m_screen_rect = TKAL::Rect{0, 0, 640, 480};
    MapFixtures::ListingCanvas canvas;
    canvas.area = TKAL::Rect{0, 0, 100, 100};
    // Visible area: -1..101 on both axes.
    layer->addElement(-20, 0, 0);  // bounds -20..0: touches the left edge
    layer->addElement(-22, 0, 0);  // bounds -22..-2: outside
    layer->addElement(101, 50, 1); // bounds 101..105: touches the right edge
    layer->addElement(102, 50, 1); // outside
    layer->setCurrent(0);
    layer->draw(canvas, 0, 0, false);
    const std::vector<std::string> expected = {
        "translate(0,0)",
        "image(-20,0,FFFFFFFF)",
        "image(101,50,FFFFFFFF)",
    };
    EXPECT_EQ(canvas.calls, expected);
    EXPECT_TRUE(layer->flags() & ImageMapLayer::CACHE_VALID);

    // A hidden layer draws nothing, not even the translate.
    layer->setFlags(G2::MapLayer::HIDDEN);
    canvas.calls.clear();
    layer->draw(canvas, 0, 0, true);
    EXPECT_TRUE(canvas.calls.empty());
}

// The expected 400 is 20 x 10 x 2, with the scale -2.7 truncated to a whole 2. Element 1 names
// slot 7, past the store, so it counts as an item but adds no area.
TEST_F(StoredLayer, RenderStatisticsAndClone)
{
    layer->addElement(0, 0, 0);
    layer->addElement(0, 0, 7);
    ImageMapLayer::ElementData e;
    layer->getElement(0, e);
    e.scaleX = -2.7f;
    layer->setElement(0, e);
    EXPECT_EQ(layer->renderItems(), 2u);
    EXPECT_EQ(layer->renderSurface(), 20u * 10u * 2u) << "scales truncated to whole numbers";
    // The clone keeps the store and the z of the layer it came from.
    std::unique_ptr<G2::MapLayer> copy = layer->clone();
    auto* images = TollbeckScript::tagCast<ImageMapLayer>(copy.get());
    ASSERT_TRUE(images);
    EXPECT_EQ(images->count(), 2);
    EXPECT_EQ(images->imageStore(), &store);
    EXPECT_EQ(images->getZ(), layer->getZ());
}
