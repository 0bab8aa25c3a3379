// Runs the built map tool on descriptions and reads what it wrote.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include "engine/maps/ImageMapLayer.h"
#include "engine/maps/MapStack.h"
#include "engine/maps/MapTypes.h"
#include "engine/maps/PathMapLayer.h"
#include "engine/maps/ShapeMapLayer.h"
#include "foundation/MappedTreeStore.h"
#include "support/FileBytes.h"
#include "support/GoldenMapBytes.h"
#include "support/HexBytes.h"
#include "support/TempFolder.h"

namespace {

// status is -1 when the pipe could not be opened or the program did not exit normally; out holds
// all of its standard output.
struct ToolRun {
    int status;
    std::string out;
};

// The program's exit status and standard output (standard error to the
// file "errors").
ToolRun run(const TempFolder& folder, const char* program, const std::string& arguments)
{
    // The shell redirection overwrites "errors" on every run, so errors() shows only the latest
    // run's messages.
    const std::string command = std::string(program) + " " + arguments + " 2>" + folder.file("errors");
    ToolRun run{-1, ""};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    // Reads 4096-byte chunks until fread returns 0, which happens at the end of the output.
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.out.append(buffer, got);
    const int status = ::pclose(pipe);
    // A program killed by a signal reports -1, the same as a failed popen, so neither case can
    // pass for an exit code.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

ToolRun maptool(const TempFolder& folder, const std::string& arguments)
{
    return run(folder, MAPTOOL_PATH, arguments);
}

// The ofstream is a temporary that closes at the end of the statement, so the file is complete
// before any tool reads it.
std::string writeText(const TempFolder& folder, const char* name, const std::string& text)
{
    std::ofstream(folder.file(name)) << text;
    return folder.file(name);
}

std::string errors(const TempFolder& folder)
{
    std::ifstream in(folder.file("errors"));
    // Reads the whole file into a string; a missing file yields an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class MapToolTest : public ::testing::Test {
protected:
    // Runs before each test body, so the map types are registered before any map is built, saved
    // or loaded.
    MapToolTest() { G2::registerMapTypes(); }
    TempFolder folder;
};

// A map that the dump once described wrongly or not at all: stores nested
// in the property store (texts that need escapes, numbers of every width,
// a type word without a name, layers with the Z of their records and a map
// held by the store), the limits' z values, path links that are one-sided,
// repeated or scattered over the slots, and floats without a decimal form.
// Built through the engine, not through a description.
std::unique_ptr<G2::MapStack> unusualMap()
{
    auto map = std::make_unique<G2::MapStack>();
    map->setUid(0x01020304, 0x05060708);
    // One limit is negative and the other does not fit in a byte, so the dump has to keep both the
    // sign and the width.
    const int32_t z[2] = {-7, 300};
    map->setLimitsZ(z);

    auto inner = std::make_unique<MappedTreeStore>();
    AttributeValue v;
    // The dump must escape each of these: a quote, a newline, a backslash, a hash sign, a tab, a
    // control byte and bytes above 127.
    v.putText("say \"hi\"\n\\ #1\t\x01\xC3\xA9");
    inner->setEntry(1, VALUE_STRING, v);
    const struct {
        uint32_t key;
        TypeWord type;
        uint64_t bits;
    } numbers[] = {
        {2, VALUE_CHAR, 0xFB},        {3, VALUE_USHORT, 0xFFFF},           {4, VALUE_INT64, 1ull << 63},
        {5, VALUE_UINT64, ~0ull},     {6, VALUE_DOUBLE, 0xFFF8000000000123}, {7, VALUE_FLOAT, 0xFFC01234},
        {8, 0x1203, 9},               {9, VALUE_BOOL, 1},                  {10, VALUE_REF, 0},
        {11, VALUE_FLOAT, 0x80000000}, {12, VALUE_DOUBLE, 0x3FB999999999999A},
    };
    // Each entry reuses v: it is cleared, then the raw 64-bit pattern is put in under that entry's
    // own type word.
    for (const auto& n : numbers) {
        v.clear();
        v.put<uint64_t>(n.bits);
        inner->setEntry(n.key, n.type, v);
    }
    auto deeper = std::make_unique<MappedTreeStore>();
    v.clear();
    v.put<int32_t>(-1);
    deeper->setEntry(0, VALUE_INT, v);
    // release() hands over the raw pointer, and the unique_ptr no longer deletes it; the same
    // happens with inner two lines down.
    v.putPointer(deeper.release());
    inner->setEntry(13, TypeWord(MappedTreeStore::TYPE_ID), v);
    v.putPointer(inner.release());
    map->properties().setEntry(20, TypeWord(MappedTreeStore::TYPE_ID), v);

    // Three layers are held as property values through layerPayload, each under its own type id;
    // the keys are set in the order 21, 23, 22.
    auto held = std::make_unique<G2::ShapeMapLayer>();
    held->addShape(makeCircleShape(1, 2, 3));
    v.putPointer(G2::layerPayload(held.release()));
    map->properties().setEntry(21, TypeWord(G2::SHAPE_LAYER_TYPE_ID), v);
    auto heldImages = std::make_unique<G2::ImageMapLayer>();
    heldImages->setZ(5);
    heldImages->appendElement(G2::ImageMapLayer::ElementData());
    v.putPointer(G2::layerPayload(heldImages.release()));
    map->properties().setEntry(23, TypeWord(G2::IMAGE_LAYER_TYPE_ID), v);
    auto heldMap = std::make_unique<G2::MapStack>();
    heldMap->setUid(3, 4);
    heldMap->addLayer(std::make_unique<G2::PathMapLayer>());
    v.putPointer(G2::layerPayload(heldMap.release()));
    map->properties().setEntry(22, TypeWord(G2::MAP_STACK_TYPE_ID), v);

    auto path = std::make_unique<G2::PathMapLayer>();
    const uint16_t none = G2::PathMapLayer::NO_LINK;
    // Node 0 links to node 1, but node 1 does not link back. Node 1 links to node 2 in both slot 1
    // and slot 2. Node 2 fills slots 0 and 1, linking to node 1 and node 0.
    const uint16_t links[3][4] = {{1, none, none, none}, {none, 2, 2, none}, {1, 0, none, none}};
    for (const auto& slots : links) {
        G2::PathMapLayer::Node& node = path->appendNode();
        // All four slots are copied, the NO_LINK ones included, so the empty slots keep their
        // positions.
        std::copy(std::begin(slots), std::end(slots), node.links);
    }
    map->addLayer(std::move(path));
    auto images = std::make_unique<G2::ImageMapLayer>();
    G2::ImageMapLayer::ElementData element;
    const uint32_t nanBits = 0x7F800001;
    // memcpy puts this exact bit pattern into the float, which an arithmetic assignment could not
    // guarantee.
    std::memcpy(&element.scaleX, &nanBits, sizeof nanBits);
    // Negative zero differs from zero only in its sign bit, which the round trip must keep.
    element.angle = -0.0f;
    images->appendElement(element);
    map->addLayer(std::move(images));
    // As a loaded map: its flags word is that of the tool's maps.
    map->setModified(false);
    return map;
}

} // namespace

TEST_F(MapToolTest, WritesTheGoldenMapFromItsDescription)
{
    // Both sides are compared as hex strings, so a mismatch is printed as readable bytes.
    const std::string text = writeText(folder, "golden.txt", kGoldenMapDescription);
    ASSERT_EQ(maptool(folder, "write " + text + " " + folder.file("golden.mst")).status, 0) << errors(folder);
    EXPECT_EQ(bytesHex(readFileBytes(folder.file("golden.mst"))), bytesHex(hexBytes(kGoldenMap)));
}

// The dump of every map that loads is a description that the tool writes
// back to the same bytes: the golden map, the sample game's maps, the fuzz
// seeds and a map of what descriptions once lost.
TEST_F(MapToolTest, EveryDumpWritesTheMapItDescribes)
{
    std::vector<std::string> maps;
    ASSERT_TRUE(writeFileBytes(folder.file("golden.mst"), hexBytes(kGoldenMap)));
    maps.push_back(folder.file("golden.mst"));
    // Each .map source is written by the tool into a .mst file named after its stem; only a tool
    // failure stops the test.
    for (const auto& source : std::filesystem::directory_iterator(MAP_SOURCES_PATH)) {
        if (source.path().extension() != ".map")
            continue;
        maps.push_back(folder.file(source.path().stem().string() + ".mst"));
        ASSERT_EQ(maptool(folder, "write " + source.path().string() + " " + maps.back()).status, 0) << errors(folder);
    }
    // The golden map is always first in the list, so more than one entry means at least one sample
    // map was found.
    ASSERT_GT(maps.size(), 1u) << "the sample game's maps";
    // The seed writer fills "seeds", and the five files listed next must be among what it writes.
    ASSERT_EQ(run(folder, MAP_FILE_SEEDS_PATH, folder.file("seeds")).status, 0) << errors(folder);
    for (const char* seed : {"empty", "full", "shapes", "paths", "held"})
        maps.push_back(folder.file("seeds/" + std::string(seed) + ".mst"));
    ASSERT_TRUE(unusualMap()->saveFile(folder.file("unusual.mst").c_str()));
    maps.push_back(folder.file("unusual.mst"));

    // For each map, the test loads it, dumps it, writes the dump back, and expects the bytes of
    // the original file.
    for (const std::string& map : maps) {
        // Loading first means a map the engine rejects fails here, rather than being blamed on the
        // dump.
        ASSERT_TRUE(G2::MapStack::loadFile(map.c_str())) << map;
        const ToolRun dump = maptool(folder, "dump " + map);
        ASSERT_EQ(dump.status, 0) << map << errors(folder);
        const std::string text = writeText(folder, "again.txt", dump.out);
        ASSERT_EQ(maptool(folder, "write " + text + " " + folder.file("again.mst")).status, 0)
            << map << "\n" << dump.out << errors(folder);
        EXPECT_EQ(bytesHex(readFileBytes(folder.file("again.mst"))), bytesHex(readFileBytes(map)))
            << map << "\n" << dump.out;
    }
}

TEST_F(MapToolTest, ShapesOfTheDescriptionReachTheMap)
{
    // The trailing "# a level zone" must not disturb the line it ends, since label 77 is still
    // expected.
    const std::string text = writeText(folder, "zone.txt",
                                       "map seed=5\n"
                                       "layer zone origin=3,4\n"
                                       "  polygon 0,0 10,0 5,8 bits=0x10 label=77 # a level zone\n");
    ASSERT_EQ(maptool(folder, "write " + text + " " + folder.file("zone.mst")).status, 0) << errors(folder);
    std::unique_ptr<G2::MapStack> map = G2::MapStack::loadFile(folder.file("zone.mst").c_str());
    ASSERT_TRUE(map);
    ASSERT_EQ(map->layerCount(), 1);
    // A "zone" layer gets the zone type id yet still casts to ShapeMapLayer.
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
    // message is a substring that must appear in standard error, and each one names the line at
    // fault.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"map\nlayer image\n  circle 1 2 3\n", "line 3: 'circle' belongs in a shape or zone layer"},
        {"map\nlayer shape\n  polygon 0,0 1,1\n", "line 3: a polygon has 3 to 8 vertices"},
        {"map\nlayer path\n  node 0 0\n  link 0 0\n", "line 4: nodes 0 and 0 cannot be linked"},
        {"map\nlayer image\n  element 1 70000 image=1\n", "line 3: '70000' is not a number"},
        {"map\nproperty 1 int 1\nproperty 1 float 2\n", "line 3: key 1 holds another type"},
        {"map\nproperty 1 0x88 1\n", "line 2: type 0x88 is no value a map file holds"},
        {"map\nproperty 1 string \"a\\q\"\n", "line 2: unknown escape '\\q'"},
        {"map\nend\n", "line 2: 'end' closes no block"},
        {"map\nproperty 1 store\n  layer image\nend\n", "line 3: 'layer' belongs in a map"},
        {"map\nproperty 1 store\n  property 2 int 2\n", "line 2: the block has no 'end'"},
        {"map\nlayer path\n  node 0 0 links=-,0\n", "line 3: node 0 cannot link to itself"},
        {"map\nlayer path\n  node 0 0 links=5\n  node 1 1\n",
         "line 3: node 0 links to node 5, which the layer does not have"},
    };
    for (const Case& c : cases) {
        const std::string text = writeText(folder, "bad.txt", c.text);
        // Exit status 1 marks a faulty input; a bad command gets 2, as the last check shows.
        EXPECT_EQ(maptool(folder, "write " + text + " " + folder.file("bad.mst")).status, 1) << c.text;
        EXPECT_NE(errors(folder).find(c.message), std::string::npos) << errors(folder);
        // Every case writes to bad.mst, so a file left by any case would also fail each case after
        // it.
        EXPECT_TRUE(readFileBytes(folder.file("bad.mst")).empty()) << c.text;
    }
    // The shell truncates "errors" before the tool starts, so the tool is dumping an empty file.
    EXPECT_EQ(maptool(folder, "dump " + folder.file("errors")).status, 1) << "not a map";
    EXPECT_EQ(maptool(folder, "frobnicate").status, 2);
}
