#pragma once
// The base of every element of a screen: a scene-graph node with a rectangle
// laid out inside its parent widget, a style frame, a focus frame, pointer
// bookkeeping, its own message scope and a private widget machine.

#include <cstdint>
#include <memory>

#include "engine/Emitter.h"
#include "engine/Node.h"
#include "foundation/TypeTag.h"
#include "platform/Rect.h"
#include "ui/WidgetMessages.h"

namespace TKAL {
class Frame;
}

namespace TollbeckScript {
class Machine;
}

namespace G2 {

class DisplayLayer;

// Ownership: a widget under a node parent belongs to that parent, which
// deletes it with itself; a root widget belongs to whoever made it (its data
// item's prototype). Frames (style, focus) and the machine template are
// referenced, never owned, and must outlive the widget; the live widget
// machine is owned. Positions are relative to the origin of the parent
// widget's inner rectangle (a root's to its display layer) and kept in 16
// bits. Main thread only.
//
// Writing a widget class:
// - Construct with the parent node and pass it on; a prototype (Widget::Proto)
//   creates the class from data, a clone makes it without parent.
// - React to messages in onMessage (the ids of WidgetMessages.h); report to
//   other widgets through emit, never by calling them.
// - Override clone (through cloneAs<YourClass>) and copyFrom (calling the
//   base first) when the class has settings of its own.
// - Draw inside drawContent, which runs with the canvas at the inner origin
//   and clipped to the inner rectangle (read it with getClip and cut your
//   drawing to it); override draw itself only to draw outside the inner
//   rectangle, bracketing your drawing with drawStyle and endDraw.
// - Say in addContentLook what your drawing depends on (or that it moves by
//   itself), so that a screen that stays the same is not drawn again.
// - Choose the style frame of the current state in updateStyle (setStyle
//   starts a blend when style_steps is set); override layout (calling the
//   base when the children flow) and measure for arrangements of your own,
//   placing parts with placeRect.
// - Read and write game values with group() as the index; a class that
//   stands for a row or a member overrides group().
// - Give the class a prototype deriving from Widget::Proto (WidgetProto.h)
//   and a registration function of its family, called after
//   registerWidgetTypes.
class Widget : public Node {
public:
    class Machine;
    class Proto;

    // Appended as the last child of `parent` (null: a root widget). Under a
    // parent widget the new widget and every ancestor are marked for layout.
    explicit Widget(Node* parent);
    // Deletes the live machine, drops every subscription to this widget's
    // emitter, then deletes the children while the widget is still whole.
    ~Widget() override;

    DECLARE_TYPE_TAG();

    // --- node operations ----------------------------------------------------

    // Node re-parenting, then the parent widget is found again and every
    // ancestor marked for layout.
    void setParent(Node* parent) override;
    Node* insertAfter(Node* parent, Node* sibling) override;
    // The point (relative to the parent's inner origin) lies in the rectangle.
    bool hitTest(int x, int y) const override;
    // The "visibility" flag, or, while a visible_id is set, whether that game
    // int value (at group()) is non-zero.
    bool isVisible() const override;
    // While visible (`grid` not null): a widget with a layout pending lays
    // its children out and marks its rectangle; else one that needs a redraw marks its rectangle;
    // else the children are asked, from the inner origin.
    void collectDirty(RedrawGrid* grid, int x, int y) override;
    // Nothing but "hidden" for a hidden widget. Moving while a layout, a
    // redraw or a style blend is pending; else the rectangle, the style and
    // focus frames drawn, addContentLook and the children's looks.
    void addLook(FrameLook& look) const override;
    // Draws the style frame, the focus frame, drawContent and the children
    // on the begun `canvas` (not null; x and y are unused: the canvas already
    // stands at the parent's inner origin). A root widget is placed in its
    // display layer first (placedAsRoot); children as drawsChildren says. Leaves
    // the canvas's clip and matrix as it found them.
    void draw(TKAL::Canvas* canvas, int x, int y, int scene) override;
    // Tracks hover, hit and pressed buttons, sends MSG_POINTER_ENTERED and
    // offers the point to the visible children, last first. True when the
    // pointer lies on the widget. Nothing for an invisible or disabled widget.
    bool handlePointer(int x, int y) override;
    // Sends MSG_POINTER_LEFT when the pointer moved away, MSG_BUTTONS_RELEASED
    // for the pressed buttons released this frame (wherever the pointer is),
    // then the children.
    void endPointerFrame() override;
    // While active: a root gives the initial focus inside itself; node
    // activation; a fresh live machine copied from the template when there
    // is none; a pending style blend finishes.
    void activate(TollbeckScript::Condition* argument) override;
    // While active: the live machine is deleted without being left (after the
    // running step when called from inside it), then the children.
    void deactivate() override;
    // Steps the machine and the children; then deletes a machine retired
    // during the step.
    void update() override;
    // Emits MSG_FOCUS_GAINED when the widget now has the focus, else
    // MSG_FOCUS_LOST.
    void focusChanged() override;

    // --- widget operations --------------------------------------------------

    // Sets the current size; every ancestor is marked when it changes.
    virtual void setSize(int w, int h);
    // Scrolling text widgets; nothing here.
    virtual void setScrollPosition(int position);
    virtual void setScrollSpeed(int speed);
    // True here.
    virtual bool isScrolledTo(int limit) const;
    // A copy of the class without parent (copyFrom of this widget). Classes
    // with settings of their own override it with cloneAs<Class>(); a plain
    // Widget otherwise.
    virtual std::unique_ptr<Widget> clone() const;
    // Takes the layout, style and visibility settings of `source` (the bound
    // visibility evaluated) and appends clones of its child widgets. The focus
    // frame, ini_focus, the machine template and the name stay. True.
    virtual bool copyFrom(const Widget& source);
    // Measures, then places and sizes the children inside `inner` (only its
    // width and height count); clears the layout mark.
    virtual void layout(const TKAL::Rect& inner);
    // Computes the natural size of every visible descendant, then this one's.
    virtual void measure();
    // Chooses the style frame before each draw; nothing here.
    virtual void updateStyle();

    // --- layout marking -----------------------------------------------------

    // A root is placed again (placeRoot); otherwise the parent (or every
    // ancestor) and this widget are marked, and the children (deep: the whole
    // subtree) too.
    void relayout(bool allAncestors);
    // Marks the children, and with `deep` every descendant.
    void invalidateChildren(bool deep);
    // A root widget in a display layer takes its hint rectangle, stretched
    // over the layer on its expand axes; a modal pop-up or a widget in no
    // layer keeps its rectangle. The whole subtree is marked in every case.
    void placeRoot();
    bool needsLayout() const { return m_relayout; }

    // --- settings (attributes) ----------------------------------------------
    // Setters do nothing when the value is unchanged.

    // Hint position (two ints, not null); a root also moves there. Marks the
    // parent.
    void setHintPos(const int* xy);
    void getHintPos(int* xy) const;
    void placeAt(int x, int y);
    // Hint size (two ints, not null); also the natural and current size.
    // Marks every ancestor.
    void setHintSize(const int* wh);
    void getHintSize(int* wh) const;
    void resizeTo(int w, int h);
    // Not owned; null for none.
    void setFocusFrame(TKAL::Frame* frame) { m_focus_frame = frame; }
    TKAL::Frame* focusFrame() const { return m_focus_frame; }
    // With style_steps set, the next style_steps draws blend from the old
    // frame; marks every ancestor.
    void setStyle(TKAL::Frame* frame);
    TKAL::Frame* style() const { return m_style; }
    // Kept in 16 bits.
    void setStyleSteps(unsigned int steps) { m_style_steps = static_cast<uint16_t>(steps); }
    unsigned int styleSteps() const { return m_style_steps; }
    // Marks the parent only.
    void setAlign(int align);
    int align() const { return m_align; }
    // Mark every ancestor.
    void setExpand(int expand);
    int expand() const { return m_expand; }
    void setBorder(int border);
    int border() const { return m_border; }
    void setSpacing(int spacing);
    int spacing() const { return m_spacing; }
    // Mark this widget only.
    void setFlow(int flow);
    int flow() const { return m_flow; }
    void setGravity(int gravity);
    int gravity() const { return m_gravity; }
    // Marks every ancestor, this widget and its children.
    void setVisible(bool visible);
    // The flag, not the bound value.
    bool getVisible() const { return m_visible; }
    // 0 unbinds.
    void setVisibleId(int id) { m_visible_id = id; }
    int visibleId() const { return m_visible_id; }
    void setIniFocus(bool on);
    bool iniFocus() const { return hasFlags(WIDGET_INITIAL_FOCUS); }
    // Not owned; copied afresh into the live machine at each activation.
    void setMachineTemplate(TollbeckScript::Machine* machine) { m_machine_template = machine; }
    TollbeckScript::Machine* machineTemplate() const { return m_machine_template; }
    // The running copy of the template, or null.
    Machine* liveMachine() const { return m_live_machine.get(); }

    // --- geometry -------------------------------------------------------------

    const TKAL::Rect& rect() const { return m_rect; }
    // Sets the rectangle as a parent's layout does, marking nothing: for
    // layouts of their own (scroll bars, lists, tables) placing parts.
    void placeRect(const TKAL::Rect& r) { m_rect = r; }
    // The rectangle less the border on every side, sizes not below 0.
    TKAL::Rect innerRect() const;
    // The natural size computed by the last measure.
    int naturalWidth() const { return m_natural_size[0]; }
    int naturalHeight() const { return m_natural_size[1]; }
    // The room the border takes from the rectangle: twice the border.
    void borderExtent(int* x, int* y) const;
    // The position in the display layer: this rectangle's position plus each
    // ancestor widget's position and border.
    void rootPosition(int* x, int* y) const;
    // The node parent when it is a widget, else null.
    Widget* parentWidget() const { return m_parent_widget; }
    // The part of `a` inside `b`; an empty rectangle at a's corner when they
    // do not meet.
    static TKAL::Rect intersectRects(const TKAL::Rect& a, const TKAL::Rect& b);

    // --- messages ---------------------------------------------------------------

    // This widget's emitter: receivers get onMessage(id, this widget, data).
    void subscribe(int32_t id, Receiver* receiver, uint32_t flags);
    void unsubscribe(int32_t id, Receiver* receiver);
    void emit(int32_t id, void* data);
    Emitter& emitter() { return m_emitter; }
    // A 32-bit value carried as message data, and back.
    static void* messageData(int32_t value) { return reinterpret_cast<void*>(static_cast<intptr_t>(value)); }
    static int32_t messageValue(void* data) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(data)); }

    // --- pop-ups ------------------------------------------------------------------

    // Makes `popup` (not null) the modal widget of the display layer holding
    // `anchor`, moved to (x, y) and shown: above the pop-up holding the
    // anchor, which stays, else in place of the layer's pop-ups. False when
    // no layer holds the anchor.
    static bool openPopUp(Widget* popup, Node* anchor, int x, int y, bool takeFocus);
    // Closes the pop-up holding `node` (with those above it), or, for a
    // node in no pop-up, every pop-up of its display layer.
    static void closePopUp(Node* node);
    // The display layer whose root or a modal node is `node` or holds it;
    // null when none (or for null).
    static DisplayLayer* layerOf(const Node* node);

protected:
    // Copies of the class: new T without parent, then copyFrom of this widget.
    template <class T> std::unique_ptr<Widget> cloneAs() const
    {
        std::unique_ptr<Widget> copy = std::make_unique<T>(nullptr);
        copy->copyFrom(*this);
        return copy;
    }

    // What drawStyle changed on the canvas, for endDraw to undo.
    struct DrawState {
        TKAL::Rect clip;
        bool clipPushed;
        bool matrixPushed;
        int16_t dx;
        int16_t dy;
    };
    // updateStyle; a pending layout; the clip to the rectangle; the style
    // frame (blended while a blend runs) and the focus frame; then the clip
    // to the inner rectangle and the canvas moved to the inner origin.
    DrawState drawStyle(TKAL::Canvas* canvas);
    // Between drawStyle and drawChildren: the widget's own drawing at the
    // inner origin. Nothing here.
    virtual void drawContent(TKAL::Canvas* canvas, int scene);
    // Whether draw places a widget without parent widget in its display
    // layer first; false for a class drawn where it stands.
    virtual bool placedAsRoot() const { return true; }
    // Whether draw draws the children after drawContent.
    virtual bool drawsChildren() const { return true; }
    // Adds what the widget's own drawing depends on beyond the base's (its
    // texts, values, images and the state its style is chosen by), or
    // setMoving when it may change by itself. A class of its own that does
    // not override this is taken to move; Widget itself adds nothing.
    virtual void addContentLook(FrameLook& look) const;
    // Draws every child in list order.
    void drawChildren(TKAL::Canvas* canvas, int scene);
    // Restores the clip and matrix drawStyle changed; clears needs-redraw.
    void endDraw(TKAL::Canvas* canvas, const DrawState& state);
    // For measure overrides: the size the widget wants, kept in 16 bits.
    void setNaturalSize(int w, int h)
    {
        m_natural_size[0] = static_cast<uint16_t>(w);
        m_natural_size[1] = static_cast<uint16_t>(h);
    }

private:
    void findParentWidget();
    // Deletes the live machine, or keeps it until its running step returns.
    void dropLiveMachine();
    // Lays out the visible children one after another along one axis.
    void layoutRun(int innerW, int innerH, bool vertical);
    void layoutStack(int innerW, int innerH);

    TKAL::Rect m_rect{0, 0, 10, 10};
    Widget* m_parent_widget = nullptr;
    int16_t m_hint_pos[2] = {0, 0};
    uint16_t m_hint_size[2] = {10, 10};
    uint16_t m_natural_size[2] = {10, 10};
    TKAL::Frame* m_focus_frame = nullptr;
    TKAL::Frame* m_style = nullptr;
    TKAL::Frame* m_prev_style = nullptr;
    uint16_t m_style_steps = 0;
    uint16_t m_style_step = 0;
    int32_t m_visible_id = 0;
    uint16_t m_border = 0;
    uint16_t m_spacing = 0;
    uint8_t m_expand = 0;
    uint8_t m_flow = 0;
    uint8_t m_align = 0;
    uint8_t m_gravity = 0;
    bool m_relayout = true;
    bool m_visible = true;
    Emitter m_emitter{this};
    TollbeckScript::Machine* m_machine_template = nullptr;
    std::unique_ptr<Machine> m_live_machine;
    // A live machine dropped while it was stepping, deleted after the step.
    std::unique_ptr<Machine> m_retired_machine;
};

} // namespace G2
