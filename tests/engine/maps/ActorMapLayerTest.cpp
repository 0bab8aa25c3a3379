/*
 * Checks the layer that places characters on a map. Its record is read in versions 0, 1 and 2 and
 * in any other version, and is written back as version 2. Entries are added, edited, hit-tested,
 * drawn and cloned, and spawnsIn decides from difficulty and scene bits whether an entry becomes
 * an actor. The StoredActors fixture puts one layer in a MapStack over its own ImageStore. Entries
 * can then name store slots, which the layer writes out as ids and turns back into slots after
 * relinkImages.
 */
#include <gtest/gtest.h>

#include "../ActorFixture.h"
#include "MapFixtures.h"
#include "engine/Game.h"
#include "engine/Actor.h"
#include "engine/Character.h"
#include "engine/ImageStore.h"
#include "engine/World.h"
#include "engine/maps/ActorMapLayer.h"
#include "engine/maps/MapStack.h"

using G2::ActorMapLayer;
using MapFixtures::Bytes;
using MapFixtures::readRecord;
using MapFixtures::recordOf;

namespace {

// The same bits serve both as entry flags and as the difficulty passed to spawnsIn.
constexpr uint32_t kEasy = ActorMapLayer::ENTRY_EASY;
constexpr uint32_t kHard = ActorMapLayer::ENTRY_HARD;

// A stack over its own store: a character in slot 0 (id 700), a 10 x 20
// picture in slot 1 (id 800), and one actor layer.
struct StoredActors : ::testing::Test {
    // Slots follow the order of add, so the character, whose id is set first, is slot 0 and the
    // picture is slot 1. imageStore() is called once the layer belongs to the stack, and its
    // result is not kept.
    StoredActors() : stack(&store)
    {
        character.setId(700);
        store.add(&character);
        store.add(&picture);
        auto owned = std::make_unique<ActorMapLayer>();
        layer = owned.get();
        stack.addLayer(std::move(owned));
        layer->imageStore();
    }
    // store is declared before stack, so it is constructed first and stack receives the address of
    // a built store.
    G2::ImageStore store;
    ActorFixture::TestCharacter character;
    MapFixtures::PictureItem picture{800, 10, 20};
    G2::MapStack stack;
    ActorMapLayer* layer;
};

} // namespace

// An entry holds two 16-bit coordinates and a 32-bit character, plus a label from version 1 on and
// flags and scenes words from version 2: 8, 12 and 20 bytes. The header ends in three 16-bit
// fields, and the last is returned by getZ(). A version-1 record loads with flags and scenes at 0
// and is written back with two zero words added.
TEST(ActorMapLayer, RecordVersionsReadAndWriteAsVersionTwo)
{
    ActorMapLayer layer;
    ASSERT_TRUE(readRecord(layer, Bytes().i32(1).i16(3).i16(4).i16(5).i32(1).i16(10).i16(-20).i32(77).u32(7).data));
    const ActorMapLayer::Entry* e = layer.entryAt(0);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->y, -20);
    EXPECT_EQ(e->character, 77);
    EXPECT_EQ(e->label, 7u);
    EXPECT_EQ(e->flags, 0u);
    EXPECT_EQ(e->scenes, 0u);
    EXPECT_EQ(layer.getZ(), 5);
    EXPECT_EQ(recordOf(layer),
              Bytes().i32(2).i16(3).i16(4).i16(5).i32(1).i16(10).i16(-20).i32(77).u32(7).u32(0).u32(0).data);

    // Version 0 has no label, so both entries read it as 0.
    const std::vector<uint8_t> v0 =
        Bytes().i32(0).i16(0).i16(0).i16(0).i32(2).i16(1).i16(2).i32(3).i16(4).i16(5).i32(6).data;
    ASSERT_TRUE(readRecord(layer, v0));
    EXPECT_EQ(layer.count(), 2) << "reading replaces the entries";
    EXPECT_EQ(layer.entryAt(1)->character, 6);
    EXPECT_EQ(layer.entryAt(1)->label, 0u);

    // Versions this reader was not written for read as version 2, their
    // counts still checked against the chunk's bytes.
    for (const int32_t version : {3, -1, INT32_MAX}) {
        ASSERT_TRUE(readRecord(layer, Bytes().i32(version).i16(0).i16(0).i16(0).i32(1)
                                          .i16(1).i16(2).i32(3).u32(4).u32(5).u32(6).data)) << version;
        EXPECT_EQ(layer.entryAt(0)->scenes, 6u) << version;
        // One entry of 12 bytes, a version-1 length, is short of the 20 bytes a version-2 entry
        // needs, so the record is refused.
        EXPECT_FALSE(readRecord(layer, Bytes().i32(version).i16(0).i16(0).i16(0).i32(1)
                                           .i16(1).i16(2).i32(3).u32(4).data)) << version;
    }
    // A count of 1000 with no entry bytes is refused, and so is a version-1 entry of only 8 bytes.
    EXPECT_FALSE(readRecord(layer, Bytes().i32(2).i16(0).i16(0).i16(0).i32(1000).data)) << "count past the chunk";
    EXPECT_FALSE(readRecord(layer, Bytes().i32(1).i16(0).i16(0).i16(0).i32(1).i16(1).i16(2).i32(3).data));
}

// For an entry already at the same x, y and character, addEntry returns its index and keeps its
// label 1, ignoring the new one.
TEST(ActorMapLayer, AddingTheSamePlacementTwiceKeepsOne)
{
    ActorMapLayer layer;
    EXPECT_EQ(layer.addEntry(5, 6, 2, 1), 0);
    EXPECT_EQ(layer.addEntry(5, 6, 2, 9), 0);
    EXPECT_EQ(layer.addEntry(5, 6, 3, 9), 1) << "another character";
    EXPECT_EQ(layer.count(), 2);
    EXPECT_EQ(layer.entryAt(0)->label, 1u);
    EXPECT_EQ(layer.capacity(), 8);
}

// The entry setters did not mark the layer, so their edits were not saved.
TEST(ActorMapLayer, EntrySettersMarkTheLayerWhenTheyChangeIt)
{
    // setCurrent(1) selects the added entry, whose flags already hold 0x4. A setter marks the
    // layer only when the value changes: easy is already set and the label is already 0, so the
    // second pair leaves the layer unmarked. setCurrent(2) is past the end, so nothing is selected
    // and entryLabel() answers 0.
    ActorMapLayer layer;
    layer.addEntry(0, 0, 0, 0);
    ActorMapLayer::Entry flagged = *layer.entryAt(0);
    flagged.flags = 0x4;
    layer.appendEntries(&flagged, 1);
    layer.setCurrent(1);
    layer.setModified(false);
    layer.setEntryEasy(true);
    EXPECT_EQ(layer.entryAt(1)->flags, 0x4u | kEasy) << "other flag bits stay";
    EXPECT_TRUE(layer.entryEasy());
    EXPECT_FALSE(layer.entryHard());
    EXPECT_TRUE(layer.isModified());
    layer.setModified(false);
    layer.setEntryEasy(true);
    layer.setEntryLabel(0);
    EXPECT_FALSE(layer.isModified()) << "nothing changed";
    layer.setEntryScenes(3);
    EXPECT_TRUE(layer.isModified());
    EXPECT_EQ(layer.entryScenes(), 3u);
    layer.setCurrent(2);
    EXPECT_EQ(layer.selected(), -1);
    EXPECT_EQ(layer.entryLabel(), 0u);
}

// An entry without difficulty bits spawns at any difficulty. With such bits it spawns only if the
// difficulty asked for is among them, and other bits such as 0x4 do not count. Scenes 0 match any
// world; otherwise the masks must share a bit: 0x6 & 0x2 = 0x2 spawns, 0x6 & 0x1 = 0 does not.
TEST(ActorMapLayer, SpawnRules)
{
    struct Case {
        uint32_t flags, entryScenes, worldScenes, difficulty;
        bool spawned;
    } cases[] = {
        {0, 0, 0, kEasy, true},
        {0, 0, 0, kHard, true},
        {kEasy | kHard, 0, 0, kEasy, true},
        {kEasy | kHard, 0, 0, kHard, true},
        {kEasy, 0, 0, kHard, false},
        {kHard | 0x4, 0, 0, kHard, true},
        {0, 0x6, 0x2, kEasy, true},
        {0, 0x6, 0x1, kEasy, false},
    };
    for (const Case& c : cases) {
        ActorMapLayer::Entry entry;
        entry.flags = c.flags;
        entry.scenes = c.entryScenes;
        EXPECT_EQ(ActorMapLayer::spawnsIn(entry, c.worldScenes, c.difficulty), c.spawned)
            << std::hex << c.flags << " " << c.entryScenes << " " << c.worldScenes << " " << c.difficulty;
    }
}

// Of the four entries, the slot-1 entry names a picture and the hard-only copy waits at kEasy,
// which leaves 2. The first actor stands at the entry's own (30, 40), without the 1000 origin, and
// takes the layer's z.
TEST_F(StoredActors, SpawnsCharactersAtTheirEntries)
{
    const int32_t org[2] = {1000, 1000};
    layer->setOrg2(org);
    layer->addEntry(30, 40, 0, 5);
    layer->addEntry(50, 60, 0, 6);
    layer->addEntry(70, 80, 1, 7);
    ActorMapLayer::Entry hardOnly = *layer->entryAt(0);
    hardOnly.flags = kHard;
    layer->appendEntries(&hardOnly, 1);
    G2::World world(nullptr, &store);
    EXPECT_EQ(layer->spawnActors(world, 0, kEasy), 2) << "a picture is no character; the hard entry waits";
    auto* actor = TollbeckScript::tagCast<G2::Actor>(world.childAt(0));
    ASSERT_TRUE(actor);
    EXPECT_EQ(actor->position().x, 30.0f) << "the layer origin is not added";
    EXPECT_EQ(actor->position().y, 40.0f);
    EXPECT_EQ(actor->label(), 5);
    EXPECT_EQ(actor->z(), layer->getZ());
    EXPECT_EQ(actor->z(), 1);
}

// Written records carry store ids: slot 1 becomes 800, slot 0 becomes 700, and slot 5, past the
// end, becomes NullImage::kId. A fresh layer holds those ids until relinkImages on the stack maps
// them back. The unknown id goes to slot 0, so two entries use the character and both spawn.
TEST_F(StoredActors, IdsTravelInTheFileAndRelinkToSlots)
{
    layer->addEntry(1, 1, 1, 0);
    layer->addEntry(2, 2, 0, 0);
    layer->addEntry(3, 3, 5, 0);
    const std::vector<uint8_t> record = recordOf(*layer);
    auto back = std::make_unique<ActorMapLayer>();
    ASSERT_TRUE(readRecord(*back, record));
    EXPECT_EQ(back->entryAt(0)->character, 800);
    EXPECT_EQ(back->entryAt(1)->character, 700);
    EXPECT_EQ(uint32_t(back->entryAt(2)->character), G2::NullImage::kId) << "a slot past the store's end";
    ActorMapLayer* added = back.get();
    stack.addLayer(std::move(back));
    G2::World world(nullptr, &store);
    EXPECT_EQ(added->spawnActors(world, 0, kEasy), 0) << "ids are no slots yet";
    stack.relinkImages();
    EXPECT_EQ(added->entryAt(0)->character, 1);
    EXPECT_EQ(added->entryAt(2)->character, 0) << "an unknown id refers to slot 0";
    EXPECT_EQ(added->countImageUses(&character), 2);
    EXPECT_EQ(added->spawnActors(world, 0, kEasy), 2);
}

// The picture's box runs from x to x + 9 and from y to y + 19, so (109, 119) hits and (110, 100)
// misses. Slot 9 is empty, so its entry gets a 32 x 32 box centred on it, from -16 to 15 on each
// axis.
TEST_F(StoredActors, HitBoxesAndDrawing)
{
    layer->addEntry(100, 100, 1, 0); // the 10 x 20 picture, hot spot (0, 0)
    layer->addEntry(0, 0, 9, 0);     // an empty slot
    EXPECT_EQ(layer->hitTest(109, 119), 0);
    EXPECT_EQ(layer->hitTest(110, 100), -1);
    EXPECT_EQ(layer->hitTest(-16, 15), 1);
    EXPECT_EQ(layer->hitTest(16, 0), -1) << "the box runs from x - 16 to x + 15";

    // m_screen_rect is static and stays set for later tests. At offset (5, 6) the picture is drawn
    // at 105,106 and the empty slot's box at 0 - 16 + 5 = -11 and 0 - 16 + 6 = -10. The current
    // entry then gets an outline of the picture's size.
    G2::Game::m_screen_rect = TKAL::Rect{0, 0, 640, 480};
    MapFixtures::ListingCanvas canvas;
    layer->setCurrent(0);
    layer->draw(canvas, 5, 6, true);
    ASSERT_EQ(canvas.calls.size(), 3u);
    EXPECT_EQ(canvas.calls[0], "image(105,106)");
    EXPECT_EQ(canvas.calls[1], "rect(-11,-10,32,32,4,FF008000)");
    EXPECT_EQ(canvas.calls[2], "rect(105,106,10,20,1,FFFFFF00)");
}

// Front means the end of the list. [1,2,3] becomes [2,3,1] after moveEntryToFront(0) and [3,2,1]
// after moveEntryToBack(1), so entry 0, at x 3, moves to 13. The clone keeps the store and its own
// entries, and clearEntries on the source layer leaves them untouched.
TEST_F(StoredActors, EditingAndClone)
{
    for (int16_t x : {1, 2, 3})
        layer->addEntry(x, 0, 0, 0);
    layer->moveEntryToFront(0);
    layer->moveEntryToBack(1);
    layer->moveEntry(0, 10, -1);
    EXPECT_EQ(layer->entryAt(0)->x, 13);
    EXPECT_EQ(layer->entryAt(0)->y, -1);
    EXPECT_TRUE(layer->removeEntry(2));
    EXPECT_FALSE(layer->removeEntry(2));
    std::unique_ptr<G2::MapLayer> copy = layer->clone();
    auto* actors = TollbeckScript::tagCast<ActorMapLayer>(copy.get());
    ASSERT_TRUE(actors);
    EXPECT_EQ(actors->count(), 2);
    EXPECT_EQ(actors->imageStore(), &store);
    layer->clearEntries();
    EXPECT_EQ(layer->count(), 0);
    EXPECT_EQ(actors->count(), 2);
}
