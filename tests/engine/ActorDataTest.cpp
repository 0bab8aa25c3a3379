// Characters, actor machines and their states and conditions written in
// properties text: loaded through their prototypes, run by an actor, and
// written back.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ActorFixture.h"
#include "engine/ActorProtos.h"
#include "engine/Game.h"
#include "engine/ImageStore.h"
#include "engine/states/ConditionTimer.h"
#include "engine/states/KeyConditions.h"
#include "engine/states/VoidState.h"
#include "foundation/Properties.h"
#include "platform/ResourcePrototype.h"
#include "platform/media/AudioClipProto.h"
#include "script/AttributeController.h"
#include "script/FSContext.h"
#include "script/Item.h"

namespace {

using namespace ActorFixture;
using G2::Game;
using TollbeckScript::Item;
using TollbeckScript::Prototype;
using TollbeckScript::tagCast;

const char* const kBehaviourText = R"(
beep = AudioClip: {
  volume = 0.5
}
CHARACTERS = CHARACTERS: {
  hero = Character: {
    machine = "BEHAVIOURS:walk"
    flags = 384
    life = 2000
    private_rand = 1
  }
  extra = Character:
}
BEHAVIOURS = BEHAVIOURS: {
  walk = ActorMachine: {
    idle = SimpleActor: {
      audio = "beep"
      loops = 3
      fade = 250
      volume = 0.25
      audio_free = 0
      go = MachineTransition: {
        GE_TARGET = "BEHAVIOURS:walk:run"
        soon = Timer: {
          delay = 80
          "+/- random" = 10
        }
        press = KeyOn: {
          keys = 786432
          changed = 1
          history = 1
        }
      }
    }
    run = VoidState: {
      back = MachineTransition: {
        GE_TARGET = "BEHAVIOURS:walk:idle"
        rest = KeyActivity: {
          activity = 0
          keys = 64
          delay = 5000
        }
      }
    }
    inner = ActorMachine: {
      deep = SimpleActor:
    }
  }
}
)";

// Fixture that loads kBehaviourText under a fresh ROOT item for each test and caches the hero
// character and the walk machine template, so each test starts from the same loaded tree.
class ActorDataTest : public ActorTest {
protected:
    ActorDataTest()
    {
        // The prototype registry is global, so the resource and AudioClip prototypes are
        // registered only by the first fixture built in the process; the clip prototype is static
        // so it stays alive as long as the registry can reach it.
        static bool registered = false;
        if (!registered) {
            registered = true;
            static G2::AudioClip::Proto clip;
            Prototype::registerPrototype(TKAL::resourcePrototype());
            Prototype::registerPrototype(clip);
        }
        root = Item::defaultPrototype().newItem(nullptr, "ROOT", nullptr);
        Properties tree;
        tree.readText(kBehaviourText);
        // loadItem reports whether the whole text loaded; the tests that read the tree assert
        // `loaded` before trusting hero or walk.
        loaded = context.loadItem(root, tree);
        // Paths use ':' between levels, so "CHARACTERS:hero" is the hero item inside the
        // CHARACTERS item under ROOT.
        hero = objectOf<Character>("CHARACTERS:hero");
        walk = objectOf<Actor::Machine>("BEHAVIOURS:walk");
    }
    ~ActorDataTest() override
    {
        // The world's actors go first, while the characters and machines under ROOT that they were
        // made from still exist.
        G2::Node::disposeChildren(&world, 0);
        if (root)
            root->release();
    }

    // Returns null when nothing lies at `path`; otherwise the item's object as T through tagCast.
    template <class T> T* objectOf(const char* path) const
    {
        Item* item = root->findPath(path);
        return item ? tagCast<T>(item->object()) : nullptr;
    }

    TollbeckScript::FSContext context;
    Item* root = nullptr;
    bool loaded = false;
    Character* hero = nullptr;
    Actor::Machine* walk = nullptr;
};

TEST_F(ActorDataTest, ACharacterLoadsItsTemplateAndSettingsIntoTheImageStore)
{
    ASSERT_TRUE(loaded);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(walk, nullptr);
    // The machine attribute, given as the path string "BEHAVIOURS:walk", resolves to the loaded
    // machine object itself.
    EXPECT_EQ(hero->machineTemplate(), walk);
    EXPECT_EQ(hero->actorFlags(), int32_t(G2::ACTOR_NEED_OWNER | G2::ACTOR_FOLLOW_OWNER));
    EXPECT_EQ(hero->lifeSpan(), 2000u);
    EXPECT_TRUE(hero->privateRandom());
    EXPECT_GE(G2::defaultImageStore().indexOf(hero), 0);
    EXPECT_EQ(walk->context(), nullptr) << "a template drives nothing";
    // The hero is a plain Character rather than a TestCharacter, so spawning from it yields no
    // actor.
    EXPECT_EQ(world.spawnActor(hero, nullptr, nullptr, 0), nullptr) << "a plain character creates nothing";

    // "extra" is declared with no body, so every setting keeps its default: no machine template
    // and a life span of 0.
    auto* extra = objectOf<Character>("CHARACTERS:extra");
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->machineTemplate(), nullptr);
    EXPECT_EQ(extra->lifeSpan(), 0u);

    // root is cleared after release so the fixture's destructor does not release it a second time.
    root->release();
    root = nullptr;
    EXPECT_EQ(G2::defaultImageStore().indexOf(hero), -1) << "the slot goes with the item";
}

TEST_F(ActorDataTest, AnActorRunsACopyOfTheLoadedMachine)
{
    ASSERT_NE(hero, nullptr);
    // idle, run and inner are the three states of walk; the state "deep" belongs to inner and is
    // not counted here.
    ASSERT_EQ(walk->stateCount(), 3);
    TestActor actor(&world, hero, nullptr, nullptr, 1);
    Actor::Machine* copy = actor.actorMachine();
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->stateCount(), 3);

    auto* idle = tagCast<Actor::State>(copy->state(0));
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->audio(), objectOf<G2::AudioClip>("beep"));
    EXPECT_EQ(idle->loops(), 3u);
    EXPECT_EQ(idle->fadeMs(), 250u);
    EXPECT_EQ(idle->volume(), 0.25f);
    EXPECT_FALSE(idle->autoFree());
    TollbeckScript::Transition* go = idle->transition(0);
    ASSERT_NE(go, nullptr);
    ASSERT_EQ(go->conditionCount(), 2);
    auto* press = tagCast<G2::ConditionKeyOn>(go->condition(1));
    ASSERT_NE(press, nullptr);
    // keys = 786432 in the text must equal the two fire keys together.
    EXPECT_EQ(press->keys(), uint32_t(FIRE_LEFT | FIRE_RIGHT));
    EXPECT_TRUE(press->changed());
    EXPECT_TRUE(press->history());
    EXPECT_NE(tagCast<G2::VoidState>(copy->state(1)), nullptr);
    auto* inner = tagCast<Actor::Machine>(copy->state(2));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->stateCount(), 1);
    EXPECT_EQ(inner->context(), &actor);

    // The timer waits 80 +/- 10 ms from the entry at 40.
    const float pick = static_cast<float>(Random().nextRange(70.0, 90.0));
    const uint32_t due = 40 + static_cast<uint32_t>(pick);
    // Frames at 40, 80, 120, 160 and 200. With pick = 85, due = 125: the state is still idle at
    // 40, 80 and 120 and is run from 160 on, because the transition fires only once the clock is
    // strictly past due.
    for (uint32_t t = 40; t <= 200; t += 40) {
        frameAt(t);
        EXPECT_EQ(copy->currentState() == copy->state(1), t > due) << "at " << t;
    }
}

TEST_F(ActorDataTest, AttributesAreWrittenBackAsNumbersAndPaths)
{
    ASSERT_TRUE(loaded);
    Properties out;
    // Saving the whole tree writes back the machine and audio references as paths and names, and
    // the other attributes as numbers.
    ASSERT_TRUE(root->save(out, &context, nullptr));
    const Property* hero = out.findPath("CHARACTERS:hero");
    const Property* idle = out.findPath("BEHAVIOURS:walk:idle");
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(idle, nullptr);
    EXPECT_STREQ(hero->getString("machine", "?"), "BEHAVIOURS:walk");
    EXPECT_EQ(hero->getInt("flags", 0), 384);
    EXPECT_EQ(hero->getInt("life", 0), 2000);
    EXPECT_STREQ(idle->getString("audio", "?"), "beep");
    EXPECT_EQ(idle->getInt("loops", 0), 3);
    const Property* soon = idle->findPath("go:soon");
    const Property* press = idle->findPath("go:press");
    const Property* rest = out.findPath("BEHAVIOURS:walk:run:back:rest");
    ASSERT_NE(soon, nullptr);
    ASSERT_NE(press, nullptr);
    ASSERT_NE(rest, nullptr);
    // Each default passed to getInt differs from the expected value (for example 1 against an
    // expected activity of 0), so a key missing from the output fails the check.
    EXPECT_EQ(soon->getInt("+/- random", 0), 10);
    EXPECT_EQ(press->getInt("keys", 0), 786432);
    EXPECT_EQ(rest->getInt("activity", 1), 0);
    EXPECT_EQ(rest->getInt("delay", 0), 5000);
}

TEST_F(ActorDataTest, PrototypesOfferTheirOptionsAndStateTypes)
{
    Prototype* keyOn = Prototype::find("KeyOn");
    ASSERT_NE(keyOn, nullptr);
    const TollbeckScript::AttributeController* keys = keyOn->attributeController(keyOn->findAttribute("keys"));
    ASSERT_NE(keys, nullptr);
    // The keys attribute renders as a "Flags" editor whose entries map bit names to their values.
    EXPECT_EQ(keys->render().value(), "Flags");
    EXPECT_EQ(keys->render().getInt("FIRE_RIGHT", 0), int32_t(FIRE_RIGHT));
    EXPECT_EQ(Prototype::find("KeyOff")->findAttribute("history"), 2);
    Prototype* character = Prototype::find("Character");
    const TollbeckScript::AttributeController* flags = character->attributeController(character->findAttribute("flags"));
    EXPECT_EQ(flags->render().getInt("Need_Owner", 0), 256);

    Item* walkItem = root->findPath("BEHAVIOURS:walk");
    ASSERT_NE(walkItem, nullptr);
    std::vector<Prototype*> offered;
    // The machine prototype offers the state types of the installed descriptor; "Probe", which
    // that descriptor also lists, is not among the offered prototypes.
    static_cast<Actor::Machine::Proto&>(walkItem->prototype()).statePrototypes(*walkItem, offered);
    std::vector<std::string> names;
    for (Prototype* p : offered)
        names.push_back(p->name());
    EXPECT_EQ(names, (std::vector<std::string>{"ActorMachine", "SimpleActor", "VoidState"}));

    std::vector<Prototype*> visible;
    Prototype::listDerived("ImageStoreItem", visible, nullptr);
    // Plain characters are left out of the ImageStoreItem listing, while the ActorMachine listing
    // has exactly one entry.
    EXPECT_EQ(std::count(visible.begin(), visible.end(), character), 0) << "plain characters are hidden";
    visible.clear();
    Prototype::listDerived("ActorMachine", visible, nullptr);
    EXPECT_EQ(visible.size(), 1u) << "actor machines are offered";
}

} // namespace
