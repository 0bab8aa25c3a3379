#pragma once
// A rectangle of the virtual screen showing a root node and, above it, an
// optional modal node.

#include <cstdint>
#include <memory>

#include "engine/Receiver.h"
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

    const TypeTag* typeTag() const override;
    void* cast(const TypeTag* tag) override;
    static const TypeTag* staticTypeTag();

    // The modal node's preUpdate and update; the root is the game's to update.
    virtual void update();
    // Deletes the modal node's dead children.
    virtual void cleanup();
    // Lets an effect that holds no picture yet capture the canvas's area;
    // answers whether the effect was ready (false without an effect).
    virtual bool prepare();
    // Limits the grid to the layer and marks what must be drawn again: the
    // whole layer while a fill flag is set, else the root's dirty areas.
    virtual void collectDirty(RedrawGrid* grid);
    // Draws the background, the root, the modal node, the effect, the
    // post-draw callback and the frames-per-second text on the canvas. With
    // neither root nor effect it raises the game's stop request.
    virtual void draw();
    // Clears both fill flags after a frame with FILL_ONCE.
    virtual void endFrame();
    // Adds to `look` what the next draw depends on: the rectangle, flags,
    // background and scene, the root's and the modal node's looks. Moving
    // while a transition runs, a post-draw callback or the frames-per-second
    // text is drawn, in a one-frame fill, and without a root (the draw then
    // raises the stop request unless a transition runs).
    void addLook(FrameLook& look) const;
    // Offers the game's pointer, relative to the layer, to the modal node and
    // then (when the modal node did not take it) the root. Without a modal
    // node the root's answer is the result; with one the result is false.
    // False without a root or with the pointer outside the layer.
    virtual bool processInput();
    // The root's, then the modal node's endPointerFrame.
    virtual void updatePointer();

    const TKAL::Rect& rect() const { return m_rect; }
    // Stores the rectangle when any value differs and sets the canvas over it.
    void setRect(int x, int y, int width, int height);
    // With FOLLOW_WINDOW and both sizes above 100: setRect(0, 0, width, height).
    void followWindowSize(uint32_t width, uint32_t height);

    uint32_t flags() const { return m_flags; }
    void setFlags(uint32_t bits) { m_flags |= bits; }
    void clearFlags(uint32_t bits) { m_flags &= ~bits; }

    Node* root() const { return m_root; }
    Node* modal() const { return m_modal; }
    // A new root drops the modal node (its modal bit cleared, not
    // deactivated) and the focus to restore; with ROOT_IS_GLOBAL the game's
    // global node follows (deactivating the old, focusing and activating the
    // new with `argument`).
    void setRoot(Node* node, TollbeckScript::Condition* argument);
    // Drops the current modal node (its subtree's low bits and modal bit
    // cleared, deactivated), gives the focus back to the remembered widget,
    // and shows `widget` (may be null) as the modal node, marked modal and
    // unfocusable. With `focus`, the focused widget is remembered, the modal
    // node made focusable, its initial focus searched and it is activated.
    void setModal(Node* widget, bool focus);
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
    Node* m_root = nullptr;
    Node* m_modal = nullptr;
    Node* m_focus_to_restore = nullptr;
    TKAL::Display* m_display;
    std::unique_ptr<TKAL::Canvas> m_canvas;
    std::unique_ptr<TKAL::DisplayEffect> m_effect;
};

} // namespace G2
