// The pointer pass and the end of the pointer frame: hover, hit and pressed
// bits, messages 1020 to 1022, focus on press, disabled subtrees, and focus
// keys left to the input pump.

#include "WidgetFixture.h"
#include "engine/Game.h"
#include "engine/KeyBindings.h"

using namespace WidgetFixture;
using G2::Widget;

namespace {

// A 200 x 100 screen at (0, 0) holding `button` at (50, 20), 40 x 30, in
// front of (after) `back`, which covers the whole screen.
class WidgetPointerTest : public WidgetTest {
protected:
    WidgetPointerTest()
    {
        root->resizeTo(200, 100);
        back = new ProbeWidget(root.get());
        back->resizeTo(200, 100);
        // The button is made after back, so it lies in front and takes the pointer where they
        // overlap, as at (60, 30).
        button = new ProbeWidget(root.get());
        button->resizeTo(40, 30);
        button->placeAt(50, 20);
        screen.show(root.get());
        // Drawing lays out the tree before the first pointer frame; the tests draw again after
        // each move, resize or visibility change.
        screen.draw();
    }

    UiFakes::TestLayer screen{640, 480};
    std::unique_ptr<ProbeWidget> root = std::make_unique<ProbeWidget>(nullptr);
    ProbeWidget* back;
    ProbeWidget* button;
};

// Compared with take() wherever a widget must have received no message.
const std::vector<std::string> kNone;

} // namespace

TEST_F(WidgetPointerTest, EnteringAndLeavingAreToldOnceEach)
{
    // (60, 30) lies inside the button, whose area runs from 50 to 89 across and from 20 to 49
    // down.
    screen.pointer(60, 30);
    ASSERT_EQ(1u, button->senders.size());
    EXPECT_EQ(button, button->senders[0]) << "own messages come from the widget itself";
    EXPECT_EQ(std::vector<std::string>({"1020:0"}), button->take());
    EXPECT_TRUE(button->hasFlags(G2::WIDGET_HOVER));
    EXPECT_EQ(kNone, back->take()) << "the front child took the pointer";

    screen.pointer(61, 31);
    EXPECT_EQ(kNone, button->take()) << "no second 1020 while hovering";

    // Moving to (10, 10) takes the pointer from the button to back, so the button gets 1021 and
    // back its first 1020.
    screen.pointer(10, 10);
    EXPECT_EQ(std::vector<std::string>({"1021:0"}), button->take());
    EXPECT_FALSE(button->hasFlags(G2::WIDGET_HOVER));
    EXPECT_EQ(std::vector<std::string>({"1020:0"}), back->take());
}

TEST_F(WidgetPointerTest, LeavingIsToldOnlyInAFrameInWhichThePointerMoved)
{
    screen.pointer(60, 30);
    button->take();
    // The widget goes away under a still pointer: it keeps its hover bit.
    button->placeAt(150, 60);
    screen.draw();
    // With the last argument false these press and release frames carry no movement, so the
    // button, now at (150, 60), keeps its hover bit and gets no 1021.
    screen.pointer(60, 30, MB_LEFT, 0, false);
    screen.pointer(60, 30, 0, MB_LEFT, false);
    EXPECT_TRUE(button->hasFlags(G2::WIDGET_HOVER));
    EXPECT_EQ(kNone, button->take());
    // The first frame with movement tells the leave.
    screen.pointer(60, 31);
    EXPECT_EQ(std::vector<std::string>({"1021:0"}), button->take());
}

TEST_F(WidgetPointerTest, AReleaseIsToldWhereverThePointerIsAndOnlyForButtonsPressedThere)
{
    // Both buttons go down over the button widget, which records them in its pressed bits.
    screen.pointer(60, 30, MB_LEFT | MB_RIGHT);
    EXPECT_EQ(std::vector<std::string>({"1020:0"}), button->take());
    EXPECT_EQ(uint32_t(MB_LEFT | MB_RIGHT), button->flags() & G2::WIDGET_PRESSED_BUTTONS);

    // Pressing the middle button at (5, 5) moves the pointer over back, so the button's 1021 is
    // taken and dropped here.
    screen.pointer(5, 5, MB_MIDDLE);
    button->take();
    EXPECT_EQ(std::vector<std::string>({"1020:0"}), back->take());
    // Released away from the button: the button gets 1022 only for the left button, with suffix 1,
    // and back gets 1022 for the middle one it saw pressed, with suffix 2.
    screen.pointer(5, 5, 0, MB_LEFT | MB_MIDDLE, false);
    EXPECT_EQ(std::vector<std::string>({"1022:1"}), button->take()) << "the middle button went down elsewhere";
    EXPECT_EQ(uint32_t(MB_RIGHT), button->flags() & G2::WIDGET_PRESSED_BUTTONS);
    EXPECT_EQ(std::vector<std::string>({"1022:2"}), back->take());

    screen.pointer(5, 5, 0, MB_RIGHT, false);
    // The right button, pressed on the widget earlier, reports suffix 4 and clears the last
    // pressed bit.
    EXPECT_EQ(std::vector<std::string>({"1022:4"}), button->take());
    EXPECT_EQ(0u, button->flags() & G2::WIDGET_PRESSED_BUTTONS);
    // With no pressed bits left, a frame that releases nothing sends nothing.
    screen.pointer(5, 5, 0, 0, false);
    EXPECT_EQ(kNone, button->take());
}

TEST_F(WidgetPointerTest, APressFocusesOnlyAWidgetThatCanTakeTheFocus)
{
    // The second constructor argument true makes this probe focusable, as the first press on it
    // shows.
    auto* field = new ProbeWidget(root.get(), true);
    field->resizeTo(20, 20);
    field->placeAt(150, 50);
    screen.draw();

    screen.pointer(155, 55, MB_LEFT);
    EXPECT_EQ(field, G2::Node::focused());
    screen.pointer(155, 55, 0, MB_LEFT);

    // The button is not focusable, so the focus stays on field while the press is still recorded
    // in the button's pressed bits.
    screen.pointer(60, 30, MB_LEFT);
    EXPECT_EQ(field, G2::Node::focused()) << "a press on a non-focusable widget leaves the focus";
    EXPECT_EQ(uint32_t(MB_LEFT), button->flags() & G2::WIDGET_PRESSED_BUTTONS);
    screen.pointer(60, 30, 0, MB_LEFT);
    EXPECT_EQ(std::vector<std::string>({"1020:0", "1022:1"}), button->take());

    // WIDGET_NOT_FOCUSABLE does not stop the pointer: after clearFocus, the press focuses field
    // again.
    field->setFlags(G2::WIDGET_NOT_FOCUSABLE);
    G2::Node::clearFocus();
    screen.pointer(155, 55, MB_LEFT);
    EXPECT_EQ(field, G2::Node::focused()) << "the pointer focuses what canFocus accepts";
}

TEST_F(WidgetPointerTest, ADisabledOrInvisibleSubtreeGetsNoPointerInput)
{
    auto* panel = new ProbeWidget(root.get());
    panel->resizeTo(100, 100);
    // The panel covers x 100 to 199 and its child the top-left 50 x 50 of it, so (110, 10) falls
    // inside the child.
    panel->placeAt(100, 0);
    auto* inside = new ProbeWidget(panel);
    inside->resizeTo(50, 50);
    screen.draw();

    // A disabled panel and everything under it are skipped by the pointer pass.
    panel->setFlags(G2::WIDGET_DISABLED);
    screen.pointer(110, 10, MB_LEFT);
    screen.pointer(110, 10, 0, MB_LEFT);
    EXPECT_EQ(kNone, panel->take());
    EXPECT_EQ(kNone, inside->take());
    EXPECT_EQ(0u, inside->flags() & (G2::WIDGET_HOVER | G2::WIDGET_PRESSED_BUTTONS));
    // The press and release land on back, which records its enter and the left release.
    EXPECT_EQ(std::vector<std::string>({"1020:0", "1022:1"}), button->take().empty() ? back->take() : kNone)
        << "the pointer falls through to what lies behind";

    panel->clearFlags(G2::WIDGET_DISABLED);
    // An invisible panel is skipped the same way once redrawn.
    panel->setVisible(false);
    screen.draw();
    screen.pointer(111, 11);
    EXPECT_EQ(kNone, inside->take());

    panel->setVisible(true);
    screen.draw();
    // Visible again, both child and parent are hovered, and back, hovered since the disabled case,
    // is told the leave.
    screen.pointer(112, 12);
    EXPECT_EQ(std::vector<std::string>({"1020:0"}), inside->take());
    EXPECT_EQ(std::vector<std::string>({"1020:0"}), panel->take()) << "a parent is hovered with its child";
    EXPECT_EQ(std::vector<std::string>({"1021:0"}), back->take());
}

TEST_F(WidgetPointerTest, ThePointerPassLeavesTheFocusToTheInputPumpsSteps)
{
    auto* first = new ProbeWidget(root.get(), true);
    auto* second = new ProbeWidget(root.get(), true);
    // Both focusable probes sit at y 90; with back hidden, (150, 50) hits only the bare root,
    // while (60, 30) hits the button.
    first->placeAt(0, 90);
    second->placeAt(20, 90);
    auto* corner = new ProbeWidget(root.get());
    corner->placeAt(190, 0);
    corner->resizeTo(10, 10);
    back->setVisible(false);
    screen.draw();
    G2::Node::setFocus(first);
    // Over a child or the bare root, the focus keys of the frame move
    // nothing here: a second move would make one key press two steps.
    screen.pointer(60, 30, NEXT);
    screen.pointer(150, 50, PREV, NEXT);
    screen.pointer(150, 50, NEXT, PREV, false);
    EXPECT_EQ(first, G2::Node::focused());
    // stepFocus moves the focus one step; corner is not focusable and is passed over.
    G2::Game::stepFocus(true);
    EXPECT_EQ(second, G2::Node::focused()) << "backwards from the first, wrapping through the root";
    G2::Game::stepFocus(false);
    EXPECT_EQ(first, G2::Node::focused());
}

TEST_F(WidgetPointerTest, PointsAreHandedOnFromTheInnerOrigin)
{
    // A border of 7 on the root shifts every child by 7 on both axes.
    root->setBorder(7);
    screen.draw();
    // The button now stands at (57, 27) on the screen.
    screen.pointer(56, 27);
    EXPECT_EQ(kNone, button->take());
    screen.pointer(57, 27);
    EXPECT_EQ(std::vector<std::string>({"1020:0"}), button->take());
    // hitTest takes points from the parent's inner origin: 50 is the button's left edge and 90,
    // that is 50 + 40, is one past its right edge.
    EXPECT_TRUE(button->hitTest(50, 20));
    EXPECT_FALSE(button->hitTest(90, 20));
}
