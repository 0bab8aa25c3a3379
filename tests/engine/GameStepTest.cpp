/*
 * Drives the engine's Game one frame at a time through game.step(realTime, gameTime), using the
 * EngineTest fixture's game and scripted input, and checks the call log the fakes record. The step
 * tests cover the order of input, pointer, delayed-message, machine, update and render work within
 * a frame, and how quit, escape and stop requests end a frame. They also cover idle pauses, clock
 * fallbacks and the removal of killed nodes. The layer tests cover the ordered layer list, which
 * node counts as global, how focus and activation follow it, and how a deleted node is dropped
 * from the game and from every layer. A death test checks that fatalError logs its formatted text
 * and then exits the process.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "EngineFakes.h"
#include "engine/DelayedMessages.h"
#include "engine/DisplayLayer.h"
#include "engine/Emitter.h"
#include "foundation/XLog2.h"
#include "platform/MainLoop.h"
#include "script/MachineFactory.h"
#include "script/State.h"

namespace {

using EngineFakes::callLog;
using EngineFakes::entriesOf;
using EngineFakes::EngineTest;
using EngineFakes::LogMachine;
using EngineFakes::LogNode;
using EngineFakes::LogReceiver;
using G2::Game;
using Log = std::vector<std::string>;

// Key code passed to bindKey and keyDown in the escape cases; 27 is the ASCII escape character.
constexpr int32_t kEscape = 27;

// Listens to the frame messages on the global emitter.
struct FrameListener : LogReceiver {
    // Logs under the name "bus", so its messages appear in the expected logs as "bus.msg" followed
    // by a number.
    FrameListener() : LogReceiver("bus")
    {
        for (int32_t id : {G2::MSG_FRAME_START, G2::MSG_UPDATE, G2::MSG_QUIT_REQUEST, G2::MSG_INPUT_CHANGED})
            G2::globalEmitter().subscribe(this, id, 0);
    }
};

using GameStepTest = EngineTest;

TEST_F(GameStepTest, OneFrameDoesItsWorkInOrder)
{
    // Sets up every kind of work a frame has: a game machine, a layer whose root and modal node
    // log their pointer and update calls, a delayed message with id 5, and a bound key pressed in
    // the first scripted input frame.
    FrameListener bus;
    LogMachine machine("gameMachine");
    Game::setMachine(&machine);
    LogNode screen(nullptr, "screen");
    LogNode popup(nullptr, "popup");
    G2::DisplayLayer layer(0, 0, 640, 480);
    Game::insertLayer(&layer, -1);
    layer.setRoot(&screen, nullptr);
    layer.setModal(&popup, false);
    LogReceiver timer("timer");
    DelayedMessageList::instance().post(&timer, 5, 900);
    Game::bindKey('x', FIRE_UP);
    input.addFrame({ScriptedInput::keyDown('x')});
    // The setup calls above may log, so clearing here leaves only the frame's own calls.
    callLog().clear();
    // The stipple is rotated right by one bit per frame: the low bit 1 of 0xF0F1 moves to the top,
    // which gives 0xF878 after this single step.
    Game::m_outline_stipple = 0xF0F1;

    ASSERT_TRUE(game.step(1000, 1));
    // Pointer work reaches the modal node before the screen and ends in reverse order. The delayed
    // message is delivered before the game machine steps, the screen updates before the modal
    // node, and rendering comes last.
    EXPECT_EQ(callLog(), (Log{
                             "bus.msg1011",
                             "popup.pointer",
                             "screen.pointer",
                             "screen.endPointer",
                             "popup.endPointer",
                             "timer.delayed5",
                             "bus.msg1000",
                             "gameMachine.step",
                             "bus.msg1001",
                             "screen.preUpdate",
                             "screen.machine.step",
                             "popup.preUpdate",
                             "popup.machine.step",
                             "game.render",
                         }));
    // After one frame the counter is 1 and both clocks hold exactly the values passed to step.
    EXPECT_EQ(Game::m_frame, 1);
    EXPECT_EQ(Game::m_real_time, 1000u);
    EXPECT_EQ(Game::m_game_time, 1u);
    EXPECT_EQ(Game::m_outline_stipple, 0xF878);
    // The machine is a local, so it is unset before it goes out of scope.
    Game::setMachine(nullptr);
}

TEST_F(GameStepTest, MessageDataPointsAtTheClockAndTheFrameCount)
{
    // Static so that the captureless lambda given to onCall can write them.
    static uint32_t seenTime;
    static int32_t seenFrame;
    LogReceiver bus("bus");
    // lastData points at the message's data while the call runs; frame-start data is read as the
    // real-time clock and update data as the frame counter.
    bus.onCall = [](LogReceiver& self, int32_t id) {
        if (id == G2::MSG_FRAME_START)
            seenTime = *static_cast<uint32_t*>(self.lastData);
        if (id == G2::MSG_UPDATE)
            seenFrame = *static_cast<int32_t*>(self.lastData);
    };
    G2::globalEmitter().subscribe(&bus, G2::MSG_FRAME_START, 0);
    G2::globalEmitter().subscribe(&bus, G2::MSG_UPDATE, 0);
    game.step(500, 9);
    EXPECT_EQ(seenTime, 500u);
    // The first step's update message still carries 0, so the counter goes up only after the
    // update is sent; the second step then sees 1.
    EXPECT_EQ(seenFrame, 0);
    game.step(540, 49);
    EXPECT_EQ(seenFrame, 1);
}

TEST_F(GameStepTest, QuitEscapeAndStopRequestsAgainstTheFlags)
{
    // Where the request comes from: a quit event or an escape key-down in the input, a stop flag
    // set while rendering, or a stop flag set before step is called.
    enum Raise { NOTHING, QUIT, ESCAPE, STOP_IN_RENDER, STOP_BEFORE_STEP };
    // Each row gives the flags and the escape binding, then the expected return of step, the exit
    // code, whether one quit message went out and whether the frame rendered; a rendered frame
    // also means the counter reached 1.
    const struct {
        const char* what;
        Raise raise;
        uint32_t flags;
        bool escapeBound;
        bool goesOn;
        int exitCode;
        bool quitMessage;
        bool rendered;
    } cases[] = {
        {"quit event", QUIT, 0, false, false, 401, false, false},
        {"quit as message", QUIT, G2::GAME_QUIT_AS_MESSAGE, false, true, 0, true, true},
        {"unbound escape", ESCAPE, 0, false, false, 402, false, false},
        {"escape as a key", ESCAPE, G2::GAME_ESCAPE_IS_KEY, false, true, 0, false, true},
        {"bound escape", ESCAPE, 0, true, true, 0, false, true},
        {"escape as message", ESCAPE, G2::GAME_QUIT_AS_MESSAGE, false, true, 0, true, true},
        {"stop request", STOP_IN_RENDER, 0, false, false, 304, false, true},
        {"stop ignored", STOP_IN_RENDER, G2::GAME_QUIT_AS_MESSAGE, false, true, 0, false, true},
        {"stale stop request", STOP_BEFORE_STEP, 0, false, true, 0, false, true},
    };
    // Example: in "stop request" the render hook sets GAME_STOP_REQUEST, so the frame still
    // renders and counts, but step returns false with exit code 304. With GAME_QUIT_AS_MESSAGE the
    // same request is ignored, and a flag set before step does not end the frame at all.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from a reset engine state and its own input script, so exit codes, flags
        // and queued frames cannot leak from one row into the next.
        EngineFakes::resetEngineState();
        ScriptedInput frames;
        Game::setInput(&frames);
        FrameListener bus;
        Game::m_flags = c.flags;
        if (c.escapeBound)
            Game::bindKey(kEscape, BACK);
        // Cleared on every row so that a stop row's render hook does not carry over.
        game.onRender = nullptr;
        if (c.raise == QUIT)
            frames.addFrame({ScriptedInput::quit()});
        if (c.raise == ESCAPE)
            frames.addFrame({ScriptedInput::keyDown(kEscape)});
        if (c.raise == STOP_IN_RENDER)
            game.onRender = [] { Game::setFlags(G2::GAME_STOP_REQUEST); };
        if (c.raise == STOP_BEFORE_STEP)
            Game::setFlags(G2::GAME_STOP_REQUEST);

        EXPECT_EQ(game.step(100, 1), c.goesOn);
        EXPECT_EQ(TKAL::exitCode(), c.exitCode);
        EXPECT_EQ(entriesOf("bus.msg1002").size(), c.quitMessage ? 1u : 0u);
        EXPECT_EQ(entriesOf("game.render").size(), c.rendered ? 1u : 0u);
        EXPECT_EQ(Game::m_frame, c.rendered ? 1 : 0);
    }
    // Restores the fixture's render hook and input, since the last local frames object no longer
    // exists.
    game.onRender = nullptr;
    Game::setInput(&input);
}

TEST_F(GameStepTest, AStopRequestLeavesTheGameMachinesState)
{
    // A state that only logs when the game machine enters or leaves it.
    struct LogState : TollbeckScript::State {
        LogState(const char* name, TollbeckScript::Machine* owner) : State(name, owner) {}
        void enter(State*, TollbeckScript::Condition*) override { EngineFakes::log("state", "enter"); }
        void leave(State*, TollbeckScript::Condition*) override { EngineFakes::log("state", "leave"); }
    };
    // The descriptor lists the single state name and an empty second list, both ending in nullptr.
    static const char* const states[] = {"FrameLogState", nullptr};
    static const char* const none[] = {nullptr};
    static const TollbeckScript::MachineDescriptor descriptor = {"GameMachine", states, none};
    // The factory registry outlives each test, so the factory is registered only when it is not
    // found.
    if (!TollbeckScript::findStateFactory("FrameLogState"))
        TollbeckScript::registerStateFactory(
            std::make_unique<TollbeckScript::StateFactoryX<LogState>>("FrameLogState"));
    TollbeckScript::Machine machine(&descriptor, nullptr, nullptr);
    ASSERT_NE(machine.createState("FrameLogState"), nullptr);
    Game::setMachine(&machine);

    // The first step enters the machine's created state before rendering.
    ASSERT_TRUE(game.step(10, 1));
    EXPECT_EQ(callLog(), (Log{"state.enter", "game.render"}));
    // A stop requested during rendering makes the step leave the current state, leaving the
    // machine with no state, and end with exit code 304.
    game.onRender = [] { Game::setFlags(G2::GAME_STOP_REQUEST); };
    EXPECT_FALSE(game.step(50, 41));
    EXPECT_EQ(callLog().back(), "state.leave");
    EXPECT_EQ(machine.currentState(), nullptr);
    EXPECT_EQ(TKAL::exitCode(), 304);
    game.onRender = nullptr;
    Game::setMachine(nullptr);
}

TEST_F(GameStepTest, TheIdlePauseKeepsOnlyTheFrameStartAndTheMachineStep)
{
    FrameListener bus;
    LogMachine machine("gameMachine");
    Game::setMachine(&machine);
    // With idle pause, a step whose input frame is idle only sends the frame start and steps the
    // game machine: there is no update and no render, and the counter stays 0.
    Game::m_flags = G2::GAME_IDLE_PAUSE;
    input.addIdleFrames(1);
    input.addFrame({ScriptedInput::motion(5, 5)});

    ASSERT_TRUE(game.step(100, 1));
    EXPECT_EQ(callLog(), (Log{"bus.msg1000", "gameMachine.step"}));
    EXPECT_EQ(Game::m_frame, 0);

    callLog().clear();
    // The motion event is not idle, so this step runs the full frame and counts it.
    ASSERT_TRUE(game.step(140, 41));
    EXPECT_EQ(entriesOf("bus.msg1001").size(), 1u);
    EXPECT_EQ(entriesOf("game.render").size(), 1u);
    EXPECT_EQ(Game::m_frame, 1);
    Game::setMachine(nullptr);
}

TEST_F(GameStepTest, ZeroClocksFallBackToTheRealTime)
{
    // fakeNow is the time the engine reads as the current time when step gets a real time of 0.
    game.fakeNow = 777;
    // Both clocks are 0, so the real time becomes 777 and the game time copies it.
    game.step(0, 0);
    EXPECT_EQ(Game::m_real_time, 777u);
    EXPECT_EQ(Game::m_game_time, 777u);
    // Only the game time is 0, so it takes the real time of 900.
    game.step(900, 0);
    EXPECT_EQ(Game::m_game_time, 900u);
    // Only the real time is 0, so it falls back to 777 while the game time keeps 5.
    game.step(0, 5);
    EXPECT_EQ(Game::m_real_time, 777u);
    EXPECT_EQ(Game::m_game_time, 5u);
}

TEST_F(GameStepTest, DeadNodesOfTheGlobalNodeAndTheModalNodeGoAfterTheUpdate)
{
    // Killed children stay in place until their frame's update has run, and are then removed under
    // both the layer root and the modal node.
    LogNode screen(nullptr, "screen");
    LogNode popup(nullptr, "popup");
    (new LogNode(&screen, "dying"))->kill();
    new LogNode(&screen, "living");
    (new LogNode(&popup, "dyingInPopup"))->kill();
    G2::DisplayLayer layer(0, 0, 640, 480);
    Game::insertLayer(&layer, -1);
    layer.setRoot(&screen, nullptr);
    layer.setModal(&popup, false);
    callLog().clear();

    game.step(10, 1);
    // Killed nodes still take part in the update of their frame.
    EXPECT_EQ(entriesOf("dying.machine.step").size(), 1u);
    // Only "living" remains under screen, and the popup's only child is gone.
    EXPECT_EQ(screen.childCount(), 1);
    EXPECT_EQ(popup.childCount(), 0);
}

using GameLayersTest = EngineTest;

TEST_F(GameLayersTest, InsertingAndFindingLayers)
{
    G2::DisplayLayer bottom(0, 0, 10, 10), middle(0, 0, 10, 10), top(0, 0, 10, 10);
    EXPECT_EQ(Game::layerOfNode(nullptr), nullptr);
    // -1 appends and returns the new index; the list is empty here, so top lands at 0.
    EXPECT_EQ(Game::insertLayer(&top, -1), 0);
    // Inserting at 0 puts bottom under top.
    EXPECT_EQ(Game::insertLayer(&bottom, 0), 0);
    // Index 2 equals the current size and is refused with -1, whereas -1 itself appends; index 1
    // then places middle between the two.
    EXPECT_EQ(Game::insertLayer(&middle, 2), -1);
    EXPECT_EQ(Game::insertLayer(&middle, 1), 1);
    ASSERT_EQ(Game::layers().size(), 3u);
    EXPECT_EQ(Game::layers()[1], &middle);

    // Only bottom keeps ROOT_IS_GLOBAL; the flag is cleared on the other two before their roots
    // are set.
    G2::DisplayLayer::Flags keepGlobal = G2::DisplayLayer::ROOT_IS_GLOBAL;
    middle.clearFlags(keepGlobal);
    top.clearFlags(keepGlobal);
    G2::Node screen, popup, stray;
    G2::Node* button = new G2::Node(&popup);
    middle.setRoot(&screen, nullptr);
    top.setRoot(&popup, nullptr);
    // Once layers exist, a null node maps to the bottom layer. A node maps to the layer whose root
    // is the node or one of its ancestors, as button under popup shows, and a node under no root
    // maps to none.
    EXPECT_EQ(Game::layerOfNode(nullptr), &bottom);
    EXPECT_EQ(Game::layerOfNode(button), &top);
    EXPECT_EQ(Game::layerOfNode(&screen), &middle);
    EXPECT_EQ(Game::layerOfNode(&stray), nullptr);

    {
        // A layer leaves the list when it is destroyed, so the count is back to 3 after this
        // scope.
        G2::DisplayLayer passing(0, 0, 1, 1);
        Game::insertLayer(&passing, -1);
    }
    EXPECT_EQ(Game::layers().size(), 3u);
    Game::clearLayers();
    EXPECT_TRUE(Game::layers().empty());
}

TEST_F(GameLayersTest, ANewGlobalNodeIsFocusedAndActivatedAfterTheOldOneLeaves)
{
    LogNode first(nullptr, "first");
    // firstButton is the only child of first, so it takes the focus when first becomes global.
    LogNode* firstButton = new LogNode(&first, "firstButton", true);
    LogNode second(nullptr, "second");
    new LogNode(&second, "plain", true);
    LogNode* preferred = new LogNode(&second, "preferred", true);
    // With NODE_INITIAL_FOCUS set, preferred gets the focus over plain, which comes earlier among
    // the children.
    preferred->setFlags(G2::NODE_INITIAL_FOCUS);

    Game::setGlobalNode(&first, nullptr);
    EXPECT_EQ(G2::Node::focused(), firstButton);
    callLog().clear();
    // Setting the current global node again does nothing and logs nothing.
    Game::setGlobalNode(&first, nullptr);
    EXPECT_TRUE(callLog().empty());

    // Switching deactivates the old node before anything else is logged and activates the new one
    // once.
    Game::setGlobalNode(&second, nullptr);
    EXPECT_EQ(G2::Node::focused(), preferred);
    const Log log = callLog();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.front(), "first.deactivate");
    EXPECT_EQ(entriesOf("second.activate").size(), 1u);
    // Passing null clears the global node.
    Game::setGlobalNode(nullptr, nullptr);
    EXPECT_EQ(Game::globalNode(), nullptr);
}

TEST_F(GameLayersTest, ADeletedNodeIsForgottenByTheGameAndEveryLayer)
{
    G2::DisplayLayer layer(0, 0, 640, 480), spare(0, 0, 640, 480);
    Game::insertLayer(&layer, -1);
    // spare is not a global-root layer, so setting its root leaves the global node to layer.
    spare.clearFlags(G2::DisplayLayer::ROOT_IS_GLOBAL);
    auto* screen = new LogNode(nullptr, "screen");
    LogNode* button = new LogNode(screen, "button", true);
    auto* popup = new LogNode(nullptr, "popup");
    LogNode* ok = new LogNode(popup, "ok", true);
    ok->setFlags(G2::NODE_INITIAL_FOCUS);
    layer.setRoot(screen, nullptr);
    // Both layers point at the same screen, so the deletion below must clear the root of each one.
    spare.setRoot(screen, nullptr);
    ASSERT_EQ(G2::Node::focused(), button);
    // Setting the modal moves the focus to ok, its child marked for initial focus.
    layer.setModal(popup, true);
    ASSERT_EQ(G2::Node::focused(), ok);

    // The widget to refocus goes with its screen.
    delete screen;
    EXPECT_EQ(Game::globalNode(), nullptr);
    EXPECT_EQ(layer.root(), nullptr);
    EXPECT_EQ(spare.root(), nullptr);
    // Closing the modal has no widget left to return to, so the focus stays on ok.
    layer.setModal(nullptr, false);
    EXPECT_EQ(G2::Node::focused(), ok);

    layer.setModal(popup, false);
    // Deleting the modal node clears the layer's modal slot and the focus, and the next step still
    // runs.
    delete popup;
    EXPECT_EQ(layer.modal(), nullptr);
    EXPECT_EQ(G2::Node::focused(), nullptr);
    EXPECT_TRUE(game.step(10, 1));

    // Nothing is left to deactivate.
    LogNode next(nullptr, "next");
    callLog().clear();
    // The previous global node was deleted, so the new root's activation is logged first, with no
    // deactivation before it.
    layer.setRoot(&next, nullptr);
    EXPECT_EQ(Game::globalNode(), &next);
    EXPECT_EQ(callLog().front(), "next.activate");
}

} // namespace

namespace {

// A log sink that prints only entries whose level has the Fatal bit; the death test matches its
// output format.
void printFatal(const char* text, uint32_t level, std::time_t)
{
    if (level & LogLevel::Fatal)
        std::fprintf(stderr, "fatal line: %s\n", text);
}

void logAndDie()
{
    // The sink is added before the call because fatalError ends the process, so only what reaches
    // stderr before the exit can be matched.
    globalLog().addSink(printFatal, LogLevel::Fatal);
    // The arguments are formatted printf-style into "no screen for state 7".
    G2::fatalError("no %s for state %d", "screen", 7);
}

TEST(FatalErrorDeathTest, LogsTheMessageAndEndsTheProcessWithMinusOne)
{
    // The threadsafe style runs the child by starting the test binary afresh instead of a plain
    // fork of the current process.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // On POSIX systems an exit status of -1 shows up as 255, because only its low eight bits reach
    // the parent.
    EXPECT_EXIT(logAndDie(), testing::ExitedWithCode(255), "fatal line: no screen for state 7");
}

} // namespace
