// Emitter characters, particle classes and dynamics written in data: the
// attribute rows, the items offered as children, the scratch words
// reserved as dynamics come and go, and the release of the whole tree.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ParticleFixture.h"
#include "foundation/Properties.h"
#include "script/FSContext.h"
#include "script/Item.h"

namespace {

using namespace ParticleFixture;
using TollbeckScript::Item;
using TollbeckScript::Prototype;

// Each item is written as `name = Prototype: { attributes }`. Because `small` has no block, every
// one of its values keeps its default.
const char* const kSparksText = R"(
CHARACTERS = CHARACTERS: {
  sparks = CharacterParticleEmitter: {
    flags = 8
    shape = "1,2,3,4"
    dispersion = 2
    rate = 0.5
    rnd_rate = 0.25
    filter = 0.75
    big = ParticleClass: {
      count = 3
      start = 100
      duration = 200
      life = 500
      rnd_life = 50
      velocity = 2
      direction = 0.25
      scale = "2,3"
      dt_alpha = -0.1
      walk = PD_Browniano: {
        steps = 5
        rnd_steps = 1
        rnd_velocity = 0.5
        rnd_direction = 0.125
      }
      orbit = PD_Orbital: {
        curvatura = 0.01
        ciclo = 400
      }
      fall = PD_Gravitatorio: {
        gravity = "0,0.5"
      }
    }
    small = ParticleClass:
  }
}
)";

class ParticleDataTest : public ParticleTest {
protected:
    ParticleDataTest()
    {
        // The tree is loaded under a fresh ROOT item. sparks stays null if the path is missing or
        // its object is not an emitter character, so the tests assert it before use.
        root = Item::defaultPrototype().newItem(nullptr, "ROOT", nullptr);
        Properties tree;
        tree.readText(kSparksText);
        loaded = context.loadItem(root, tree);
        Item* item = root->findPath("CHARACTERS:sparks");
        sparks = item ? TollbeckScript::tagCast<ParticleEmitterCharacter>(item->object()) : nullptr;
    }
    ~ParticleDataTest() override
    {
        // The world's actors are disposed first. root is released only if a test has not already
        // released it and set it to null.
        G2::Node::disposeChildren(&world, 0);
        if (root)
            root->release();
    }
    // Joins the prototype names with commas, in the order given, for comparison with a single
    // string.
    static std::string names(const std::vector<Prototype*>& prototypes)
    {
        std::string out;
        for (const Prototype* prototype : prototypes)
            out += (out.empty() ? "" : ",") + std::string(prototype->name());
        return out;
    }

    TollbeckScript::FSContext context;
    Item* root = nullptr;
    bool loaded = false;
    ParticleEmitterCharacter* sparks = nullptr;
};

TEST_F(ParticleDataTest, PrototypesDeclareTheirRowsAndOfferTheirChildren)
{
    const struct {
        const char* name;
        const char* attributes;
    } rows[] = {
        {"CharacterParticleEmitter",
         "__index__,machine,flags,life,private_rand,shape,dispersion,rate,rnd_rate,filter"},
        {"ParticleClass", "count,start,duration,images,,Valores iniciales,life,rnd_life,velocity,rnd_velocity,"
                          "direction,rnd_direction,scale,rnd_scale,dt_scale,rnd_dt_scale,angle,rnd_angle,dt_angle,"
                          "rnd_dt_angle,alpha,dt_alpha"},
        {"ParticleDynamic", ""},
        {"PD_Lineal", "velocity"},
        {"PD_Amortiguado", "rozamiento"},
        {"PD_Gravitatorio", "gravity"},
        {"PD_Browniano", "steps,rnd_steps,rnd_velocity,rnd_direction"},
        {"PD_Orbital", "curvatura,rnd_curvatura,amplitud,rnd_amplitud,ciclo,rnd_ciclo"},
    };
    // Each row lists the prototype's attribute names in declaration order. ParticleClass's empty
    // name and "Valores iniciales" are entries of their own.
    for (const auto& row : rows) {
        const Prototype* prototype = Prototype::find(row.name);
        ASSERT_NE(prototype, nullptr) << row.name;
        std::string attributes;
        for (int32_t i = 0; i < prototype->attributeCount(); ++i)
            attributes += (i ? "," : "") + std::string(prototype->attributeName(i));
        EXPECT_EQ(attributes, row.attributes) << row.name;
    }
    const Prototype* classes = Prototype::find("ParticleClass");
    EXPECT_EQ(classes->attributeController(classes->findAttribute("images"))->render().value(), "ReferenceList");
    // Attribute 3 is images; its flag word is compared as it stands.
    EXPECT_EQ(classes->attributeFlags(3), 0x100u);
    // Entry 5 is the "Valores iniciales" heading, which has no controller.
    EXPECT_EQ(classes->attributeController(5), nullptr) << "a heading";
    // ParticleDynamic is hidden, which is why it is missing from the dynamics offered under a
    // class below.
    EXPECT_EQ(Prototype::find("ParticleDynamic")->classFlags() & TollbeckScript::PROTO_HIDDEN,
              uint32_t(TollbeckScript::PROTO_HIDDEN));

    ASSERT_TRUE(loaded);
    Item* sparksItem = root->findPath("CHARACTERS:sparks");
    Item* bigItem = root->findPath("CHARACTERS:sparks:big");
    std::vector<Prototype*> offered;
    sparksItem->prototype().childPrototypes(*sparksItem, offered);
    EXPECT_EQ(names(offered), "ParticleClass");
    offered.clear();
    bigItem->prototype().childPrototypes(*bigItem, offered);
    // A class offers the five concrete dynamics, listed sorted by name. The hidden base
    // ParticleDynamic is not among them.
    EXPECT_EQ(names(offered), "PD_Amortiguado,PD_Browniano,PD_Gravitatorio,PD_Lineal,PD_Orbital");
    EXPECT_STREQ(sparksItem->prototype().editorIcon(sparksItem), ":particle");
    EXPECT_EQ(root->findPath("CHARACTERS:sparks:big:walk")->prototype().editorIcon(nullptr), nullptr);
}

TEST_F(ParticleDataTest, ItemsBuildTheCharacterItsClassesAndTheirDynamics)
{
    ASSERT_TRUE(loaded);
    ASSERT_NE(sparks, nullptr);
    ASSERT_EQ(sparks->classes().size(), 2u);
    ParticleClass* big = sparks->classes()[0];
    // count is read as the class's weight. `small` gets 1 by default.
    EXPECT_EQ(big->weight(), 3u);
    EXPECT_EQ(big->start(), 100u);
    EXPECT_EQ(big->duration(), 200u);
    EXPECT_EQ(sparks->classes()[1]->weight(), 1u);
    EXPECT_FLOAT_EQ(sparks->rate(), 0.5f);
    EXPECT_FLOAT_EQ(sparks->rateSpread(), 0.25f);
    EXPECT_FLOAT_EQ(sparks->filter(), 0.75f);
    // The data's flags value of 8 reads back as ACTOR_SWIMMING.
    EXPECT_EQ(sparks->actorFlags(), int32_t(G2::ACTOR_SWIMMING));

    ASSERT_EQ(big->dynamics().size(), 3u);
    auto* walk = TollbeckScript::tagCast<G2::PD_Browniano>(big->dynamics()[0]);
    auto* orbit = TollbeckScript::tagCast<G2::PD_Orbital>(big->dynamics()[1]);
    ASSERT_NE(walk, nullptr);
    ASSERT_NE(orbit, nullptr);
    // The walk takes 1 word and the orbit 3. The gravity dynamic reserves none, so 4 words are
    // used in all.
    EXPECT_EQ(walk->scratchWord(), 0);
    EXPECT_EQ(orbit->scratchWord(), 1);
    EXPECT_EQ(big->scratchWordsUsed(), 4);

    // Releasing the walk's item removes its dynamic from the class and reserves again: the orbit
    // moves to word 0, and 3 words are used.
    root->findPath("CHARACTERS:sparks:big:walk")->release();
    ASSERT_EQ(big->dynamics().size(), 2u);
    EXPECT_EQ(orbit->scratchWord(), 0) << "the remaining dynamics reserve again";
    EXPECT_EQ(big->scratchWordsUsed(), 3);

    // The emitter is spawned from the character, and the character's filter becomes the sprite
    // alpha that scales emission.
    ParticleEmitter* emitter = static_cast<ParticleEmitter*>(world.spawnActor(sparks, nullptr, nullptr, 0));
    ASSERT_NE(emitter, nullptr);
    EXPECT_FLOAT_EQ(emitter->spriteTransform()->m_alpha, 0.75f) << "the filter is the emission factor";
    EXPECT_TRUE(emitter->hasActorFlags(G2::ACTOR_SWIMMING));
    G2::Node::disposeChildren(&world, 0);

    root->findPath("CHARACTERS:sparks:small")->release();
    EXPECT_EQ(sparks->classes().size(), 1u) << "a class item takes its class along";
}

TEST_F(ParticleDataTest, ValuesSaveBackAndTheWholeTreeIsReleasedOnce)
{
    ASSERT_TRUE(loaded);
    Properties out;
    // Saving the tree writes each item's attributes back as text, read below by path.
    ASSERT_TRUE(root->save(out, &context, nullptr));
    const struct {
        const char* path;
        const char* attribute;
        const char* text;
    } rows[] = {
        {"CHARACTERS:sparks", "shape", "1,2,3,4"},
        {"CHARACTERS:sparks", "dispersion", "2"},
        {"CHARACTERS:sparks:big", "scale", "2,3"},
        {"CHARACTERS:sparks:big", "rnd_direction", "1"},
        {"CHARACTERS:sparks:big", "dt_alpha", "-0.1"},
        {"CHARACTERS:sparks:big:walk", "rnd_direction", "0.125"},
        {"CHARACTERS:sparks:big:orbit", "ciclo", "400"},
        {"CHARACTERS:sparks:big:fall", "gravity", "0,0.5"},
    };
    for (const auto& row : rows) {
        const Property* node = out.findPath(row.path);
        ASSERT_NE(node, nullptr) << row.path;
        EXPECT_STREQ(node->getString(row.attribute, "<missing>"), row.text) << row.path << " " << row.attribute;
    }
    // The character's item goes first and takes the classes and dynamics
    // with it; their items find no object left to delete.
    root->release();
    // Cleared so that the destructor does not release the tree a second time.
    root = nullptr;
}

} // namespace
