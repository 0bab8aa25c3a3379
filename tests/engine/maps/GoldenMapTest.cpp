/*
 * Loads a fixed 282-byte map file through MapStack::loadFile. It checks the stack's uid, seed,
 * origin, z, limits and properties, and then its four layers in file order: images, actors, shapes
 * and a path. The second test saves the loaded map to another file and expects the very same
 * bytes, so every field that is read must also be written back unchanged. registerMapsOnce runs
 * before each load.
 */
#include <gtest/gtest.h>

#include "MapFixtures.h"
#include "engine/maps/ActorMapLayer.h"
#include "engine/maps/ImageMapLayer.h"
#include "engine/maps/MapStack.h"
#include "engine/maps/PathMapLayer.h"
#include "engine/maps/ShapeMapLayer.h"
#include "foundation/MappedTreeStore.h"
#include "support/FileBytes.h"
#include "support/GoldenMapBytes.h"
#include "support/HexBytes.h"
#include "support/TempFolder.h"

TEST(GoldenMap, ReadsEveryField)
{
    MapFixtures::registerMapsOnce();
    TempFolder folder;
    const std::vector<uint8_t> golden = hexBytes(kGoldenMap);
    // The size is checked before the bytes are written, so a damaged fixture fails here and not
    // inside the loader.
    ASSERT_EQ(golden.size(), 282u);
    writeFileBytes(folder.file("golden.mst"), golden);

    std::unique_ptr<G2::MapStack> map = G2::MapStack::loadFile(folder.file("golden.mst").c_str());
    ASSERT_TRUE(map);
    EXPECT_STREQ(map->uidStr(), "5F5E100001ABCDEF");
    EXPECT_EQ(map->randSeed(), 99);
    int32_t org[2], limits[4];
    map->getOrg2(org);
    map->getLimits(limits);
    EXPECT_EQ(org[0], 10);
    EXPECT_EQ(org[1], -20);
    EXPECT_EQ(map->getZ(), 3);
    EXPECT_EQ(std::vector<int32_t>(limits, limits + 4), (std::vector<int32_t>{0, 0, 2000, 1000}));
    EXPECT_FALSE(map->isModified());
    ASSERT_TRUE(map->hasProperties());
    EXPECT_EQ(map->properties().item(7).as<int32_t>(), 42);
    ASSERT_EQ(map->layerCount(), 4);

    auto* images = TollbeckScript::tagCast<G2::ImageMapLayer>(map->layerAt(0));
    ASSERT_TRUE(images);
    ASSERT_EQ(images->count(), 1);
    const G2::ImageMapLayer::Element& e = *images->elementAt(0);
    EXPECT_EQ(e.x, 100);
    EXPECT_EQ(e.image, 0x1234);
    EXPECT_EQ(e.tint, 0x80FF0000u);
    EXPECT_EQ(e.scaleY, 2.0f);
    EXPECT_EQ(e.angle, 0.5f);
    EXPECT_EQ(images->getZ(), 1);

    auto* actors = TollbeckScript::tagCast<G2::ActorMapLayer>(map->layerAt(1));
    ASSERT_TRUE(actors);
    ASSERT_EQ(actors->count(), 1);
    const G2::ActorMapLayer::Entry& entry = *actors->entryAt(0);
    EXPECT_EQ(entry.y, 400);
    EXPECT_EQ(entry.character, 77);
    EXPECT_EQ(entry.label, 3u);
    EXPECT_EQ(entry.flags, uint32_t(G2::ActorMapLayer::ENTRY_EASY));
    EXPECT_EQ(entry.scenes, 5u);
    EXPECT_EQ(actors->getZ(), 2);

    auto* shapes = TollbeckScript::tagCast<G2::ShapeMapLayer>(map->layerAt(2));
    ASSERT_TRUE(shapes);
    ASSERT_EQ(shapes->count(), 2);
    EXPECT_TRUE(shapes->shapeAt(0)->isSensor());
    EXPECT_EQ(shapes->shapeAt(0)->label, 3u);
    EXPECT_EQ(shapes->shapeAt(0)->circle.r, 8);
    EXPECT_EQ(shapes->shapeAt(1)->box.x1, 2000);

    auto* path = TollbeckScript::tagCast<G2::PathMapLayer>(map->layerAt(3));
    ASSERT_TRUE(path);
    ASSERT_EQ(path->count(), 2);
    EXPECT_TRUE(path->areLinked(0, 1));
    EXPECT_EQ(path->nodeAt(0)->flags, 1);

    // The properties are read again straight from the file, without building a MapStack.
    std::unique_ptr<MappedTreeStore> store = G2::MapStack::readFileProperties(folder.file("golden.mst").c_str());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->count(), 1);
}

TEST(GoldenMap, WritesTheSameBytes)
{
    MapFixtures::registerMapsOnce();
    TempFolder folder;
    writeFileBytes(folder.file("golden.mst"), hexBytes(kGoldenMap));
    std::unique_ptr<G2::MapStack> map = G2::MapStack::loadFile(folder.file("golden.mst").c_str());
    ASSERT_TRUE(map);
    ASSERT_TRUE(map->saveFile(folder.file("again.mst").c_str()));
    // The files are compared as hex text, so a mismatch prints the bytes in a readable form.
    EXPECT_EQ(bytesHex(readFileBytes(folder.file("again.mst"))), bytesHex(hexBytes(kGoldenMap)));
}
