/*
 * Implements the scene-graph node: an intrusive doubly linked child list (first, last, previous,
 * next) under a parent pointer, and the passes over it. draw, collectDirty, addLook, reset and
 * bindValue recurse through the child links directly. activate, deactivate, preUpdate and update
 * walk a snapshot of the children kept on one shared stack, so that a child may move or delete
 * nodes during the walk. The destructor erases the outside references to the node (sound record,
 * focus, global node, display layers, walk stack) before it deletes the children and unlinks.
 * setParent and insertAfter check ancestry first, so no move can close a cycle.
 */
#include "engine/Node.h"

#include <vector>

#include "engine/DisplayLayer.h"
#include "engine/FrameLook.h"
#include "engine/Game.h"
#include "foundation/AbstractTree.h"
#include "foundation/Contract.h"
#include "foundation/ValueType.h"
#include "foundation/TypeTag.h"
#include "platform/media/AudioClip.h"
#include "platform/media/SoundChannel.h"
#include "script/Machine.h"

namespace G2 {

namespace {

constexpr const char* kUnnamed = "?";
constexpr int32_t kTableTypeCode = 32;

// The children that the running walks visit, innermost walk last; kept
// between frames, so a walk allocates nothing once it has grown.
std::vector<Node*>& walkStack()
{
    // Shared by all walks. Each walk owns only the slice above the size it found, so nested walks
    // stack their slices.
    static std::vector<Node*>* stack = new std::vector<Node*>;
    return *stack;
}

// Calls visit(child) for the children `parent` had when the walk began, in
// that order. A child may move itself or a sibling meanwhile (brought to
// the front, reparented) or delete one: a child that has left `parent`, or
// was deleted, is skipped; one that joined meanwhile waits for the next walk.
template <class Visit> void walkChildren(Node* parent, Visit&& visit)
{
    std::vector<Node*>& stack = walkStack();
    // Trace: a parent with children A, B, C and an empty stack gives base 0 and end 3. If A's
    // visit deletes B, forgetInWalks nulls stack[1]; if it moves C under another node, C's parent
    // no longer matches. In both cases the node is skipped.
    const size_t base = stack.size();
    for (Node* child = parent->firstChild(); child; child = child->nextSibling())
        stack.push_back(child);
    const size_t end = stack.size();
    struct Pop {
        std::vector<Node*>& stack;
        size_t base;
        // The destructor trims the stack back to the walk's base, also when a visit leaves by an
        // exception.
        ~Pop() { stack.resize(base); }
    } pop{stack, base};
    // Indexed: nested walks may move the stack's storage.
    for (size_t i = base; i < end; ++i)
        if (Node* child = stack[i]; child && child->parent() == parent)
            visit(child);
}

// A deleted node is blanked in the running walks.
void forgetInWalks(const Node* node)
{
    // Every entry is nulled, including those of enclosing walks further down the stack.
    for (Node*& entry : walkStack())
        if (entry == node)
            entry = nullptr;
}

} // namespace

Node::Node(Node* parent) : m_name(kUnnamed)
{
    if (parent)
        setParent(parent);
}

Node::~Node()
{
    // The sound record is released before anything else is torn down.
    dropSound();
    if (onFocus())
        clearFocus();
    // Nothing may keep pointing at a deleted node.
    if (Game::m_global_node == this)
        Game::m_global_node = nullptr;
    DisplayLayer::forgetNode(this);
    forgetInWalks(this);
    // Mask 0 deletes every child; each child's destructor unlinks itself from this node, so the
    // list is empty afterwards.
    disposeChildren(this, 0);
    if (m_parent)
        unlinkChild(m_parent, this);
    m_parent = nullptr;
}

DEFINE_TYPE_TAG(Node, Receiver, "Node")

const char* Node::name() const
{
    return m_name.c_str();
}

void Node::setName(const char* name)
{
    m_name = name ? name : kUnnamed;
}

SoundChannel* Node::playSound(AudioClip* clip)
{
    dropSound();
    // The old record is dropped first, so the node holds at most one record.
    m_sound = clip ? clip->acquireChannel(this) : nullptr;
    return m_sound;
}

void Node::dropSound()
{
    // The record may have been released and taken by another owner since.
    if (m_sound && m_sound->m_owner == this)
        m_sound->release();
    m_sound = nullptr;
}

int Node::reservedQuery()
{
    return 0;
}

void Node::setParent(Node* parent)
{
    // Under itself or its own subtree the node would close a cycle.
    if (parent && isDescendantOf(parent, this))
        return;
    if (m_parent)
        unlinkChild(m_parent, this);
    m_parent = parent;
    if (parent)
        linkAfter(parent, parent->m_last, this);
}

Node* Node::insertAfter(Node* parent, Node* sibling)
{
    // sibling == this would link the node after itself.
    if (!parent || (sibling && sibling->m_parent != parent) || sibling == this || isDescendantOf(parent, this))
        return nullptr;
    if (m_parent)
        unlinkChild(m_parent, this);
    m_parent = parent;
    linkAfter(parent, sibling, this);
    return sibling;
}

int32_t Node::group() const
{
    // Climbs to the root, one call per level.
    return m_parent ? m_parent->group() : 0;
}

int Node::kill()
{
    // Only marks the node; the owner's disposal pass deletes it later, so the node stays valid for
    // the rest of the update.
    m_flags |= NODE_DEAD;
    return 0;
}

bool Node::hitTest(int, int) const
{
    return false;
}

bool Node::isVisible() const
{
    return true;
}

void Node::collectDirty(RedrawGrid* grid, int x, int y)
{
    for (Node* child = m_first; child; child = child->m_next)
        child->collectDirty(grid, x, y);
    m_flags &= ~NODE_NEEDS_REDRAW;
}

void Node::draw(TKAL::Canvas* canvas, int x, int y, int scene)
{
    // Draws first to last; childAtPoint searches last to first, so the child drawn last wins a hit
    // test.
    for (Node* child = m_first; child; child = child->m_next)
        child->draw(canvas, x, y, scene);
    m_flags &= ~NODE_NEEDS_REDRAW;
}

void Node::addLook(FrameLook& look) const
{
    // A class that did not say what its drawing depends on may change it
    // with every frame.
    if (typeTag() != staticTypeTag() || (m_flags & NODE_NEEDS_REDRAW)) {
        look.setMoving();
        return;
    }
    // The loop stops once the look is moving, since further children cannot undo that.
    for (const Node* child = m_first; child && !look.moving(); child = child->m_next)
        child->addLook(look);
}

bool Node::canFocus() const
{
    return false;
}

void Node::endPointerFrame()
{
}

void Node::activate(TollbeckScript::Condition* argument)
{
    if (!(m_flags & NODE_ACTIVE))
        return;
    if (m_machine)
        m_machine->enter(nullptr, argument);
    reset(false);
    walkChildren(this, [argument](Node* child) { child->activate(argument); });
}

void Node::deactivate()
{
    if (!(m_flags & NODE_ACTIVE))
        return;
    // The reverse of activate: children first, then the machine leaves.
    walkChildren(this, [](Node* child) { child->deactivate(); });
    if (m_machine)
        m_machine->leave(nullptr, nullptr);
}

void Node::preUpdate()
{
    if (!(m_flags & NODE_UPDATED))
        return;
    // Released when the record has passed to another owner or has stopped playing.
    if (m_sound && !(m_sound->m_owner == this && m_sound->isPlaying()))
        dropSound();
    walkChildren(this, [](Node* child) { child->preUpdate(); });
}

void Node::update()
{
    if (!(m_flags & NODE_UPDATED))
        return;
    // The machine steps before the children; a child with a clear updated bit returns at once and
    // skips its subtree.
    if (m_machine)
        m_machine->step();
    walkChildren(this, [](Node* child) { child->update(); });
}

void Node::reset(bool recursive)
{
    if (!recursive)
        return;
    for (Node* child = m_first; child; child = child->m_next)
        child->reset(true);
}

void Node::bindValue(int32_t typeCode, const AttributeValue& value)
{
    if (typeCode != kTableTypeCode)
        return;
    // Child i binds item i with that item's own type code, so a nested table is spread over the
    // grandchildren.
    const AbstractTree* tree = value.as<const AbstractTree*>();
    if (!tree)
        return;
    int32_t i = 0;
    for (Node* child = m_first; child; child = child->m_next, ++i)
        child->bindValue(tree->itemType(i), tree->item(i));
}

void Node::focusChanged()
{
}

int32_t Node::childCount() const
{
    // Counted by walking the list.
    int32_t n = 0;
    for (const Node* child = m_first; child; child = child->m_next)
        ++n;
    return n;
}

Node* Node::childAt(int32_t index) const
{
    if (index < 0)
        return nullptr;
    Node* child = m_first;
    // Example: index 2 passes two links and answers the third child.
    while (child && index-- > 0)
        child = child->m_next;
    return child;
}

Node* Node::root()
{
    Node* node = this;
    while (node->m_parent)
        node = node->m_parent;
    return node;
}

void Node::linkAfter(Node* parent, Node* after, Node* child)
{
    VORLA_CONTRACT(!isDescendantOf(parent, child));
    VORLA_CONTRACT(!after || after->m_parent == parent);
    // The node that will follow: after's next, or the current first child when linking at the
    // head. Example: with list A, B, linking X after A gives A, X, B; with a null `after` it gives
    // X, A, B.
    Node* following = after ? after->m_next : parent->m_first;
    child->m_previous = after;
    child->m_next = following;
    if (after)
        after->m_next = child;
    else
        parent->m_first = child;
    if (following)
        following->m_previous = child;
    else
        parent->m_last = child;
}

void Node::unlinkChild(Node* parent, Node* child)
{
    // The head and tail of the parent change only when they are this child.
    if (child->m_previous)
        child->m_previous->m_next = child->m_next;
    else if (parent->m_first == child)
        parent->m_first = child->m_next;
    if (child->m_next)
        child->m_next->m_previous = child->m_previous;
    else if (parent->m_last == child)
        parent->m_last = child->m_previous;
    child->m_previous = child->m_next = nullptr;
}

bool Node::isChild(const Node* parent, const Node* node)
{
    return parent && node && node->m_parent == parent;
}

bool Node::isDescendantOf(const Node* node, const Node* ancestor)
{
    for (; node; node = node->m_parent)
        if (node == ancestor)
            return true;
    return false;
}

Node* Node::findAncestorOfType(Node* node, const TypeTag* tag)
{
    // The node itself is tested first.
    for (; node; node = node->m_parent)
        if (node->typeTag()->derivesFrom(tag))
            return node;
    return nullptr;
}

void Node::setFlagsDeep(Node* node, uint32_t bits)
{
    node->m_flags |= bits;
    for (Node* child = node->m_first; child; child = child->m_next)
        setFlagsDeep(child, bits);
}

void Node::clearFlagsDeep(Node* node, uint32_t bits)
{
    node->m_flags &= ~bits;
    for (Node* child = node->m_first; child; child = child->m_next)
        clearFlagsDeep(child, bits);
}

Node* Node::childAtPoint(Node* node, int x, int y, bool deep)
{
    // Last to first, the reverse of draw order. With `deep`, a hit in a child's subtree wins over
    // the child itself.
    for (Node* child = node->m_last; child; child = child->m_previous) {
        if (deep)
            if (Node* inner = childAtPoint(child, x, y, true))
                return inner;
        if (child->hitTest(x, y))
            return child;
    }
    return nullptr;
}

void Node::disposeChildren(Node* node, uint32_t mask)
{
    for (Node* child = node->m_first; child;) {
        // The next link is read first because deleting the child unlinks it from this list.
        Node* next = child->m_next;
        if (child->m_flags & NODE_DISPOSE_DESCENDS)
            disposeChildren(child, mask);
        // A deleted child's destructor also deletes all of its remaining children, whatever the
        // mask.
        if (mask == 0 || (child->m_flags & mask))
            delete child;
        child = next;
    }
}

} // namespace G2
