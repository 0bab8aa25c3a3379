/*
 * Connects the recording canvas to the game's real display layer. The display makes
 * RecordingCanvas instances, TestLayer puts a layer over it into the game's layer list, and
 * setInputFrame writes the game's static key and pointer state that the layer's input pass reads.
 * resetUiState clears that static state between tests.
 */
#include "support/TestLayer.h"

#include "bindings/GameValues.h"
#include "engine/Emitter.h"
#include "engine/Game.h"
#include "engine/KeyBindings.h"
#include "engine/Node.h"

namespace UiFakes {

TKAL::Canvas* RecordingCanvasDisplay::newCanvas(const TKAL::Rect* area)
{
    return new RecordingCanvas(area ? *area : TKAL::Rect{0, 0, 640, 480});
}

void setInputFrame(int x, int y, uint32_t pressed, uint32_t released, bool moved)
{
    using G2::Game;
    Game::m_mouse_previous_x = Game::m_mouse_x;
    Game::m_mouse_previous_y = Game::m_mouse_y;
    Game::m_mouse_x = x;
    Game::m_mouse_y = y;
    Game::m_keys_previous = Game::m_keys_current;
    // Press is applied before release, so a key in both ends up not held: held 0011, pressed 0100
    // and released 0001 give 0110. The moved bit is cleared and set again only when moved.
    uint32_t current = ((Game::m_keys_current | pressed) & ~released) & ~static_cast<uint32_t>(POINTER_MOVED);
    if (moved)
        current |= POINTER_MOVED;
    Game::m_keys_current = current;
    Game::m_keys_changed = pressed | released;
    Game::m_keys_pressed = pressed;
    Game::m_keys_released = released;
}

void resetUiState()
{
    using G2::Game;
    G2::Node::clearFocus();
    Game::clearLayers();
    Game::m_global_node = nullptr;
    Game::m_flags = 0;
    Game::m_keys_current = Game::m_keys_previous = Game::m_keys_changed = 0;
    Game::m_keys_pressed = Game::m_keys_released = 0;
    Game::m_keys_queued = Game::m_keys_down_acc = Game::m_keys_up_acc = 0;
    Game::m_mouse_x = Game::m_mouse_y = Game::m_mouse_previous_x = Game::m_mouse_previous_y = 0;
    G2::globalEmitter().clear();
    setCurrentValues(nullptr);
}

TestLayer::TestLayer(int width, int height, int x, int y)
    : m_layer(std::make_unique<G2::DisplayLayer>(x, y, width, height, &m_display))
{
    // Cleared so the layer's root does not become the game's global node.
    m_layer->clearFlags(G2::DisplayLayer::ROOT_IS_GLOBAL);
    G2::Game::insertLayer(m_layer.get(), -1);
}

RecordingCanvas& TestLayer::canvas()
{
    // Holds because m_display made the layer's canvas.
    return *static_cast<RecordingCanvas*>(m_layer->canvas());
}

void TestLayer::show(G2::Node* root, bool activate)
{
    m_layer->setRoot(root, nullptr);
    if (activate && root) {
        if (!G2::Node::focusInitial(root))
            G2::Node::focusFirst(root, false);
        root->activate(nullptr);
    }
}

void TestLayer::draw()
{
    canvas().clearCalls();
    m_layer->draw();
}

void TestLayer::pointer(int x, int y, uint32_t pressed, uint32_t released, bool moved)
{
    setInputFrame(x, y, pressed, released, moved);
    // With no key change and no motion the input pass is skipped, but the pointer frame always
    // ends.
    if (pressed || released || moved)
        m_layer->processInput();
    m_layer->updatePointer();
}

} // namespace UiFakes
