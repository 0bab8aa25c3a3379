// "KeyOn", "KeyOff" and "KeyActivity": the key words they test, the keys a
// state captured, worlds without input, and the delays on the real time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActorFixture.h"
#include "engine/Game.h"
#include "engine/KeyBindings.h"
#include "engine/states/KeyConditions.h"

namespace {

using namespace ActorFixture;
using G2::ConditionKeyActivity;
using G2::ConditionKeyOn;
using G2::Game;

// Both fire keys: most conditions here watch this mask, so holding one or both can be told apart.
constexpr uint32_t kFire = FIRE_LEFT | FIRE_RIGHT;

// Writes the three key words the conditions read, without running the input pump.
void setKeys(uint32_t current, uint32_t pressed, uint32_t released)
{
    Game::m_keys_current = current;
    Game::m_keys_pressed = pressed;
    Game::m_keys_released = released;
}

class KeyConditionTest : public ActorTest {
protected:
    // A condition of `type` on a transition of a machine without actor.
    template <class C> C* make(const char* type)
    {
        // Each call adds two more probe states to the shared pattern and links them with a
        // condition of the named type. Callers check the result for null.
        ProbeState* from = probe(pattern, "from");
        return link<C>(from, probe(pattern, "to"), type);
    }

    // A machine built with a null actor; the first test expects conditions made on it to report
    // enabled.
    Actor::Machine pattern{nullptr};
};

TEST_F(KeyConditionTest, KeyOnAndKeyOffTestLevelsOrEdges)
{
    const uint32_t L = FIRE_LEFT;
    const uint32_t R = FIRE_RIGHT;
    // The keys are L|R. KeyOn without changed holds while either key is held; with changed, it
    // holds only when one was pressed this frame. KeyOff without changed holds unless both are
    // held, so a lone L or no key at all holds. With changed, KeyOff holds only when one of them
    // was released this frame, and a release of MOVE_UP alone does not count.
    const struct {
        const char* type;
        bool changed;
        uint32_t current, pressed, released;
        bool holds;
    } cases[] = {
        {"KeyOn", false, L, L, 0, true},           {"KeyOn", false, L | R, 0, 0, true},
        {"KeyOn", false, MOVE_UP, MOVE_UP, 0, false}, {"KeyOn", true, L, 0, 0, false},
        {"KeyOn", true, L | R, R, 0, true},        {"KeyOn", true, 0, 0, L, false},
        {"KeyOff", false, L, 0, 0, true},          {"KeyOff", false, L | R, 0, 0, false},
        {"KeyOff", false, 0, 0, 0, true},          {"KeyOff", true, 0, 0, 0, false},
        {"KeyOff", true, R, 0, L, true},           {"KeyOff", true, L, L, MOVE_UP, false},
    };
    for (const auto& c : cases) {
        auto* condition = make<ConditionKeyOn>(c.type);
        ASSERT_NE(condition, nullptr) << c.type;
        // Each case uses a fresh condition, set up and activated before the key words are written,
        // so no state carries over from an earlier case.
        condition->setKeys(kFire);
        condition->setChanged(c.changed);
        condition->activate(true);
        setKeys(c.current, c.pressed, c.released);
        EXPECT_EQ(condition->test(), c.holds) << c.type << " changed " << c.changed << " current " << c.current;
    }

    auto* none = make<ConditionKeyOn>("KeyOff");
    // Every key reads as released, yet a KeyOff with no keys set is expected false.
    setKeys(0, 0, ~0u);
    EXPECT_FALSE(none->test()) << "no keys never hold";
    EXPECT_TRUE(none->enabled()) << "a machine without actor takes input";
}

TEST_F(KeyConditionTest, CopiesTakeTheSettingsButStartEnabled)
{
    auto* original = make<ConditionKeyOn>("KeyOff");
    original->setKeys(FIRE_UP);
    original->setChanged(true);
    original->setHistory(true);
    auto* copy = make<ConditionKeyOn>("KeyOff");
    EXPECT_NE(TollbeckScript::tagCast<G2::ConditionKeyOff>(copy), nullptr);
    // copyFrom answers true and carries keys, changed and history.
    EXPECT_TRUE(copy->copyFrom(*original));
    EXPECT_EQ(copy->keys(), uint32_t(FIRE_UP));
    EXPECT_TRUE(copy->changed());
    EXPECT_TRUE(copy->history());
    // "KeyOff" makes a condition that casts to both ConditionKeyOn and ConditionKeyOff; one made
    // from "KeyOn" does not cast to ConditionKeyOff.
    EXPECT_EQ(TollbeckScript::tagCast<G2::ConditionKeyOff>(make<ConditionKeyOn>("KeyOn")), nullptr);
}

// The main road of a jump: idle -KeyOn(fire)-> charge (captures the held
// fire keys) -KeyOff(fire, changed[, history])-> jump, driven by key events
// through the input pump.
class JumpKeysTest : public ActorTest {
protected:
    // toCharge names the condition from idle to charge. When it is not a KeyOn, as with
    // "StateEnter", link answers null and no keys are set. captures decides whether charge records
    // the fire keys held when it is entered.
    void build(bool history, bool captures, const char* toCharge)
    {
        ProbeState* idle = probe(pattern, "idle");
        ProbeState* charge = probe(pattern, "charge");
        charge->captures = captures;
        if (auto* on = link<ConditionKeyOn>(idle, charge, toCharge))
            on->setKeys(kFire);
        auto* off = link<ConditionKeyOn>(charge, probe(pattern, "jump"), "KeyOff");
        ASSERT_NE(off, nullptr);
        off->setKeys(kFire);
        off->setChanged(true);
        off->setHistory(history);
        // The pattern serves as a template: spawning actor 1 gives it a machine built from the
        // states and conditions set up here.
        character.setMachineTemplate(&pattern);
        spawn(character, nullptr, 1);
        Game::bindKey('a', FIRE_LEFT);
        Game::bindKey('d', FIRE_RIGHT);
    }
    // Runs the frames, one per event list, and answers the frame in which
    // "jump" was entered (-1: never).
    int jumpFrame(const std::vector<std::vector<TKAL::InputEvent>>& frames)
    {
        // Each frame advances the real time by 40 ms, starting at 40.
        uint32_t t = 0;
        for (const auto& events : frames) {
            input.addFrame(events);
            frameAt(t += 40);
        }
        // Log entries read "<actor>:<state>.enter@<frame>". The 13 characters of "1:jump.enter@"
        // are cut off to read the frame, and the first match wins.
        for (const std::string& entry : probeLog())
            if (entry.rfind("1:jump.enter@", 0) == 0)
                return std::stoi(entry.substr(13));
        return -1;
    }

    Actor::Machine pattern{nullptr};
};

TEST_F(JumpKeysTest, HistoryTiesTheReleaseToTheKeysThatCharged)
{
    const std::vector<std::vector<TKAL::InputEvent>> frames = {
        {},                            // 0: idle
        {ScriptedInput::keyDown('d')}, // 1: charge with FIRE_RIGHT held
        {ScriptedInput::keyDown('a')}, // 2
        {ScriptedInput::keyUp('a')},   // 3: the other fire key goes up
        {},                            // 4
        {ScriptedInput::keyUp('d')},   // 5: the charging key goes up
        {},
    };
    const struct {
        bool history;
        int jump;
    } cases[] = {{true, 5}, {false, 3}};
    // With history, the release must be of the key that charged, 'd' in frame 5. Without history,
    // the release of 'a' in frame 3 already fires. Either way, charge is entered once, in frame 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.history ? "history" : "no history");
        // Each case starts from an empty world, a fresh pattern, an empty log and frame 0, so the
        // logged frame numbers match the indices above.
        G2::Node::disposeChildren(&world, 0);
        pattern.deleteStates();
        EngineFakes::callLog().clear();
        Game::m_frame = 0;
        build(c.history, true, "KeyOn");
        EXPECT_EQ(jumpFrame(frames), c.jump);
        EXPECT_EQ(EngineFakes::entriesOf("1:charge"), std::vector<std::string>{"1:charge.enter@1"});
    }
}

TEST_F(JumpKeysTest, NoCapturedKeysLeaveTheKeysUnrestricted)
{
    // Charging is entered without a fire key: the state answers 0, or (not
    // capturing) nothing at all.
    for (bool captures : {true, false}) {
        SCOPED_TRACE(captures ? "answers 0" : "answers nothing");
        G2::Node::disposeChildren(&world, 0);
        pattern.deleteStates();
        EngineFakes::callLog().clear();
        Game::m_frame = 0;
        build(true, captures, "StateEnter");
        // Charge is entered without keys. 'a' goes down in frame 2, and its release in frame 3
        // fires KeyOff even with history, since no captured keys restrict it.
        EXPECT_EQ(jumpFrame({{}, {}, {ScriptedInput::keyDown('a')}, {ScriptedInput::keyUp('a')}, {}}), 3);
    }
}

TEST_F(JumpKeysTest, AnActorOfAWorldWithoutInputNeverReactsUntilCopiedAnew)
{
    world.setInputEnabled(false);
    build(false, true, "KeyOn");
    input.addFrame({});
    frameAt(40); // enters idle: the key condition is armed and disabled
    world.setInputEnabled(true);
    // Enabling the world afterwards does not enable the condition already armed, so 'd' down and
    // up never reach charge.
    EXPECT_EQ(jumpFrame({{ScriptedInput::keyDown('d')}, {}, {ScriptedInput::keyUp('d')}, {}}), -1);
    EXPECT_TRUE(EngineFakes::entriesOf("1:charge").empty());

    // A second actor spawned now gets a fresh copy; its condition starts enabled, so 'a' takes it
    // to charge.
    spawn(character, nullptr, 2);
    input.addFrame({ScriptedInput::keyDown('a')});
    frameAt(1000);
    input.addFrame({});
    frameAt(1040);
    EXPECT_EQ(EngineFakes::entriesOf("2:charge").size(), 1u) << "a new actor's copy starts enabled";
}

// "KeyActivity" tested frame by frame: real time, keys pressed, expected.
struct ActivityStep {
    uint32_t now;
    uint32_t pressed;
    bool holds;
};

// Writes each step's time and pressed word, then tests once; m_keys_current is left as the test
// set it.
void runActivity(ConditionKeyActivity& condition, const std::vector<ActivityStep>& steps)
{
    for (const ActivityStep& step : steps) {
        Game::m_real_time = step.now;
        Game::m_keys_pressed = step.pressed;
        EXPECT_EQ(condition.test(), step.holds) << "at " << step.now;
    }
}

TEST_F(KeyConditionTest, KeyActivityWithDefaultsFiresOnceInTheFrameAfterAPress)
{
    // With default settings, activated at 1000: the press at 1040 does not hold yet. The frame at
    // 1080 holds, and only that once.
    auto* condition = make<ConditionKeyActivity>("KeyActivity");
    ASSERT_NE(condition, nullptr);
    Game::m_real_time = 1000;
    condition->activate(true);
    runActivity(*condition, {{1000, 0, false}, {1040, MOVE_UP, false}, {1080, 0, true}, {1120, 0, false},
                             {1160, 0, false}});
}

TEST_F(KeyConditionTest, KeyActivityInActivityModeIsNotPostponedByMorePresses)
{
    auto* condition = make<ConditionKeyActivity>("KeyActivity");
    condition->setDelay(1000);
    condition->setKeys(FIRE_LEFT);
    Game::m_real_time = 0;
    condition->activate(true);
    runActivity(*condition, {{500, FIRE_RIGHT, false}, // not one of its keys
                             {1000, FIRE_LEFT, false}, // due at 2000
                             {1500, FIRE_LEFT, false}, // armed: no restart
                             {2000, 0, false},         // strict
                             {2040, 0, true},
                             {2080, 0, false}});

    Game::m_real_time = 3000;
    // A new press at 3000 arms it again, due at 4000. Deactivating at 3500 drops that, so 4100
    // stays false.
    runActivity(*condition, {{3000, FIRE_LEFT, false}});
    Game::m_real_time = 3500;
    condition->activate(false);
    runActivity(*condition, {{4100, 0, false}}); // leaving the state disarmed it
}

TEST_F(KeyConditionTest, KeyActivityInInactivityModeHoldsWhileNoKeyIsPressed)
{
    auto* condition = make<ConditionKeyActivity>("KeyActivity");
    // Inactivity mode with 5000 ms, activated at 1000, is due at 6000 and holds only strictly
    // after. Unlike activity mode, it keeps holding frame after frame until a press.
    condition->setActivityMode(false);
    condition->setDelay(5000);
    Game::m_real_time = 1000;
    condition->activate(true);
    Game::m_keys_current = ~0u; // held keys are not activity
    runActivity(*condition, {{6000, 0, false},
                             {6040, 0, true},
                             {6080, 0, true},
                             {6100, START, false}, // a press restarts the 5000 ms
                             {11100, 0, false},
                             {11140, 0, true}});

    auto* copy = make<ConditionKeyActivity>("KeyActivity");
    // The copy keeps inactivity mode and the 5000 ms delay: activated at 20000, it is false at
    // 25000 and true one ms later.
    copy->copyFrom(*condition);
    Game::m_real_time = 20000;
    copy->activate(true);
    runActivity(*copy, {{25000, 0, false}, {25001, 0, true}});
}

} // namespace
