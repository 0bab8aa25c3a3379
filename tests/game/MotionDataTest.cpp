// Joint characters, movement, path, pursuit and rail states and motion
// conditions written in data: their attribute rows, the values they load and
// save, and the copies that every actor's machine makes of them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "MotionFixture.h"
#include "foundation/Properties.h"
#include "game/JointActors.h"
#include "game/JointCharacters.h"
#include "game/MovementStates.h"
#include "game/PathStates.h"
#include "script/AttributeController.h"
#include "script/FSContext.h"
#include "script/Item.h"
#include "script/SymbolProto.h"

namespace {

using TollbeckScript::Item;
using TollbeckScript::Prototype;

// Data tree that every test of the fixture reads: three joint characters and one actor machine,
// act, with fifteen states and one transition carrying seven conditions. The slider's machine
// attribute names that machine, so actors of the slider run copies of it. Paths used below, such
// as "BEHAVIOURS:act:push:t:stopped", follow this nesting with ':' between names.
const char* const kText = R"TEXT(
"Símbolos" = SYMBOLS: {
  "Map flags" = Enum: {
    ice = Symbol: { __key__ = 1 }
    halt = Symbol: { __key__ = 3 }
  }
}
lvl = MapStack:
CHARACTERS = CHARACTERS: {
  slider = PrismaticJoint: {
    machine = "BEHAVIOURS:act"
    anchor = "0.5,-0.25"
    direction = "3,4"
    enable_limit = 1
    limits = "-1,2"
    enable_motor = 1
    motor_speed = 1.5
    motor_force = 20
    collide_connected = 1
    gear_group = 1
    gear_ratio = -2
  }
  hinge = RevoluteJoint: {
    anchor = "0.1,0.2"
    enable_limit = 1
    limits = "-0.25,0.25"
    motor_torque = 7
    gear_ratio = 3
  }
  rod = DistanceJoint: {
    anchor1 = "1,2"
    anchor2 = "-3,4"
    collide_connected = 1
  }
}
BEHAVIOURS = BEHAVIOURS: {
  act = ActorMachine: {
    push = Empujando: {
      movie.chain = 1
      velocity = 2
      direction = 0.25
      force = 5
      t = MachineTransition: {
        GE_TARGET = "BEHAVIOURS:act:change"
        stopped = ConditionStopped: {
          "max. velocity" = 0.5
          "min. ticks" = 3
        }
        moving = ConditionNotStopped: {
          "max. velocity" = 0.25
        }
        open = ConditionLevelTest: {
          level = "lvl"
        }
        vel = VelocityTest: {
          vel_x_range = "-0.5,0.5"
          negate = 1
        }
        lin = LinearVelocityTest: {
          module_range = "0,0"
          angle_range = "-0.25,0.25"
        }
        ang = AngularVelocityTest: {
          vel_a_range = "1,2"
        }
        angle = AngleTest: {
          angle_range = "-0.1,0.1"
          negate = 1
        }
      }
    }
    change = CambiaEmpuje: {
      "op." = Mult
      direction = -1
      force = 2
    }
    random = RandomEmpuje: {
      "op." = Add
      "min/max direction" = "0.25,0.5"
      "min/max force" = "1,3"
      "global generator" = 0
    }
    shoot = Dispara: {
      "min/max direction" = "0,0.5"
      "min/max force" = "3,3"
    }
    move = Move: {
      velocity = "0.1,-0.2"
      rotation = 0.3
    }
    sine = Senoide: {
      pos_x = "2,0.5,0"
      pos_y = "1,0.25,0.5"
      angle = "4,1,0.125"
    }
    place = Position: {
      flags = 3
      position = "1,2"
      angle = 0.5
    }
    rest = EnReposo: {
      fisica = 0
    }
    stop = Stop:
    kill = Mata:
    path = SigueCamino: {
      force = 3
      distance = 0.5
      mode = 1
      "stop node" = 4
    }
    invert = InvierteCamino:
    keys = TeclaCamino:
    find = FindActor: {
      force = 4
      escape = 1
      position = "0.5,-1"
      fdist = 7
    }
    rails = RailsControl: {
      enable_motor = 0
      motor_speed = -1
      op = Mult
    }
  }
}
)TEXT";

// Registers the data prototypes once per process: the static flag makes every later fixture
// construction skip the body, and the static prototypes last for the whole run. The tree
// prototypes come first, then SYMBOLS, Enum and Symbol, which the SYMBOLS block of kText uses,
// then the actor types.
void registerDataPrototypes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    GameTest::registerTreePrototypes();
    static Prototype symbols("SYMBOLS", &Item::defaultPrototype(), 0);
    static TollbeckScript::EnumProto enumeration("Enum");
    static TollbeckScript::SymbolProto symbol("Symbol");
    for (Prototype* prototype : std::initializer_list<Prototype*>{&symbols, &enumeration, &symbol})
        Prototype::registerPrototype(*prototype);
    G2::registerActorTypes();
}

// Loads kText into a fresh ROOT item for each test. MotionLevel, as the base class, is constructed
// first, so the motion types and the machine descriptor are already in place when the BEHAVIOURS
// block is read.
class MotionDataTest : public MotionTest::MotionLevel {
protected:
    MotionDataTest()
    {
        registerDataPrototypes();
        root = Item::defaultPrototype().newItem(nullptr, "ROOT", nullptr);
        Properties tree;
        tree.readText(kText);
        // loaded is false when loading fails; each data test asserts it before it touches any
        // loaded object.
        loaded = context.loadItem(root, tree);
    }
    ~MotionDataTest() override
    {
        // The world's actors hold copies of the BEHAVIOURS machine, so they are finished before
        // the data tree they were copied from is released.
        world.finish();
        root->release();
    }
    // The attribute names of a prototype, joined by ','; with `after`,
    // from the row before that attribute on (a heading is never found).
    static std::string attributesOf(const char* name, const char* after = nullptr)
    {
        const Prototype* prototype = Prototype::find(name);
        if (!prototype)
            return "<none>";
        std::string out;
        // Starting one row before `after` takes in the heading row that precedes it, as in
        // "PrismaticJoint data,anchor,...". If findAttribute gives a negative index, the loop's i
        // >= 0 test yields an empty string.
        const int32_t first = after ? prototype->findAttribute(after) - 1 : 0;
        for (int32_t i = first; i >= 0 && i < prototype->attributeCount(); ++i)
            out += (i > first ? "," : "") + std::string(prototype->attributeName(i));
        return out;
    }
    // One "name=text" entry per attribute row of `prototype`, read from `object` with no context.
    // A row without a controller keeps an empty text, so it still shows as "name=".
    static std::vector<std::string> valuesOf(const Prototype& prototype, void* object)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < prototype.attributeCount(); ++i) {
            std::string text;
            if (TollbeckScript::AttributeController* controller = prototype.attributeController(i))
                controller->toText(nullptr, object, text);
            out.push_back(std::string(prototype.attributeName(i)) + "=" + text);
        }
        return out;
    }
    // Looks up a ':' separated path under ROOT and casts the item's object to T; null when the
    // path is not found.
    template <class T> T* objectAt(const char* path) const
    {
        Item* item = root->findPath(path);
        return item ? TollbeckScript::tagCast<T>(item->object()) : nullptr;
    }

    TollbeckScript::FSContext context;
    Item* root = nullptr;
    bool loaded = false;
};

TEST_F(MotionDataTest, PrototypesDeclareTheirRowsInOrder)
{
    // Every state's row list begins with these eight rows, so the table appends each state's own
    // rows to them.
    const std::string movie = "audio,loops,fade,volume,audio_free,movie.action,movie.view,movie.chain";
    // `from` is the attribute whose heading starts the list; only joints set it, because their
    // lists begin past the body character's rows. `rows` is the expected list and `action` tells
    // whether PROTO_ACTION_STATE is set.
    const struct {
        const char* name;
        const char* from;
        std::string rows;
        bool action;
    } rows[] = {
        {"DistanceJoint", "anchor1", "DistanceJoint data,anchor1,anchor2,collide_connected,", false},
        {"PrismaticJoint", "anchor",
         "PrismaticJoint data,anchor,direction,enable_limit,limits,enable_motor,motor_speed,motor_force,"
         "collide_connected,gear_group,gear_ratio,",
         false},
        {"RevoluteJoint", "anchor",
         "RevoluteJoint data,anchor,enable_limit,limits,enable_motor,motor_speed,motor_torque,collide_connected,"
         "gear_group,gear_ratio,",
         false},
        {"ConditionStopped", nullptr, "max. velocity,min. ticks", false},
        {"ConditionNotStopped", nullptr, "max. velocity,min. ticks", false},
        {"ConditionLevelTest", nullptr, "level", false},
        {"VelocityTest", nullptr, "vel_x_range,vel_y_range,negate", false},
        {"LinearVelocityTest", nullptr, "module_range,angle_range,negate", false},
        {"AngularVelocityTest", nullptr, "vel_a_range,negate", false},
        {"AngleTest", nullptr, "angle_range,negate", false},
        {"Empujando", nullptr, movie + ",velocity,direction,force", false},
        {"CambiaEmpuje", nullptr, movie + ",op.,direction,force", false},
        {"RandomEmpuje", nullptr, movie + ",op.,min/max direction,min/max force,global generator", false},
        {"Dispara", nullptr, movie + ",min/max direction,min/max force", false},
        {"Move", nullptr, movie + ",velocity,rotation", false},
        {"Senoide", nullptr, movie + ",Periodo, Amplitud, Fase,pos_x,pos_y,angle", false},
        {"Position", nullptr, movie + ",flags,position,angle", false},
        {"EnReposo", nullptr, movie + ",fisica", false},
        {"Stop", nullptr, movie, true},
        {"Mata", nullptr, movie, false},
        {"SigueCamino", nullptr, movie + ",force,distance,mode,stop node", false},
        {"InvierteCamino", nullptr, movie, true},
        {"TeclaCamino", nullptr, movie, true},
        {"FindActor", nullptr, movie + ",force,escape,position,fdist", false},
        {"RailsControl", nullptr, movie + ",enable_motor,motor_speed,op", true},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(attributesOf(row.name, row.from), row.rows) << row.name;
        const Prototype* prototype = Prototype::find(row.name);
        ASSERT_NE(prototype, nullptr) << row.name;
        EXPECT_EQ((prototype->classFlags() & TollbeckScript::PROTO_ACTION_STATE) != 0, row.action) << row.name;
    }
    // The joint rows follow the body character's.
    EXPECT_LT(Prototype::find("PrismaticJoint")->findAttribute("mask"),
              Prototype::find("PrismaticJoint")->findAttribute("anchor"));
}

TEST_F(MotionDataTest, JointCharactersLoadTheirSettings)
{
    ASSERT_TRUE(loaded);
    // Each slider attribute in kText reads back through its accessor; gear_group = 1 reads as
    // true.
    auto* slider = objectAt<PrismaticJointCharacter>("CHARACTERS:slider");
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->anchor()[0], 0.5f);
    EXPECT_FLOAT_EQ(slider->direction()[1], 4.0f);
    EXPECT_TRUE(slider->limitEnabled());
    EXPECT_FLOAT_EQ(slider->limits()[1], 2.0f);
    EXPECT_TRUE(slider->motorEnabled());
    EXPECT_FLOAT_EQ(slider->maxMotorForce(), 20.0f);
    EXPECT_TRUE(slider->collideConnected());
    EXPECT_TRUE(slider->gearGroup());
    EXPECT_FLOAT_EQ(slider->gearRatio(), -2.0f);
    // The hinge names no flags in kText yet reports ACTOR_ROTATING. With no gear_group in its
    // data, gearGroup is false.
    auto* hinge = objectAt<RevoluteJointCharacter>("CHARACTERS:hinge");
    ASSERT_NE(hinge, nullptr);
    EXPECT_FLOAT_EQ(hinge->limits()[0], -0.25f);
    EXPECT_FLOAT_EQ(hinge->maxMotorTorque(), 7.0f);
    EXPECT_FALSE(hinge->gearGroup());
    EXPECT_EQ(hinge->actorFlags(), G2::ACTOR_ROTATING);
    auto* rod = objectAt<DistanceJointCharacter>("CHARACTERS:rod");
    ASSERT_NE(rod, nullptr);
    EXPECT_FLOAT_EQ(rod->anchor2()[0], -3.0f);
    EXPECT_TRUE(rod->collideConnected());
    // After loading, each joint character is in the default image store, so indexOf finds it.
    for (const G2::Character* character : {static_cast<G2::Character*>(slider), static_cast<G2::Character*>(hinge),
                                           static_cast<G2::Character*>(rod)})
        EXPECT_GE(G2::defaultImageStore().indexOf(character), 0);
}

TEST_F(MotionDataTest, ValuesSaveBackAsTheyWereRead)
{
    ASSERT_TRUE(loaded);
    Properties out;
    // The whole tree is saved into one Properties tree, and the rows below look up the same ':'
    // paths in it.
    ASSERT_TRUE(root->save(out, &context, nullptr));
    const struct {
        const char* path;
        const char* attribute;
        const char* text;
    } rows[] = {
        {"CHARACTERS:slider", "direction", "3,4"},
        {"CHARACTERS:slider", "gear_ratio", "-2"},
        {"CHARACTERS:hinge", "limits", "-0.25,0.25"},
        {"CHARACTERS:rod", "anchor1", "1,2"},
        {"BEHAVIOURS:act:push:t:stopped", "min. ticks", "3"},
        {"BEHAVIOURS:act:push:t:open", "level", "lvl"},
        {"BEHAVIOURS:act:push:t:lin", "angle_range", "-0.25,0.25"},
        {"BEHAVIOURS:act:change", "op.", "Mult"},
        {"BEHAVIOURS:act:random", "min/max force", "1,3"},
        {"BEHAVIOURS:act:sine", "pos_y", "1,0.25,0.5"},
        {"BEHAVIOURS:act:place", "flags", "3"},
        {"BEHAVIOURS:act:path", "mode", "1"},
        {"BEHAVIOURS:act:path", "stop node", "4"},
        {"BEHAVIOURS:act:find", "position", "0.5,-1"},
        {"BEHAVIOURS:act:rails", "op", "Mult"},
    };
    for (const auto& row : rows) {
        const Property* node = out.findPath(row.path);
        ASSERT_NE(node, nullptr) << row.path;
        // "<missing>" is the fallback for an attribute that was not saved, so a dropped attribute
        // fails with readable text. Enum values save by name ("Mult") and vectors as the comma
        // lists they were read from.
        EXPECT_STREQ(node->getString(row.attribute, "<missing>"), row.text) << row.path << " " << row.attribute;
    }
}

TEST_F(MotionDataTest, TheStopNodeOffersTheMapFlags)
{
    ASSERT_TRUE(loaded);
    const Prototype* prototype = Prototype::find("SigueCamino");
    const TollbeckScript::AttributeController* controller =
        prototype->attributeController(prototype->findAttribute("stop node"));
    std::vector<std::string> options;
    int32_t value = 0;
    // enumEntry fills `value` and returns the name of entry i, and a null name ends the loop. ice
    // and halt are the symbols of the "Map flags" enum in kText.
    for (int32_t i = 0; const char* name = controller->enumEntry(i, value); ++i)
        options.push_back(std::string(name) + "=" + std::to_string(value));
    EXPECT_EQ(options, (std::vector<std::string>{"ice=1", "halt=4"}));
}

TEST_F(MotionDataTest, EveryActorsCopyCarriesTheTemplatesSettingsButRestsPhysically)
{
    ASSERT_TRUE(loaded);
    auto* slider = objectAt<PrismaticJointCharacter>("CHARACTERS:slider");
    auto* pattern = objectAt<G2::Actor::Machine>("BEHAVIOURS:act");
    ASSERT_NE(pattern, nullptr);
    // push, change, random, shoot, move, sine, place, rest, stop, kill, path, invert, keys, find
    // and rails make the fifteen states of act.
    ASSERT_EQ(pattern->stateCount(), 15);
    startEmpty();
    // The slider's machine attribute names BEHAVIOURS:act, so the spawned actor gets its own copy
    // of that machine.
    GearElementActor* actor = spawn<GearElementActor>(*slider, 400, 200);
    ASSERT_NE(actor, nullptr);
    G2::Actor::Machine* copy = actor->actorMachine();
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->stateCount(), pattern->stateCount());
    // States are matched by index and compared on every attribute text, using the pattern's
    // prototype to read both objects.
    for (int32_t i = 0; i < pattern->stateCount(); ++i) {
        TollbeckScript::State* original = pattern->state(i);
        const Prototype& prototype = original->item()->prototype();
        SCOPED_TRACE(prototype.name());
        std::vector<std::string> want = valuesOf(prototype, original);
        // fisica is the last row of EnReposo's list, so back() is its entry.
        if (std::string(prototype.name()) == "EnReposo")
            want.back() = "fisica=1"; // not copied: every copy rests physically
        EXPECT_EQ(valuesOf(prototype, copy->state(i)), want);
    }
    // Transition 0 of state 0 is push's t, the only transition in kText.
    TollbeckScript::Transition* transition = pattern->state(0)->transition(0);
    TollbeckScript::Transition* copied = copy->state(0)->transition(0);
    ASSERT_EQ(copied->conditionCount(), 7);
    for (int32_t i = 0; i < transition->conditionCount(); ++i) {
        TollbeckScript::Condition* original = transition->condition(i);
        const Prototype& prototype = original->item()->prototype();
        SCOPED_TRACE(prototype.name());
        EXPECT_EQ(valuesOf(prototype, copied->condition(i)), valuesOf(prototype, original));
    }
    // The actor's joint follows the data.
    ASSERT_NE(actor->joint(), nullptr);
    // direction "3,4" normalised is (0.6, 0.8), so the axis x is 0.6. The upper limit 2 and the
    // motor speed 1.5 come straight from the slider data.
    EXPECT_NEAR(Physics::prismaticAxis(*actor->joint()).x, 0.6f, 1e-6f);
    EXPECT_FLOAT_EQ(Physics::jointLimits(*actor->joint()).y, 2.0f);
    EXPECT_FLOAT_EQ(Physics::motorSpeed(*actor->joint()), 1.5f);
}

} // namespace
