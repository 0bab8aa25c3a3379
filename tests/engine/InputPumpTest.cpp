/*
 * Feeds scripted event frames through the game's input pump and checks what it leaves in Game's
 * static key words (current, previous, pressed, released, changed), the pointer fields, the
 * layers, the focus and the global emitter. Each test binds codes to game-key masks with
 * Game::bindKey or a Properties map, then calls pump. One call to pump is one frame. Expectations
 * are read between pumps, because the pressed and released words describe only the frame just
 * pumped.
 */
#include <gtest/gtest.h>

#include <string>

#include "EngineFakes.h"
#include "engine/DisplayLayer.h"
#include "engine/Emitter.h"
#include "foundation/Properties.h"
#include "foundation/TextScan.h"

namespace {

using EngineFakes::callLog;
using EngineFakes::entriesOf;
using EngineFakes::EngineTest;
using EngineFakes::LogNode;
using EngineFakes::LogReceiver;
using G2::Game;
using TKAL::InputEvent;

class InputPumpTest : public EngineTest {
protected:
    // Pumps one frame holding `events`.
    int pump(std::initializer_list<InputEvent> events)
    {
        input.addFrame(events);
        // Returns what pumpInput answers: the last test reads 0 for an ordinary frame, 1 after a
        // quit event, and 2 for code 27 with the flags cleared.
        return game.pumpInput();
    }
};

TEST_F(InputPumpTest, AKeyPressedAndReleasedBetweenFramesIsHeldForExactlyOneFrame)
{
    Game::bindKey(' ', FIRE_LEFT);
    // Down and up arrive in the same frame, yet the key counts as held and pressed for this frame;
    // the release waits for the next pump instead of cancelling the press.
    pump({ScriptedInput::keyDown(' '), ScriptedInput::keyUp(' ')});
    EXPECT_TRUE(Game::m_keys_current & FIRE_LEFT);
    EXPECT_TRUE(Game::m_keys_pressed & FIRE_LEFT);
    EXPECT_FALSE(Game::m_keys_released & FIRE_LEFT);

    // In the frame after, current drops the bit and released reports it.
    pump({});
    EXPECT_FALSE(Game::m_keys_current & FIRE_LEFT);
    EXPECT_TRUE(Game::m_keys_released & FIRE_LEFT);
    pump({});
    // A third frame with no events changes nothing, so m_keys_changed is 0.
    EXPECT_EQ(Game::m_keys_changed, 0u);
}

TEST_F(InputPumpTest, HeldKeysStayUntilReleased)
{
    Game::bindKey('d', MOVE_RIGHT);
    // One code may carry several game keys: 'w' sets MOVE_UP and FIRE_UP together.
    Game::bindKey('w', MOVE_UP | FIRE_UP);
    pump({ScriptedInput::keyDown('d')});
    pump({ScriptedInput::keyDown('w')});
    EXPECT_EQ(Game::m_keys_current, uint32_t(MOVE_RIGHT | MOVE_UP | FIRE_UP));
    // Pressed holds only the bits new in this frame, and previous is the current word of the frame
    // before. So 'd', pressed one frame earlier, shows in current and previous but not in pressed.
    EXPECT_EQ(Game::m_keys_pressed, uint32_t(MOVE_UP | FIRE_UP));
    EXPECT_EQ(Game::m_keys_previous, uint32_t(MOVE_RIGHT));
    pump({ScriptedInput::keyUp('d')});
    EXPECT_EQ(Game::m_keys_current, uint32_t(MOVE_UP | FIRE_UP));
    EXPECT_EQ(Game::m_keys_released, uint32_t(MOVE_RIGHT));
}

TEST_F(InputPumpTest, InputMapLinesBindNamedKeysToActionNames)
{
    Properties map;
    // Each row is a key name and an action text. The expectations below show several things. A
    // name with trailing letters, as FIRE_LEFTOVER or MOVE_UPWARD, still yields FIRE_LEFT or
    // MOVE_UP. Names separated by '|', ',' or ';' combine, and junk words are skipped. "NOSUCHKEY"
    // and the lowercase "space" bind nothing. "nothing to bind" leaves 'b' on its earlier EXIT
    // binding.
    const char* const lines[][2] = {
        {"SPACE", "FIRE_LEFT|FIRE_RIGHT"}, {"A", "FIRE_LEFTOVER"},   {"B", "nothing to bind"},
        {"C", "MOVE_UPWARD, junk ; BACK"}, {"NOSUCHKEY", "START"},   {"MB_RIGHT", "SELECT"},
        {"J_AXIS2B", "ZOOM_IN"},           {"space", "FIRE_UP"},
    };
    for (const auto& line : lines)
        map.add(line[0], "", line[1]);
    Game::bindKey('b', EXIT);
    Game::loadKeyBindings(&map, true);
    // Loading from null is expected to change nothing: the six bindings checked next are still
    // there.
    Game::loadKeyBindings(nullptr, true);

    const KeyBindings::Map& keys = Game::keyBindings().keyMap();
    // Key names map to codes as the name table gives them: "SPACE" to 32, "A" to 'a', "MB_RIGHT"
    // to 1028 and "J_AXIS2B" to 4867.
    const struct {
        int32_t code;
        uint32_t mask;
    } cases[] = {
        {32, FIRE_LEFT | FIRE_RIGHT}, {'a', FIRE_LEFT}, {'b', EXIT}, {'c', MOVE_UP | BACK},
        {1028, SELECT},               {4867, ZOOM_IN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyBindings::find(keys, c.code), c.mask) << c.code;
    // Exactly six codes: 32, 'a', 'b', 'c', 1028 and 4867.
    EXPECT_EQ(keys.size(), 6u);

    Properties removal;
    removal.add("SPACE", "", "");
    removal.add("NOSUCHKEY", "", "1");
    // With the second argument false, an empty action text removes the binding of its key, so code
    // 32 goes. "NOSUCHKEY" with text "1" still binds nothing, which leaves five.
    Game::loadKeyBindings(&removal, false);
    EXPECT_EQ(keys.count(32), 0u);
    EXPECT_EQ(keys.size(), 5u);
}

TEST_F(InputPumpTest, NameTablesHoldEveryRow)
{
    int rows = 0;
    // Both tables end at a row whose name is null; the loops count rows up to it.
    for (const NameValueTable* row = keyNames(); row->name; ++row)
        ++rows;
    EXPECT_EQ(rows, 134);
    rows = 0;
    uint32_t all = 0;
    for (const NameValueTable* row = gameKeyNames(); row->name; ++row, ++rows)
        all |= static_cast<uint32_t>(row->value);
    EXPECT_EQ(rows, 31);
    // The OR of every game-key value covers every bit except those of POINTER_MOVED, so no named
    // game key carries that bit.
    EXPECT_EQ(all, ~uint32_t(POINTER_MOVED));
    EXPECT_EQ(valueOfName("F15", keyNames()), 296);
    EXPECT_EQ(valueOfName("LSHIFT", keyNames()), 304);
    EXPECT_EQ(valueOfName("J_HAT_RIGHT", keyNames()), 4610);
}

TEST_F(InputPumpTest, ThePointerAtTheWindowEdgesHoldsTheEdgeKeys)
{
    // The four pointer-edge codes are bound like keys; the pointer position alone decides whether
    // each is held.
    Game::bindKey(CODE_POINTER_LEFT, VIEW_LEFT);
    Game::bindKey(CODE_POINTER_RIGHT, VIEW_RIGHT);
    Game::bindKey(CODE_POINTER_TOP, VIEW_UP);
    Game::bindKey(CODE_POINTER_BOTTOM, VIEW_DOWN);
    // 640 x 480: the zones are 106 and 80 wide.
    const struct {
        int x, y;
        uint32_t held;
    } cases[] = {
        {105, 240, VIEW_LEFT},  {106, 240, 0},        {534, 240, 0},         {535, 240, VIEW_RIGHT},
        {320, 79, VIEW_UP},     {320, 80, 0},         {320, 400, 0},         {320, 401, VIEW_DOWN},
        {0, 0, VIEW_LEFT | VIEW_UP}, {639, 479, VIEW_RIGHT | VIEW_DOWN},
    };
    const uint32_t edges = VIEW_LEFT | VIEW_RIGHT | VIEW_UP | VIEW_DOWN;
    // Each case is its own frame with one motion event, so the held word reflects only that
    // position.
    for (const auto& c : cases) {
        pump({ScriptedInput::motion(c.x, c.y)});
        EXPECT_EQ(Game::m_keys_current & edges, c.held) << c.x << "," << c.y;
    }
}

TEST_F(InputPumpTest, PointerMotionAloneAnnouncesAChangeAndOffersThePointerTopDown)
{
    LogReceiver bus("bus");
    // The subscription counts the frames in which the pump announces a change.
    G2::globalEmitter().subscribe(&bus, G2::MSG_INPUT_CHANGED, 0);
    LogNode lowRoot(nullptr, "low"), highRoot(nullptr, "high");
    G2::DisplayLayer low(0, 0, 640, 480), high(100, 100, 200, 200);
    // Each layer gets its own root, so the test can see which root is offered the pointer.
    low.clearFlags(G2::DisplayLayer::ROOT_IS_GLOBAL);
    high.clearFlags(G2::DisplayLayer::ROOT_IS_GLOBAL);
    low.setRoot(&lowRoot, nullptr);
    high.setRoot(&highRoot, nullptr);
    Game::insertLayer(&low, -1);
    Game::insertLayer(&high, -1);

    // The point (150, 120) lies inside the high layer at (100, 100), which gets it in its own
    // coordinates: 150 - 100 = 50 and 120 - 100 = 20. The low layer is still offered the pointer
    // while highRoot does not take it.
    pump({ScriptedInput::motion(150, 120)});
    EXPECT_TRUE(Game::m_keys_current & POINTER_MOVED);
    EXPECT_EQ(entriesOf("bus").size(), 1u);
    EXPECT_EQ(highRoot.lastPointerX, 50);
    EXPECT_EQ(highRoot.lastPointerY, 20);
    EXPECT_EQ(entriesOf("low.pointer").size(), 1u);

    // Once the high root takes the pointer, the layer below is no longer offered it.
    highRoot.takesPointer = true;
    callLog().clear();
    pump({ScriptedInput::motion(160, 120)});
    EXPECT_EQ(entriesOf("high.pointer").size(), 1u);
    EXPECT_TRUE(entriesOf("low.pointer").empty());
    // m_mouse_dx is the move since the last position: 160 - 150 = 10.
    EXPECT_EQ(Game::m_mouse_dx, 10);

    // The frame after the motion sees the motion bit go; the next one has no
    // change: no announcement, no pointer offered, but the layers still end
    // their pointer frame.
    pump({});
    callLog().clear();
    pump({});
    EXPECT_FALSE(Game::m_keys_current & POINTER_MOVED);
    EXPECT_TRUE(entriesOf("bus").empty());
    EXPECT_TRUE(entriesOf("high.pointer").empty());
    EXPECT_EQ(entriesOf("high.endPointer").size(), 1u);
    EXPECT_EQ(entriesOf("low.endPointer").size(), 1u);
}

TEST_F(InputPumpTest, PointerPositionsAreMappedIntoTheVirtualScreen)
{
    // With this view rectangle, the window position (101, 51) is expected to map to (60, 30).
    Game::m_view_rect = {10, 5, 320, 240};
    Game::setMousePosition(101, 51);
    EXPECT_EQ(Game::m_mouse_x, 60);
    EXPECT_EQ(Game::m_mouse_y, 30);

    // Before any window exists there is nothing to divide by.
    Game::m_screen_rect = {0, 0, 0, 0};
    Game::setMousePosition(33, 44);
    EXPECT_EQ(Game::m_mouse_x, 33);
    EXPECT_EQ(Game::m_mouse_y, 44);
    // Pointer motion in the pump takes the same path: with a zero screen rectangle, x 7 is kept as
    // it is.
    pump({ScriptedInput::motion(7, 8)});
    EXPECT_EQ(Game::m_mouse_x, 7);
}

TEST_F(InputPumpTest, MouseButtonsAreGameKeysAndBindableCodes)
{
    // A mouse button binds as CODE_MOUSE_BASE plus its number. Pressing it holds both the bound
    // FIRE_DOWN and the button's own game key MB_RIGHT.
    Game::bindKey(CODE_MOUSE_BASE + TKAL::BUTTON_RIGHT, FIRE_DOWN);
    pump({ScriptedInput::buttonDown(TKAL::BUTTON_RIGHT, 200, 100)});
    EXPECT_EQ(Game::m_keys_current, uint32_t(MB_RIGHT | FIRE_DOWN));
    // Button events carry a position, which updates the mouse fields too.
    EXPECT_EQ(Game::m_mouse_x, 200);
    pump({ScriptedInput::buttonUp(TKAL::BUTTON_RIGHT, 210, 100)});
    EXPECT_EQ(Game::m_keys_current, 0u);
    EXPECT_EQ(Game::m_keys_released, uint32_t(MB_RIGHT | FIRE_DOWN));

    // An extra button (SDL's sixth and eighth) must not pose as the pointer
    // motion bit or as EXIT.
    pump({ScriptedInput::buttonDown(32, 0, 0), ScriptedInput::buttonDown(128, 0, 0)});
    EXPECT_EQ(Game::m_keys_current, 0u);
}

TEST_F(InputPumpTest, ExtremeReplayedValuesDoNotOverflow)
{
    // Demo files replay event records; extreme values must not overflow.
    const int32_t big = 0x7FFFFFFF;
    const int32_t low = -big - 1;
    G2::DisplayLayer layer(0, 0, 640, 480);
    LogNode root(nullptr, "root");
    layer.clearFlags(G2::DisplayLayer::ROOT_IS_GLOBAL);
    layer.setRoot(&root, nullptr);
    Game::insertLayer(&layer, -1);
    Game::m_view_rect = {0, 0, 1280, 960};
    // The first frame puts the pointer at the lowest int32 on both axes. The second mixes the
    // highest and lowest values across motion, button, axis, joystick-button and hat records.
    pump({{TKAL::EVENT_MOTION, 0, low, low, 0, 0}});
    pump({{TKAL::EVENT_MOTION, 0, big, big, 0, 0},
          {TKAL::EVENT_BUTTON_DOWN, big, big, low, 0, 0},
          {TKAL::EVENT_JOY_AXIS, 0, big, low, 0, 0},
          {TKAL::EVENT_JOY_AXIS, 0, low, big, 0, 0},
          {TKAL::EVENT_JOY_BUTTON, 0, big, 1, 0, 0},
          {TKAL::EVENT_JOY_HAT, 0, big, -1, 0, 0}});
    // Only the mouse-button keys are checked: after the extreme button record, all of them are
    // expected held.
    EXPECT_EQ(Game::m_keys_current & kMouseButtonKeys, kMouseButtonKeys);
}

TEST_F(InputPumpTest, JoystickAxesHatsAndButtons)
{
    // Axis 1 is driven through the codes CODE_JOY_AXIS_BASE + 2 and + 3. Here -20000 holds only
    // MOVE_LEFT.
    Game::bindKey(CODE_JOY_AXIS_BASE + 2, MOVE_LEFT);
    Game::bindKey(CODE_JOY_AXIS_BASE + 3, MOVE_RIGHT);
    Game::bindKey(CODE_JOY_HAT_BASE + TKAL::HAT_UP, VIEW_UP);
    Game::bindKey(CODE_JOY_HAT_BASE + TKAL::HAT_LEFT, VIEW_LEFT);
    Game::bindKey(CODE_JOY_BUTTON_BASE + 3, START);
    const uint32_t axis = MOVE_LEFT | MOVE_RIGHT;

    pump({ScriptedInput::joyAxis(1, -20000)});
    EXPECT_EQ(Game::m_keys_current & axis, uint32_t(MOVE_LEFT));
    // A swing straight to 20000 adds MOVE_RIGHT while MOVE_LEFT stays held; 16000 then holds
    // neither.
    pump({ScriptedInput::joyAxis(1, 20000)});
    EXPECT_EQ(Game::m_keys_current & axis, axis);
    pump({ScriptedInput::joyAxis(1, 16000)});
    EXPECT_EQ(Game::m_keys_current & axis, 0u);

    // One hat event with two direction bits holds both bound keys. The next hat value drops
    // HAT_UP, and the button release drops START.
    pump({ScriptedInput::joyHat(TKAL::HAT_UP | TKAL::HAT_LEFT), ScriptedInput::joyButton(3, true)});
    EXPECT_EQ(Game::m_keys_current, uint32_t(VIEW_UP | VIEW_LEFT | START));
    pump({ScriptedInput::joyHat(TKAL::HAT_LEFT), ScriptedInput::joyButton(3, false)});
    EXPECT_EQ(Game::m_keys_current, uint32_t(VIEW_LEFT));
}

TEST_F(InputPumpTest, AnAcceptedResizeMovesFollowingLayersAndIsAnnounced)
{
    LogReceiver bus("bus");
    G2::globalEmitter().subscribe(&bus, G2::MSG_WINDOW_RESIZED, 0);
    G2::DisplayLayer follows(0, 0, 640, 480), stays(0, 0, 640, 480);
    follows.setFlags(G2::DisplayLayer::FOLLOW_WINDOW);
    Game::insertLayer(&follows, -1);
    Game::insertLayer(&stays, -1);

    // Only the layer with FOLLOW_WINDOW takes the new size; the other keeps 640. The announcement
    // carries the resize event as its data.
    pump({ScriptedInput::resize(101, 101)});
    EXPECT_EQ(follows.rect().w, 101);
    EXPECT_EQ(follows.rect().h, 101);
    EXPECT_EQ(stays.rect().w, 640);
    EXPECT_EQ(entriesOf("bus.msg64").size(), 1u);
    auto* event = static_cast<InputEvent*>(bus.lastData);
    ASSERT_NE(event, nullptr);

    // A resize to (100, 600) is expected to leave the following layer at 101 wide.
    pump({ScriptedInput::resize(100, 600)});
    EXPECT_EQ(follows.rect().w, 101);

    // When the fake game refuses resizes, layers keep their size and nothing is announced.
    game.acceptResize = false;
    callLog().clear();
    pump({ScriptedInput::resize(800, 600)});
    EXPECT_EQ(follows.rect().w, 101);
    EXPECT_TRUE(entriesOf("bus").empty());
}

TEST_F(InputPumpTest, KeysReachTheFocusedWidgetWithSyntheticSelectAndFocusMoves)
{
    LogNode screen(nullptr, "screen");
    LogNode* first = new LogNode(&screen, "first", true);
    LogNode* second = new LogNode(&screen, "second", true);
    G2::Node::setFocus(first);
    Game::bindKey('\r', SELECT);
    Game::bindKey(271, SELECT);
    Game::bindKey('n', NEXT);
    Game::m_flags = G2::GAME_ESCAPE_IS_KEY;

    // Return bound to SELECT reaches the widget once, as itself; another
    // key bound to SELECT reaches it as itself and as Return.
    pump({ScriptedInput::keyDown('\r'), ScriptedInput::keyDown(27)});
    pump({ScriptedInput::keyUp('\r')});
    pump({});
    // The widget sees Return down, code 27 down and Return up. That makes three keys, with no
    // synthetic copy for a key that is Return already.
    ASSERT_EQ(first->keys.size(), 3u);
    EXPECT_EQ(first->keys[0].a, '\r');
    EXPECT_EQ(first->keys[1].a, 27);
    EXPECT_EQ(first->keys[2].type, TKAL::EVENT_KEY_UP);
    EXPECT_EQ(first->keys[2].a, '\r');
    first->keys.clear();
    pump({ScriptedInput::keyDown(271), ScriptedInput::keyUp(271)});
    pump({});
    // Of the four keys, the last two are the synthetic Return down, with b 0, and Return up.
    ASSERT_EQ(first->keys.size(), 4u);
    EXPECT_EQ(first->keys[2].type, TKAL::EVENT_KEY_DOWN);
    EXPECT_EQ(first->keys[2].a, 13);
    EXPECT_EQ(first->keys[2].b, 0);
    EXPECT_EQ(first->keys[3].type, TKAL::EVENT_KEY_UP);
    EXPECT_EQ(first->keys[3].a, 13);

    // NEXT moves the focus when it goes down, and only then.
    pump({ScriptedInput::keyDown('n')});
    EXPECT_EQ(G2::Node::focused(), second);
    pump({ScriptedInput::keyUp('n')});
    EXPECT_EQ(G2::Node::focused(), second);
}

TEST_F(InputPumpTest, TwoTapsReadInOneFrameAreTwoPressesFromEverySource)
{
    Game::bindKey('x', FIRE_LEFT);
    Game::bindKey(CODE_JOY_BUTTON_BASE + 3, START);
    const struct {
        const char* name;
        InputEvent down;
        InputEvent up;
        uint32_t key;
    } cases[] = {
        {"a key", ScriptedInput::keyDown('x'), ScriptedInput::keyUp('x'), FIRE_LEFT},
        // Unbound: a game key by itself.
        {"a mouse button", ScriptedInput::buttonDown(TKAL::BUTTON_LEFT, 5, 5),
         ScriptedInput::buttonUp(TKAL::BUTTON_LEFT, 5, 5), MB_LEFT},
        {"a joystick button", ScriptedInput::joyButton(3, true), ScriptedInput::joyButton(3, false), START},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two taps in one frame are spread over frames. The loop reads pressed in this frame and
        // the three after it and expects exactly two, with nothing held at the end.
        pump({c.down, c.up, c.down, c.up});
        int presses = 0;
        for (int frame = 0; frame < 4; ++frame) {
            presses += (Game::m_keys_pressed & c.key) != 0;
            pump({});
        }
        EXPECT_EQ(2, presses);
        EXPECT_EQ(0u, Game::m_keys_current);
    }

    // Tab, bound to nothing, steps the focus once a press.
    LogNode screen(nullptr, "screen");
    new LogNode(&screen, "first", true);
    new LogNode(&screen, "second", true);
    LogNode* third = new LogNode(&screen, "third", true);
    G2::Node::setFocus(screen.firstChild());
    const InputEvent tabDown = ScriptedInput::keyDown(9), tabUp = ScriptedInput::keyUp(9);
    // Two Tab taps in one frame step the focus twice, from the first node to the third, once the
    // following frame has run.
    pump({tabDown, tabUp, tabDown, tabUp});
    pump({});
    EXPECT_EQ(third, G2::Node::focused()) << "two steps from the first";
}

TEST_F(InputPumpTest, InjectedKeysTakeEffectAtTheNextPump)
{
    // Injected keys are applied by the next pump, not at once, so current stays 0 until then.
    Game::injectKeys(FIRE_RIGHT, true);
    EXPECT_EQ(Game::m_keys_current, 0u);
    pump({});
    EXPECT_EQ(Game::m_keys_current, uint32_t(FIRE_RIGHT));
    EXPECT_EQ(Game::m_keys_pressed, uint32_t(FIRE_RIGHT));
    Game::injectKeys(FIRE_RIGHT, false);
    pump({});
    EXPECT_EQ(Game::m_keys_current, 0u);

    Game::bindKey('k', PAUSE);
    pump({ScriptedInput::keyDown('k')});
    ScriptedInput other;
    // Switching the input source clears the held and pressed words, so 'k' held on the old source
    // does not stay held.
    Game::setInput(&other);
    EXPECT_EQ(Game::m_keys_current, 0u);
    EXPECT_EQ(Game::m_keys_pressed, 0u);
    // Puts the fixture's own input back.
    Game::setInput(&input);
}

TEST_F(InputPumpTest, EveryEventMarksTheFrameAndAQuitStopsThePumpAtOnce)
{
    // An empty frame answers 0 and leaves GAME_ACTIVITY clear; any event, here a joystick button,
    // sets it.
    EXPECT_EQ(pump({}), 0);
    EXPECT_FALSE(Game::m_flags & G2::GAME_ACTIVITY);
    EXPECT_EQ(pump({ScriptedInput::joyButton(0, true)}), 0);
    EXPECT_TRUE(Game::m_flags & G2::GAME_ACTIVITY);

    Game::bindKey('q', BACK);
    // The quit stops the pump at once with 1, so the 'q' press behind it is not read and
    // m_keys_down_acc stays 0.
    EXPECT_EQ(pump({ScriptedInput::quit(), ScriptedInput::keyDown('q')}), 1);
    EXPECT_EQ(Game::m_keys_down_acc, 0u);
    // What it left unread comes in the next frame, first.
    EXPECT_EQ(pump({ScriptedInput::keyUp('q')}), 0);
    // The left-over 'q' down is read before this frame's 'q' up, so BACK counts as pressed.
    EXPECT_EQ(Game::m_keys_pressed, uint32_t(BACK));
    Game::m_flags = 0;
    // With GAME_ESCAPE_IS_KEY cleared, code 27 stops the pump with 2 before 'q' is read.
    EXPECT_EQ(pump({ScriptedInput::keyDown(27), ScriptedInput::keyDown('q')}), 2);
    EXPECT_EQ(Game::m_keys_down_acc, 0u);
}

} // namespace
