/*
 * Tests Node's tree and frame behaviour: linking and moving children under guards against cycles,
 * disposal, hit testing, deep flag changes and binding a table to children. It also covers the
 * order in which activation, deactivation, preUpdate and update walk the tree, and keyboard focus.
 * childNames reads a child list forward and backward, so a broken sibling link shows up as a
 * mismatch. The frame and focus tests use EngineTest with LogNode, whose calls land in the shared
 * callLog. MovingNode changes the tree from inside a walk to check that each walk still visits
 * each child once.
 */
#include <gtest/gtest.h>

#include <string>

#include "EngineFakes.h"
#include "engine/GlobalSignal.h"
#include "foundation/ListTables.h"
#include "foundation/TypeTag.h"

namespace {

using EngineFakes::callLog;
using EngineFakes::EngineTest;
using EngineFakes::LogNode;
using G2::Node;
using Log = std::vector<std::string>;

// Returns names such as "a,b,c". When the forward and backward lists disagree it returns "broken:"
// plus both, so no expected string can match a half-linked list.
std::string childNames(const Node& node)
{
    std::string out;
    for (Node* c = node.firstChild(); c; c = c->nextSibling())
        out += std::string(out.empty() ? "" : ",") + c->name();
    // The backward links must tell the same story.
    std::string back;
    // Walks from the last child back and prepends each name, so an intact list reads the same as
    // the forward walk.
    for (Node* c = node.lastChild(); c; c = c->previousSibling())
        back = std::string(c->name()) + (back.empty() ? "" : ",") + back;
    return out == back ? out : "broken:" + out + "/" + back;
}

// Creates a named child appended at the end of parent's children; tests read the names through
// childNames.
Node* named(Node* parent, const char* name)
{
    Node* node = new Node(parent);
    node->setName(name);
    return node;
}

TEST(NodeTree, LinksChildrenInOrder)
{
    Node root;
    // An unnamed node reports "?", and so does a node after setName(nullptr).
    EXPECT_STREQ(root.name(), "?");
    EXPECT_EQ(root.flags(), 0x20030000u);
    Node* a = named(&root, "a");
    Node* b = named(&root, "b");
    Node* c = named(&root, "c");
    EXPECT_EQ(childNames(root), "a,b,c");
    EXPECT_EQ(root.childCount(), 3);
    EXPECT_EQ(root.childAt(2), c);
    // childAt one past the end gives null.
    EXPECT_EQ(root.childAt(3), nullptr);

    // With a null anchor, insertAfter moves c to the front and returns null. With a sibling as
    // anchor it moves the node after that sibling and returns the sibling.
    EXPECT_EQ(c->insertAfter(&root, nullptr), nullptr);
    EXPECT_EQ(childNames(root), "c,a,b");
    EXPECT_EQ(a->insertAfter(&root, b), b);
    EXPECT_EQ(childNames(root), "c,b,a");

    Node other;
    Node* stranger = named(&other, "stranger");
    // Each of these is refused with null and leaves the order c,b,a: no parent, an anchor under
    // another parent, and the node as its own anchor.
    EXPECT_EQ(a->insertAfter(nullptr, b), nullptr);
    EXPECT_EQ(a->insertAfter(&root, stranger), nullptr);
    EXPECT_EQ(a->insertAfter(&root, a), nullptr);
    EXPECT_EQ(childNames(root), "c,b,a");

    b->setParent(nullptr);
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(childNames(root), "c,a");
    // b now hangs under stranger in the other tree, so root() and isDescendantOf follow the new
    // parent; a node counts as its own descendant.
    b->setParent(stranger);
    EXPECT_EQ(b->root(), &other);
    EXPECT_TRUE(Node::isDescendantOf(b, &other));
    EXPECT_TRUE(Node::isDescendantOf(b, b));
    EXPECT_FALSE(Node::isDescendantOf(b, &root));
    EXPECT_TRUE(Node::isChild(stranger, b));

    // The search includes the node itself: b matches Receiver, and no node from b up to other is a
    // GlobalSignal.
    EXPECT_EQ(Node::findAncestorOfType(b, G2::Receiver::staticTypeTag()), b);
    EXPECT_EQ(Node::findAncestorOfType(b, G2::GlobalSignal::staticTypeTag()), nullptr);
    b->setName(nullptr);
    EXPECT_STREQ(b->name(), "?");
}

TEST(NodeTree, ANodeIsNeverMovedUnderItselfOrItsSubtree)
{
    Node root;
    Node* a = named(&root, "a");
    Node* b = named(a, "b");
    Node* c = named(b, "c");

    // Moving a under itself or under its grandchild c is ignored and a stays under root. The
    // insertAfter calls that name a or its descendants as parent also return null and change
    // nothing.
    a->setParent(a);
    a->setParent(c);
    EXPECT_EQ(a->parent(), &root);
    EXPECT_EQ(a->insertAfter(b, nullptr), nullptr);
    EXPECT_EQ(a->insertAfter(b, c), nullptr);
    EXPECT_EQ(a->insertAfter(a, nullptr), nullptr);
    EXPECT_EQ(a->parent(), &root);
    EXPECT_EQ(childNames(*b), "c");
    EXPECT_EQ(c->root(), &root);

    // Moving a subtree elsewhere, or a descendant up, is still allowed.
    c->setParent(&root);
    EXPECT_EQ(childNames(root), "a,c");
    EXPECT_EQ(b->insertAfter(&root, nullptr), nullptr);
    EXPECT_EQ(childNames(root), "b,a,c");
}

#ifdef VORLA_CHECK_CONTRACTS
TEST(NodeTreeDeathTest, LinkingANodeBelowItsOwnSubtreeBreaksTheContract)
{
    // The threadsafe style runs each death statement in a freshly started copy of the test binary
    // instead of forking the current process.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    Node root;
    Node* child = named(&root, "child");
    // linkAfter enforces the contract by aborting instead of refusing: each call must die with the
    // contract message.
    EXPECT_DEATH(Node::linkAfter(child, nullptr, &root), "contract broken");
    Node other;
    EXPECT_DEATH(Node::linkAfter(&other, child, named(nullptr, "loose")), "contract broken");
}
#endif

TEST(NodeTree, DisposalDeletesMarkedChildrenAndDescendsOnlyWhereAsked)
{
    Node root;
    Node* keep = named(&root, "keep");
    named(&root, "dead")->kill();
    Node* opens = named(&root, "opens");
    opens->setFlags(G2::NODE_DISPOSE_DESCENDS);
    named(opens, "deadInOpen")->kill();
    named(opens, "aliveInOpen");
    named(keep, "deadInClosed")->kill();

    // Removes root's direct children that carry NODE_DEAD. It descends only into children flagged
    // NODE_DISPOSE_DESCENDS, so deadInOpen goes while deadInClosed under keep stays.
    Node::disposeChildren(&root, G2::NODE_DEAD);
    EXPECT_EQ(childNames(root), "keep,opens");
    EXPECT_EQ(childNames(*opens), "aliveInOpen");
    EXPECT_EQ(childNames(*keep), "deadInClosed");

    // A zero mask removes every child, leaving root empty.
    Node::disposeChildren(&root, 0);
    EXPECT_EQ(root.childCount(), 0);
}

TEST(NodeTree, FlagsDeepAndChildAtPoint)
{
    struct Box : Node {
        Box(Node* parent, const char* name, int x0, int x1) : Node(parent), x0(x0), x1(x1) { setName(name); }
        // Only x is tested, over the half-open range [x0, x1).
        bool hitTest(int x, int) const override { return x >= x0 && x < x1; }
        int x0, x1;
    };
    Node root;
    Box* wide = new Box(&root, "wide", 0, 100);
    new Box(wide, "inner", 10, 20);
    new Box(&root, "top", 50, 60);

    // At 55 both wide and top contain the point and top, the later sibling, is returned. At 15
    // only wide matches at the top level; with the deep flag the search goes into wide and returns
    // inner.
    EXPECT_STREQ(Node::childAtPoint(&root, 55, 0, false)->name(), "top");
    EXPECT_STREQ(Node::childAtPoint(&root, 15, 0, false)->name(), "wide");
    EXPECT_STREQ(Node::childAtPoint(&root, 15, 0, true)->name(), "inner");
    // No box covers x 150, so even the deep search gives null.
    EXPECT_EQ(Node::childAtPoint(&root, 150, 0, true), nullptr);

    // setFlagsDeep reaches the grandchild inner; clearFlagsDeep on wide then clears inner but
    // leaves root's bits alone.
    Node::setFlagsDeep(&root, 0x3);
    EXPECT_EQ(wide->firstChild()->flags() & 0x3, 0x3u);
    Node::clearFlagsDeep(wide, 0x1);
    EXPECT_EQ(wide->firstChild()->flags() & 0x3, 0x2u);
    EXPECT_EQ(root.flags() & 0x3, 0x3u);
}

TEST(NodeTree, BindingATableHandsEachChildItsRow)
{
    struct Cell : Node {
        using Node::Node;
        void bindValue(int32_t type, const AttributeValue& value) override
        {
            seen = std::to_string(type) + ":" + value.as<const char*>();
        }
        std::string seen;
    };
    Node row;
    Cell* first = new Cell(&row);
    Cell* second = new Cell(&row);
    AT_Strings table;
    table.setFromText("uno\ndos");
    AttributeValue value(32);
    value.put(static_cast<const AbstractTree*>(&table));

    // A bind with type 16 gives the children nothing. Type 32 with the table gives child i row i,
    // passed on with type 16 and the row's text.
    row.bindValue(16, value);
    EXPECT_EQ(first->seen, "");
    row.bindValue(32, value);
    EXPECT_EQ(first->seen, "16:uno");
    EXPECT_EQ(second->seen, "16:dos");
}

using NodeFrameTest = EngineTest;

TEST_F(NodeFrameTest, ActivationRunsDownAndDeactivationRunsUp)
{
    LogNode root(nullptr, "root");
    new LogNode(&root, "child");

    // Activation logs each node and then its machine's enter, parent before child. Deactivation
    // logs every node's deactivate top-down first, then the machines' leave bottom-up.
    root.activate(nullptr);
    EXPECT_EQ(callLog(), (Log{"root.activate", "root.machine.enter", "child.activate", "child.machine.enter"}));
    callLog().clear();
    root.deactivate();
    EXPECT_EQ(callLog(), (Log{"root.deactivate", "child.deactivate", "child.machine.leave", "root.machine.leave"}));

    callLog().clear();
    // With NODE_ACTIVE cleared, root still logs its own two calls, but no machine and no child is
    // reached.
    root.clearFlags(G2::NODE_ACTIVE);
    root.activate(nullptr);
    root.deactivate();
    EXPECT_EQ(callLog(), (Log{"root.activate", "root.deactivate"}));
}

TEST_F(NodeFrameTest, UpdateStepsParentsBeforeChildrenAndSkipsSubtreesNotUpdated)
{
    LogNode root(nullptr, "root");
    LogNode* a = new LogNode(&root, "a");
    new LogNode(a, "a1");
    LogNode* b = new LogNode(&root, "b");
    new LogNode(b, "b1");
    // b loses NODE_UPDATED, so both walks skip b and its child b1.
    b->clearFlags(G2::NODE_UPDATED);

    root.preUpdate();
    // preUpdate is logged per node and update as each machine's step, parent before child in both.
    EXPECT_EQ(callLog(), (Log{"root.preUpdate", "a.preUpdate", "a1.preUpdate"}));
    callLog().clear();
    root.update();
    EXPECT_EQ(callLog(), (Log{"root.machine.step", "a.machine.step", "a1.machine.step"}));
}

// A child that runs one move from inside a walk over its parent's children.
class MovingNode : public LogNode {
public:
    // move runs at most once, in whichever walk first calls into this node.
    MovingNode(Node* parent, const char* label, void (*move)(MovingNode&)) : LogNode(parent, label), move(move) {}
    void activate(TollbeckScript::Condition* argument) override
    {
        act();
        LogNode::activate(argument);
    }
    void deactivate() override
    {
        act();
        LogNode::deactivate();
    }
    void preUpdate() override
    {
        act();
        LogNode::preUpdate();
    }
    void update() override
    {
        act();
        LogNode::update();
    }

    void (*move)(MovingNode&);
    Node* elsewhere = nullptr;

private:
    void act()
    {
        // move is cleared before it runs, so a move that leads back into this node cannot run
        // again.
        if (auto run = move) {
            move = nullptr;
            run(*this);
        }
    }
};

TEST_F(NodeFrameTest, WalksVisitEachChildOnceWhenAChildMovesItselfOrASibling)
{
    struct Case {
        const char* what;
        void (*move)(MovingNode&);
        const char* reached; // children of "root" reached, in order
        const char* after;   // root's children afterwards
    };
    // When b moves a sibling away or deletes it before the walk reaches it, c is never visited.
    // When b moves only itself, c is still reached after it.
    const Case cases[] = {
        {"brought to the front", [](MovingNode& n) { n.insertAfter(n.parent(), nullptr); }, "a,b,c", "b,a,c"},
        {"sent to the back", [](MovingNode& n) { n.insertAfter(n.parent(), n.parent()->lastChild()); }, "a,b,c", "a,c,b"},
        {"reparented", [](MovingNode& n) { n.setParent(n.elsewhere); }, "a,b,c", "a,c"},
        {"sibling reparented", [](MovingNode& n) { n.nextSibling()->setParent(n.elsewhere); }, "a,b", "a,b"},
        {"sibling brought before", [](MovingNode& n) { n.nextSibling()->insertAfter(n.parent(), nullptr); }, "a,b,c",
         "c,a,b"},
        {"sibling deleted", [](MovingNode& n) { delete n.nextSibling(); }, "a,b", "a,b"},
    };
    // Each case runs in each of the four walks on a freshly built tree, so one walk's move cannot
    // leak into another.
    for (const Case& c : cases) {
        for (const char* walk : {"activate", "deactivate", "preUpdate", "update"}) {
            SCOPED_TRACE(std::string(c.what) + " in " + walk);
            LogNode root(nullptr, "root");
            LogNode other(nullptr, "other");
            new LogNode(&other, "x");
            new LogNode(&root, "a");
            auto* b = new MovingNode(&root, "b", c.move);
            b->elsewhere = &other;
            new LogNode(&root, "c");
            callLog().clear();
            const std::string name = walk;
            if (name == "activate")
                root.activate(nullptr);
            else if (name == "deactivate")
                root.deactivate();
            else if (name == "preUpdate")
                root.preUpdate();
            else
                root.update();
            // Plain nodes log their update as their machine's step.
            const std::string mark = name == "update" ? ".machine.step" : "." + name;
            std::string reached;
            for (const std::string& entry : callLog()) {
                // The label is the text before the first dot, and root's own entries are left out.
                const std::string label = entry.substr(0, entry.find('.'));
                if (label != "root" && entry == label + mark)
                    reached += (reached.empty() ? "" : ",") + label;
            }
            EXPECT_EQ(reached, c.reached);
            EXPECT_EQ(childNames(root), c.after);
        }
    }
}

using FocusTest = EngineTest;

TEST_F(FocusTest, InitialFocusNeverLooksInsideAFocusableWidget)
{
    // panel is focusable, so its flagged child hidden is not searched. group is not focusable, so
    // the search goes into it and finds chosen.
    LogNode screen(nullptr, "screen");
    LogNode* panel = new LogNode(&screen, "panel", true);
    LogNode* hidden = new LogNode(panel, "hidden", true);
    hidden->setFlags(G2::NODE_INITIAL_FOCUS);
    LogNode* group = new LogNode(&screen, "group");
    LogNode* chosen = new LogNode(group, "chosen", true);
    chosen->setFlags(G2::NODE_INITIAL_FOCUS);

    EXPECT_TRUE(Node::focusInitial(&screen));
    EXPECT_EQ(Node::focused(), chosen);
    EXPECT_EQ(callLog(), (Log{"chosen.focusGained"}));

    chosen->clearFlags(G2::NODE_INITIAL_FOCUS);
    Node::clearFocus();
    // With no node flagged for initial focus, focusInitial returns false.
    EXPECT_FALSE(Node::focusInitial(&screen));
}

TEST_F(FocusTest, FocusStepsMoveThroughFocusableWidgetsAndWrap)
{
    // screen: first, box{ second, unfocusable, invisible }, hiddenBox{ insideHidden }, last
    LogNode screen(nullptr, "screen");
    LogNode* first = new LogNode(&screen, "first", true);
    LogNode* box = new LogNode(&screen, "box");
    LogNode* second = new LogNode(box, "second", true);
    (new LogNode(box, "unfocusable", true))->setFlags(G2::NODE_NOT_FOCUSABLE);
    (new LogNode(box, "invisible", true))->visible = false;
    LogNode* hiddenBox = new LogNode(&screen, "hiddenBox");
    hiddenBox->visible = false;
    new LogNode(hiddenBox, "insideHidden", true);
    LogNode* last = new LogNode(&screen, "last", true);

    const struct {
        bool backward;
        Node* from;
        Node* to;
    } cases[] = {
        {false, first, second}, {false, second, last}, {false, last, first},
        {true, second, first},  {true, first, last},
        // The last widget goes back to the one before it.
        {true, last, second},
    };
    for (const auto& c : cases) {
        Node::setFocus(c.from);
        Node::moveFocus(c.backward);
        EXPECT_EQ(Node::focused(), c.to) << static_cast<LogNode*>(c.from)->label << (c.backward ? " back" : "");
    }
    Node::clearFocus();
    // After clearFocus there is nothing to step from, so focus stays empty.
    Node::moveFocus(false);
    EXPECT_EQ(Node::focused(), nullptr) << "no focus, no step";
}

TEST_F(FocusTest, OtherKeyEventsGoToTheFocusedWidgetAsMessages)
{
    LogNode screen(nullptr, "screen");
    LogNode* field = new LogNode(&screen, "field", true);
    new LogNode(&screen, "next", true);

    // With no focus, a key reaches no node and nothing is logged.
    Node::sendKeyToFocus(ScriptedInput::keyDown('a'));
    EXPECT_TRUE(callLog().empty());

    Node::setFocus(field);
    callLog().clear();
    // Key-ups of the focus keys too: the steps are the input pump's.
    Node::sendKeyToFocus(ScriptedInput::keyDown(296));
    Node::sendKeyToFocus(ScriptedInput::keyDown(9));
    Node::sendKeyToFocus(ScriptedInput::keyUp('a', 0, 'a'));
    Node::sendKeyToFocus(ScriptedInput::keyUp(9));
    Node::sendKeyToFocus(ScriptedInput::keyUp(295));
    // All five events, focus keys included, reach field as the same message, and none moves the
    // focus.
    EXPECT_EQ(Node::focused(), field);
    ASSERT_EQ(field->keys.size(), 5u);
    EXPECT_EQ(field->keys[0].a, 296);
    EXPECT_EQ(field->keys[2].c, 'a');
    EXPECT_EQ(field->keys[4].a, 295);
    EXPECT_EQ(callLog(), Log(5, "field.msg1010"));
}

TEST_F(FocusTest, FocusChangesMarkBothWidgetsAndDestructionDropsTheFocus)
{
    LogNode screen(nullptr, "screen");
    LogNode* a = new LogNode(&screen, "a", true);
    LogNode* b = new LogNode(&screen, "b", true);
    Node::setFocus(a);
    a->clearFlags(G2::NODE_NEEDS_REDRAW);
    b->clearFlags(G2::NODE_NEEDS_REDRAW);
    callLog().clear();

    // Setting the same focus twice logs only one change. The old widget hears of it before the new
    // one, and both are marked for redraw.
    Node::setFocus(b);
    Node::setFocus(b);
    EXPECT_EQ(callLog(), (Log{"a.focusLost", "b.focusGained"}));
    EXPECT_TRUE(a->hasFlags(G2::NODE_NEEDS_REDRAW));
    EXPECT_TRUE(b->hasFlags(G2::NODE_NEEDS_REDRAW));

    // Deleting the focused widget leaves no focus.
    delete b;
    EXPECT_EQ(Node::focused(), nullptr);
}

TEST_F(FocusTest, APointerPassMovesNoFocusThePumpsStepsDo)
{
    LogNode screen(nullptr, "screen");
    LogNode* a = new LogNode(&screen, "a", true);
    LogNode* b = new LogNode(&screen, "b", true);
    Node::setFocus(a);

    // A root offered the pointer in a frame with NEXT pressed: the pump has
    // stepped already, a second move would make the press two steps.
    G2::Game::m_keys_pressed = NEXT;
    // The qualified call runs Node's own handlePointer, not LogNode's. It returns false and the
    // focus stays on a, while stepFocus then moves it forward and back.
    EXPECT_FALSE(screen.Node::handlePointer(0, 0));
    EXPECT_EQ(Node::focused(), a);
    G2::Game::m_keys_pressed = 0;
    G2::Game::stepFocus(false);
    EXPECT_EQ(Node::focused(), b);
    G2::Game::stepFocus(true);
    EXPECT_EQ(Node::focused(), a);
}

} // namespace
