#pragma once
// Element of the scene graph: widgets, the world and its actors.

#include <cstdint>
#include <string>

#include "engine/Messages.h"
#include "engine/Receiver.h"
#include "foundation/TypeTag.h"

struct AttributeValue;
class RedrawGrid;

namespace TKAL {
class Canvas;
struct InputEvent;
} // namespace TKAL

namespace TollbeckScript {
class Condition;
class Machine;
} // namespace TollbeckScript

namespace G2 {

class AudioClip;
class FrameLook;
struct SoundChannel;

// Bits of the node flags word used by the node code; widgets and actors add
// their own.
enum NodeFlags : uint32_t {
    NODE_UPDATED = 0x10000,          // preUpdate and update work only while set
    NODE_ACTIVE = 0x20000,           // activate and deactivate work only while set
    NODE_INITIAL_FOCUS = 0x04000000, // candidate for the initial focus
    NODE_DISPOSE_DESCENDS = 0x08000000, // disposal looks into the children
    NODE_NOT_FOCUSABLE = 0x10000000,
    NODE_NEEDS_REDRAW = 0x20000000,
    NODE_DEAD = 0x80000000,          // deleted by the owner's next disposal pass
};

// A node owns its children and deletes them with it. Nodes are killed by
// marking (kill) and deleted by their owner's disposal pass after the update,
// never during the update recursion. The walks of activate, deactivate,
// preUpdate and update visit the children a node had when the walk began: a
// child may move itself or a sibling meanwhile, and one that has left the
// node is skipped. Main thread only.
class Node : public Receiver {
public:
    // Appended as the parent's last child when a parent is given.
    explicit Node(Node* parent = nullptr);
    // Halts and releases the node's sound record, drops the focus when this
    // node holds it, stops being the game's global node and any display
    // layer's root, modal node or focus to restore, deletes the children and
    // unlinks from the parent. The machine belongs to whoever set it.
    ~Node() override;

    DECLARE_TYPE_TAG();

    // "?" until a name is set.
    const char* name() const override;
    // Reserved; 0.
    virtual int reservedQuery();
    // Unlinks from the old parent and appends as the last child of `parent`
    // (none for null). Refused, nothing changed, when `parent` is this node
    // or lies below it.
    virtual void setParent(Node* parent);
    // Moves under `parent` after `sibling` (at the head for null). Refused,
    // answering null with nothing changed, for a null parent, a sibling
    // that is not the parent's child, or a parent that is this node or lies
    // below it; else answers `sibling`.
    virtual Node* insertAfter(Node* parent, Node* sibling);
    // The context passed to the game values when this node reads one: the
    // parent's, 0 at a root.
    virtual int32_t group() const;
    // Marks the node dead; 0.
    virtual int kill();
    // Whether the point lies on the node; false here.
    virtual bool hitTest(int x, int y) const;
    // Invisible nodes and their subtrees cannot take the focus; true here.
    virtual bool isVisible() const;
    // Every child's collectDirty, then clears the needs-redraw bit.
    virtual void collectDirty(RedrawGrid* grid, int x, int y);
    // Every child's draw in order, then clears the needs-redraw bit.
    virtual void draw(TKAL::Canvas* canvas, int x, int y, int scene);
    // Adds to `look` what the subtree's next draw depends on. A class that
    // draws anything of its own overrides this; one that does not is taken
    // to move. For Node itself: moving while marked for redraw, else the
    // children's looks.
    virtual void addLook(FrameLook& look) const;
    // Whether the node can hold the keyboard focus; false here.
    virtual bool canFocus() const;
    // Offered the pointer, relative to the layer; true takes it. False here.
    virtual bool handlePointer(int x, int y);
    // A focus step (NEXT, PREV, Tab) offered while this node has the focus
    // or is a layer's top pop-up: true when the node used it for a step of
    // its own (a list's next row), so that the focus stays. False here.
    virtual bool focusStep(bool backward);
    // Asked, while this node has the focus, before a key-down reaches it:
    // true when the node keeps the key for itself (an open pop-up list, an
    // edit field typing), so that the key is no game key that frame. False
    // here.
    virtual bool takesKey(const TKAL::InputEvent& event) const;
    // The game keys that act on something of this node's own while the
    // focus lies in it or below it (a running world's creature jumps on its
    // fire keys): a key bound to one of them and to a focus step does the
    // former alone, one key one meaning. 0 here.
    virtual uint32_t ownGameKeys() const;
    // Once per frame after the pointer was offered; nothing here.
    virtual void endPointerFrame();
    // While active: enters the machine with `argument`, reset(false), then
    // every child's activate. Parent before children.
    virtual void activate(TollbeckScript::Condition* argument);
    // While active: every child's deactivate, then leaves the machine.
    virtual void deactivate();
    // While updated: releases the sound record once it has stopped playing,
    // then every child's preUpdate.
    virtual void preUpdate();
    // While updated: steps the machine, then every child's update. A child
    // whose updated bit is clear is skipped with its subtree.
    virtual void update();
    // With `recursive`, every child's reset(true).
    virtual void reset(bool recursive);
    // For type code 32 (a table), child i binds the table's item i.
    virtual void bindValue(int32_t typeCode, const AttributeValue& value);
    // Told when the node gains or loses the focus.
    virtual void focusChanged();

    // Copies the text; null sets "?".
    void setName(const char* name);

    // Halts and releases the current sound record, then takes a record of
    // `clip` owned by this node and keeps it until its sound ends, the next
    // playSound or the node's end. The record is not started: the caller
    // sets its volume and distance and plays it. Null when `clip` is null or
    // refused a record (no device, its limit reached, all records taken).
    SoundChannel* playSound(AudioClip* clip);
    // The record this node holds, or null.
    SoundChannel* soundChannel() const { return m_sound; }

    uint32_t flags() const { return m_flags; }
    bool hasFlags(uint32_t bits) const { return (m_flags & bits) != 0; }
    void setFlags(uint32_t bits) { m_flags |= bits; }
    void clearFlags(uint32_t bits) { m_flags &= ~bits; }

    // Not owned; null for none.
    TollbeckScript::Machine* machine() const { return m_machine; }
    void setMachine(TollbeckScript::Machine* machine) { m_machine = machine; }

    Node* parent() const { return m_parent; }
    Node* previousSibling() const { return m_previous; }
    Node* nextSibling() const { return m_next; }
    Node* firstChild() const { return m_first; }
    Node* lastChild() const { return m_last; }
    int32_t childCount() const;
    // Null past the end.
    Node* childAt(int32_t index) const;
    Node* root();

    // Links `child` after `after` (at the head for null); the child's parent
    // pointer is not set. `after` must be a child of `parent`, and `parent`
    // must not lie in the child's subtree.
    static void linkAfter(Node* parent, Node* after, Node* child);
    static void unlinkChild(Node* parent, Node* child);
    static bool isChild(const Node* parent, const Node* node);
    // True when `node` is `ancestor` or lies under it.
    static bool isDescendantOf(const Node* node, const Node* ancestor);
    // The node or its nearest ancestor whose class derives from `tag`.
    static Node* findAncestorOfType(Node* node, const TypeTag* tag);
    static void setFlagsDeep(Node* node, uint32_t bits);
    static void clearFlagsDeep(Node* node, uint32_t bits);
    // From the last child to the first, with `deep` searching each child's
    // subtree before the child: the first node whose hitTest is true.
    static Node* childAtPoint(Node* node, int x, int y, bool deep);
    // Deletes the children that share a bit with `mask` (every child for 0);
    // a child with NODE_DISPOSE_DESCENDS is first disposed the same way.
    static void disposeChildren(Node* node, uint32_t mask);

    // The program's one focused widget, or null.
    static Node* focused();
    bool onFocus() const { return focused() == this; }
    // Moves the focus; the old and the new holder are marked for redraw and
    // told, in that order. Nothing when `widget` already has it.
    static void setFocus(Node* widget);
    static void clearFocus();
    // Every ancestor is visible (the node itself is not asked).
    static bool ancestorsVisible(Node* widget);
    // Not marked unfocusable, canFocus, visible, and every ancestor visible.
    static bool isFocusable(Node* widget);
    // A focusable node takes the focus when marked for initial focus and
    // otherwise ends the search in its branch; the children of an
    // unfocusable node are searched in order.
    static bool focusInitial(Node* widget);
    // The first focusable node of the subtree, children first to last (last
    // to first when backward), takes the focus.
    static bool focusFirst(Node* widget, bool backward);
    // The first focusable node among the following siblings (preceding ones,
    // nearest first, when backward), then the parent's, up to the root.
    static bool focusNext(Node* widget, bool backward);
    // The focus moves to the next focusable node (the previous one when
    // backward), wrapping at the ends of its root. Nothing without a focus.
    static void moveFocus(bool backward);
    // The event goes to the focused widget as MSG_KEY_EVENT with the event
    // as data; its answer. Nothing (0) without a focus. Focus steps are the
    // input pump's (Game::stepFocus), one per key press.
    static int sendKeyToFocus(const TKAL::InputEvent& event);
    // The ownGameKeys of the focused widget and of its ancestors; 0 without
    // a focus.
    static uint32_t gameKeysAroundFocus();

    static constexpr uint32_t kInitialFlags = NODE_NEEDS_REDRAW | NODE_ACTIVE | NODE_UPDATED;
    // The message sendKeyToFocus sends, by the name nodes know it.
    static constexpr int32_t kFocusEventMessage = MSG_KEY_EVENT;
    // Key symbols the input pump sends the focused widget for the PREV and
    // NEXT game keys.
    static constexpr int32_t kKeyPrevious = 295;
    static constexpr int32_t kKeyNext = 296;

private:
    // Halts and releases the record (when it is still this node's) and
    // forgets it.
    void dropSound();

    std::string m_name;
    uint32_t m_flags = kInitialFlags;
    TollbeckScript::Machine* m_machine = nullptr;
    // One of the process-wide records, held while its owner is this node.
    SoundChannel* m_sound = nullptr;
    Node* m_parent = nullptr;
    Node* m_previous = nullptr;
    Node* m_next = nullptr;
    Node* m_first = nullptr;
    Node* m_last = nullptr;
};

} // namespace G2
