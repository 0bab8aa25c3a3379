// Input as a player gives it: platform events through the real input pump,
// with the sample game's own key map, reaching buttons, combo boxes and the
// focus. Quick taps are seen once, one key press moves the focus one step
// wherever the pointer is, keys read together each count in their order
// (also hundreds queued at once, and at the game queue's limit no key stays
// held), Enter clicks once, a combo box is used with keys alone, and a combo
// box in a dialog opens its list above the dialog.

#include <map>

#include "WidgetFixture.h"
#include "engine/Game.h"
#include "engine/GlobalSignal.h"
#include "engine/KeyBindings.h"
#include "engine/World.h"
#include "foundation/Properties.h"
#include "foundation/PropertiesParser.h"
#include "platform/InputQueue.h"
#include "support/ScriptedInput.h"
#include "ui/ComboBoxWidget.h"
#include "ui/EditWidget.h"
#include "ui/ListProtos.h"
#include "ui/PushButtonWidget.h"
#include "ui/StageWidget.h"

using namespace WidgetFixture;
using G2::ButtonWidget;
using G2::ComboBoxWidget;
using G2::Game;
using TKAL::InputEvent;

namespace {

// Key symbols of the sample key map's keys; Up is bound to a jump and to
// the previous button.
enum Key : int {
    KEY_TAB = 9,
    KEY_RETURN = 13,
    KEY_ESCAPE = 27,
    KEY_SPACE = 32,
    KEY_A = 97,
    KEY_P = 112,
    KEY_LEFT = 276,
    KEY_KP_ENTER = 271,
    KEY_UP = 273,
    KEY_DOWN = 274,
    KEY_LSHIFT = 304,
};

class PumpGame : public G2::Game {
public:
    int start(int, char**, uint32_t) override { return 0; }
    int finish(int code) override { return code; }
    void render() override {}
};

// Counts what one emitter sends.
class Counter : public G2::Receiver {
public:
    int onMessage(int32_t id, void*, void*) override
    {
        ++counts[id];
        return 0;
    }
    int count(int32_t id) { return counts[id]; }
    std::map<int32_t, int> counts;
};

// A 640 x 480 window showing a screen of a backdrop and a column of three
// 200 x 60 buttons at x 220, y 100, 200 and 300; window and virtual screen
// alike, the game's keys bound as the sample game binds them.
class PlayerInputTest : public WidgetTest {
protected:
    PlayerInputTest()
    {
        registerTestTypes();
        G2::registerComboBoxTypes();
        Game::setInput(&input);
        Game::m_screen_rect = {0, 0, 640, 480};
        Game::m_view_rect = {0, 0, 640, 480};
        // As the game starts: Escape is an ordinary key.
        Game::m_flags = G2::GAME_ESCAPE_IS_KEY;
        Properties map;
        PropertiesParser parser(VORLA_SAMPLE_KEY_MAP);
        parser.setThrowOnError(false);
        parser.parse(map);
        EXPECT_EQ(0, parser.errorCode());
        for (const char* section : {"keyboard", "mouse"}) {
            const Property* keys = map.find(section);
            EXPECT_NE(nullptr, keys) << section;
            Game::loadKeyBindings(keys, true);
        }

        root->setFlow(G2::FLOW_NONE);
        backdrop = new ProbeWidget(root.get());
        backdrop->resizeTo(640, 480);
        for (int i = 0; i < 3; ++i) {
            buttons[i] = new ButtonWidget(root.get(), i, true);
            buttons[i]->resizeTo(200, 60);
            buttons[i]->placeAt(220, 100 * (i + 1));
            buttons[i]->subscribe(G2::MSG_CLICKED, &clicks[i], 0);
            buttons[i]->subscribe(G2::MSG_PRESSED, &clicks[i], 0);
            buttons[i]->subscribe(G2::MSG_RELEASED, &clicks[i], 0);
        }
        screen.show(root.get());
        screen.draw();
    }

    ~PlayerInputTest() override
    {
        screen.layer().setModal(nullptr, false);
        Game::clearKeyBindings();
        Game::setInput(nullptr);
        Game::m_screen_rect = {0, 0, 0, 0};
        Game::m_view_rect = {0, 0, 0, 0};
    }

    // One frame of the game's input holding `events`.
    void frame(std::initializer_list<InputEvent> events = {})
    {
        input.addFrame(events);
        EXPECT_EQ(0, game.pumpInput());
        pressedKeys |= Game::m_keys_pressed;
    }
    void moveTo(int x, int y)
    {
        frame({ScriptedInput::motion(x, y)});
        frame();
    }
    // A key down in one frame and up in the next.
    void press(int key, int modifiers = 0)
    {
        frame({ScriptedInput::keyDown(key, modifiers)});
        frame({ScriptedInput::keyUp(key, modifiers)});
    }
    // A key down and up within one frame, then a frame without input.
    void tap(int key)
    {
        frame({ScriptedInput::keyDown(key), ScriptedInput::keyUp(key)});
        frame();
    }

    PumpGame game;
    ScriptedInput input;
    UiFakes::TestLayer screen{640, 480};
    std::unique_ptr<G2::Widget> root = makeRoot(640, 480);
    ProbeWidget* backdrop;
    ButtonWidget* buttons[3];
    Counter clicks[3];
    // The game keys pressed in the frames so far; a test clears it.
    uint32_t pressedKeys = 0;
};

TEST_F(PlayerInputTest, APressAndReleaseWithinOneFrameIsSeenExactlyOnce)
{
    // The mouse buttons at their button bits (the wheel down bound to a game
    // key too), and a key.
    const struct {
        InputEvent down, up;
        uint32_t bit;
    } cases[] = {
        {ScriptedInput::keyDown(KEY_SPACE), ScriptedInput::keyUp(KEY_SPACE), FIRE_LEFT | FIRE_RIGHT},
        {ScriptedInput::buttonDown(TKAL::BUTTON_LEFT, 50, 50), ScriptedInput::buttonUp(TKAL::BUTTON_LEFT, 50, 50), MB_LEFT},
        {ScriptedInput::buttonDown(TKAL::BUTTON_MIDDLE, 50, 50), ScriptedInput::buttonUp(TKAL::BUTTON_MIDDLE, 50, 50), MB_MIDDLE},
        {ScriptedInput::buttonDown(TKAL::BUTTON_RIGHT, 50, 50), ScriptedInput::buttonUp(TKAL::BUTTON_RIGHT, 50, 50), MB_RIGHT},
        {ScriptedInput::buttonDown(MB_WHEELUP, 50, 50), ScriptedInput::buttonUp(MB_WHEELUP, 50, 50), MB_WHEELUP},
        {ScriptedInput::buttonDown(MB_WHEELDOWN, 50, 50), ScriptedInput::buttonUp(MB_WHEELDOWN, 50, 50), MB_WHEELDOWN | ZOOM_OUT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bit);
        int pressed = 0, released = 0, held = 0;
        frame({c.down, c.up});
        for (int i = 0; i < 4; ++i) {
            pressed += (Game::m_keys_pressed & c.bit) == c.bit;
            released += (Game::m_keys_released & c.bit) == c.bit;
            held += (Game::m_keys_current & c.bit) != 0;
            frame();
        }
        EXPECT_EQ(1, pressed);
        EXPECT_EQ(1, released);
        EXPECT_EQ(1, held) << "down for exactly one frame";
    }
    // Widgets get the press, and the release in the frame after.
    EXPECT_EQ(std::vector<std::string>({"1022:1", "1022:2", "1022:4", "1022:8", "1022:16"}), backdrop->take());

    frame({ScriptedInput::buttonDown(TKAL::BUTTON_LEFT, 300, 230), ScriptedInput::buttonUp(TKAL::BUTTON_LEFT, 300, 230)});
    EXPECT_EQ(1, clicks[1].count(G2::MSG_PRESSED));
    EXPECT_EQ(1, clicks[1].count(G2::MSG_CLICKED));
    EXPECT_EQ(0, clicks[1].count(G2::MSG_RELEASED));
    EXPECT_EQ(buttons[1], G2::Node::focused()) << "the click focused it";
    frame();
    frame();
    EXPECT_EQ(1, clicks[1].count(G2::MSG_CLICKED));
    EXPECT_EQ(1, clicks[1].count(G2::MSG_RELEASED));

    // A key tapped within one frame reaches the focused widget down and up.
    auto* field = new ProbeWidget(root.get(), true);
    G2::Node::setFocus(field);
    tap(KEY_A);
    const std::vector<std::string> keys = field->take();
    EXPECT_EQ(2u, keys.size());
    for (const std::string& k : keys)
        EXPECT_EQ(0u, k.rfind("1010:", 0)) << k;
}

TEST_F(PlayerInputTest, OneKeyPressMovesTheFocusOneStepWhereverThePointerIs)
{
    const struct {
        const char* name;
        std::vector<InputEvent> down, up;
        int step;
    } keys[] = {
        {"Down", {ScriptedInput::keyDown(KEY_DOWN)}, {ScriptedInput::keyUp(KEY_DOWN)}, 1},
        {"Up", {ScriptedInput::keyDown(KEY_UP)}, {ScriptedInput::keyUp(KEY_UP)}, -1},
        {"Tab", {ScriptedInput::keyDown(KEY_TAB)}, {ScriptedInput::keyUp(KEY_TAB)}, 1},
        {"Shift+Tab",
         {ScriptedInput::keyDown(KEY_LSHIFT), ScriptedInput::keyDown(KEY_TAB, TKAL::MOD_SHIFT)},
         {ScriptedInput::keyUp(KEY_TAB, TKAL::MOD_SHIFT), ScriptedInput::keyUp(KEY_LSHIFT)},
         -1},
    };
    const struct {
        const char* name;
        int x, y;
    } pointers[] = {{"over a button", 300, 230}, {"over the backdrop", 50, 50}, {"outside the window", 700, 520}};
    for (const auto& p : pointers) {
        moveTo(p.x, p.y);
        for (const auto& k : keys)
            for (int from = 0; from < 3; ++from)
                for (bool tapped : {false, true}) {
                    SCOPED_TRACE(std::string(k.name) + " from " + std::to_string(from) + ", pointer " + p.name +
                                 (tapped ? ", tapped" : ", held"));
                    G2::Node::setFocus(buttons[from]);
                    ButtonWidget* const expected = buttons[(from + k.step + 3) % 3];
                    if (tapped) {
                        std::vector<InputEvent> both = k.down;
                        both.insert(both.end(), k.up.begin(), k.up.end());
                        input.addFrame(both);
                        game.pumpInput();
                    } else {
                        input.addFrame(k.down);
                        game.pumpInput();
                        EXPECT_EQ(expected, G2::Node::focused()) << "on the press";
                        input.addFrame(k.up);
                        game.pumpInput();
                    }
                    frame();
                    frame();
                    EXPECT_EQ(expected, G2::Node::focused());
                }
    }
    for (const Counter& c : clicks)
        EXPECT_TRUE(c.counts.empty()) << "no key clicked a button";
}

TEST_F(PlayerInputTest, KeysReadTogetherEachCountInTheirOrder)
{
    // Down, Down, Return, as a busy game reads them: several taps in one
    // frame, or a tap in the frame right after another.
    const InputEvent downDown = ScriptedInput::keyDown(KEY_DOWN), downUp = ScriptedInput::keyUp(KEY_DOWN);
    const InputEvent enterDown = ScriptedInput::keyDown(KEY_RETURN), enterUp = ScriptedInput::keyUp(KEY_RETURN);
    const struct {
        const char* name;
        std::vector<std::vector<InputEvent>> frames;
    } cases[] = {
        {"all in one frame", {{downDown, downUp, downDown, downUp, enterDown, enterUp}}},
        {"a tap a frame", {{downDown, downUp}, {downDown, downUp}, {enterDown, enterUp}}},
        {"Down, then Down and Return in one frame", {{downDown, downUp}, {downDown, downUp, enterDown, enterUp}}},
        {"Down held, let go and pressed again in one frame", {{downDown}, {downUp, downDown}, {downUp, enterDown, enterUp}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        G2::Node::setFocus(buttons[0]);
        for (Counter& counter : clicks)
            counter.counts.clear();
        for (const std::vector<InputEvent>& events : c.frames) {
            input.addFrame(events);
            EXPECT_EQ(0, game.pumpInput());
        }
        for (int i = 0; i < 6; ++i)
            frame();
        EXPECT_EQ(buttons[2], G2::Node::focused()) << "two steps down";
        EXPECT_EQ(0, clicks[0].count(G2::MSG_CLICKED));
        EXPECT_EQ(0, clicks[1].count(G2::MSG_CLICKED));
        EXPECT_EQ(1, clicks[2].count(G2::MSG_CLICKED)) << "Return clicked the button Down, Down led to";
    }

    // A quick double click read in one frame is two clicks.
    for (Counter& counter : clicks)
        counter.counts.clear();
    const InputEvent press = ScriptedInput::buttonDown(TKAL::BUTTON_LEFT, 300, 130);
    const InputEvent release = ScriptedInput::buttonUp(TKAL::BUTTON_LEFT, 300, 130);
    frame({press, release, press, release});
    for (int i = 0; i < 4; ++i)
        frame();
    EXPECT_EQ(2, clicks[0].count(G2::MSG_CLICKED));
}

// Taps of each key in turn, pushed into the queue at once.
void pushTaps(TKAL::InputQueue& queue, std::initializer_list<int> keys)
{
    for (int key : keys) {
        queue.push(ScriptedInput::keyDown(key));
        queue.push(ScriptedInput::keyUp(key));
    }
}

TEST_F(PlayerInputTest, HundredsOfTapsQueuedAtOnceEachCountInTheirOrder)
{
    // As a game stopped for a while finds them: far more than the platform's
    // own queue holds (128), in the game's queue.
    TKAL::InputQueue queue;
    Game::setInput(&queue);
    G2::Node::setFocus(buttons[0]);
    for (int i = 0; i < 500; ++i)
        pushTaps(queue, {KEY_DOWN, KEY_UP});
    pushTaps(queue, {KEY_DOWN, KEY_DOWN, KEY_RETURN});
    ASSERT_EQ(2006u, queue.size());

    int nexts = 0, prevs = 0;
    for (int frame = 0; frame < 3000; ++frame) {
        EXPECT_EQ(0, game.pumpInput());
        nexts += (Game::m_keys_pressed & NEXT) != 0;
        prevs += (Game::m_keys_pressed & PREV) != 0;
    }
    EXPECT_EQ(502, nexts);
    EXPECT_EQ(500, prevs);
    EXPECT_EQ(buttons[2], G2::Node::focused());
    EXPECT_EQ(0, clicks[0].count(G2::MSG_CLICKED));
    EXPECT_EQ(0, clicks[1].count(G2::MSG_CLICKED));
    EXPECT_EQ(1, clicks[2].count(G2::MSG_CLICKED)) << "Return clicked the button Down, Down led to";
    EXPECT_EQ(0u, Game::m_keys_current);
}

TEST_F(PlayerInputTest, AWindowClosedBehindHundredsOfQueuedTapsEndsTheFrameThatReadsIt)
{
    // A stopped game's 500 taps of Down in the queue; the pump reads a tap a
    // frame, and the one after it waits two (a tap of a key just let go).
    TKAL::InputQueue queue;
    Game::setInput(&queue);
    for (int i = 0; i < 500; ++i)
        pushTaps(queue, {KEY_DOWN});
    EXPECT_EQ(0, game.pumpInput());
    // Closed while that press waits.
    queue.push(ScriptedInput::quit());
    EXPECT_EQ(1, game.pumpInput()) << "the close waits behind no press";

    // A game that asks before it ends goes on: every tap still counts.
    int nexts = 1;
    for (int frame = 0; frame < 1100; ++frame) {
        EXPECT_EQ(0, game.pumpInput());
        nexts += (Game::m_keys_pressed & NEXT) != 0;
    }
    EXPECT_EQ(500, nexts);
    EXPECT_EQ(0u, queue.size());
    EXPECT_EQ(0u, Game::m_keys_current);
}

TEST_F(PlayerInputTest, AtTheGameQueuesLimitNoKeyStaysHeld)
{
    TKAL::InputQueue queue;
    Game::setInput(&queue);
    G2::Node::setFocus(buttons[0]);
    // Held while the queue fills with taps of A, the last one held too.
    queue.push(ScriptedInput::keyDown(KEY_SPACE));
    queue.push(ScriptedInput::buttonDown(TKAL::BUTTON_LEFT, 50, 50));
    while (queue.size() < TKAL::InputQueue::kLimit)
        queue.push(queue.size() % 2 == 0 ? ScriptedInput::keyDown(KEY_A) : ScriptedInput::keyUp(KEY_A));
    // Refused with their releases.
    for (int i = 0; i < 10; ++i)
        pushTaps(queue, {KEY_DOWN});
    queue.push(ScriptedInput::keyUp(KEY_A));
    queue.push(ScriptedInput::buttonUp(TKAL::BUTTON_LEFT, 50, 50));
    queue.push(ScriptedInput::keyUp(KEY_SPACE));
    EXPECT_EQ(10u, queue.refusedPresses());

    int views = 0;
    for (int frame = 0; frame < 5000; ++frame) {
        EXPECT_EQ(0, game.pumpInput());
        views += (Game::m_keys_pressed & VIEW_LEFT) != 0;
        pressedKeys |= Game::m_keys_pressed;
    }
    EXPECT_EQ(int(TKAL::InputQueue::kLimit - 2) / 2, views) << "every tap of A queued counted";
    EXPECT_EQ(0u, pressedKeys & NEXT) << "the refused taps of Down";
    EXPECT_EQ(buttons[0], G2::Node::focused());
    EXPECT_EQ(0u, Game::m_keys_current) << "no key stays held";
}

TEST_F(PlayerInputTest, EnterOnAFocusedButtonClicksItOnce)
{
    G2::GlobalSignal signal;
    Counter heard;
    signal.subscribe(&heard);
    buttons[0]->setSignal(&signal);
    auto* toggle = new G2::PushButtonWidget(root.get(), 7, true);
    toggle->subscribe(G2::MSG_CHECKED_CHANGED, &clicks[2], 0);

    const struct {
        const char* name;
        bool tapped;
        int key;
    } cases[] = {{"Return held", false, KEY_RETURN}, {"Return tapped", true, KEY_RETURN}, {"keypad Enter", false, KEY_KP_ENTER}};
    int presses = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++presses;
        G2::Node::setFocus(buttons[0]);
        c.tapped ? tap(c.key) : press(c.key);
        frame();
        EXPECT_EQ(presses, clicks[0].count(G2::MSG_CLICKED));
        EXPECT_EQ(presses, heard.count(signal.id()));
        EXPECT_EQ(0, clicks[0].count(G2::MSG_PRESSED)) << "a key is no pointer press";

        G2::Node::setFocus(toggle);
        c.tapped ? tap(c.key) : press(c.key);
        frame();
        EXPECT_EQ(presses, clicks[2].count(G2::MSG_CHECKED_CHANGED));
        EXPECT_EQ(presses % 2 == 1, toggle->isChecked()) << "toggled once per press";
    }
    signal.unsubscribe(&heard);
}

// A combo box of five lines, row 0 current, at (x, y), 120 x 30, rows 24
// high.
ComboBoxWidget* addCombo(G2::Widget* parent, int x, int y)
{
    auto* combo = new ComboBoxWidget(parent);
    const int at[2] = {x, y};
    combo->setHintPos(at);
    combo->resizeTo(120, 30);
    combo->setItemHeight(24);
    combo->setTextLines("zero\none\ntwo\nthree\nfour");
    combo->setCurrent(0);
    return combo;
}

TEST_F(PlayerInputTest, AComboBoxIsOpenedWalkedAndPickedWithKeysAlone)
{
    ComboBoxWidget* combo = addCombo(root.get(), 100, 400);
    ProbeReceiver changes;
    combo->subscribe(G2::MSG_COMBO_CHANGED, &changes, 0);
    screen.draw();
    G2::Node::setFocus(combo);

    press(KEY_RETURN);
    ASSERT_TRUE(combo->isOpen()) << "Enter opens it, once";
    EXPECT_EQ(combo, G2::Node::focused());
    for (int key : {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_UP})
        press(key);
    EXPECT_TRUE(combo->isOpen()) << "the keys walk the rows, the focus stays";
    EXPECT_EQ(combo, G2::Node::focused());
    EXPECT_EQ(2, combo->list().selectedRow());
    press(KEY_TAB);
    EXPECT_EQ(3, combo->list().selectedRow()) << "Tab is NEXT here";
    press(KEY_RETURN);
    EXPECT_FALSE(combo->isOpen());
    EXPECT_EQ(3, combo->current()) << "Enter picks";
    EXPECT_EQ(std::vector<std::string>({"1065:3"}), changes.messages);

    press(KEY_RETURN);
    ASSERT_TRUE(combo->isOpen());
    press(KEY_UP);
    EXPECT_EQ(2, combo->list().selectedRow());
    press(KEY_ESCAPE);
    EXPECT_FALSE(combo->isOpen()) << "Escape closes";
    EXPECT_FALSE(combo->isChecked());
    EXPECT_EQ(3, combo->current()) << "and keeps the choice";
    EXPECT_EQ(3, combo->list().selectedRow());
    EXPECT_EQ(1u, changes.messages.size());
    EXPECT_EQ(combo, G2::Node::focused());
    press(KEY_DOWN);
    EXPECT_EQ(buttons[0], G2::Node::focused()) << "closed, Down leaves it";
}

TEST_F(PlayerInputTest, AKeyTheFocusedWidgetKeepsIsNoGameKeyThatFrame)
{
    // Escape closes an open list, and the screen behind does not see it.
    ComboBoxWidget* combo = addCombo(root.get(), 100, 400);
    screen.draw();
    G2::Node::setFocus(combo);
    press(KEY_RETURN);
    ASSERT_TRUE(combo->isOpen());
    for (bool tapped : {false, true}) {
        SCOPED_TRACE(tapped ? "tapped" : "held");
        pressedKeys = 0;
        tapped ? tap(KEY_ESCAPE) : press(KEY_ESCAPE);
        frame();
        EXPECT_FALSE(combo->isOpen());
        EXPECT_EQ(0u, pressedKeys & (EXIT | BACK)) << "the list took Escape";
        pressedKeys = 0;
        tapped ? tap(KEY_ESCAPE) : press(KEY_ESCAPE);
        EXPECT_EQ(EXIT | BACK, pressedKeys & (EXIT | BACK)) << "closed, Escape is the screen's again";
        press(KEY_RETURN);
        ASSERT_TRUE(combo->isOpen());
    }
    pressedKeys = 0;
    press(KEY_DOWN);
    EXPECT_EQ(1, combo->list().selectedRow()) << "the keys it does not keep still walk the list";
    EXPECT_EQ(NEXT, pressedKeys & NEXT);

    // An edit field keeps what it types and edits with; the keys that leave
    // it stay game keys.
    auto* field = new G2::EditWidget(root.get());
    G2::Node::setFocus(field);
    const struct {
        InputEvent down;
        uint32_t keys;
        bool kept;
    } keys[] = {
        {ScriptedInput::keyDown(KEY_P, 0, 'p'), PAUSE, true},
        {ScriptedInput::keyDown(KEY_SPACE, 0, ' '), FIRE_LEFT | FIRE_RIGHT, true},
        {ScriptedInput::keyDown(KEY_LEFT), FIRE_LEFT, true},
        {ScriptedInput::keyDown(8), BACK, true},
        {ScriptedInput::keyDown(KEY_ESCAPE, 0, 27), EXIT | BACK, false},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.down.a);
        G2::Node::setFocus(field);
        pressedKeys = 0;
        frame({k.down});
        frame({ScriptedInput::keyUp(k.down.a)});
        EXPECT_EQ(k.kept ? 0u : k.keys, pressedKeys & k.keys);
        EXPECT_EQ(field, G2::Node::focused());
    }
    EXPECT_EQ(0, Game::m_keys_current & (PAUSE | FIRE_LEFT | FIRE_RIGHT | BACK)) << "nothing held after the key-ups";
}

TEST_F(PlayerInputTest, AComboBoxInAPopUpDialogOpensAboveTheDialogAndLeavesIt)
{
    G2::Node::setFocus(buttons[1]);
    std::unique_ptr<G2::Widget> dialog = makeRoot(300, 200);
    dialog->setFlow(G2::FLOW_NONE);
    ComboBoxWidget* combo = addCombo(dialog.get(), 40, 160);
    combo->setIniFocus(true);
    // As the pop-up state shows a dialog.
    screen.layer().setModal(dialog.get(), true);
    screen.draw();
    ASSERT_EQ(combo, G2::Node::focused());

    // With keys.
    press(KEY_RETURN);
    ASSERT_TRUE(combo->isOpen());
    EXPECT_EQ(dialog.get(), screen.layer().modalHolding(dialog.get())) << "the dialog stays";
    press(KEY_DOWN);
    press(KEY_RETURN);
    EXPECT_FALSE(combo->isOpen());
    EXPECT_EQ(1, combo->current());
    EXPECT_EQ(dialog.get(), screen.layer().modal());
    EXPECT_EQ(combo, G2::Node::focused());

    // With the pointer: a quick click on the combo, then on row 3.
    int x = 0, y = 0;
    combo->rootPosition(&x, &y);
    frame({ScriptedInput::buttonDown(TKAL::BUTTON_LEFT, x + 10, y + 10), ScriptedInput::buttonUp(TKAL::BUTTON_LEFT, x + 10, y + 10)});
    frame();
    ASSERT_TRUE(combo->isOpen());
    screen.draw();
    combo->list().rootPosition(&x, &y);
    frame({ScriptedInput::buttonDown(TKAL::BUTTON_LEFT, x + 10, y + 3 * 24 + 12),
           ScriptedInput::buttonUp(TKAL::BUTTON_LEFT, x + 10, y + 3 * 24 + 12)});
    frame();
    EXPECT_FALSE(combo->isOpen());
    EXPECT_EQ(3, combo->current());
    EXPECT_EQ(dialog.get(), screen.layer().modal()) << "the dialog stays after a pointer pick too";
    EXPECT_EQ(combo, G2::Node::focused());

    // Closing the dialog gives the focus back behind it.
    screen.layer().setModal(nullptr, false);
    EXPECT_EQ(buttons[1], G2::Node::focused());
}

TEST_F(PlayerInputTest, OnARunningWorldAKeyBoundToAJumpAndAFocusStepOnlyJumps)
{
    // As on the level select: buttons on the stage that runs the world.
    G2::World world(nullptr, nullptr);
    auto stage = std::make_unique<G2::StageWidget>(nullptr, &world);
    ButtonWidget* const onStage[2] = {new ButtonWidget(stage.get(), 0, true), new ButtonWidget(stage.get(), 1, true)};
    constexpr uint32_t kJump = FIRE_LEFT | FIRE_RIGHT;
    const struct {
        const char* name;
        bool paused;
        bool tapped;
        uint32_t pressed;
        ButtonWidget* focus;
    } cases[] = {
        {"Up held", false, false, kJump, onStage[1]},
        {"Up tapped", false, true, kJump, onStage[1]},
        // A paused world (a pop-up over it) takes no keys: Up is both again.
        {"Up held, paused", true, false, kJump | PREV, onStage[0]},
        {"Up tapped, paused", true, true, kJump | PREV, onStage[0]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stage->setPause(c.paused);
        G2::Node::setFocus(onStage[1]);
        pressedKeys = 0;
        c.tapped ? tap(KEY_UP) : press(KEY_UP);
        frame();
        EXPECT_EQ(c.pressed, pressedKeys & (kJump | PREV));
        EXPECT_EQ(c.focus, G2::Node::focused());
        EXPECT_EQ(0u, Game::m_keys_current & (kJump | PREV)) << "nothing held after the key-up";
    }

    // The focus keys that jump nothing still move the focus there.
    stage->setPause(false);
    G2::Node::setFocus(onStage[0]);
    press(KEY_DOWN);
    EXPECT_EQ(onStage[1], G2::Node::focused());
    tap(KEY_TAB);
    EXPECT_EQ(onStage[0], G2::Node::focused());
}

} // namespace
