#pragma once
// A rectangle of the virtual screen showing a root node and, above it, an
// optional modal node.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Receiver.h"
#include "foundation/TypeTag.h"
#include "platform/Rect.h"

class RedrawGrid;

namespace TKAL {
class Canvas;
class Display;
class DisplayEffect;
} // namespace TKAL

namespace TollbeckScript {
class Condition;
}

namespace G2 {

class FrameLook;
class Node;

// A layer owns its canvas (made by the display over its rectangle) and its
// running screen transition. Roots and modal nodes are owned elsewhere; the
// game's layer list does not own layers. The display must outlive the layer.
//
// Pop-ups stack: a pop-up opened from inside another (a combo box's list in
// a dialog) shows above it and leaves it in place; modal() is the top one.
class DisplayLayer : public Receiver {
public:
    enum Flags : uint32_t {
        FILL_ALWAYS = 0x1,     // fill with the background and mark the whole layer dirty
        FILL_ONCE = 0x2,       // the same for one frame only
        VISIBLE = 0x4,         // drawn by the full redraw
        FOLLOW_WINDOW = 0x8,   // follows the window size
        ROOT_IS_GLOBAL = 0x10, // the root is the game's global node
        SHOW_FPS = 0x20,
    };
    // Flag bits of a modal node's subtree.
    static constexpr uint32_t kModalBit = 0x200000;
    static constexpr uint32_t kModalClearedBits = 0x1F;

    // Called after the nodes and the effect are drawn; the canvas is begun.
    using PostDraw = void (*)(TKAL::Canvas* canvas);

    // `display` is kept, not owned; null stands for the process's display.
    // Without any display the layer has no canvas and draws nothing.
    DisplayLayer(int x, int y, int width, int height, TKAL::Display* display = nullptr);
    ~DisplayLayer() override;

    DECLARE_TYPE_TAG();

    // Each modal node's preUpdate, then each one's update, bottom first; the
    // root is the game's to update.
    virtual void update();
    // Deletes the modal nodes' dead children.
    virtual void cleanup();
    // Lets an effect that holds no picture yet capture the canvas's area;
    // answers whether the effect was ready (false without an effect).
    virtual bool prepare();
    // Limits the grid to the layer and marks what must be drawn again: the
    // whole layer while a fill flag is set, else the root's dirty areas.
    virtual void collectDirty(RedrawGrid* grid);
    // Draws the background, the root, the modal nodes, the effect, the
    // post-draw callback and the frames-per-second text on the canvas. With
    // neither root nor effect it raises the game's stop request.
    virtual void draw();
    // Clears both fill flags after a frame with FILL_ONCE.
    virtual void endFrame();
    // Adds to `look` what the next draw depends on: the rectangle, flags,
    // background and scene, the root's and the modal nodes' looks. Moving
    // while a transition runs, a post-draw callback or the frames-per-second
    // text is drawn, in a one-frame fill, and without a root (the draw then
    // raises the stop request unless a transition runs).
    void addLook(FrameLook& look) const;
    // Offers the game's pointer, relative to the layer, to the modal nodes
    // from the top and then (when none took it) the root. Without a modal
    // node the root's answer is the result; with one the result is false.
    // False without a root or with the pointer outside the layer.
    virtual bool processInput();
    // The root's, then each modal node's endPointerFrame, bottom first.
    virtual void updatePointer();
    // Offers a focus step (Node::focusStep) to the top modal node, or to the
    // root without one; true when it used the step.
    bool offerFocusStep(bool backward);

    const TKAL::Rect& rect() const { return m_rect; }
    // Stores the rectangle when any value differs and sets the canvas over it.
    void setRect(int x, int y, int width, int height);
    // With FOLLOW_WINDOW and both sizes above 100: setRect(0, 0, width, height).
    void followWindowSize(uint32_t width, uint32_t height);

    uint32_t flags() const { return m_flags; }
    void setFlags(uint32_t bits) { m_flags |= bits; }
    void clearFlags(uint32_t bits) { m_flags &= ~bits; }

    Node* root() const { return m_root; }
    // The top modal node, or null.
    Node* modal() const { return m_modals.empty() ? nullptr : m_modals.back().node; }
    // The modal node that is `node` or holds it, or null.
    Node* modalHolding(const Node* node) const;
    // A new root drops the modal nodes (their modal bit cleared, not
    // deactivated) and the focus to restore; with ROOT_IS_GLOBAL the game's
    // global node follows (deactivating the old, focusing and activating the
    // new with `argument`).
    void setRoot(Node* node, TollbeckScript::Condition* argument);
    // Drops every modal node, top first (its subtree's low bits and modal
    // bit cleared, deactivated, the focus given back to the widget it
    // remembered), then shows `widget` (may be null) as pushModal does.
    void setModal(Node* widget, bool focus);
    // Shows `widget` (not null) above the current modal nodes, marked modal
    // and unfocusable; a widget already shown is dropped first. With `focus`,
    // the focused widget is remembered, the widget made focusable, its
    // initial focus searched and it is activated.
    void pushModal(Node* widget, bool focus);
    // Drops `widget` and every modal node above it, as setModal drops them;
    // nothing when it is not a modal node of this layer.
    void closeModal(Node* widget);
    // Every live layer drops `node` as its root, modal node or focus to
    // restore; a node calls this when it is deleted.
    static void forgetNode(const Node* node);

    int32_t scene() const { return m_scene; }
    void setScene(int32_t scene) { m_scene = scene; }
    uint32_t background() const { return m_background; }
    void setBackground(uint32_t argb) { m_background = argb; }
    TKAL::Display* display() const { return m_display; }
    // Null when no display was there to make one.
    TKAL::Canvas* canvas() const { return m_canvas.get(); }
    uint8_t clearDepth() const { return m_clear_depth; }
    void setClearDepth(uint8_t clearDepth) { m_clear_depth = clearDepth; }
    void setPostDraw(PostDraw callback) { m_post_draw = callback; }

    // Replaces a running effect by a new one of the display's `kind` lasting
    // `frames` frames; false (and no effect) when the display makes none.
    bool startEffect(int kind, unsigned frames);
    bool hasEffect() const { return m_effect != nullptr; }

    // The frames-per-second text: eight blanks and the last figure.
    static const char* fpsText();
    // Puts `c` at `position` of the eight leading blanks, where body actors
    // show their contact marks until the next measurement rewrites them;
    // other positions and the NUL are ignored, so the figure stays whole.
    static void setFpsTextChar(int position, char c);

    static constexpr uint32_t kInitialFlags = VISIBLE | ROOT_IS_GLOBAL;

private:
    int32_t m_scene = 0;
    uint32_t m_background = 0;
    uint8_t m_clear_depth = 0;
    PostDraw m_post_draw = nullptr;
    TKAL::Rect m_rect;
    uint32_t m_flags = kInitialFlags;
    // A shown pop-up and the widget that had the focus when it took it.
    struct Modal {
        Node* node;
        Node* focus_to_restore;
    };
    // Drops the top modal node.
    void popModal();

    Node* m_root = nullptr;
    // Bottom first.
    std::vector<Modal> m_modals;
    TKAL::Display* m_display;
    std::unique_ptr<TKAL::Canvas> m_canvas;
    std::unique_ptr<TKAL::DisplayEffect> m_effect;
};

} // namespace G2
