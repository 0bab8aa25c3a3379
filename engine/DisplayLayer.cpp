/*
 * Display layers draw, on a canvas of their own, a root node, a stack of modal pop-ups, an
 * optional screen effect, a callback and a frames-per-second text shared by all layers. A registry
 * of every constructed layer lets forgetNode drop a deleted node everywhere. The update, input and
 * pointer passes walk the pop-up stack by index, since a handler may open or close pop-ups.
 */
#include "engine/DisplayLayer.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/DefaultText.h"
#include "engine/FrameLook.h"
#include "engine/Game.h"
#include "engine/Node.h"
#include "engine/RedrawGrid.h"
#include "foundation/Contract.h"
#include "foundation/TypeTag.h"
#include "platform/Canvas.h"
#include "platform/Display.h"
#include "platform/gl/GL_Display.h"

namespace G2 {

namespace {

// Window sizes at or below this are not followed.
constexpr uint32_t kMinFollowedSize = 100;

// Every constructed layer, in or out of the game's list, so that a deleted
// node can be dropped from all of them.
std::vector<DisplayLayer*>& liveLayers()
{
    // Allocated once and never freed, so it still exists for layers destroyed during program exit.
    static std::vector<DisplayLayer*>* layers = new std::vector<DisplayLayer*>;
    return *layers;
}

// The frames-per-second overlay, shared by every layer.
constexpr char kFpsBlanks[] = "        ";
constexpr int kFpsFrames = 64;

struct FpsOverlay {
    char text[48] = "        ";
    uint32_t last = 0;
};

FpsOverlay& fpsOverlay()
{
    static FpsOverlay overlay;
    return overlay;
}

void measureFps()
{
    // kFpsFrames is a power of two, so the mask passes only every 64th frame.
    if (Game::m_frame & (kFpsFrames - 1))
        return;
    FpsOverlay& fps = fpsOverlay();
    const uint32_t now = Game::current() ? Game::current()->now() : fps.last;
    // Unsigned difference: the clock wraps.
    const int32_t elapsed = int32_t(now - fps.last);
    // 64 frames in 800 ms give 80.00. An elapsed time of 0 or less, as when there is no current
    // game, keeps the old text.
    if (elapsed > 0)
        std::snprintf(fps.text, sizeof fps.text, "%s%2.2f", kFpsBlanks, kFpsFrames * 1000.0 / elapsed);
    fps.last = now;
}

} // namespace

DisplayLayer::DisplayLayer(int x, int y, int width, int height, TKAL::Display* display)
    : m_rect{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(width),
             static_cast<int16_t>(height)},
      m_display(display ? display : currentGLDisplay())
{
    // Without a display the canvas stays null, and draw, prepare and setRect then skip it.
    if (m_display)
        m_canvas.reset(m_display->newCanvas(&m_rect));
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

// The modal passes index the stack afresh at each step: a pop-up may close
// itself, or open another, while it is updated.
void DisplayLayer::update()
{
    for (size_t i = 0; i < m_modals.size(); ++i)
        m_modals[i].node->preUpdate();
    for (size_t i = 0; i < m_modals.size(); ++i)
        m_modals[i].node->update();
}

void DisplayLayer::cleanup()
{
    for (size_t i = 0; i < m_modals.size(); ++i)
        Node::disposeChildren(m_modals[i].node, NODE_DEAD);
}

bool DisplayLayer::prepare()
{
    if (!m_effect)
        return false;
    if (m_effect->isReady())
        return true;
    if (m_canvas)
        m_effect->capture(m_canvas.get());
    return false;
}

void DisplayLayer::collectDirty(RedrawGrid* grid)
{
    if (!grid)
        return;
    grid->setClip(m_rect.x, m_rect.y, m_rect.w, m_rect.h);
    if (m_flags & (FILL_ALWAYS | FILL_ONCE))
        grid->markClip();
    else if (m_root)
        m_root->collectDirty(grid, m_rect.x, m_rect.y);
}

void DisplayLayer::draw()
{
    // Raised before the canvas check, so a layer with nothing to show stops the game even without
    // a canvas.
    if (!m_root && !m_effect)
        Game::setFlags(GAME_STOP_REQUEST);
    TKAL::Canvas* canvas = m_canvas.get();
    if (!canvas)
        return;
    canvas->begin(m_clear_depth != 0);
    if (m_flags & (FILL_ALWAYS | FILL_ONCE))
        canvas->fill(m_background);
    if (m_root)
        m_root->draw(canvas, 0, 0, m_scene);
    for (const Modal& modal : m_modals) {
        canvas->applyScissor();
        modal.node->draw(canvas, 0, 0, m_scene);
    }
    // An effect whose draw answers false is finished and is deleted here.
    if (m_effect && !m_effect->draw(canvas, true))
        m_effect.reset();
    if (m_post_draw)
        m_post_draw(canvas);
    if (m_flags & SHOW_FPS) {
        measureFps();
        drawDefaultText(canvas, 0, 0, fpsOverlay().text);
    }
    canvas->end();
}

void DisplayLayer::addLook(FrameLook& look) const
{
    if (m_effect || m_post_draw || !m_root || (m_flags & (FILL_ONCE | SHOW_FPS))) {
        look.setMoving();
        return;
    }
    look.add(this);
    look.add(m_rect);
    // Flags go in the high 32 bits and the background colour in the low, so a change of either
    // changes the look.
    look.add(uint64_t(m_flags) << 32 | m_background);
    // The scene goes in bits 8 and up and the clear-depth byte in the low 8 bits.
    look.add(uint64_t(uint32_t(m_scene)) << 8 | m_clear_depth);
    look.add(m_root);
    m_root->addLook(look);
    // The count comes before the nodes, so one more or fewer pop-up changes the look even if the
    // rest match.
    look.add(uint64_t(m_modals.size()));
    for (const Modal& modal : m_modals) {
        look.add(modal.node);
        modal.node->addLook(look);
    }
}

bool DisplayLayer::startEffect(int kind, unsigned frames)
{
    m_effect.reset();
    if (m_display)
        m_effect.reset(m_display->newEffect(kind, frames));
    return m_effect != nullptr;
}

const char* DisplayLayer::fpsText()
{
    return fpsOverlay().text;
}

void DisplayLayer::setFpsTextChar(int position, char c)
{
    // Only the eight blank positions, 0 to 7, are writable; position 8 onward holds the figure.
    if (position >= 0 && position < int(sizeof kFpsBlanks) - 1 && c != '\0')
        fpsOverlay().text[position] = c;
}

void DisplayLayer::endFrame()
{
    // Both fill flags go, so a layer that also had FILL_ALWAYS stops filling too.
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
    if (m_modals.empty())
        return m_root->handlePointer(int(px), int(py));
    bool taken = false;
    // The stack is walked top first, and the size is checked again at each step, since a handler
    // may close pop-ups and shrink the stack.
    for (size_t i = m_modals.size(); i-- > 0 && !taken;)
        if (i < m_modals.size())
            taken = m_modals[i].node->handlePointer(int(px), int(py));
    if (!taken && m_root)
        m_root->handlePointer(int(px), int(py));
    return false;
}

void DisplayLayer::updatePointer()
{
    if (m_root)
        m_root->endPointerFrame();
    for (size_t i = 0; i < m_modals.size(); ++i)
        m_modals[i].node->endPointerFrame();
}

bool DisplayLayer::offerFocusStep(bool backward)
{
    Node* top = m_modals.empty() ? m_root : modal();
    return top && top->focusStep(backward);
}

void DisplayLayer::setRect(int x, int y, int width, int height)
{
    const TKAL::Rect r = {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(width),
                          static_cast<int16_t>(height)};
    // Compared after the narrowing to 16 bits, so values that narrow to the stored ones change
    // nothing.
    if (r.x == m_rect.x && r.y == m_rect.y && r.w == m_rect.w && r.h == m_rect.h)
        return;
    m_rect = r;
    if (m_canvas)
        m_canvas->init(m_rect);
}

void DisplayLayer::followWindowSize(uint32_t width, uint32_t height)
{
    // Sizes of 100 or less are ignored, so a window of 100 x 600 leaves the layer as it was.
    if ((m_flags & FOLLOW_WINDOW) && width > kMinFollowedSize && height > kMinFollowedSize)
        setRect(0, 0, static_cast<int>(width), static_cast<int>(height));
}

void DisplayLayer::setRoot(Node* node, TollbeckScript::Condition* argument)
{
    // Setting the same root keeps the pop-ups, but ROOT_IS_GLOBAL still passes the node to the
    // game again.
    if (node != m_root) {
        for (const Modal& modal : m_modals)
            modal.node->clearFlags(kModalBit);
        m_modals.clear();
        m_root = node;
    }
    if (m_flags & ROOT_IS_GLOBAL)
        Game::setGlobalNode(node, argument);
}

Node* DisplayLayer::modalHolding(const Node* node) const
{
    for (const Modal& modal : m_modals)
        if (node && Node::isDescendantOf(node, modal.node))
            return modal.node;
    return nullptr;
}

void DisplayLayer::popModal()
{
    // Both callers call this only while the stack is non-empty; the entry is copied before
    // pop_back destroys it.
    const Modal top = m_modals.back();
    m_modals.pop_back();
    Node::clearFlagsDeep(top.node, kModalClearedBits | kModalBit);
    top.node->deactivate();
    if (top.focus_to_restore)
        Node::setFocus(top.focus_to_restore);
}

void DisplayLayer::setModal(Node* widget, bool focus)
{
    while (!m_modals.empty())
        popModal();
    if (widget)
        pushModal(widget, focus);
}

void DisplayLayer::closeModal(Node* widget)
{
    // Deactivating a pop-up may close others: pop until it is gone.
    while (std::any_of(m_modals.begin(), m_modals.end(), [widget](const Modal& m) { return m.node == widget; }))
        popModal();
}

void DisplayLayer::pushModal(Node* widget, bool focus)
{
    VORLA_CONTRACT(widget != nullptr);
    // An already shown widget is closed first, with the pop-ups above it, so it then sits on top
    // exactly once.
    closeModal(widget);
    Node::clearFlagsDeep(widget, kModalClearedBits);
    // The widget stays unfocusable until the focus branch below, so a pop-up shown without focus
    // cannot take it.
    widget->setFlags(kModalBit | NODE_NOT_FOCUSABLE);
    m_modals.push_back({widget, nullptr});
    if (!focus)
        return;
    // The focus is remembered before focusInitial moves it into the pop-up, so popModal can give
    // it back.
    m_modals.back().focus_to_restore = Node::focused();
    widget->clearFlags(NODE_NOT_FOCUSABLE);
    Node::focusInitial(widget);
    widget->activate(nullptr);
}

void DisplayLayer::forgetNode(const Node* node)
{
    for (DisplayLayer* layer : liveLayers()) {
        if (layer->m_root == node)
            layer->m_root = nullptr;
        auto& modals = layer->m_modals;
        // Only that node's entry goes; the pop-ups above it stay in place, unlike with closeModal.
        modals.erase(std::remove_if(modals.begin(), modals.end(), [node](const Modal& m) { return m.node == node; }),
                     modals.end());
        for (Modal& modal : modals)
            if (modal.focus_to_restore == node)
                modal.focus_to_restore = nullptr;
    }
}

} // namespace G2
