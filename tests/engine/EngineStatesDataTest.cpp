// The engine's states and conditions written in data: their attribute rows,
// symbols and references load, save back as they were read, and reach every
// actor's copy of the machine.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StatesFixture.h"
#include "engine/GlobalSignal.h"
#include "foundation/Properties.h"
#include "platform/media/SongProto.h"
#include "script/AttributeController.h"
#include "script/Condition.h"
#include "script/FSContext.h"
#include "script/FolderProto.h"
#include "script/Item.h"
#include "script/SymbolProto.h"

namespace {

using namespace StatesFixture;
using TollbeckScript::Item;
using TollbeckScript::Prototype;

// The behaviour text each test loads. It holds four symbol enumerations, a predefined signal, a
// music item and one character whose machine names BEHAVIOURS:act. That machine has sixteen
// states: the SimpleActor idle state, then fifteen action and sprite states in text order. Idle's
// one transition t carries one condition of each tested kind, nine in all. References are written
// as item paths such as "CHARACTERS:hero", "exit" and "theme", which the save test expects to get
// back unchanged.
const char* const kBehaviourText = R"TEXT(
"Símbolos" = SYMBOLS: {
  Scenes = Enum: {
    night = Symbol: { __key__ = 1 }
    day = Symbol: { __key__ = 3 }
  }
  Messages = Enum: {
    hello = Symbol: { __key__ = 5 }
  }
  Labels = Enum: {
    hero = Symbol: { __key__ = 2 }
  }
  "Item types" = Enum: {
    coin = Symbol: { __key__ = 4 }
  }
}
exit = Signal: {
  predefined = LEVEL_EXIT
}
theme = Music: {
  file = "theme.ogg"
}
CHARACTERS = CHARACTERS: {
  hero = Character: {
    machine = "BEHAVIOURS:act"
  }
}
BEHAVIOURS = BEHAVIOURS: {
  act = ActorMachine: {
    idle = SimpleActor: {
      t = MachineTransition: {
        GE_TARGET = "BEHAVIOURS:act:send"
        scene = TestScene: {
          scenes = 5
          negate = 1
        }
        count = CountActors: {
          character = "CHARACTERS:hero"
          childs = 1
          min_actors = 2
          max_actors = 4
        }
        msg = ReceiveMessage: {
          message = 4
        }
        audio = AudioTest: {
          negate = 1
        }
        expired = ActorTimerExpired:
        sig = ReceiveSignal: {
          "signal(RECV)" = "exit"
        }
        var = TestVar: {
          var_id = 2
          min_value = -1
          max_value = 9
          negate = 1
        }
        item = TestItem: {
          var_id = 3
          item_type = 3
        }
        music = PlayingMusic: {
          negate = 1
        }
      }
    }
    send = SendMessage: {
      volume = 0.5
      message = 4
      destino = Grupo
      label = 1
    }
    owner = SetActorOwner: {
      character = "CHARACTERS:hero"
      position = "1,2"
      angle = 0.5
      mode = 12
    }
    audio = SetAudio: {
      fade = 300
      stop = 0
    }
    flags = SetActorFlags: {
      flags = 264
    }
    timer = SetActorTimer: {
      value = 250
    }
    crea = Crea: {
      character = "CHARACTERS:hero"
      count = 2
      limit = 6
      layer = 3
      position = "4,5"
      angle = 0.25
      mode = 6
      label = 1
    }
    die = Muere:
    signal = StateSignal: {
      "signal(SEND)" = "exit"
    }
    setvar = SetVar: {
      var_id = 2
      "op." = Mult
      value = -3
    }
    play = PlayMusic: {
      music = "theme"
      loop = 4
    }
    pos = SpritePosition: {
      movie.chain = 1
      flags = 5
      position = "3,4"
    }
    goto = SpriteGoTo: {
      owner = 1
      position = "-7,8"
      "min velocity" = 2
      "max velocity" = 50
    }
    mueve = SpriteMueve: {
      velocity = "1,2"
      shrink = "0.5,-0.5"
    }
    rand = SpriteRandom: {
      "op." = Add
      "min/max direction" = "0,0.5"
    }
    mouse = SpriteMouse: {
      flags = 3
    }
  }
}
)TEXT";

// Registers the symbol, enumeration, signal and music prototypes the text uses beside the engine's
// own states. The prototypes are function statics, so they live for the rest of the process once
// registered.
void registerDataPrototypes()
{
    // Every test builds a new fixture, so without this guard the same five prototypes would be
    // registered again for each test after the first.
    static bool done = false;
    if (done)
        return;
    done = true;
    static Prototype symbols("SYMBOLS", &Item::defaultPrototype(), 0);
    static TollbeckScript::EnumProto enumeration("Enum");
    static TollbeckScript::SymbolProto symbol("Symbol");
    static G2::GlobalSignal::Proto signal(G2::predefinedSignals());
    static G2::Song::Proto music;
    for (Prototype* prototype : std::initializer_list<Prototype*>{&symbols, &enumeration, &symbol, &signal, &music})
        Prototype::registerPrototype(*prototype);
}

// Extends StatesTest, which supplies the world, Character, Actor and TestActor used here. It loads
// kBehaviourText under a fresh ROOT item, and each test asserts `loaded` before it reads the tree.
class StatesDataTest : public StatesTest {
protected:
    StatesDataTest()
    {
        registerDataPrototypes();
        // The root has no parent; the destructor releases it.
        root = Item::defaultPrototype().newItem(nullptr, "ROOT", nullptr);
        Properties tree;
        tree.readText(kBehaviourText);
        // The result is stored, not asserted. A fatal gtest assertion in a constructor only
        // returns from the constructor, and the test body would still run on a half-loaded tree.
        loaded = context.loadItem(root, tree);
    }
    ~StatesDataTest() override
    {
        // Nodes under the world are disposed before the items they were built from are released.
        G2::Node::disposeChildren(&world, 0);
        root->release();
    }
    // The attribute names of the prototype registered under `name`, joined
    // by ','.
    static std::string attributesOf(const char* name)
    {
        const Prototype* prototype = Prototype::find(name);
        if (!prototype)
            return "<none>";
        std::string out;
        // The separator goes before every name but the first. For example, three attributes come
        // out as "a,b,c", and a prototype with none gives the empty string that ActorTimerExpired
        // and Muere expect.
        for (int32_t i = 0; i < prototype->attributeCount(); ++i)
            out += (i ? "," : "") + std::string(prototype->attributeName(i));
        return out;
    }
    // Every attribute of `prototype` as text on `object`.
    static std::vector<std::string> valuesOf(const Prototype& prototype, void* object)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < prototype.attributeCount(); ++i) {
            std::string text;
            prototype.attributeController(i)->toText(nullptr, object, text);
            out.push_back(std::string(prototype.attributeName(i)) + "=" + text);
        }
        return out;
    }

    TollbeckScript::FSContext context;
    Item* root = nullptr;
    bool loaded = false;
};

// Pins each state and condition prototype's attribute names in order, and whether it is an action
// state. Audio-capable prototypes start with the five audio attributes, and sprite prototypes add
// the three movie ones. For example, SpriteMouse must list
// "audio,loops,fade,volume,audio_free,movie.action,movie.view,movie.chain,flags".
TEST_F(StatesDataTest, PrototypesDeclareTheirAttributesInOrder)
{
    const std::string audio = "audio,loops,fade,volume,audio_free,";
    const std::string movie = audio + "movie.action,movie.view,movie.chain,";
    const struct {
        const char* name;
        std::string attributes;
        bool action;
    } rows[] = {
        {"AudioTest", "negate", false},
        {"TestScene", "scenes,negate", false},
        {"CountActors", "character,childs,min_actors,max_actors", false},
        {"ReceiveMessage", "message", false},
        {"ActorTimerExpired", "", false},
        {"SendMessage", audio + "message,destino,label", true},
        {"SetActorOwner", audio + "character,position,angle,mode", true},
        {"SetAudio", audio + "stop", true},
        {"SetActorFlags", "flags", true},
        {"SetActorTimer", "value", true},
        {"Crea", audio + "character,count,limit,layer,position,angle,mode,label", true},
        {"Muere", "", true},
        {"StateSignal", "signal(SEND)", true},
        {"ReceiveSignal", "signal(RECV)", false},
        {"SetVar", "var_id,op.,value", true},
        {"TestVar", "var_id,min_value,max_value,negate", false},
        {"TestItem", "var_id,item_type", false},
        {"PlayMusic", "music,loop", true},
        {"PlayingMusic", "negate", false},
        {"SpritePosition", movie + "flags,position,angle,scale,alpha", false},
        {"SpriteMouse", movie + "flags", false},
        {"SpriteGoTo", movie + "owner,position,min velocity,max velocity", false},
        {"SpriteMueve", movie + "velocity,rotation,shrink,alpha", false},
        {"SpriteRandom",
         movie + "op.,min/max direction,min/max velocity,min/max rotation,min/max shrink_w,min/max shrink_h", true},
    };
    for (const auto& row : rows) {
        // The names are compared before the null check, so a missing prototype is reported by name
        // rather than only as a null pointer.
        EXPECT_EQ(attributesOf(row.name), row.attributes) << row.name;
        const Prototype* prototype = Prototype::find(row.name);
        ASSERT_NE(prototype, nullptr) << row.name;
        // Per the table, the action flag is set only on action states; among the sprite
        // prototypes, only SpriteRandom has it.
        EXPECT_EQ((prototype->classFlags() & TollbeckScript::PROTO_ACTION_STATE) != 0, row.action) << row.name;
        EXPECT_EQ(prototype->classFlags() & TollbeckScript::PROTO_HIDDEN, 0u) << row.name;
    }
    // Every bit of the 0x0D mask must be set in SetActorFlags' item flags.
    EXPECT_EQ(Prototype::find("SetActorFlags")->itemFlags() & 0x0Du, 0x0Du);
}

// Saves the loaded root and reads chosen attributes back from the saved tree. Enumerated values
// come back as their symbol names (Grupo, Mult, Add). References come back as paths
// (CHARACTERS:hero, exit, theme). Points keep their "x,y" text, including negative and fractional
// parts such as "-7,8" and "0.5,-0.5".
TEST_F(StatesDataTest, ValuesSaveBackAsTheyWereRead)
{
    ASSERT_TRUE(loaded);
    Properties out;
    ASSERT_TRUE(root->save(out, &context, nullptr));
    const struct {
        const char* path;
        const char* attribute;
        const char* text;
    } rows[] = {
        {"BEHAVIOURS:act:idle:t:scene", "scenes", "5"},
        {"BEHAVIOURS:act:idle:t:count", "character", "CHARACTERS:hero"},
        {"BEHAVIOURS:act:idle:t:count", "min_actors", "2"},
        {"BEHAVIOURS:act:idle:t:msg", "message", "4"},
        {"BEHAVIOURS:act:idle:t:sig", "signal(RECV)", "exit"},
        {"BEHAVIOURS:act:idle:t:var", "min_value", "-1"},
        {"BEHAVIOURS:act:idle:t:item", "item_type", "3"},
        {"BEHAVIOURS:act:send", "destino", "Grupo"},
        {"BEHAVIOURS:act:send", "label", "1"},
        {"BEHAVIOURS:act:owner", "position", "1,2"},
        {"BEHAVIOURS:act:owner", "mode", "12"},
        {"BEHAVIOURS:act:audio", "stop", "0"},
        {"BEHAVIOURS:act:flags", "flags", "264"},
        {"BEHAVIOURS:act:timer", "value", "250"},
        {"BEHAVIOURS:act:crea", "position", "4,5"},
        {"BEHAVIOURS:act:crea", "label", "1"},
        {"BEHAVIOURS:act:signal", "signal(SEND)", "exit"},
        {"BEHAVIOURS:act:setvar", "op.", "Mult"},
        {"BEHAVIOURS:act:setvar", "value", "-3"},
        {"BEHAVIOURS:act:play", "music", "theme"},
        {"BEHAVIOURS:act:play", "loop", "4"},
        {"BEHAVIOURS:act:pos", "movie.chain", "1"},
        {"BEHAVIOURS:act:pos", "flags", "5"},
        {"BEHAVIOURS:act:pos", "position", "3,4"},
        {"BEHAVIOURS:act:goto", "position", "-7,8"},
        {"BEHAVIOURS:act:goto", "max velocity", "50"},
        {"BEHAVIOURS:act:mueve", "shrink", "0.5,-0.5"},
        {"BEHAVIOURS:act:rand", "op.", "Add"},
        {"BEHAVIOURS:act:rand", "min/max direction", "0,0.5"},
        {"BEHAVIOURS:act:mouse", "flags", "3"},
    };
    for (const auto& row : rows) {
        const Property* node = out.findPath(row.path);
        ASSERT_NE(node, nullptr) << row.path;
        // The "<missing>" default makes an attribute absent from the save show up as that text in
        // the failure, not as a null string.
        EXPECT_STREQ(node->getString(row.attribute, "<missing>"), row.text) << row.path << " " << row.attribute;
    }
}

// Lists what each enumerated attribute's controller offers, compared as "name=value" text in offer
// order. Attributes tied to a loaded enumeration offer its symbols; destino and op. offer fixed
// names. The two op. attributes differ: Add is 1 for SetVar but 2 for SpriteRandom.
TEST_F(StatesDataTest, TokensOfferTheSymbolsOfTheirEnumerations)
{
    ASSERT_TRUE(loaded);
    const struct {
        const char* prototype;
        const char* attribute;
        std::vector<std::string> options;
    } rows[] = {
        {"TestScene", "scenes", {"night=1", "day=4"}},
        {"ReceiveMessage", "message", {"hello=4"}},
        {"TestItem", "item_type", {"coin=3"}},
        {"SendMessage", "message", {"hello=4"}},
        {"SendMessage", "label", {"hero=1"}},
        {"Crea", "label", {"hero=1"}},
        {"SendMessage", "destino", {"Detectado=0", "Grupo=1"}},
        {"SetVar", "op.", {"Set=0", "Add=1", "Mult=2"}},
        {"SpriteRandom", "op.", {"None=0", "Mult=1", "Add=2", "Set=3"}},
    };
    for (const auto& row : rows) {
        const Prototype* prototype = Prototype::find(row.prototype);
        const TollbeckScript::AttributeController* controller =
            prototype->attributeController(prototype->findAttribute(row.attribute));
        ASSERT_NE(controller, nullptr) << row.prototype << " " << row.attribute;
        std::vector<std::string> options;
        int32_t value = 0;
        // enumEntry writes the entry's value through `value` and returns its name; the loop stops
        // at the first null name.
        for (int32_t i = 0; const char* name = controller->enumEntry(i, value); ++i)
            options.push_back(std::string(name) + "=" + std::to_string(value));
        EXPECT_EQ(options, row.options) << row.prototype << " " << row.attribute;
    }
}

// Builds one actor from the hero character and checks that its machine matches the loaded pattern.
// Every state is compared attribute by attribute, then every condition of idle's first transition.
// The pattern's text is the reference, so any attribute a copy loses or changes fails under the
// name of its prototype.
TEST_F(StatesDataTest, EveryActorsCopyCarriesTheTemplatesSettings)
{
    ASSERT_TRUE(loaded);
    auto* hero = TollbeckScript::tagCast<Character>(root->findPath("CHARACTERS:hero")->object());
    Item* act = root->findPath("BEHAVIOURS:act");
    auto* pattern = TollbeckScript::tagCast<Actor::Machine>(act->object());
    ASSERT_NE(pattern, nullptr);
    // Sixteen: idle plus the fifteen states after it in the text.
    ASSERT_EQ(pattern->stateCount(), 16);
    TestActor actor(&world, hero, nullptr, nullptr, 1);
    Actor::Machine* copy = actor.actorMachine();
    // Equal counts are asserted first, so the index loops below never go past the copy's states.
    ASSERT_EQ(copy->stateCount(), pattern->stateCount());

    for (int32_t i = 0; i < pattern->stateCount(); ++i) {
        TollbeckScript::State* original = pattern->state(i);
        const Prototype& prototype = original->item()->prototype();
        // The trace names the prototype, so a differing state can be found among sixteen.
        SCOPED_TRACE(prototype.name());
        EXPECT_EQ(valuesOf(prototype, copy->state(i)), valuesOf(prototype, original));
    }
    // State 0 is idle, whose only transition, t, holds the nine conditions.
    TollbeckScript::Transition* transition = pattern->state(0)->transition(0);
    TollbeckScript::Transition* copied = copy->state(0)->transition(0);
    ASSERT_EQ(copied->conditionCount(), transition->conditionCount());
    for (int32_t i = 0; i < transition->conditionCount(); ++i) {
        TollbeckScript::Condition* original = transition->condition(i);
        const Prototype& prototype = original->item()->prototype();
        SCOPED_TRACE(prototype.name());
        EXPECT_EQ(valuesOf(prototype, copied->condition(i)), valuesOf(prototype, original));
    }
}

} // namespace
