#pragma once
// Recording doubles for the engine tests. Every call is appended to one log
// as "<label>.<call>".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Game.h"
#include "engine/Node.h"
#include "engine/Receiver.h"
#include "script/Machine.h"
#include "support/ScriptedInput.h"

namespace EngineFakes {

std::vector<std::string>& callLog();
void log(const std::string& label, const char* call);

// A receiver that logs "<label>.msg<id>" and "<label>.delayed<id>", and can
// run one action from inside a message.
class LogReceiver : public G2::Receiver {
public:
    explicit LogReceiver(std::string label) : label(std::move(label)) {}
    int onMessage(int32_t id, void* sender, void* data) override;
    void onDelayedMessage(int32_t id) override;

    std::string label;
    void* lastSender = nullptr;
    void* lastData = nullptr;
    void (*onCall)(LogReceiver&, int32_t id) = nullptr;
};

// A machine that logs its enter, leave and step instead of running states.
class LogMachine : public TollbeckScript::Machine {
public:
    explicit LogMachine(std::string label);
    void enter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;
    void leave(TollbeckScript::State* to, TollbeckScript::Condition* condition) override;
    void step() override;

    std::string label;
};

// A node that logs its frame and activation calls and key messages;
// focusability and visibility are settings.
class LogNode : public G2::Node {
public:
    LogNode(G2::Node* parent, std::string label, bool focusable = false);

    void activate(TollbeckScript::Condition* argument) override;
    void deactivate() override;
    void preUpdate() override;
    bool canFocus() const override { return focusable; }
    bool isVisible() const override { return visible; }
    bool handlePointer(int x, int y) override;
    void endPointerFrame() override;
    int onMessage(int32_t id, void* sender, void* data) override;
    void focusChanged() override;

    std::string label;
    bool focusable;
    bool visible = true;
    bool takesPointer = false;
    int lastPointerX = -1;
    int lastPointerY = -1;
    // Key events received as message 1010.
    std::vector<TKAL::InputEvent> keys;

private:
    LogMachine m_own_machine;
};

// The game with a logging render and a resize answer of choice.
class TestGame : public G2::Game {
public:
    int start(int, char**, uint32_t) override { return 0; }
    int finish(int code) override { return code; }
    void render() override;
    bool resize(int width, int height) override;
    uint32_t now() override { return fakeNow; }
    // The movie editor hooks keep what they were told.
    void movieFrameSelected(G2::Movie* movie) override { selectedMovies.push_back(movie); }
    void smartMovieDeleted(G2::Movie* movie) override { deletedMovies.push_back(movie); }

    bool acceptResize = true;
    uint32_t fakeNow = 4242;
    std::vector<G2::Movie*> selectedMovies;
    std::vector<G2::Movie*> deletedMovies;
    // Runs inside render, once per call, when set.
    void (*onRender)() = nullptr;
};

// Puts the process-wide engine state back to a known start: no flags, no
// layers, bindings, focus, delayed messages or subscriptions, frame 0; a
// 640 x 480 window showing a 640 x 480 virtual screen; an empty log.
void resetEngineState();

// resetEngineState with the scripted input installed.
class EngineTest : public ::testing::Test {
protected:
    EngineTest();
    ~EngineTest() override;

    TestGame game;
    ScriptedInput input;
};

// The log entries that start with `prefix`.
std::vector<std::string> entriesOf(const std::string& prefix);

} // namespace EngineFakes
