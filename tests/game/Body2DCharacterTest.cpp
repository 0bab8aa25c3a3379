// Body characters: their prototype "CharacterBody", the shapes saved as
// "__shapes__", and the current-shape rows the editor uses.

#include <string>

#include "GameTestSupport.h"
#include "engine/ImageStore.h"
#include "foundation/Properties.h"
#include "game/Body2DCharacter.h"
#include "script/AttributeController.h"
#include "script/FSContext.h"
#include "script/Item.h"
#include "script/Prototype.h"
#include "support/HexBytes.h"

using TollbeckScript::Item;
using TollbeckScript::Prototype;

namespace {

// One circle in a version-1 shape-layer record inside a chunk 0x3EA00,
// written out by hand.
const char* const kOneCircle =
    "00EA0300 1E000000"          // chunk tag 0x3EA00, 30 bytes follow
    "01000000 0000 0000 01000000" // version 1, origin (0, 0), one shape
    "21 80 00 0A"                 // circle with bit 0x20, friction 0x80, restitution 0, density 10
    "0000 0000 05000000"          // map flags, second word, label 5
    "0000 0A00 0800";             // centre (0, 10), radius 8

// Turns a hex string into raw bytes held in a std::string, the form the shape reader and the saved
// property take.
std::string bytesOf(const char* hex)
{
    const std::vector<uint8_t> bytes = hexBytes(hex);
    return std::string(bytes.begin(), bytes.end());
}

// Turns bytes back into hex so that a failed EXPECT_EQ prints readable bytes rather than raw
// binary.
std::string hexOf(const std::string& bytes)
{
    return bytesHex(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Builds one circle by hand and checks that the saved chunk matches kOneCircle byte for byte. It
// then reads the chunk back, and checks that inputs of another kind are refused.
TEST(CharacterShapes, ChunkBytesAreTheShapeLayerRecord)
{
    G2::ShapeMapLayer layer;
    ShapePtr circle = makeCircleShape(0, 10, 8);
    circle->kindBits |= SHAPE_WATER;
    circle->friction = 0x80;
    circle->density = 10;
    circle->label = 5;
    layer.addShape(std::move(circle));
    const std::string bytes = characterShapesBytes(layer);
    // Both sides are compared as hex, so a mismatch shows exactly which bytes differ.
    EXPECT_EQ(hexOf(bytesOf(kOneCircle)), hexOf(bytes));

    G2::ShapeMapLayer back;
    ASSERT_TRUE(readCharacterShapes(bytes, back));
    ASSERT_EQ(1, back.count());
    const Shape& s = *back.shapeAt(0);
    // The expected 0x21 is the kind bits that makeCircleShape gives, plus the SHAPE_WATER bit
    // added above.
    EXPECT_EQ(0x21, s.kindBits);
    EXPECT_EQ(0x80, s.friction);
    EXPECT_EQ(10, s.density);
    EXPECT_EQ(5u, s.label);
    EXPECT_EQ(8, s.circle.r);

    // Reading appends; bytes of another kind leave the layer alone.
    ASSERT_TRUE(readCharacterShapes(bytes, back));
    // A second read of the same bytes adds a second shape instead of replacing the first, so the
    // count goes from 1 to 2.
    EXPECT_EQ(2, back.count());
    const char* const refused[] = {"", "00EE0300 00000000", "00EA03", "0102"};
    // Each of the four refused inputs must return false and leave the count at the 2 reached
    // above.
    for (const char* hex : refused) {
        EXPECT_FALSE(readCharacterShapes(bytesOf(hex), back)) << hex;
        EXPECT_EQ(2, back.count()) << hex;
    }
}

// Each test registers the tree prototypes first and then the body character, whose prototype must
// derive from Character. It creates a fresh ROOT item and releases it when the test ends.
class CharacterBodyTest : public ::testing::Test {
protected:
    CharacterBodyTest()
    {
        GameTest::registerTreePrototypes();
        registerBodyCharacter();
        root = Item::defaultPrototype().newItem(nullptr, "ROOT", nullptr);
    }
    ~CharacterBodyTest() override { root->release(); }

    TollbeckScript::FSContext context;
    Item* root = nullptr;
};

TEST_F(CharacterBodyTest, DeclaresItsRowsAfterTheMovieCharacters)
{
    Prototype* body = Prototype::find("CharacterBody");
    ASSERT_NE(nullptr, body);
    EXPECT_TRUE(body->isA("Character"));
    EXPECT_EQ(0u, body->classFlags() & TollbeckScript::PROTO_HIDDEN);
    struct Row {
        const char* name;
        uint32_t flags;
    };
    // The character's own rows are the last 16 attributes, with their flags compared on the low 10
    // bits only. Some rows have empty names, and every inherited attribute, such as "movies", must
    // come before them.
    const Row rows[] = {{"protagonista", 0},   {"vshape", 0},          {"current shape", 0}, {"selected", 0x201},
                        {"type", 0x201},       {"flags", 0x200},       {"sensor", 0x200},    {"ground_sensor", 0x200},
                        {"density", 0x200},    {"friction", 0x200},    {"restitution", 0x200}, {"", 0},
                        {"Colisiones", 0},     {"group", 0},           {"mask", 0},          {"", 0}};
    // Index of the first own row. For example, if there were 40 attributes, first would be 24 and
    // "group" would sit at 24 + 13.
    const int32_t first = body->attributeCount() - int32_t(std::size(rows));
    EXPECT_STREQ("movies", body->attributeName(body->findAttribute("movies")));
    EXPECT_LT(body->findAttribute("movies"), first);
    for (int32_t i = 0; i < int32_t(std::size(rows)); ++i) {
        EXPECT_STREQ(rows[i].name, body->attributeName(first + i));
        EXPECT_EQ(rows[i].flags, body->attributeFlags(first + i) & 0x3ff) << rows[i].name;
    }
    // first + 13 is the "group" row and first + 14 is the "mask" row.
    EXPECT_EQ(std::string("EnumX"), body->attributeController(first + 13)->render().value());
    EXPECT_EQ(std::string("Flags"), body->attributeController(first + 14)->render().value());
}

TEST_F(CharacterBodyTest, ItemsLoadAndSaveTheirShapes)
{
    Properties tree;
    // A text tree for one CharacterBody item whose __shapes__ value is the hex of kOneCircle.
    tree.readText((std::string("hero = CharacterBody : {\n  protagonista = 1\n  vshape = 0\n  __shapes__ = \"") +
                   hexOf(bytesOf(kOneCircle)) + "\"\n}\n")
                      .c_str());
    ASSERT_TRUE(context.loadItem(root, tree));
    Item* item = root->findPath("hero");
    ASSERT_NE(nullptr, item);
    auto* hero = TollbeckScript::tagCast<Body2DCharacter>(item->object());
    ASSERT_NE(nullptr, hero);
    EXPECT_TRUE(hero->isProtagonist());
    EXPECT_FALSE(hero->shapeVisible());
    // Defaults for a freshly loaded item: the actor rotates, has group 0 and mask -1, and group 0
    // gives category bit 1.
    EXPECT_EQ(G2::ACTOR_ROTATING, hero->actorFlags());
    EXPECT_EQ(0, hero->filterGroup());
    EXPECT_EQ(-1, hero->filterMask());
    EXPECT_EQ(1u, hero->categoryBits());
    ASSERT_EQ(1, hero->shapeLayer().count());
    EXPECT_GE(G2::defaultImageStore().indexOf(hero), 0) << "in the image store, where maps find it";

    // The editor's rows act on the current shape.
    EXPECT_EQ(-1, hero->selectedShape());
    EXPECT_EQ(0.0f, hero->shapeDensity());
    hero->shapeLayer().selectShape(0);
    // The modified flag is cleared after selecting, so the checks below see only what the setters
    // change.
    hero->shapeLayer().setModified(false);
    EXPECT_EQ(SHAPE_CIRCLE, hero->shapeType());
    // The loaded circle's extra bit reads both as a ground sensor and as a sensor.
    EXPECT_TRUE(hero->shapeGroundSensor());
    EXPECT_TRUE(hero->shapeSensor()) << "any sensor bit reads as a sensor";
    // The stored density 10 reads back as 1.0, so setting 1.0 leaves the layer unmodified.
    hero->setShapeDensity(1.0f);
    EXPECT_FALSE(hero->shapeLayer().isModified()) << "unchanged values mark nothing";
    hero->setShapeFriction(1.0f);
    EXPECT_TRUE(hero->shapeLayer().isModified());
    // Clearing the ground sensor removes the only sensor bit, so the saved kind bits are plain
    // SHAPE_CIRCLE.
    hero->setShapeGroundSensor(false);
    EXPECT_FALSE(hero->shapeSensor());

    Properties saved;
    ASSERT_TRUE(item->save(saved, &context, nullptr));
    const std::string shapes = saved.getBinary(kCharacterShapesProperty);
    ASSERT_FALSE(shapes.empty());
    G2::ShapeMapLayer back;
    ASSERT_TRUE(readCharacterShapes(shapes, back));
    ASSERT_EQ(1, back.count());
    // A friction of 1.0 is saved as 0xFF, up from the loaded 0x80.
    EXPECT_EQ(0xFF, back.shapeAt(0)->friction);
    EXPECT_EQ(SHAPE_CIRCLE, back.shapeAt(0)->kindBits);
    EXPECT_STREQ("1", saved.getString("protagonista", "?"));
    EXPECT_EQ(nullptr, saved.find("density")) << "the current-shape rows are not saved";

    // A value that is no shape chunk is ignored.
    Properties broken;
    // The chunk tag differs from the shape chunk's, so the load still succeeds but the item gets
    // no shapes.
    broken.readText("other = CharacterBody : {\n  __shapes__ = \"00EE030000000000\"\n}\n");
    ASSERT_TRUE(context.loadItem(root, broken));
    auto* other = TollbeckScript::tagCast<Body2DCharacter>(root->findPath("other")->object());
    ASSERT_NE(nullptr, other);
    EXPECT_EQ(0, other->shapeLayer().count());
}

// Category bits are 1 shifted left by the group for groups 0 to 15 (3 gives 8, 15 gives 0x8000)
// and 0 for any group outside that range.
TEST(CharacterFilter, CategoryBitsComeFromTheGroup)
{
    Body2DCharacter character;
    struct Case {
        int32_t group;
        uint16_t bits;
    };
    for (const Case& c : {Case{0, 1}, Case{3, 8}, Case{15, 0x8000}, Case{16, 0}, Case{-1, 0}}) {
        character.setFilterGroup(c.group);
        EXPECT_EQ(c.bits, character.categoryBits()) << c.group;
    }
}

} // namespace
