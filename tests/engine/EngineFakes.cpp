/*
 * Shared fakes for the engine tests: one process-wide call log that every fake appends
 * "label.call" strings to, and entriesOf to pick out entries by prefix. LogReceiver, LogMachine
 * and LogNode log each call and then pass it on to the engine's own handling where there is one,
 * while TestGame logs renders and resizes. resetEngineState clears the engine's static state and
 * the log; EngineTest runs it on construction, installs its input, and detaches the input, layers,
 * global node and focus again on destruction.
 */
#include "EngineFakes.h"

#include "engine/DelayedMessages.h"
#include "engine/Emitter.h"
#include "platform/MainLoop.h"

namespace EngineFakes {

namespace {

const char* const kNoNames[] = {nullptr};
// Both name lists are empty, holding only the terminating null.
const TollbeckScript::MachineDescriptor kLogDescriptor = {"LogMachine", kNoNames, kNoNames};

} // namespace

std::vector<std::string>& callLog()
{
    // A function-local static lasts across tests, so resetEngineState has to clear it.
    static std::vector<std::string> entries;
    return entries;
}

void log(const std::string& label, const char* call)
{
    callLog().push_back(label + "." + call);
}

std::vector<std::string> entriesOf(const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& entry : callLog())
        if (entry.rfind(prefix, 0) == 0)
            out.push_back(entry);
    return out;
}

int LogReceiver::onMessage(int32_t id, void* sender, void* data)
{
    log(label, ("msg" + std::to_string(id)).c_str());
    lastSender = sender;
    lastData = data;
    // The optional hook lets a test act from inside the delivery.
    if (onCall)
        onCall(*this, id);
    return 0;
}

void LogReceiver::onDelayedMessage(int32_t id)
{
    log(label, ("delayed" + std::to_string(id)).c_str());
    if (onCall)
        onCall(*this, id);
}

LogMachine::LogMachine(std::string label)
    : Machine(&kLogDescriptor, nullptr, nullptr), label(std::move(label))
{
}

void LogMachine::enter(TollbeckScript::State*, TollbeckScript::Condition*)
{
    log(label, "enter");
}

void LogMachine::leave(TollbeckScript::State*, TollbeckScript::Condition*)
{
    log(label, "leave");
}

void LogMachine::step()
{
    log(label, "step");
}

LogNode::LogNode(G2::Node* parent, std::string label, bool focusable)
    : G2::Node(parent), label(label), focusable(focusable), m_own_machine(label + ".machine")
{
    // The member's string is used, because the parameter's storage ends with the constructor.
    setName(this->label.c_str());
    // Each node runs its own logging machine, named after its label.
    setMachine(&m_own_machine);
}

void LogNode::activate(TollbeckScript::Condition* argument)
{
    log(label, "activate");
    G2::Node::activate(argument);
}

void LogNode::deactivate()
{
    log(label, "deactivate");
    G2::Node::deactivate();
}

void LogNode::preUpdate()
{
    // Logged only for nodes flagged as updated, yet the base class runs either way.
    if (hasFlags(G2::NODE_UPDATED))
        log(label, "preUpdate");
    G2::Node::preUpdate();
}

bool LogNode::handlePointer(int x, int y)
{
    log(label, "pointer");
    lastPointerX = x;
    lastPointerY = y;
    // takesPointer makes the node take the pointer without asking the base class.
    return takesPointer || G2::Node::handlePointer(x, y);
}

void LogNode::endPointerFrame()
{
    log(label, "endPointer");
}

int LogNode::onMessage(int32_t id, void* sender, void* data)
{
    // Focus events carrying an input event are copied so tests can read the keys.
    if (id == kFocusEventMessage && data)
        keys.push_back(*static_cast<TKAL::InputEvent*>(data));
    log(label, ("msg" + std::to_string(id)).c_str());
    return 0;
}

void LogNode::focusChanged()
{
    log(label, onFocus() ? "focusGained" : "focusLost");
}

void TestGame::render()
{
    log("game", "render");
    if (onRender)
        onRender();
    // GAME_ACTIVITY is cleared after the hook runs.
    clearFlags(G2::GAME_ACTIVITY);
}

bool TestGame::resize(int width, int height)
{
    log("game", "resize");
    // When the fake refuses a resize, the screen rectangle is left as it was.
    if (!acceptResize)
        return false;
    m_screen_rect.w = static_cast<int16_t>(width);
    m_screen_rect.h = static_cast<int16_t>(height);
    return true;
}

void resetEngineState()
{
    G2::Game::m_flags = 0;
    G2::Game::clearLayers();
    G2::Game::clearKeyBindings();
    G2::Game::keyBindings().buttonMap().clear();
    G2::Game::m_screen_rect = {0, 0, 640, 480};
    G2::Game::m_view_rect = {0, 0, 640, 480};
    G2::Game::m_keys_down_acc = G2::Game::m_keys_up_acc = G2::Game::m_keys_queued = 0;
    G2::Game::m_global_node = nullptr;
    G2::Game::setInput(nullptr);
    G2::Game::m_frame = 0;
    G2::Node::clearFocus();
    DelayedMessageList::instance().clear();
    G2::globalEmitter().clear();
    TKAL::setExitCode(0);
    callLog().clear();
}

EngineTest::EngineTest()
{
    resetEngineState();
    // The input is installed after the reset, because the reset sets it to null.
    G2::Game::setInput(&input);
}

EngineTest::~EngineTest()
{
    // The input is detached before the fixture's input member is destroyed, and layers, global
    // node and focus are cleared so none points at a test's locals.
    G2::Game::setInput(nullptr);
    G2::Game::m_global_node = nullptr;
    G2::Game::clearLayers();
    G2::Node::clearFocus();
}

} // namespace EngineFakes
