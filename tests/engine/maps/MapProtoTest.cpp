/*
 * Tests how script items of the MapStack and layer prototypes bind to a MapStack and its layers.
 * Each fixture first writes a four-layer map file into a temporary folder. It then loads a text
 * tree whose "file" attribute names that map, through an FSContext. Tests add, move, rename and
 * destroy items, set attributes, and save the items, checking both the saved text and the map
 * file. A HookGame stands in for the game so that the editor hooks' arguments can be checked.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "../EngineFakes.h"
#include "MapFixtures.h"
#include "engine/maps/ActorMapLayer.h"
#include "engine/maps/ImageMapLayer.h"
#include "engine/maps/MapStack.h"
#include "engine/maps/PathMapLayer.h"
#include "engine/maps/ShapeMapLayer.h"
#include "foundation/IODomain.h"
#include "foundation/Properties.h"
#include "foundation/VFS.h"
#include "script/FSContext.h"
#include "script/Item.h"
#include "script/Prototype.h"
#include "support/TempFolder.h"

#include <sys/stat.h>

using G2::MapStack;
using TollbeckScript::Item;
using TollbeckScript::Prototype;

namespace {

// The game whose editor hooks list the layers they are given.
class HookGame : public EngineFakes::TestGame {
public:
    // Both hooks keep the pointers in call order, so a test can compare them with the layers it
    // holds.
    void editMapLayer(G2::MapLayer* layer) override { edited.push_back(layer); }
    void mapLayerDeleted(G2::MapLayer* layer) override { deleted.push_back(layer); }
    std::vector<G2::MapLayer*> edited;
    std::vector<G2::MapLayer*> deleted;
};

// A null item gives null; otherwise the item's object goes through tagCast to L.
template <class L> L* objectOf(Item* item)
{
    return item ? TollbeckScript::tagCast<L>(item->object()) : nullptr;
}

Item* newItem(const char* prototype, Item* parent, const char* name)
{
    // The prototype must be registered, because the found pointer is used without a check.
    return Prototype::find(prototype)->newItem(parent, name, nullptr);
}

class MapProtoTest : public ::testing::Test {
protected:
    // Registration runs before the engine reset and before the map file is built, so the saved map
    // uses the registered layer types.
    MapProtoTest()
    {
        MapFixtures::registerMapsOnce();
        TollbeckScript::registerBuiltinPrototypes();
        EngineFakes::resetEngineState();
        // The map file: image, shape, image, path.
        MapStack map;
        // The layer order is image, shape, image, path at indices 0 to 3. kLevelText's __index__
        // values refer to these positions.
        map.addLayer(std::make_unique<G2::ImageMapLayer>());
        map.addLayer(std::make_unique<G2::ShapeMapLayer>());
        map.addLayer(std::make_unique<G2::ImageMapLayer>());
        map.addLayer(std::make_unique<G2::PathMapLayer>());
        // Seed 77 lets tests tell a reloaded map from a rewritten one.
        map.setRandSeed(77);
        // This is EXPECT rather than ASSERT because gtest's fatal assertions cannot be used in a
        // constructor.
        EXPECT_TRUE(map.saveFile(mapPath().c_str()));
    }

    std::string mapPath() const { return folder.file("level.mst"); }

    // Loads the text (with $MAP for the map file's path) as the root's content.
    Item* load(std::string text)
    {
        // The search restarts from the beginning after each replacement, so every "$MAP" is
        // replaced.
        for (size_t at = text.find("$MAP"); at != std::string::npos; at = text.find("$MAP"))
            text.replace(at, 4, mapPath());
        Properties tree;
        tree.readText(text.c_str());
        // The parsed tree is given as the content of a root named "ROOT" at root.rc in the
        // temporary folder.
        return context.load(folder.file("root.rc").c_str(), "ROOT", &tree);
    }

    // Saving the items also saves a modified map to its file, as the later tests show. The saved
    // text is returned so tests can search it for attributes.
    std::string saved(Item* root)
    {
        EXPECT_TRUE(context.saveItem(root, folder.file("saved.rc").c_str(), nullptr));
        std::ifstream in(folder.file("saved.rc"));
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    TempFolder folder;
    HookGame game;
    TollbeckScript::FSContext context;
};

// Back (index 0, image) and Walls (index 1, shape) match the file's layers. Wrong names index 2,
// which holds an image layer rather than a path layer, and Missing gives no index, so neither of
// these two gets a layer.
const char* const kLevelText = R"TXT(
Level = MapStack : {
  file = "$MAP"
  level_num = 7
  goal = 2
  playable = 0
  Back = ImageMapLayer : {
    __index__ = 0
    scroll_v = "0.5,0.25"
  }
  Walls = ShapeMapLayer : {
    __index__ = 1
  }
  Wrong = PathMapLayer : {
    __index__ = 2
  }
  Missing = ImageMapLayer : {
  }
}
)TXT";

} // namespace

TEST_F(MapProtoTest, LayerItemsAttachToTheLayersOfTheFile)
{
    Item* root = load(kLevelText);
    ASSERT_TRUE(root);
    Item* level = root->childNamed("Level");
    MapStack* map = objectOf<MapStack>(level);
    ASSERT_TRUE(map);
    // Four items are present, but only two of them bind; the four layers all come from the map
    // file.
    EXPECT_EQ(map->layerCount(), 4) << "the layers come from the file, not from the items";
    EXPECT_EQ(map->randSeed(), 77);
    EXPECT_EQ(map->levelNumber(), 7u);
    EXPECT_EQ(map->goal(), 2);
    EXPECT_FALSE(map->isPlayable());
    // Attaching items to the layers of a loaded file does not mark the map modified.
    EXPECT_FALSE(map->isModified());

    auto* back = objectOf<G2::ImageMapLayer>(level->childNamed("Back"));
    EXPECT_EQ(back, map->layerAt(0));
    float scroll[2] = {};
    back->getScrollVel(scroll);
    // The second component of scroll_v "0.5,0.25" is checked.
    EXPECT_EQ(scroll[1], 0.25f);
    EXPECT_EQ(level->childNamed("Walls")->object(), map->layerAt(1));
    EXPECT_EQ(level->childNamed("Wrong")->object(), nullptr) << "index 2 holds an image layer";
    EXPECT_EQ(level->childNamed("Missing")->object(), nullptr);
}

TEST_F(MapProtoTest, SavingWritesTheIndexAndAModifiedMap)
{
    Item* root = load(kLevelText);
    MapStack* map = objectOf<MapStack>(root->childNamed("Level"));
    ASSERT_TRUE(map);
    // The map file is deleted first, so its return later can only come from a map save.
    std::remove(mapPath().c_str());
    const std::string text = saved(root);
    EXPECT_NE(text.find("__index__ = 1"), std::string::npos) << text;
    EXPECT_EQ(text.find("rand_seed"), std::string::npos) << "the seed lives in the map file";
    EXPECT_EQ(text.find("limits"), std::string::npos);
    EXPECT_FALSE(std::ifstream(mapPath()).good()) << "an unchanged map is not written";

    // Changing the seed marks the map modified. The next item save must then write the map file
    // and clear the flag.
    map->setRandSeed(78);
    saved(root);
    EXPECT_FALSE(map->isModified());
    std::unique_ptr<MapStack> back = MapStack::loadFile(mapPath().c_str());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->randSeed(), 78);
    EXPECT_EQ(back->layerCount(), 4);
}

TEST_F(MapProtoTest, AFailedMapSaveFailsTheItemSave)
{
    Item* root = load(kLevelText);
    MapStack* map = objectOf<MapStack>(root->childNamed("Level"));
    std::remove(mapPath().c_str());
    // A directory standing at the map path makes the map write fail. Checking the mkdir result
    // keeps the test from passing for some other reason.
    ASSERT_EQ(::mkdir(mapPath().c_str(), 0700), 0);
    map->setRandSeed(1);
    EXPECT_FALSE(context.saveItem(root, folder.file("saved.rc").c_str(), nullptr));
    // The flag stays set, so a later save still tries to write the map.
    EXPECT_TRUE(map->isModified());
}

TEST_F(MapProtoTest, NewLayerItemsAppendLayersAndMovesReorderThem)
{
    Item* root = load("");
    Item* level = newItem("MapStack", root, "Level");
    MapStack* map = objectOf<MapStack>(level);
    ASSERT_TRUE(map);
    std::vector<Item*> items;
    for (const char* name : {"A", "B", "C", "D"})
        items.push_back(newItem("ImageMapLayer", level, name));
    ASSERT_EQ(map->layerCount(), 4);
    G2::MapLayer* b = objectOf<G2::MapLayer>(items[1]);
    ASSERT_TRUE(b);

    // Items A B C D move B to position 3, and its layer ends at index 2, giving A C B D.
    EXPECT_TRUE(items[1]->moveTo(level, 3));
    EXPECT_EQ(map->indexOfLayer(b), 2);
    EXPECT_TRUE(items[1]->moveTo(level, 0));
    EXPECT_EQ(map->indexOfLayer(b), 0);

    Item* other = newItem("MapStack", root, "Other");
    // The move is refused and the layer stays in its own stack.
    EXPECT_FALSE(items[1]->moveTo(other, 0)) << "a layer cannot follow its item into another map";
    EXPECT_EQ(b->parentStack(), map);

    std::vector<Prototype*> offered;
    level->prototype().childPrototypes(*level, offered);
    std::vector<std::string> names;
    for (Prototype* p : offered)
        names.push_back(p->name());
    // On an empty stack all four layer prototypes are offered, in name order.
    EXPECT_EQ(names, (std::vector<std::string>{"ActorMapLayer", "ImageMapLayer", "PathMapLayer", "ShapeMapLayer"}));
    newItem("ShapeMapLayer", level, "Walls");
    offered.clear();
    level->prototype().childPrototypes(*level, offered);
    // Once a shape layer exists the ShapeMapLayer prototype is no longer offered, so three remain.
    EXPECT_EQ(offered.size(), 3u) << "one shape layer per map";
}

TEST_F(MapProtoTest, DestroyingItemsDeletesTheirLayers)
{
    Item* root = load("");
    Item* level = newItem("MapStack", root, "Level");
    MapStack* map = objectOf<MapStack>(level);
    Item* path = newItem("PathMapLayer", level, "Path");
    newItem("ImageMapLayer", level, "Back");
    G2::MapLayer* layer = objectOf<G2::MapLayer>(path);
    // Editing the layer item passes that same layer to the game's editMapLayer hook.
    path->prototype().edit(*path);
    EXPECT_EQ(game.edited, std::vector<G2::MapLayer*>{layer});

    level->removeChild(path);
    // Releasing the detached item deletes its layer, removes it from the stack and reports it to
    // mapLayerDeleted.
    path->release();
    EXPECT_EQ(map->layerCount(), 1);
    EXPECT_EQ(game.deleted, std::vector<G2::MapLayer*>{layer});

    root->removeChild(level);
    level->release();
    EXPECT_EQ(game.deleted.size(), 2u) << "the stack is reported; its layers go with it";
    EXPECT_EQ(game.deleted.back(), map);
}

TEST_F(MapProtoTest, StackPrototypeDescription)
{
    Prototype& proto = *Prototype::find("MapStack");
    EXPECT_STREQ(proto.fileHint("filter"), "Mapas (*.mst)");
    EXPECT_STREQ(proto.fileHint("title"), "Archivo de mapa de nivel");
    EXPECT_STREQ(proto.fileHint("other"), "");
    EXPECT_STREQ(proto.editorIcon(nullptr), ":stage");
    // Only the low five flag bits are checked, and all of them must be set.
    EXPECT_EQ(proto.itemFlags() & 0x1f, 0x1fu);
    std::vector<std::string> names;
    for (int32_t i = 0; i < proto.attributeCount(); ++i)
        names.push_back(proto.attributeName(i));
    const std::vector<std::string> expected = {"file", "label", "level_num", "limits", "rand_seed", "uid",
                                               "title", "ltitle", "playable", "recordable", "goal",
                                               "signal(SEND)", "frame", "exterior", "exterior_color", "border"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(proto.attributeFlags(proto.findAttribute("uid")) & 0x201, 0x201u);

    Item* root = load("");
    Item* level = newItem("MapStack", root, "Level");
    std::vector<std::string> files;
    proto.collectFiles(*level, files);
    // A stack with no file name reports "?" as its single file.
    EXPECT_EQ(files, std::vector<std::string>{"?"});
    // Loading the fixture's map through the prototype fills the new stack with that file's four
    // layers.
    EXPECT_TRUE(proto.loadFile(*level, mapPath().c_str()));
    EXPECT_EQ(objectOf<MapStack>(level)->layerCount(), 4);
}

TEST_F(MapProtoTest, ShapeAttributesActOnTheCurrentShape)
{
    Item* root = load("");
    Item* level = newItem("MapStack", root, "Level");
    Item* walls = newItem("ShapeMapLayer", level, "Walls");
    auto* shapes = objectOf<G2::ShapeMapLayer>(walls);
    ASSERT_TRUE(shapes);
    // The new shape is selected before any attribute is set, because the shape attributes act on
    // the selected shape.
    shapes->addShape(makeBoxShape(0, 0, 1, 1));
    shapes->selectShape(0);
    AttributeValue value;
    value.put<float>(2.5f);
    ASSERT_TRUE(walls->setAttribute("density", value));
    // The density 2.5 is stored as 25.
    EXPECT_EQ(shapes->shapeAt(0)->density, 25);
    value.putBool(true);
    ASSERT_TRUE(walls->setAttribute("portal", value));
    EXPECT_TRUE(shapes->shapeAt(0)->kindBits & SHAPE_PORTAL);
    AttributeValue type;
    ASSERT_TRUE(walls->getAttribute("type", type));
    EXPECT_EQ(type.as<int32_t>(), SHAPE_BOX);
}

TEST_F(MapProtoTest, ActorAttributesActOnTheCurrentEntry)
{
    Item* root = load("");
    Item* level = newItem("MapStack", root, "Level");
    Item* cast = newItem("ActorMapLayer", level, "Cast");
    auto* actors = objectOf<G2::ActorMapLayer>(cast);
    ASSERT_TRUE(actors);
    EXPECT_STREQ(cast->prototype().editorIcon(cast), ":personal");
    actors->addEntry(1, 2, 0, 0);
    actors->setCurrent(0);
    MapStack* map = objectOf<MapStack>(level);
    // The flag is cleared first, so the check below shows that the entry edit itself raised it.
    map->setModified(false);
    AttributeValue value;
    value.putBool(true);
    ASSERT_TRUE(cast->setAttribute("hard", value));
    EXPECT_EQ(actors->entryAt(0)->flags, uint32_t(G2::ActorMapLayer::ENTRY_HARD));
    EXPECT_TRUE(map->isModified()) << "an entry edit reaches the map file";
    value.put<uint32_t>(6);
    ASSERT_TRUE(cast->setAttribute("scenes", value));
    EXPECT_EQ(actors->entryScenes(), 6u);
}

// A new "file" deleted the layers that the layer items still showed: saving
// the items then read freed layers.
TEST_F(MapProtoTest, ANewFileMovesTheLayerItemsToTheNewLayers)
{
    // A second map file holds image then path layers. Index 0 still matches Back, while index 1 no
    // longer matches Walls.
    MapStack other;
    other.addLayer(std::make_unique<G2::ImageMapLayer>());
    other.addLayer(std::make_unique<G2::PathMapLayer>());
    const std::string otherPath = folder.file("other.mst");
    ASSERT_TRUE(other.saveFile(otherPath.c_str()));

    Item* root = load(kLevelText);
    Item* level = root->childNamed("Level");
    MapStack* map = objectOf<MapStack>(level);
    AttributeValue file;
    file.putText(otherPath.c_str());
    // Setting "file" loads the other map and rebinds the existing items to its layers by index and
    // type.
    ASSERT_TRUE(level->setAttribute("file", file));
    ASSERT_EQ(map->layerCount(), 2);
    EXPECT_EQ(level->childNamed("Back")->object(), map->layerAt(0)) << "an image layer at the same index";
    EXPECT_EQ(level->childNamed("Walls")->object(), nullptr) << "index 1 now holds a path layer";
    std::string text = saved(root);
    EXPECT_NE(text.find("__index__ = 0"), std::string::npos) << text;
    // Walls lost its layer, so its __index__ is no longer written.
    EXPECT_EQ(text.find("__index__ = 1"), std::string::npos) << text;

    // The prototype's load takes the same road.
    level->prototype().loadFile(*level, mapPath().c_str());
    // Loading the original file again binds Back to index 0 once more.
    ASSERT_EQ(map->layerCount(), 4);
    EXPECT_EQ(level->childNamed("Back")->object(), map->layerAt(0));
    text = saved(root);
    EXPECT_NE(text.find("__index__ = 0"), std::string::npos) << text;
}

// A move past the last layer, or to -1, made the stack refuse the layer
// and delete it under its item.
TEST_F(MapProtoTest, MovesPastTheLastLayerMoveToTheEnd)
{
    // Five items, three of them without a layer, over four layers.
    std::string text = kLevelText;
    // rfind finds Level's closing brace, so Notes becomes Level's fifth child. Wrong, Missing and
    // Notes have no layer.
    text.insert(text.rfind('}'), "  Notes = ImageMapLayer : {\n  }\n");
    Item* root = load(text);
    Item* level = root->childNamed("Level");
    MapStack* map = objectOf<MapStack>(level);
    ASSERT_EQ(level->childCount(), 5);
    Item* back = level->childNamed("Back");
    G2::MapLayer* layer = objectOf<G2::MapLayer>(back);
    ASSERT_TRUE(layer);
    // 5 is the end of the items.
    for (const int32_t index : {-1, 5, 9}) {
        // Every pass starts with the layer at the front.
        ASSERT_TRUE(back->moveTo(level, 0));
        ASSERT_EQ(map->indexOfLayer(layer), 0);
        // With -1, 5 (the end of the five items) and 9, the layer is kept and goes to the last
        // layer index, 3.
        EXPECT_TRUE(back->moveTo(level, index)) << index;
        EXPECT_EQ(map->layerCount(), 4) << index;
        EXPECT_EQ(map->indexOfLayer(layer), 3) << index;
        EXPECT_EQ(back->object(), layer) << index;
    }
}

// Naming the file of a new map with layers cleared its modified flag, so
// the save wrote no map file and the layers were lost.
TEST_F(MapProtoTest, NamingAFileStillToBeMadeKeepsTheLayersForTheSave)
{
    Item* root = load(kLevelText);
    Item* fresh = newItem("MapStack", root, "Fresh");
    // Fresh holds one layer while Empty holds none, and this decides whether naming a file keeps
    // each of them modified.
    newItem("ShapeMapLayer", fresh, "Walls");
    Item* empty = newItem("MapStack", root, "Empty");
    AttributeValue file;
    const std::string freshPath = folder.file("fresh.mst");
    file.putText(freshPath.c_str());
    ASSERT_TRUE(fresh->setAttribute("file", file));
    const std::string emptyPath = folder.file("empty.mst");
    file.putText(emptyPath.c_str());
    ASSERT_TRUE(empty->setAttribute("file", file));
    // A loaded map given a new name goes there too.
    Item* level = root->childNamed("Level");
    const std::string copyPath = folder.file("copy.mst");
    file.putText(copyPath.c_str());
    // Level's file is renamed to a path that does not exist yet; the loaded layers stay and go to
    // the new name.
    ASSERT_TRUE(level->setAttribute("file", file));
    EXPECT_EQ(objectOf<MapStack>(level)->layerCount(), 4);
    EXPECT_EQ(level->childNamed("Back")->object(), objectOf<MapStack>(level)->layerAt(0));

    EXPECT_TRUE(objectOf<MapStack>(fresh)->isModified());
    // An empty stack named after a file still to be made is not marked modified, so no file is
    // written for it.
    EXPECT_FALSE(objectOf<MapStack>(empty)->isModified()) << "nothing to save";
    saved(root);
    std::unique_ptr<MapStack> back = MapStack::loadFile(freshPath.c_str());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->layerCount(), 1);
    EXPECT_FALSE(std::ifstream(emptyPath).good());
    back = MapStack::loadFile(copyPath.c_str());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->layerCount(), 4);
    // The copy keeps seed 77 from the fixture's map, which shows that it holds the loaded content.
    EXPECT_EQ(back->randSeed(), 77);
}

// Saves go to the disk: a map named after a file there is not taken for one
// still to be made because the current domain, a mounted package that does
// not hold it, cannot see it, and the next save leaves that file alone.
TEST_F(MapProtoTest, NamingADiskFileThePackageHidesKeepsThatFile)
{
    Item* root = load(kLevelText);
    const std::string hiddenPath = folder.file("hidden.mst");
    MapStack hidden;
    hidden.addLayer(std::make_unique<G2::PathMapLayer>());
    hidden.setRandSeed(99);
    // The disk file holds one path layer with seed 99, which makes it easy to tell apart from the
    // four-layer level.
    ASSERT_TRUE(hidden.saveFile(hiddenPath.c_str()));
    TempFolder packaged;
    VFS::registerStandardDrivers();
    VFS::Domain package;
    // The package is an empty read-only folder, so hidden.mst is not found through it.
    ASSERT_TRUE(package.mount(("disk:" + packaged.path()).c_str(), "/", VFS::MountReadOnly));

    Item* level = root->childNamed("Level");
    AttributeValue file;
    file.putText(hiddenPath.c_str());
    // The package is current only while "file" is set, and the default domain is restored right
    // after.
    setCurrentIODomain(&package);
    const bool named = level->setAttribute("file", file);
    setCurrentIODomain(nullptr);
    ASSERT_TRUE(named);
    EXPECT_EQ(objectOf<MapStack>(level)->layerCount(), 4) << "the package holds no map there to load";
    // The name is checked against the disk, where the file exists, so the map is not marked for
    // writing.
    EXPECT_FALSE(objectOf<MapStack>(level)->isModified()) << "the disk already holds the file";

    saved(root);
    std::unique_ptr<MapStack> back = MapStack::loadFile(hiddenPath.c_str());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->randSeed(), 99) << "the disk file is left as it was";
    EXPECT_EQ(back->layerCount(), 1);
}
