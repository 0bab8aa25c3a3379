/*
 * Unit tests for MapStack on its own: uid text, a write and factory-read round trip, and
 * hand-built chunk bytes for short, odd or damaged input. They also cover loading through the
 * current IO domain (including a zip-packed mounted file) and saving to disk with failures.
 * Further tests cover the label registry, layer list edits with scenery Z renumbering, typed layer
 * search, modified-flag propagation, solo, clone, title and dump. Byte-level helpers lay out
 * chunks exactly, so single bytes can be set and checked by offset.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "MapFixtures.h"
#include "engine/maps/ImageMapLayer.h"
#include "engine/maps/MapStack.h"
#include "engine/maps/PathMapLayer.h"
#include "engine/maps/ShapeMapLayer.h"
#include "foundation/DiskIODomain.h"
#include "foundation/MappedTreeStore.h"
#include "foundation/SBufIO.h"
#include "foundation/TypeFactory.h"
#include "foundation/TypeTag.h"
#include "foundation/VFS.h"
#include "foundation/ZipCodecs.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

#include <sys/stat.h>

using G2::MapLayer;
using G2::MapStack;
using MapFixtures::Bytes;

namespace {

class MapStackTest : public ::testing::Test {
protected:
    MapStackTest() { MapFixtures::registerMapsOnce(); }
};

template <class L> L* addNew(MapStack& stack)
{
    // The raw pointer stays valid after the move because the stack now owns the layer.
    auto layer = std::make_unique<L>();
    L* added = layer.get();
    stack.addLayer(std::move(layer));
    return added;
}

std::vector<uint8_t> stackChunk(MapStack& stack)
{
    // The stack's record is written inside a chunk tagged MAP_STACK_TYPE_ID, as a map file holds
    // it.
    return MapFixtures::writeChunk(G2::MAP_STACK_TYPE_ID, [&](ChunksWriter& w) { EXPECT_TRUE(stack.write(w)); });
}

// The stack the type factory reads from the bytes, or null.
std::unique_ptr<MapStack> factoryRead(const std::vector<uint8_t>& chunk)
{
    return MapFixtures::readChunk(chunk, [](ChunksReader& r) {
        // The factory returns a payload pointer, which layerFromPayload turns back into a layer
        // before the cast. A null read gives a null result.
        void* object = TypeFactory::find(G2::MAP_STACK_TYPE_ID)->read(r);
        MapStack* stack = object ? TollbeckScript::tagCast<MapStack>(G2::layerFromPayload(object)) : nullptr;
        // Ownership of the read stack passes to the caller.
        return std::unique_ptr<MapStack>(stack);
    });
}

std::string layerTypes(const MapStack& stack)
{
    std::string text;
    for (int32_t i = 0; i < stack.layerCount(); ++i)
        text += (i ? " " : "") + std::string(stack.layerAt(i)->typeTag()->name());
    return text;
}

// A map header with `layers` layers and an empty property store, then the
// given layer chunks.
std::vector<uint8_t> mapWith(int16_t layers, const std::vector<std::vector<uint8_t>>& chunks)
{
    Bytes content;
    // The header is 36 bytes: four 32-bit words, 18 zero bytes and a 16-bit layer count. The
    // fourth word, 5, reads back as the random seed.
    content.u32(1).u32(2).u32(0).i32(5).add(std::vector<uint8_t>(18, 0)).i16(layers);
    // An empty property store chunk is just its tag and a size of zero. The whole content is then
    // 44 bytes plus the layer chunks.
    content.u32(MappedTreeStore::TYPE_ID).u32(0);
    for (const std::vector<uint8_t>& chunk : chunks)
        content.add(chunk);
    return content.chunk(G2::MAP_STACK_TYPE_ID);
}

std::vector<uint8_t> emptyPathLayer()
{
    // A path layer record of twelve zero bytes.
    return Bytes().i32(0).i16(0).i16(0).i32(0).chunk(G2::PATH_LAYER_TYPE_ID);
}

// Counts the files opened for reading through it.
class CountingDomain : public DiskIODomain {
public:
    std::unique_ptr<BasicIO> openRead(const char* path) override
    {
        // The count rises before the open is attempted, so failed opens are counted too.
        ++opened;
        return DiskIODomain::openRead(path);
    }
    int opened = 0;
};

// Makes `domain` current for one scope.
struct CurrentDomain {
    explicit CurrentDomain(IODomain* domain) { setCurrentIODomain(domain); }
    // The domain is reset to null, not to the one that was current before.
    ~CurrentDomain() { setCurrentIODomain(nullptr); }
};

} // namespace

TEST_F(MapStackTest, UidTextHoldsTimeAndCreationCount)
{
    MapFixtures::FixedUidSource source(0x5F5E1000, 0xAB12CDEF);
    MapStack first;
    MapStack second;
    // The source gives both stacks the same time and random bits, so only the counter can differ
    // between the two uids.
    const std::string a = first.uidStr(), b = second.uidStr();
    ASSERT_EQ(a.size(), 16u);
    EXPECT_EQ(a.substr(0, 8), "5F5E1000") << "the creation time first";
    EXPECT_EQ(a.substr(10), "12CDEF") << "the low 24 random bits";
    // The two hex digits at offset 8 are the creation counter. It wraps modulo 256, so a counter
    // of FF is followed by 00.
    EXPECT_EQ((std::stoul(a.substr(8, 2), nullptr, 16) + 1) % 256, std::stoul(b.substr(8, 2), nullptr, 16))
        << "the creation counter steps by one";
    EXPECT_EQ(first.uidHigh(), 0x5F5E1000u);
}

TEST_F(MapStackTest, WriteAndReadBackEverythingTheFileHolds)
{
    MapStack stack;
    stack.setUid(0x11223344, 0x55667788);
    stack.setRandSeed(-77);
    const int32_t org[2] = {-5, 70000};
    stack.setOrg2(org);
    stack.setZ(-3);
    const int32_t limits[4] = {-100, -200, 3000, 4000};
    stack.setLimits(limits);
    AttributeValue value;
    value.put<int32_t>(1234);
    stack.properties().setEntry(9, VALUE_INT, value);
    addNew<G2::PathMapLayer>(stack)->addNode(1, 2);
    addNew<G2::ImageMapLayer>(stack)->addElement(3, 4, 0);
    addNew<G2::ZoneMapLayer>(stack)->addShape(makeCircleShape(0, 0, 9));
    addNew<G2::ShapeMapLayer>(stack);
    stack.setFlags(0x40);

    std::unique_ptr<MapStack> back = factoryRead(stackChunk(stack));
    ASSERT_TRUE(back);
    EXPECT_STREQ(back->uidStr(), "5566778811223344");
    EXPECT_EQ(back->randSeed(), -77);
    int32_t readOrg[2], readLimits[4];
    back->getOrg2(readOrg);
    back->getLimits(readLimits);
    EXPECT_EQ(readOrg[0], -5);
    // 70000 does not fit in 16 bits and comes back as 70000 - 65536 = 4464.
    EXPECT_EQ(readOrg[1], int16_t(70000)) << "triples are 16 bits in the file";
    EXPECT_EQ(back->getZ(), -3);
    EXPECT_EQ(std::vector<int32_t>(readLimits, readLimits + 4), (std::vector<int32_t>{-100, -200, 3000, 4000}));
    EXPECT_EQ(back->properties().item(9).as<int32_t>(), 1234);
    EXPECT_EQ(layerTypes(*back), "PathMapLayer ImageMapLayer ZoneMapLayer ShapeMapLayer");
    EXPECT_FALSE(back->flags() & 0x40) << "the flags word in the file has no effect";
    // Layers read from the file point back to the stack that owns them.
    EXPECT_EQ(back->layerAt(0)->parentStack(), back.get());
}

TEST_F(MapStackTest, LimitZValuesSurviveTheFile)
{
    // Bytes 30..41 hold the limit triples; z values are not attributes.
    std::vector<uint8_t> chunk = mapWith(0, {});
    // Each triple is three 16-bit little-endian values. Bytes 34 and 40 are the low bytes of the
    // third value of the first and second triple.
    chunk[34] = 0x21;
    chunk[40] = 0x42;
    std::unique_ptr<MapStack> back = factoryRead(chunk);
    ASSERT_TRUE(back);
    std::vector<uint8_t> again = stackChunk(*back);
    EXPECT_EQ(again[34], 0x21);
    EXPECT_EQ(again[40], 0x42);
}

TEST_F(MapStackTest, AnEmptyStoreStillWritesItsChunk)
{
    MapStack stack;
    const std::vector<uint8_t> chunk = stackChunk(stack);
    // 8 bytes of chunk header, 36 of stack header and 8 for the empty store chunk give 52.
    ASSERT_EQ(chunk.size(), 8u + 36u + 8u);
    // The last eight bytes are the store's chunk header with a zero size.
    EXPECT_EQ(std::vector<uint8_t>(chunk.begin() + 44, chunk.end()), Bytes().u32(544).u32(0).data);
}

TEST_F(MapStackTest, ABadLayerChunkKeepsTheEarlierLayers)
{
    TempFolder folder;
    const std::vector<uint8_t> badImage = Bytes().i32(2).i16(0).i16(0).i16(0).i32(5).chunk(G2::IMAGE_LAYER_TYPE_ID);
    // The header counts three layers, and the third is an image chunk that the image layer fails
    // to read.
    writeFileBytes(folder.file("bad.mst"), mapWith(3, {emptyPathLayer(), emptyPathLayer(), badImage}));

    EXPECT_FALSE(MapStack::loadFile(folder.file("bad.mst").c_str())) << "a whole new stack is discarded";
    MapStack stack;
    addNew<G2::ShapeMapLayer>(stack);
    stack.setPath(folder.file("bad.mst").c_str());
    // The two path layers read before the failure replace the shape layer.
    EXPECT_EQ(layerTypes(stack), "PathMapLayer PathMapLayer") << "the old content is replaced";
    EXPECT_FALSE(stack.isModified());
    EXPECT_EQ(stack.randSeed(), 5);
    // The content from the damaged file is kept but flagged, and the flag is clear, so a later
    // save would write it back.
    EXPECT_TRUE(stack.fileDamaged());
}

// A packed map whose stream fails (its zlib trailer does not match) may give
// every layer, from bytes that cannot be trusted.
TEST_F(MapStackTest, AMapWhoseStreamFailsIsDamagedWhateverItsLayersRead)
{
    const std::vector<uint8_t> map = mapWith(2, {emptyPathLayer(), emptyPathLayer()});
    SBufIO packed;
    {
        OZZipIO writer(&packed, 0);
        // The braces end the writer before the packed bytes are copied.
        ASSERT_EQ(writer.write(map.data(), int32_t(map.size())), int32_t(map.size()));
    }
    std::vector<uint8_t> damaged(packed.data(), packed.data() + packed.size());
    damaged.back() ^= 1; // the last byte of the trailer
    TempFolder folder;
    writeFileBytes(folder.file("whole.mst"), map);
    writeFileBytes(folder.file("level.mst.zz"), damaged);
    writeFileBytes(folder.file("other.bin"), Bytes().u32(7).chunk(G2::PATH_LAYER_TYPE_ID));
    registerZipCodecs();
    VFS::registerStandardDrivers();
    VFS::Domain package;
    ASSERT_TRUE(package.mount(("disk:" + folder.path()).c_str(), "/", VFS::MountReadOnly));
    {
        CurrentDomain current(&package);
        // loadFile rejects the packed map outright.
        EXPECT_FALSE(MapStack::loadFile("/level.mst.zz"));
        const struct {
            const char* path;
            bool damaged;
        } cases[] = {
            {"/level.mst.zz", true},
            {"/whole.mst", false},
            {"/other.bin", true},
            {"/missing.mst", false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.path);
            MapStack stack;
            stack.setPath(c.path);
            // A missing file is not counted as damaged; a file holding a chunk of another type is.
            EXPECT_EQ(stack.fileDamaged(), c.damaged);
        }
    }
    package.unmountAll();
}

// A stack chunk counts as a layer type, but a map inside a map is refused.
TEST_F(MapStackTest, ANestedStackIsNoLayer)
{
    MapStack inner;
    const std::vector<uint8_t> nested = stackChunk(inner);
    // The factory rejects the whole map when a stack chunk stands in a layer's place.
    EXPECT_FALSE(factoryRead(mapWith(2, {emptyPathLayer(), nested})));
    TempFolder folder;
    writeFileBytes(folder.file("nested.mst"), mapWith(3, {emptyPathLayer(), nested, emptyPathLayer()}));
    MapStack stack;
    stack.setPath(folder.file("nested.mst").c_str());
    // setPath keeps the layer read before the nested stack and stops there, so the third chunk is
    // not read.
    EXPECT_EQ(layerTypes(stack), "PathMapLayer");
    EXPECT_EQ(stack.addLayerObject(G2::MAP_STACK_TYPE_ID), nullptr);
}

TEST_F(MapStackTest, DamagedHeadersAndCountsAreRefused)
{
    // The chunk holds only eight bytes of the 36-byte header.
    EXPECT_FALSE(factoryRead(Bytes().u32(1).u32(2).chunk(G2::MAP_STACK_TYPE_ID))) << "header cut short";
    EXPECT_FALSE(factoryRead(mapWith(2, {emptyPathLayer()}))) << "fewer layers than counted";
    // A count of -3 reads as zero layers rather than failing.
    std::unique_ptr<MapStack> none = factoryRead(mapWith(-3, {}));
    ASSERT_TRUE(none) << "a negative count reads no layer";
    EXPECT_EQ(none->layerCount(), 0);
    // A property chunk of another type is dropped.
    Bytes content;
    content.u32(1).u32(2).u32(0).i32(5).add(std::vector<uint8_t>(18, 0)).i16(1);
    // A path chunk stands where the store chunk belongs. It is dropped, and the next chunk is read
    // as the single counted layer.
    content.add(Bytes().i32(0).i16(0).i16(0).i32(0).chunk(G2::PATH_LAYER_TYPE_ID));
    content.add(emptyPathLayer());
    std::unique_ptr<MapStack> odd = factoryRead(content.chunk(G2::MAP_STACK_TYPE_ID));
    ASSERT_TRUE(odd);
    EXPECT_FALSE(odd->hasProperties());
    EXPECT_EQ(odd->layerCount(), 1);
}

TEST_F(MapStackTest, TheSamePathLoadsOnce)
{
    TempFolder folder;
    writeFileBytes(folder.file("a.mst"), mapWith(1, {emptyPathLayer()}));
    CountingDomain domain;
    CurrentDomain current(&domain);
    MapStack stack;
    stack.setPath(folder.file("a.mst").c_str());
    addNew<G2::ShapeMapLayer>(stack);
    // The second call with the same path opens nothing, so the added shape layer survives.
    stack.setPath(folder.file("a.mst").c_str());
    EXPECT_EQ(domain.opened, 1);
    EXPECT_EQ(stack.layerCount(), 2);
    EXPECT_TRUE(stack.isModified()) << "the second call leaves the flag as it was";
    stack.setPath(folder.file("missing.mst").c_str());
    EXPECT_EQ(stack.layerCount(), 2) << "a file that cannot be opened leaves the content";
    EXPECT_TRUE(stack.isModified()) << "the layers go to the new file with the next save";
    EXPECT_EQ(stack.getPath(), folder.file("missing.mst"));
    writeFileBytes(folder.file("other.bin"), Bytes().u32(7).chunk(G2::PATH_LAYER_TYPE_ID));
    // A file that opens but holds a path chunk instead of a map keeps the content and clears the
    // flag.
    stack.setPath(folder.file("other.bin").c_str());
    EXPECT_EQ(stack.layerCount(), 2) << "a file that holds no map leaves the content";
    EXPECT_FALSE(stack.isModified()) << "and is not written over";
}

// Maps are read through the current domain (a package), and saved to disk.
TEST_F(MapStackTest, ReadsThroughTheCurrentDomainAndSavesToDisk)
{
    TempFolder packaged, saved;
    MapStack source;
    source.setRandSeed(31);
    // The source map is written into the folder that becomes the package, so setPath can only find
    // it through the mounted domain.
    writeFileBytes(packaged.file("level.mst"), stackChunk(source));
    VFS::registerStandardDrivers();
    VFS::Domain package;
    ASSERT_TRUE(package.mount(("disk:" + packaged.path()).c_str(), "/", VFS::MountReadOnly));
    {
        CurrentDomain current(&package);
        MapStack stack;
        stack.setPath("/level.mst");
        EXPECT_EQ(stack.randSeed(), 31);
        stack.setRandSeed(32);
        ASSERT_TRUE(stack.saveFile(saved.file("level.mst").c_str()));
        EXPECT_FALSE(stack.isModified());
        // The save went to the disk path given, so the packaged copy still holds 31.
        EXPECT_EQ(MapStack::loadFile("/level.mst")->randSeed(), 31) << "the mounted file is left alone";
    }
    EXPECT_EQ(MapStack::loadFile(saved.file("level.mst").c_str())->randSeed(), 32);
    package.unmountAll();
}

TEST_F(MapStackTest, AFailedSaveKeepsTheOldFileAndTheFlag)
{
    TempFolder folder;
    const std::string target = folder.file("busy.mst");
    ASSERT_EQ(::mkdir(target.c_str(), 0700), 0) << "a folder stands where the file should go";
    MapStack stack;
    EXPECT_FALSE(stack.saveFile(target.c_str()));
    EXPECT_TRUE(stack.isModified());
    std::ifstream temporary(target + ".tmp");
    EXPECT_FALSE(temporary.good()) << "no temporary file is left behind";
    // A path whose parent folders do not exist also fails the save.
    EXPECT_FALSE(stack.saveFile(folder.file("no/such/folder.mst").c_str()));
}

TEST_F(MapStackTest, LabelRegistry)
{
    auto a = std::make_unique<MapStack>();
    MapStack b;
    EXPECT_EQ(MapStack::findByLabel(4711), nullptr);
    // Both stacks take label 4711, so the registry holds one stack per label.
    a->setLevelLabel(4711);
    b.setLevelLabel(4711);
    EXPECT_EQ(MapStack::findByLabel(4711), &b) << "the stack labelled last";
    a->setLevelLabel(4712);
    EXPECT_EQ(MapStack::findByLabel(4711), nullptr) << "relabelling removes its old label's entry, set by another";
    EXPECT_EQ(MapStack::findByLabel(4712), a.get());
    a.reset();
    EXPECT_EQ(MapStack::findByLabel(4712), nullptr) << "a destroyed stack leaves the registry";
    EXPECT_EQ(b.levelLabel(), 4711u);
}

TEST_F(MapStackTest, LayerListRenumbersSceneryLayers)
{
    MapStack stack;
    // The flag is cleared first, so the check below shows that adding layers raises it.
    stack.setModified(false);
    auto* image1 = addNew<G2::ImageMapLayer>(stack);
    auto* shape = addNew<G2::ShapeMapLayer>(stack);
    shape->setZ(9);
    auto* image2 = addNew<G2::ImageMapLayer>(stack);
    auto* image3 = addNew<G2::ImageMapLayer>(stack);
    auto* path = addNew<G2::PathMapLayer>(stack);
    EXPECT_TRUE(stack.isModified());
    // Image layers are numbered 1, 2, 3 in stack order; the shape layer between them is not
    // counted.
    EXPECT_EQ(image1->getZ(), 1);
    EXPECT_EQ(image2->getZ(), 2);
    EXPECT_EQ(image3->getZ(), 3);
    EXPECT_EQ(shape->getZ(), 9) << "data layers keep their Z";
    EXPECT_EQ(path->getZ(), 0);

    image2->setZ(40);
    // After the removal the order is shape, image2, image3, path. image2 is now the first image
    // layer and drops back to 1.
    std::unique_ptr<MapLayer> removed = stack.removeLayer(image1);
    ASSERT_EQ(removed.get(), image1) << "handed back, not deleted";
    EXPECT_EQ(removed->parentStack(), nullptr);
    EXPECT_EQ(image2->getZ(), 1) << "a Z set directly lasts until the next change";
    EXPECT_EQ(stack.removeLayer(image1), nullptr);
    // Inserting at 0 gives image1, shape, image2, image3, path and returns the new count, 5.
    EXPECT_EQ(stack.insertLayer(0, std::move(removed)), 5);
    EXPECT_EQ(image1->getZ(), 1);
    EXPECT_EQ(stack.insertLayer(7, std::make_unique<G2::ImageMapLayer>()), 5) << "past the end is refused";

    std::unique_ptr<MapLayer> last = stack.removeLayerAt(4);
    EXPECT_EQ(last.get(), path);
    EXPECT_EQ(stack.currentLayer(), -1) << "index 4 is past the end now";
    // After removing path and then shape, the stack holds image1, image2, image3.
    EXPECT_TRUE(stack.removeLayerAt(1));
    EXPECT_EQ(stack.currentLayer(), 1);
    EXPECT_EQ(stack.indexOfLayer(image3), 2);
}

TEST_F(MapStackTest, FindLayerByTypeVisitsEachOnce)
{
    MapStack stack;
    addNew<G2::ImageMapLayer>(stack);
    auto* first = addNew<G2::PathMapLayer>(stack);
    addNew<G2::ImageMapLayer>(stack);
    auto* second = addNew<G2::PathMapLayer>(stack);
    int32_t cursor = 0;
    // The layers are image, path, image, path. The cursor moves past each hit, so the next call
    // finds the next path layer.
    EXPECT_EQ(stack.findLayerByType(G2::PATH_LAYER_TYPE_ID, &cursor), first);
    EXPECT_EQ(stack.findLayerByType(G2::PATH_LAYER_TYPE_ID, &cursor), second);
    EXPECT_EQ(stack.findLayerByType(G2::PATH_LAYER_TYPE_ID, &cursor), nullptr);
    EXPECT_EQ(cursor, 5);
    // Without a cursor the search starts from the first layer.
    EXPECT_EQ(stack.findLayerByType(G2::PATH_LAYER_TYPE_ID, nullptr), first);
}

TEST_F(MapStackTest, ModifiedFlagRisesToTheStackOnly)
{
    MapStack stack;
    auto* layer = addNew<G2::PathMapLayer>(stack);
    stack.setModified(false);
    layer->setModified(false);
    // A layer that becomes modified marks its stack modified as well.
    layer->setModified(true);
    EXPECT_TRUE(stack.isModified());
    stack.setModified(false);
    EXPECT_TRUE(layer->isModified()) << "clearing the stack leaves its layers";
}

TEST_F(MapStackTest, SoloAndFactoryLayers)
{
    MapStack stack;
    // The layer is made through the type factory and appended to the stack.
    MapLayer* shape = stack.addLayerObject(G2::SHAPE_LAYER_TYPE_ID);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->typeId(), G2::SHAPE_LAYER_TYPE_ID);
    EXPECT_EQ(stack.addLayerObject(MappedTreeStore::TYPE_ID), nullptr) << "not a layer type";
    MapLayer* path = stack.addLayerObject(G2::PATH_LAYER_TYPE_ID);
    EXPECT_EQ(stack.setCurrentLayer(1), 1);
    // With two layers, index 2 is out of range and gives -1.
    EXPECT_EQ(stack.setCurrentLayer(2), -1);
    stack.setCurrentLayer(1);
    // Every layer except the current path layer is hidden, and the SOLO flag is set.
    stack.soloCurrentLayer();
    EXPECT_TRUE(stack.flags() & MapStack::SOLO);
    EXPECT_TRUE(shape->isHidden());
    EXPECT_FALSE(path->isHidden());
    stack.unsoloLayers();
    EXPECT_FALSE(shape->isHidden());
    EXPECT_FALSE(stack.flags() & MapStack::SOLO);
}

TEST_F(MapStackTest, CloneHasItsOwnIdentity)
{
    MapStack stack;
    stack.setRandSeed(3);
    // The property store is created here, so the check below shows that the clone does not take it
    // over.
    stack.properties();
    const int32_t org[2] = {4, 5};
    stack.setOrg2(org);
    addNew<G2::ImageMapLayer>(stack);
    addNew<G2::PathMapLayer>(stack)->addNode(1, 1);
    std::unique_ptr<MapLayer> copy = stack.clone();
    auto* clone = TollbeckScript::tagCast<MapStack>(copy.get());
    ASSERT_TRUE(clone);
    EXPECT_NE(clone->uid(), stack.uid());
    // The clone's seed is 12345 rather than the source's 3.
    EXPECT_EQ(clone->randSeed(), 12345);
    EXPECT_FALSE(clone->hasProperties());
    // The clone is not tied to a file and reports "?".
    EXPECT_STREQ(clone->getPath(), "?");
    EXPECT_EQ(layerTypes(*clone), "ImageMapLayer PathMapLayer");
    int32_t copied[2];
    clone->getOrg2(copied);
    EXPECT_EQ(copied[1], 5);
}

TEST_F(MapStackTest, TitleInTheCurrentLanguage)
{
    // With the language set to "es", setTitleData picks the "es" entry.
    setCurrentLanguageCode("es");
    MapStack stack;
    stack.setTitle("Nivel uno");
    EXPECT_STREQ(stack.title(), "Nivel uno");
    stack.setTitleData("es = Hola\nen = Hello\n");
    EXPECT_STREQ(stack.title(), "Hola");
    // Text that does not parse keeps the title set by the last call that parsed.
    stack.setTitleData("es = {");
    EXPECT_STREQ(stack.title(), "Hola") << "text that does not parse leaves the title";
    stack.setTitle(nullptr);
    EXPECT_STREQ(stack.title(), "");
}

TEST_F(MapStackTest, DumpListsTheStackAndItsLayers)
{
    MapStack stack;
    stack.setUid(1, 2);
    addNew<G2::PathMapLayer>(stack);
    SBufIO out;
    stack.dump(&out);
    // out.size() bounds the text, so no terminator is needed.
    const std::string text(reinterpret_cast<const char*>(out.data()), size_t(out.size()));
    // The uid prints its second word first: setUid(1, 2) shows as 0000000200000001. The layer line
    // is indented two spaces under the stack.
    EXPECT_EQ(text,
              "MapStack ''\n"
              "  path: '?'\n"
              "  uid: 0000000200000001\n"
              "  surface(render/view): 0/250000 (0.000000)\n"
              "  render items: 0\n"
              "  layers: 1\n"
              "  PathMapLayer ''\n");
}
