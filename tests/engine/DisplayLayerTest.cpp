/*
 * Checks a DisplayLayer's window following, fill flags, pop-up stack, pointer routing and focus
 * handling, using LogNode fakes that write to the shared call log. Pop-ups are set with setModal,
 * stacked with pushModal and taken down with closeModal, and a test reads the resulting focus,
 * flags and log entries back. Each test gets engine state freshly reset by EngineTest.
 */
#include <gtest/gtest.h>

#include "EngineFakes.h"
#include "engine/DisplayLayer.h"

namespace {

using EngineFakes::callLog;
using EngineFakes::entriesOf;
using EngineFakes::EngineTest;
using EngineFakes::LogNode;
using G2::DisplayLayer;
using G2::Game;
using G2::Node;

using DisplayLayerTest = EngineTest;

TEST_F(DisplayLayerTest, FollowsOnlyWindowsLargerThanAHundredPixels)
{
    // Without FOLLOW_WINDOW the window size is ignored; with it, a width of 100 is still refused
    // and 101 by 101 is taken, moving the layer to x 0.
    DisplayLayer layer(5, 5, 640, 480);
    layer.followWindowSize(800, 600);
    EXPECT_EQ(layer.rect().w, 640);
    layer.setFlags(DisplayLayer::FOLLOW_WINDOW);
    layer.followWindowSize(100, 600);
    EXPECT_EQ(layer.rect().w, 640);
    layer.followWindowSize(101, 101);
    EXPECT_EQ(layer.rect().x, 0);
    EXPECT_EQ(layer.rect().w, 101);
    EXPECT_EQ(layer.rect().h, 101);
}

TEST_F(DisplayLayerTest, AOneFrameFillDropsBothFillFlags)
{
    DisplayLayer layer(0, 0, 10, 10);
    layer.setFlags(DisplayLayer::FILL_ALWAYS);
    // A lasting fill survives endFrame; once the one-frame fill is set, both flags go.
    layer.endFrame();
    EXPECT_TRUE(layer.flags() & DisplayLayer::FILL_ALWAYS);
    layer.setFlags(DisplayLayer::FILL_ONCE);
    layer.endFrame();
    EXPECT_FALSE(layer.flags() & (DisplayLayer::FILL_ALWAYS | DisplayLayer::FILL_ONCE));
}

TEST_F(DisplayLayerTest, PopUpsStackAndCloseFromTheOneAskedUpwards)
{
    LogNode root(nullptr, "root"), dialog(nullptr, "dialog"), list(nullptr, "list"), other(nullptr, "other");
    LogNode* button = new LogNode(&root, "button", true);
    LogNode* field = new LogNode(&dialog, "field", true);
    field->setFlags(G2::NODE_INITIAL_FOCUS);
    DisplayLayer layer(0, 0, 640, 480);
    layer.clearFlags(DisplayLayer::ROOT_IS_GLOBAL);
    layer.setRoot(&root, nullptr);
    Node::setFocus(button);

    // A focusing pop-up moves the focus to its child marked NODE_INITIAL_FOCUS.
    layer.setModal(&dialog, true);
    EXPECT_EQ(Node::focused(), field);
    // A pop-up pushed without focus leaves the focus where it was.
    layer.pushModal(&list, false);
    EXPECT_EQ(layer.modal(), &list);
    EXPECT_EQ(layer.modalHolding(field), &dialog) << "the dialog stays under the list";
    EXPECT_EQ(Node::focused(), field);
    Game::m_mouse_x = Game::m_mouse_y = 10;
    list.takesPointer = true;
    layer.processInput();
    EXPECT_EQ(entriesOf("list.pointer").size(), 1u);
    EXPECT_TRUE(entriesOf("dialog.pointer").empty()) << "the top pop-up took the pointer";

    // A closed pop-up loses kModalBit, and the one below it becomes the top.
    layer.closeModal(&list);
    EXPECT_EQ(layer.modal(), &dialog);
    EXPECT_FALSE(list.hasFlags(DisplayLayer::kModalBit));
    layer.closeModal(&other);
    EXPECT_EQ(layer.modal(), &dialog) << "not shown, nothing closed";

    // Closing the dialog closes what stands above it and gives the focus back.
    layer.pushModal(&list, false);
    // Closing the dialog also closes the list above it, and the focus returns to the button that
    // held it before.
    layer.closeModal(&dialog);
    EXPECT_EQ(layer.modal(), nullptr);
    EXPECT_EQ(Node::focused(), button);

    // setModal replaces them all; a deleted pop-up leaves the stack.
    layer.setModal(&dialog, false);
    {
        // The doomed node is destroyed at the end of the block, while it still stands in the
        // stack.
        LogNode doomed(nullptr, "doomed");
        layer.pushModal(&doomed, false);
        layer.pushModal(&list, false);
    }
    EXPECT_EQ(layer.modal(), &list);
    layer.setModal(&other, false);
    EXPECT_EQ(layer.modal(), &other);
    // After setModal replaces the stack, no node that was on it is still held.
    EXPECT_EQ(layer.modalHolding(&dialog), nullptr);
    EXPECT_EQ(layer.modalHolding(&list), nullptr);
    // Cleared before the local nodes go out of scope.
    layer.setModal(nullptr, false);
}

TEST_F(DisplayLayerTest, AModalNodeThatTakesThePointerHidesTheRootButNotTheLayersBelow)
{
    LogNode root(nullptr, "root"), popup(nullptr, "popup");
    DisplayLayer layer(0, 0, 640, 480);
    layer.clearFlags(DisplayLayer::ROOT_IS_GLOBAL);
    layer.setRoot(&root, nullptr);
    layer.setModal(&popup, false);
    Game::m_mouse_x = 10;
    Game::m_mouse_y = 10;

    popup.takesPointer = true;
    // The pop-up took the pointer, so the root is not asked and processInput answers false.
    EXPECT_FALSE(layer.processInput());
    EXPECT_TRUE(entriesOf("root.pointer").empty());
    popup.takesPointer = false;
    root.takesPointer = true;
    // Once the pop-up declines, the root gets the pointer, but the answer is still false while a
    // modal node is shown.
    EXPECT_FALSE(layer.processInput());
    EXPECT_EQ(entriesOf("root.pointer").size(), 1u);

    layer.setModal(nullptr, false);
    EXPECT_TRUE(layer.processInput());
    Game::m_mouse_x = 640;
    // x 640 is one past the last column of a layer 640 wide.
    EXPECT_FALSE(layer.processInput());
}

TEST_F(DisplayLayerTest, AFocusingModalNodeGivesTheFocusBackWhenCleared)
{
    LogNode screen(nullptr, "screen");
    LogNode* field = new LogNode(&screen, "field", true);
    LogNode dialog(nullptr, "dialog");
    LogNode* ok = new LogNode(&dialog, "ok", true);
    ok->setFlags(G2::NODE_INITIAL_FOCUS);
    DisplayLayer layer(0, 0, 640, 480);
    // With ROOT_IS_GLOBAL left set, the root becomes the game's global node and its focusable
    // field takes the focus.
    layer.setRoot(&screen, nullptr);
    EXPECT_EQ(Game::globalNode(), &screen);
    EXPECT_EQ(Node::focused(), field);

    callLog().clear();
    layer.setModal(&dialog, true);
    EXPECT_EQ(Node::focused(), ok);
    EXPECT_TRUE(dialog.hasFlags(DisplayLayer::kModalBit));
    EXPECT_FALSE(dialog.hasFlags(G2::NODE_NOT_FOCUSABLE));
    EXPECT_EQ(entriesOf("dialog.activate").size(), 1u);

    layer.setModal(nullptr, false);
    EXPECT_EQ(Node::focused(), field);
    EXPECT_FALSE(dialog.hasFlags(DisplayLayer::kModalBit));
    EXPECT_EQ(entriesOf("dialog.deactivate").size(), 1u);
    EXPECT_EQ(layer.modal(), nullptr);

    // A modal node shown without focus is marked unfocusable and not activated.
    callLog().clear();
    layer.setModal(&dialog, false);
    EXPECT_TRUE(dialog.hasFlags(G2::NODE_NOT_FOCUSABLE));
    EXPECT_TRUE(entriesOf("dialog.activate").empty());
    // A new root drops the modal node without deactivating it.
    LogNode other(nullptr, "other");
    layer.setRoot(&other, nullptr);
    EXPECT_EQ(layer.modal(), nullptr);
    EXPECT_TRUE(entriesOf("dialog.deactivate").empty());
    EXPECT_EQ(Game::globalNode(), &other);
    // The global node is cleared so it does not point at a node about to be destroyed.
    Game::setGlobalNode(nullptr, nullptr);
}

} // namespace
