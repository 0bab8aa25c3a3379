/*
 * Drives each frame through process-wide static state and keeps the display-layer list. step sets
 * the two clocks and pumps input, then runs delayed messages, the frame messages and the machine
 * step, and, unless idle paused, updates, disposes of dead nodes and renders. Every walk over the
 * layers is a LayerPass, which copies the list into one level of passCopies per nested walk;
 * removeLayer and clearLayers blank entries in every running level, so a walk skips layers removed
 * under it.
 */
#include "engine/Game.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "engine/DelayedMessages.h"
#include "engine/DisplayLayer.h"
#include "engine/Emitter.h"
#include "engine/Node.h"
#include "foundation/Contract.h"
#include "foundation/XLog2.h"
#include "platform/Input.h"
#include "platform/MainLoop.h"
#include "platform/ProcessEntry.h"
#include "platform/sdl/SDL_Input.h"
#include "script/Machine.h"

namespace G2 {

namespace {

// Set by the constructor; cleared only by the destructor of the same game.
Game* g_current = nullptr;

constexpr int kPumpQuit = 1;
constexpr int kPumpEscape = 2;
// Added to the pump result: a quit event exits with 401, an Escape with 402.
constexpr int kQuitExitBase = 400;
constexpr size_t kFatalMessageSize = 2048;

std::vector<DisplayLayer*>& layerList()
{
    static std::vector<DisplayLayer*>* list = new std::vector<DisplayLayer*>;
    return *list;
}

// The copies that the running layer passes walk, innermost last. The vectors
// are kept between frames, so a pass allocates nothing once they have grown.
struct LayerPassCopies {
    // The index is the nesting depth; running counts live passes, and levels may hold more vectors
    // than that, left by deeper walks that ended.
    std::vector<std::vector<DisplayLayer*>> levels;
    size_t running = 0;
};

LayerPassCopies& passCopies()
{
    static LayerPassCopies* copies = new LayerPassCopies;
    return *copies;
}

// Blanks `layer` (every layer for null) in the running passes' copies.
void blankInPasses(const DisplayLayer* layer)
{
    LayerPassCopies& copies = passCopies();
    for (size_t level = 0; level < copies.running; ++level)
        for (DisplayLayer*& entry : copies.levels[level])
            if (!layer || entry == layer)
                entry = nullptr;
}

} // namespace

uint32_t Game::m_real_time = 0;
uint32_t Game::m_game_time = 0;
int32_t Game::m_frame = 0;
uint32_t Game::m_flags = 0;
TollbeckScript::Machine* Game::m_machine = nullptr;
Node* Game::m_global_node = nullptr;
TKAL::Input* Game::m_input = nullptr;
Random Game::m_default_random;
uint32_t Game::m_keys_current = 0;
uint32_t Game::m_keys_previous = 0;
uint32_t Game::m_keys_changed = 0;
uint32_t Game::m_keys_pressed = 0;
uint32_t Game::m_keys_released = 0;
uint32_t Game::m_keys_down_acc = 0;
uint32_t Game::m_keys_up_acc = 0;
uint32_t Game::m_keys_queued = 0;
uint32_t Game::m_keys_delivered = 0;
int Game::m_tab_step = 0;
bool Game::m_press_waiting = false;
TKAL::InputEvent Game::m_waiting_press = {0, 0, 0, 0, 0, 0};
int32_t Game::m_mouse_x = 0;
int32_t Game::m_mouse_y = 0;
int32_t Game::m_mouse_previous_x = 0;
int32_t Game::m_mouse_previous_y = 0;
int32_t Game::m_mouse_dx = 0;
int32_t Game::m_mouse_dy = 0;
TKAL::Rect Game::m_screen_rect = {0, 0, 0, 0};
TKAL::Rect Game::m_view_rect = {0, 0, 0, 0};
uint16_t Game::m_outline_stipple = 0xF0F0;

Game::Game()
{
    TKAL::setCurrentApp(this);
    g_current = this;
    m_machine = nullptr;
    m_frame = 0;
    m_game_time = 0;
    clearKeyWords();
    m_mouse_x = m_mouse_y = 0;
}

Game::~Game()
{
    // A newer game may have replaced this one as current; that one is left alone.
    if (g_current == this)
        g_current = nullptr;
}

Game* Game::current()
{
    return g_current;
}

bool Game::step(uint32_t realTime, uint32_t gameClock)
{
    // Zero means no clock was given: step(0, 0) reads now() once and uses it for both clocks.
    m_real_time = realTime ? realTime : now();
    m_game_time = gameClock ? gameClock : m_real_time;
    // Only a stop requested during this step ends it.
    m_flags &= ~GAME_STOP_REQUEST;

    const int pumped = pumpInput();
    if (pumped == kPumpQuit || pumped == kPumpEscape) {
        // With quit-as-message the quit or Escape becomes MSG_QUIT_REQUEST and the frame goes on.
        if (!(m_flags & GAME_QUIT_AS_MESSAGE)) {
            TKAL::setExitCode(kQuitExitBase + pumped);
            return false;
        }
        globalEmitter().emit(MSG_QUIT_REQUEST, nullptr);
    }

    // Rotates right by one bit; the low bit wraps to the top, so 0x0001 becomes 0x8000.
    m_outline_stipple = static_cast<uint16_t>((m_outline_stipple >> 1) | (m_outline_stipple << 15));
    DelayedMessageList::instance().dispatch(m_real_time);
    globalEmitter().emit(MSG_FRAME_START, &m_real_time);
    if (m_machine)
        m_machine->step();

    const bool idle = (m_flags & GAME_IDLE_PAUSE) && !(m_flags & GAME_ACTIVITY);
    if (!idle) {
        globalEmitter().emit(MSG_UPDATE, &m_frame);
        updateLayers();
        disposeDeadNodes();
        render();
        ++m_frame;
    }

    // The flag stays set until the next step clears it; under quit-as-message it never ends the
    // program.
    if ((m_flags & GAME_STOP_REQUEST) && !(m_flags & GAME_QUIT_AS_MESSAGE)) {
        if (m_machine)
            m_machine->stop();
        TKAL::setExitCode(EXIT_STOP_REQUEST);
        return false;
    }
    return true;
}

void Game::editWidget(Widget*) {}
void Game::widgetDeleted(Widget*) {}
void Game::editMapLayer(MapLayer*) {}
void Game::mapLayerDeleted(MapLayer*) {}
void Game::editorHookA() {}
void Game::editorHookB() {}
void Game::movieFrameSelected(Movie*) {}
void Game::smartMovieDeleted(Movie*) {}
void Game::editCharacter(Character*) {}
void Game::editorHookC() {}
void Game::editMachine(TollbeckScript::Machine*) {}
void Game::editorHookD() {}

bool Game::resize(int, int)
{
    return false;
}

uint32_t Game::now()
{
    return TKAL::systemLoopClock().now();
}

uint32_t Game::setFlags(uint32_t bits)
{
    const uint32_t previous = m_flags;
    m_flags |= bits;
    return previous;
}

uint32_t Game::clearFlags(uint32_t bits)
{
    const uint32_t previous = m_flags;
    m_flags &= ~bits;
    return previous;
}

Game::LayerPass::LayerPass()
{
    LayerPassCopies& copies = passCopies();
    // A level is added only when nesting is deeper than ever before; existing vectors are reused
    // with their capacity.
    if (copies.levels.size() <= copies.running)
        copies.levels.emplace_back();
    m_level = copies.running++;
    const std::vector<DisplayLayer*>& list = layerList();
    // Copied, so layers inserted during the walk are not visited by it.
    copies.levels[m_level].assign(list.begin(), list.end());
}

Game::LayerPass::~LayerPass()
{
    LayerPassCopies& copies = passCopies();
    // Passes end in the reverse order of their start: each lives on a stack.
    VORLA_CONTRACT(copies.running == m_level + 1);
    copies.levels[m_level].clear();
    copies.running = m_level;
}

size_t Game::LayerPass::size() const
{
    return passCopies().levels[m_level].size();
}

DisplayLayer* Game::LayerPass::at(size_t i) const
{
    return passCopies().levels[m_level][i];
}

int Game::insertLayer(DisplayLayer* layer, int position)
{
    std::vector<DisplayLayer*>& list = layerList();
    const int count = static_cast<int>(list.size());
    // For a list of three: -1 appends and answers 3; 1 inserts before layer 1 and answers 1; 3
    // answers -1 and inserts nothing.
    if (position < 0) {
        list.push_back(layer);
        return count;
    }
    if (position >= count)
        return -1;
    list.insert(list.begin() + position, layer);
    return position;
}

void Game::clearLayers()
{
    layerList().clear();
    blankInPasses(nullptr);
}

void Game::removeLayer(DisplayLayer* layer)
{
    std::vector<DisplayLayer*>& list = layerList();
    // Removes every entry equal to layer, duplicates included.
    list.erase(std::remove(list.begin(), list.end(), layer), list.end());
    // A null layer must not reach blankInPasses, where null blanks every entry.
    if (layer)
        blankInPasses(layer);
}

const std::vector<DisplayLayer*>& Game::layers()
{
    return layerList();
}

DisplayLayer* Game::layerOfNode(Node* node)
{
    const std::vector<DisplayLayer*>& list = layerList();
    if (list.empty())
        return nullptr;
    // Without a node the bottom entry answers as it stands, null or not.
    if (!node)
        return list.front();
    for (DisplayLayer* layer : list)
        if (layer && layer->root() && Node::isDescendantOf(node, layer->root()))
            return layer;
    return nullptr;
}

void Game::setGlobalNode(Node* node, TollbeckScript::Condition* argument)
{
    if (node == m_global_node)
        return;
    // The old node is deactivated before the pointer changes, also when the new node is null.
    if (m_global_node)
        m_global_node->deactivate();
    m_global_node = node;
    if (!node)
        return;
    // focusFirst runs only when focusInitial answers false.
    if (!Node::focusInitial(node))
        Node::focusFirst(node, false);
    node->activate(argument);
}

void Game::updateLayers()
{
    if (m_global_node) {
        m_global_node->preUpdate();
        m_global_node->update();
    }
    // Walks a copy of the list, so layers that an update adds or removes do not disturb the walk.
    LayerPass pass;
    for (size_t i = 0; i < pass.size(); ++i)
        if (DisplayLayer* layer = pass.at(i))
            layer->update();
}

void Game::disposeDeadNodes()
{
    if (m_global_node)
        Node::disposeChildren(m_global_node, NODE_DEAD);
    LayerPass pass;
    for (size_t i = 0; i < pass.size(); ++i)
        if (DisplayLayer* layer = pass.at(i))
            layer->cleanup();
}

void Game::updateLayerPointers()
{
    LayerPass pass;
    // Counts down from the top layer; the i-- > 0 test also covers an empty pass.
    for (size_t i = pass.size(); i-- > 0;)
        if (DisplayLayer* layer = pass.at(i))
            layer->updatePointer();
}

TKAL::Input* Game::input()
{
    if (!m_input)
        m_input = &SDL_Input::instance();
    return m_input;
}

void Game::setInput(TKAL::Input* source)
{
    m_input = source;
    // A press left waiting by the old source is dropped with the key words.
    clearKeyWords();
}

void Game::clearKeyWords()
{
    m_keys_current = m_keys_previous = m_keys_changed = m_keys_pressed = m_keys_released = 0;
    m_keys_delivered = 0;
    m_press_waiting = false;
}

void Game::postDelayed(Receiver* receiver, int32_t id, uint32_t delay)
{
    DelayedMessageList::instance().post(receiver, id, m_real_time + delay);
}

void fatalError(const char* format, ...)
{
    char message[kFatalMessageSize];
    va_list args;
    va_start(args, format);
    // vsnprintf truncates longer messages to fit and always terminates the buffer.
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    globalLog().logText(LogLevel::Fatal, message);
    TKAL::terminateProgram();
}

} // namespace G2
