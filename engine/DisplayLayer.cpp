#include "engine/DisplayLayer.h"

#include <algorithm>
#include <vector>

#include "engine/Game.h"
#include "engine/Node.h"
#include "foundation/TypeTag.h"

namespace G2 {

namespace {

// Window sizes at or below this are not followed.
constexpr uint32_t kMinFollowedSize = 100;

// Every constructed layer, in or out of the game's list, so that a deleted
// node can be dropped from all of them.
std::vector<DisplayLayer*>& liveLayers()
{
    static std::vector<DisplayLayer*>* layers = new std::vector<DisplayLayer*>;
    return *layers;
}

} // namespace

DisplayLayer::DisplayLayer(int x, int y, int width, int height, TKAL::Display* display)
    : m_rect{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(width),
             static_cast<int16_t>(height)},
      m_display(display)
{
    liveLayers().push_back(this);
}

DisplayLayer::~DisplayLayer()
{
    // The game's list does not own its layers; a dying one must leave it.
    Game::removeLayer(this);
    std::vector<DisplayLayer*>& live = liveLayers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

DEFINE_TYPE_TAG(DisplayLayer, Receiver, "DisplayLayer")

void DisplayLayer::update()
{
    if (m_modal) {
        m_modal->preUpdate();
        m_modal->update();
    }
}

void DisplayLayer::cleanup()
{
    if (m_modal)
        Node::disposeChildren(m_modal, NODE_DEAD);
}

void DisplayLayer::endFrame()
{
    if (m_flags & FILL_ONCE)
        m_flags &= ~(FILL_ALWAYS | FILL_ONCE);
}

bool DisplayLayer::processInput()
{
    if (!m_root)
        return false;
    // In 64 bits: replayed pointer positions may lie anywhere.
    const int64_t px = int64_t(Game::m_mouse_x) - m_rect.x;
    const int64_t py = int64_t(Game::m_mouse_y) - m_rect.y;
    if (px < 0 || px >= m_rect.w || py < 0 || py >= m_rect.h)
        return false;
    if (m_modal) {
        if (!m_modal->handlePointer(int(px), int(py)))
            m_root->handlePointer(int(px), int(py));
        return false;
    }
    return m_root->handlePointer(int(px), int(py));
}

void DisplayLayer::updatePointer()
{
    if (m_root)
        m_root->endPointerFrame();
    if (m_modal)
        m_modal->endPointerFrame();
}

void DisplayLayer::setRect(int x, int y, int width, int height)
{
    const TKAL::Rect r = {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(width),
                          static_cast<int16_t>(height)};
    if (r.x == m_rect.x && r.y == m_rect.y && r.w == m_rect.w && r.h == m_rect.h)
        return;
    m_rect = r;
}

void DisplayLayer::followWindowSize(uint32_t width, uint32_t height)
{
    if ((m_flags & FOLLOW_WINDOW) && width > kMinFollowedSize && height > kMinFollowedSize)
        setRect(0, 0, static_cast<int>(width), static_cast<int>(height));
}

void DisplayLayer::setRoot(Node* node, TollbeckScript::Condition* argument)
{
    if (node != m_root) {
        if (m_modal) {
            m_modal->clearFlags(kModalBit);
            m_modal = nullptr;
        }
        m_focus_to_restore = nullptr;
        m_root = node;
    }
    if (m_flags & ROOT_IS_GLOBAL)
        Game::setGlobalNode(node, argument);
}

void DisplayLayer::setModal(Node* widget, bool focus)
{
    if (m_modal) {
        Node::clearFlagsDeep(m_modal, kModalClearedBits | kModalBit);
        m_modal->deactivate();
        m_modal = nullptr;
    }
    if (m_focus_to_restore) {
        Node::setFocus(m_focus_to_restore);
        m_focus_to_restore = nullptr;
    }
    m_modal = widget;
    if (!widget)
        return;
    Node::clearFlagsDeep(widget, kModalClearedBits);
    widget->setFlags(kModalBit | NODE_NOT_FOCUSABLE);
    if (!focus)
        return;
    m_focus_to_restore = Node::focused();
    widget->clearFlags(NODE_NOT_FOCUSABLE);
    Node::focusInitial(widget);
    widget->activate(nullptr);
}

void DisplayLayer::forgetNode(const Node* node)
{
    for (DisplayLayer* layer : liveLayers()) {
        if (layer->m_root == node)
            layer->m_root = nullptr;
        if (layer->m_modal == node)
            layer->m_modal = nullptr;
        if (layer->m_focus_to_restore == node)
            layer->m_focus_to_restore = nullptr;
    }
}

} // namespace G2
