// Runs the built map tool on descriptions and reads what it wrote.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include "engine/maps/MapStack.h"
#include "engine/maps/MapTypes.h"
#include "engine/maps/ShapeMapLayer.h"
#include "support/FileBytes.h"
#include "support/GoldenMapBytes.h"
#include "support/HexBytes.h"
#include "support/TempFolder.h"

namespace {

struct ToolRun {
    int status;
    std::string out;
};

// The program's exit status and standard output (standard error to the
// file "errors").
ToolRun run(const TempFolder& folder, const char* program, const std::string& arguments)
{
    const std::string command = std::string(program) + " " + arguments + " 2>" + folder.file("errors");
    ToolRun run{-1, ""};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.out.append(buffer, got);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

ToolRun maptool(const TempFolder& folder, const std::string& arguments)
{
    return run(folder, MAPTOOL_PATH, arguments);
}

std::string writeText(const TempFolder& folder, const char* name, const std::string& text)
{
    std::ofstream(folder.file(name)) << text;
    return folder.file(name);
}

std::string errors(const TempFolder& folder)
{
    std::ifstream in(folder.file("errors"));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class MapToolTest : public ::testing::Test {
protected:
    MapToolTest() { G2::registerMapTypes(); }
    TempFolder folder;
};

} // namespace

TEST_F(MapToolTest, WritesTheGoldenMapFromItsDescription)
{
    const std::string text = writeText(folder, "golden.txt", kGoldenMapDescription);
    ASSERT_EQ(maptool(folder, "write " + text + " " + folder.file("golden.mst")).status, 0) << errors(folder);
    EXPECT_EQ(bytesHex(readFileBytes(folder.file("golden.mst"))), bytesHex(hexBytes(kGoldenMap)));
}

TEST_F(MapToolTest, DumpWritesADescriptionThatGivesTheSameFile)
{
    ToolRun seeds = run(folder, MAP_FILE_SEEDS_PATH, folder.file("seeds"));
    ASSERT_EQ(seeds.status, 0) << errors(folder);
    for (const char* seed : {"empty.mst", "shapes.mst"})
        EXPECT_TRUE(G2::MapStack::loadFile(folder.file("seeds/" + std::string(seed)).c_str())) << seed;
    for (const char* seed : {"full.mst", "paths.mst"}) {
        const std::string map = folder.file("seeds/" + std::string(seed));
        ASSERT_TRUE(G2::MapStack::loadFile(map.c_str())) << seed;
        const ToolRun dump = maptool(folder, "dump " + map);
        ASSERT_EQ(dump.status, 0) << seed << errors(folder);
        const std::string text = writeText(folder, "again.txt", dump.out);
        ASSERT_EQ(maptool(folder, "write " + text + " " + folder.file("again.mst")).status, 0) << errors(folder);
        EXPECT_EQ(readFileBytes(folder.file("again.mst")), readFileBytes(map)) << seed << "\n" << dump.out;
    }
}

TEST_F(MapToolTest, ShapesOfTheDescriptionReachTheMap)
{
    const std::string text = writeText(folder, "zone.txt",
                                       "map seed=5\n"
                                       "layer zone origin=3,4\n"
                                       "  polygon 0,0 10,0 5,8 bits=0x10 label=77 # a level zone\n");
    ASSERT_EQ(maptool(folder, "write " + text + " " + folder.file("zone.mst")).status, 0) << errors(folder);
    std::unique_ptr<G2::MapStack> map = G2::MapStack::loadFile(folder.file("zone.mst").c_str());
    ASSERT_TRUE(map);
    ASSERT_EQ(map->layerCount(), 1);
    EXPECT_EQ(map->layerAt(0)->typeId(), G2::ZONE_LAYER_TYPE_ID);
    auto* zone = TollbeckScript::tagCast<G2::ShapeMapLayer>(map->layerAt(0));
    ASSERT_TRUE(zone);
    const Shape* shape = zone->findShapeByLabel(77);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->kindBits, SHAPE_POLYGON | SHAPE_PORTAL);
    EXPECT_EQ(shape->polygon.count, 3);
}

TEST_F(MapToolTest, FaultsNameTheirLineAndWriteNothing)
{
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"map\nlayer image\n  circle 1 2 3\n", "line 3: 'circle' belongs in a shape or zone layer"},
        {"map\nlayer shape\n  polygon 0,0 1,1\n", "line 3: a polygon has 3 to 8 vertices"},
        {"map\nlayer path\n  node 0 0\n  link 0 0\n", "line 4: nodes 0 and 0 cannot be linked"},
        {"map\nlayer image\n  element 1 70000 image=1\n", "line 3: '70000' is not a number"},
        {"map\nproperty 1 int 1\nproperty 1 float 2\n", "line 3: key 1 holds another type"},
    };
    for (const Case& c : cases) {
        const std::string text = writeText(folder, "bad.txt", c.text);
        EXPECT_EQ(maptool(folder, "write " + text + " " + folder.file("bad.mst")).status, 1) << c.text;
        EXPECT_NE(errors(folder).find(c.message), std::string::npos) << errors(folder);
        EXPECT_TRUE(readFileBytes(folder.file("bad.mst")).empty()) << c.text;
    }
    EXPECT_EQ(maptool(folder, "dump " + folder.file("errors")).status, 1) << "not a map";
    EXPECT_EQ(maptool(folder, "frobnicate").status, 2);
}
