// A map file written out byte by byte, so that the reader and the writer
// cannot share a mistake.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "MapFixtures.h"
#include "engine/maps/ImageMapLayer.h"
#include "engine/maps/MapStack.h"
#include "engine/maps/PathMapLayer.h"
#include "engine/maps/ShapeMapLayer.h"
#include "foundation/MappedTreeStore.h"
#include "support/HexBytes.h"
#include "support/TempFolder.h"

namespace {

const char* const kGolden =
    // Root chunk: the map stack 0x6A400, 232 bytes.
    "00A40600 E8000000"
    // uid low 0x01ABCDEF, high 0x5F5E1000; flags word 0; seed 99.
    "EFCDAB01 00105E5F 00000000 63000000"
    // Origin (10, -20, 3); limits (0, 0, 0) to (2000, 1000, 500); 3 layers.
    "0A00 ECFF 0300  0000 0000 0000  D007 E803 F401  0300"
    // Property store 544, 16 bytes: int (3) with id flag, key 7, value 42.
    "20020000 10000000  0B000000 08000000 07000000 2A000000"
    // Image layer 0x3EE00, 54 bytes: version 2, origin (5, 6), Z 1, 1 element.
    "00EE0300 36000000  02000000 0500 0600 0100 01000000"
    //   (100, 200), id 0x1234, flags 2, tint 0x80FF0000, veil 0,
    //   scale (1, 2), angle 0.5 turns, tile (0, 0).
    "6400 C800 34120000 02000000 0000FF80 00000000"
    "0000803F 00000040 0000003F 00000000 00000000"
    // Shape layer 0x3EA00, 50 bytes: version 1, origin (0, 0), 2 shapes.
    "00EA0300 32000000  01000000 0000 0000 02000000"
    //   Sensor circle: friction 191, restitution 0, density 25, map flags 4,
    //   label 3, centre (50, 60), radius 8.
    "09 BF 00 19 0400 0000 03000000 3200 3C00 0800"
    //   Box: friction 128, restitution 64, (0, 300) to (2000, 320).
    "03 80 40 00 0000 0000 00000000 0000 2C01 D007 4001"
    // Path layer 0x3EC00, 44 bytes: version 0, origin (0, 0), 2 nodes.
    "00EC0300 2C000000  00000000 0000 0000 02000000"
    //   Node 0: flags 1 at (10, 20) linked to 1; node 1 at (30, 20) linked to 0.
    "01000000 0A00 1400 0100 FFFF FFFF FFFF"
    "00000000 1E00 1400 0000 FFFF FFFF FFFF";

std::vector<uint8_t> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace

TEST(GoldenMap, ReadsEveryField)
{
    MapFixtures::registerMapsOnce();
    TempFolder folder;
    const std::vector<uint8_t> golden = hexBytes(kGolden);
    ASSERT_EQ(golden.size(), 240u);
    writeBytes(folder.file("golden.mst"), golden);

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
    ASSERT_EQ(map->layerCount(), 3);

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

    auto* shapes = TollbeckScript::tagCast<G2::ShapeMapLayer>(map->layerAt(1));
    ASSERT_TRUE(shapes);
    ASSERT_EQ(shapes->count(), 2);
    EXPECT_TRUE(shapes->shapeAt(0)->isSensor());
    EXPECT_EQ(shapes->shapeAt(0)->label, 3u);
    EXPECT_EQ(shapes->shapeAt(0)->circle.r, 8);
    EXPECT_EQ(shapes->shapeAt(1)->box.x1, 2000);

    auto* path = TollbeckScript::tagCast<G2::PathMapLayer>(map->layerAt(2));
    ASSERT_TRUE(path);
    ASSERT_EQ(path->count(), 2);
    EXPECT_TRUE(path->areLinked(0, 1));
    EXPECT_EQ(path->nodeAt(0)->flags, 1);

    std::unique_ptr<MappedTreeStore> store = G2::MapStack::readFileProperties(folder.file("golden.mst").c_str());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->count(), 1);
}

TEST(GoldenMap, WritesTheSameBytes)
{
    MapFixtures::registerMapsOnce();
    TempFolder folder;
    writeBytes(folder.file("golden.mst"), hexBytes(kGolden));
    std::unique_ptr<G2::MapStack> map = G2::MapStack::loadFile(folder.file("golden.mst").c_str());
    ASSERT_TRUE(map);
    ASSERT_TRUE(map->saveFile(folder.file("again.mst").c_str()));
    EXPECT_EQ(bytesHex(fileBytes(folder.file("again.mst"))), bytesHex(hexBytes(kGolden)));
}
