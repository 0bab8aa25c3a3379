// Drawing widgets: frames and their order, style blends, focus frames, the
// clip and matrix left as found (also deeper than the canvas's stacks), the
// redraw marks, and the widgets with a drawing of their own around children.

#include <functional>

#include "ImageFakes.h"
#include "RowTables.h"
#include "WidgetFixture.h"
#include "engine/RedrawGrid.h"
#include "support/FixedFont.h"
#include "support/MapValues.h"
#include "support/RecordingCanvas.h"
#include "ui/EditWidget.h"
#include "ui/ImageWidget.h"
#include "ui/LabelWidget.h"
#include "ui/ProgressWidget.h"
#include "ui/TableWidget.h"

using namespace WidgetFixture;
using G2::Widget;
using UiFakes::DrawCall;
using UiFakes::RecordingFrame;
using UiFakes::rectText;

namespace {

// A widget whose own content is one recorded "fillRect" over its inner
// rectangle, drawn where the base says content goes.
class ContentWidget : public Widget {
public:
    using Widget::Widget;
    // Focusable so that the focus-frame test can give it focus with G2::Node::setFocus.
    bool canFocus() const override { return true; }

protected:
    void drawContent(TKAL::Canvas* canvas, int) override
    {
        // Coordinates are local: the fill starts at 0,0 but is recorded at the inner rectangle's
        // absolute position, 15,25 in the first test, so the canvas origin is already moved when
        // drawContent runs.
        const TKAL::Rect inner = innerRect();
        canvas->fillRect(0, 0, inner.w, inner.h, 0xFF00FF00);
    }
};

// "kind text rect" of each call, clip left out.
std::vector<std::string> summary(const std::vector<DrawCall>& calls)
{
    std::vector<std::string> out;
    // A call with empty text gets no text part, so a fill reads "fillRect 15,25 190x90" while a
    // frame reads "frame panel 10,20 200x100".
    for (const DrawCall& c : calls)
        out.push_back(c.kind + (c.text.empty() ? "" : " " + c.text) + " " + rectText(c.rect));
    return out;
}

class WidgetDrawTest : public WidgetTest {
protected:
    // Every test draws into this 640x480 layer, which is why each "left as found" check expects an
    // area clip of "0,0 640x480".
    UiFakes::TestLayer screen{640, 480};
};

} // namespace

TEST_F(WidgetDrawTest, StyleContentAndChildrenAreDrawnInOrderAtTheInnerOrigin)
{
    RecordingFrame panel("panel"), button("button");
    auto root = std::make_unique<ContentWidget>(nullptr);
    root->resizeTo(200, 100);
    int pos[2] = {10, 20};
    root->setHintPos(pos);
    root->setBorder(5);
    root->setStyle(&panel);
    root->setFlow(G2::FLOW_HORIZONTAL);
    root->setGravity(G2::GRAVITY_START);
    root->setSpacing(2);
    Widget* first = addChild(root.get(), 30, 40);
    first->setStyle(&button);
    Widget* second = addChild(root.get(), 20, 10);
    second->setStyle(&button);
    screen.show(root.get());
    screen.draw();

    // The root at 10,20 with border 5 has inner 15,25 190x90. Start gravity puts the first child
    // at x 15, and centring across the flow gives y 25 + (90 - 40) / 2 = 50. The second follows at
    // 15 + 30 + 2 spacing = 47, with y 25 + (90 - 10) / 2 = 65.
    EXPECT_EQ(std::vector<std::string>({"frame panel 10,20 200x100", "fillRect 15,25 190x90",
                                        "frame button 15,50 30x40", "frame button 47,65 20x10"}),
              summary(screen.canvas().calls));
    const std::vector<DrawCall> frames = screen.canvas().callsOf("frame");
    ASSERT_EQ(3u, frames.size());
    // A frame outside a blend is drawn at fraction 1.0 and filled.
    EXPECT_EQ(1.0, frames[0].value);
    EXPECT_FALSE(frames[0].noFill);
    EXPECT_EQ("10,20 200x100", rectText(frames[0].clip)) << "a widget's frame is cut to its rectangle";
    // calls[1] is the content fill, clipped to the inner rectangle rather than the widget's
    // rectangle.
    EXPECT_EQ("15,25 190x90", rectText(screen.canvas().calls[1].clip)) << "content is cut to the inner rectangle";
    EXPECT_EQ("15,50 30x40", rectText(frames[1].clip));

    // The canvas is left as it was found; nothing is marked for redraw.
    EXPECT_EQ(0, screen.canvas().clipDepth());
    EXPECT_EQ(0, screen.canvas().matrixDepth());
    EXPECT_EQ("0,0 640x480", rectText(screen.canvas().areaClip()));
    EXPECT_EQ(0, screen.canvas().originX());
    // A full draw clears the redraw marks of the widgets it painted.
    EXPECT_FALSE(root->hasFlags(G2::WIDGET_NEEDS_REDRAW) || first->hasFlags(G2::WIDGET_NEEDS_REDRAW));
}

TEST_F(WidgetDrawTest, WidgetsWithTheirOwnDrawingKeepTheOrderTheRootPlaceAndTheCanvas)
{
    // Each widget is a root expanding over the layer, styled "outer", with
    // one child styled "child"; its own drawing is any other call.
    UiFakes::FixedFont font;
    font.attach(&screen.canvas());
    RecordingFrame outer("outer"), child("child"), content("content");
    ImageFakes::FixedImage picture(20, 10);
    ImageFakes::FixedItem item(&picture);
    WidgetFixture::TextRows rows({"row"});
    G2::TableWidget::Style tableStyle;
    tableStyle.m_frame = &outer;
    tableStyle.m_even = &content;
    G2::ProgressFrameWidget::Style barStyle;
    barStyle.m_frame = &outer;
    barStyle.m_fg = &content;
    // Zero-terminated 16-bit text for assignText.
    const uint16_t typed[] = {'a', 'b', 0};

    // placed tells whether the root's first frame covers the whole layer through EXPAND_BOTH;
    // drawsChildren tells whether the child's frame follows the widget's own drawing or the
    // widget's drawing replaces its children.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Widget>()> make;
        bool placed;
        bool drawsChildren;
    };
    const Case cases[] = {
        {"edit",
         [&] {
             auto w = std::make_unique<G2::EditWidget>(nullptr);
             w->setFont(&font);
             w->assignText(typed);
             return std::unique_ptr<Widget>(std::move(w));
         },
         true, false},
        {"image",
         [&] {
             auto w = std::make_unique<G2::ImageWidget>(nullptr, &item);
             w->setAutoSize(false);
             return std::unique_ptr<Widget>(std::move(w));
         },
         true, true},
        {"label",
         [&] {
             auto w = std::make_unique<G2::LabelWidget>(nullptr, "abc");
             w->setFont(&font);
             return std::unique_ptr<Widget>(std::move(w));
         },
         false, true},
        {"label int",
         [&] {
             auto w = std::make_unique<G2::LabelIntWidget>(nullptr, 42);
             w->setFont(&font);
             return std::unique_ptr<Widget>(std::move(w));
         },
         false, true},
        {"progress",
         [&] {
             auto w = std::make_unique<G2::ProgressFrameWidget>(nullptr, 10);
             w->setPFStyle(&barStyle);
             w->setCurrent(5);
             return std::unique_ptr<Widget>(std::move(w));
         },
         true, false},
        {"table",
         [&] {
             auto w = std::make_unique<G2::TableWidget>(nullptr, &rows);
             w->setTStyle(&tableStyle);
             return std::unique_ptr<Widget>(std::move(w));
         },
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Widget> widget = c.make();
        widget->setStyle(&outer);
        widget->resizeTo(100, 60);
        widget->setBorder(3);
        widget->setExpand(G2::EXPAND_BOTH);
        widget->setFlow(G2::FLOW_NONE);
        // The child's frame text "child" is what the loop below uses to tell child calls from the
        // widget's own calls.
        addChild(widget.get(), 10, 10)->setStyle(&child);
        screen.show(widget.get());
        screen.draw();

        const std::vector<DrawCall>& calls = screen.canvas().calls;
        ASSERT_FALSE(calls.empty());
        // The outer style frame is expected first, before any of the widget's own drawing.
        EXPECT_EQ("frame outer", calls[0].kind + " " + calls[0].text);
        EXPECT_EQ(c.placed ? "0,0 640x480" : "0,0 100x60", rectText(calls[0].rect))
            << "a root is placed in its layer, a label is not";
        size_t own = 0;
        size_t children = 0;
        size_t lastOwn = 0;
        // firstChild starts past the end, so a case with no child call never fails the order
        // check.
        size_t firstChild = calls.size();
        for (size_t i = 1; i < calls.size(); ++i) {
            if (calls[i].text == "child") {
                ++children;
                firstChild = std::min(firstChild, i);
            } else {
                ++own;
                lastOwn = i;
            }
        }
        EXPECT_GT(own, 0u) << "the widget's own drawing";
        EXPECT_EQ(c.drawsChildren ? 1u : 0u, children);
        if (children > 0) {
            EXPECT_LT(lastOwn, firstChild) << "its own drawing comes before the children";
        }
        // Border 3 on a root at 0,0 puts the inner rectangle at 3,3, so every call after the outer
        // frame must be clipped at or beyond that point.
        for (size_t i = 1; i < calls.size(); ++i)
            EXPECT_TRUE(calls[i].clip.x >= 3 && calls[i].clip.y >= 3) << "in the inner rectangle: " << calls[i].str();

        EXPECT_EQ(0, screen.canvas().clipDepth());
        EXPECT_EQ(0, screen.canvas().matrixDepth());
        EXPECT_EQ("0,0 640x480", rectText(screen.canvas().areaClip()));
        EXPECT_EQ(0, screen.canvas().originX());
        EXPECT_EQ(0, screen.canvas().originY());
        EXPECT_FALSE(widget->hasFlags(G2::WIDGET_NEEDS_REDRAW));
        // Takes the widget off the layer before its unique_ptr destroys it at the end of the
        // iteration, so the next case starts with an empty layer.
        screen.show(nullptr);
    }
}

TEST_F(WidgetDrawTest, AChildOutsideItsParentIsClippedToWhatBothShow)
{
    RecordingFrame frame;
    auto root = makeRoot(100, 100);
    root->setBorder(10);
    Widget* child = addChild(root.get(), 50, 50);
    child->placeAt(60, -5); // flow none: the hint position
    child->setStyle(&frame);
    screen.show(root.get());
    screen.draw();
    ASSERT_EQ(1u, screen.canvas().calls.size());
    // The root's inner rectangle is 10,10 80x80, so the child at 60,-5 in inner coordinates lands
    // at 70,5. The clip is the intersection: x from 70 to 90 gives a width of 20, and y from
    // max(5, 10) = 10 to min(55, 90) = 55 gives a height of 45.
    EXPECT_EQ("70,5 50x50", rectText(screen.canvas().calls[0].rect));
    EXPECT_EQ("70,10 20x45", rectText(screen.canvas().calls[0].clip));
}

TEST_F(WidgetDrawTest, ABorderWiderThanHalfTheWidgetLeavesAnEmptyInnerRectangle)
{
    auto root = makeRoot(10, 12);
    root->setBorder(8);
    root->setFlow(G2::FLOW_STACK);
    auto* child = new ContentWidget(root.get());
    child->setExpand(G2::EXPAND_BOTH);
    // Border 8 on each side of a 10x12 widget would leave -6x-4, which is held at 0x0.
    EXPECT_EQ("8,8 0x0", rectText(root->innerRect()));
    screen.show(root.get());
    screen.draw();
    EXPECT_EQ("0,0 0x0", rectOf(child)) << "the expanding child gets nothing, not a negative size";
    ASSERT_EQ(1u, screen.canvas().calls.size());
    const DrawCall& content = screen.canvas().calls[0];
    EXPECT_GE(content.clip.w, 0);
    EXPECT_GE(content.clip.h, 0);
    // The content fill is still recorded once, but with an empty clip.
    EXPECT_EQ(0, content.clip.w * content.clip.h);
}

TEST_F(WidgetDrawTest, ATreeDeeperThanTheCanvasStacksLeavesThemBalanced)
{
    constexpr int kDepth = 40; // beyond both the clip stack (16) and the matrix stack (32)
    RecordingFrame frame;
    auto root = makeRoot(400, 400);
    root->setFlow(G2::FLOW_STACK);
    root->setBorder(1);
    Widget* parent = root.get();
    // The root plus 39 nested children makes 40 levels, each with border 1 and each filling its
    // parent.
    for (int i = 1; i < kDepth; ++i) {
        Widget* next = addChild(parent, 10, 10);
        next->setExpand(G2::EXPAND_BOTH);
        next->setFlow(G2::FLOW_STACK);
        next->setBorder(1);
        parent = next;
    }
    parent->setStyle(&frame);
    screen.show(root.get());
    screen.draw();

    UiFakes::RecordingCanvas& canvas = screen.canvas();
    // Some pushes are refused once the stacks are full, yet the pops still match: none is made on
    // an empty stack, and both depths return to zero.
    EXPECT_GT(canvas.refusedPushes, 0);
    EXPECT_EQ(0, canvas.emptyPops) << "nothing is popped that was not pushed";
    EXPECT_EQ(0, canvas.clipDepth());
    EXPECT_EQ(0, canvas.matrixDepth());
    EXPECT_EQ("0,0 640x480", rectText(canvas.areaClip()));
    EXPECT_EQ(0, canvas.originX());
    ASSERT_EQ(1u, canvas.calls.size());
    // The styled widget has 39 ancestors, each adding 1 pixel of border, so the offset is 39 and
    // the size is 400 - 78 = 322.
    const int offset = kDepth - 1; // one border per ancestor
    const int size = 400 - 2 * offset;
    const std::string expected = std::to_string(offset) + "," + std::to_string(offset) + " " + std::to_string(size) +
                                 "x" + std::to_string(size);
    EXPECT_EQ(expected, rectText(canvas.calls[0].rect));
    EXPECT_EQ(expected, rectText(canvas.calls[0].clip));
}

TEST_F(WidgetDrawTest, AChangedStyleBlendsOverStyleStepsDrawsThenDrawsPlainly)
{
    RecordingFrame a("a"), b("b"), c("c");
    auto root = makeRoot(50, 50);
    screen.show(root.get());
    root->setStyle(&a);
    screen.draw();
    EXPECT_EQ(std::vector<std::string>({"frame a 0,0 50x50"}), summary(screen.canvas().calls))
        << "without style_steps a change shows at once";

    // With 3 steps, the change from a to b is drawn as a blend on the next three draws, at
    // fractions 0, 1/3 and 2/3, and then as a plain frame of b.
    root->setStyleSteps(3);
    root->setStyle(&b);
    std::vector<std::string> drawn;
    std::vector<double> fractions;
    for (int i = 0; i < 5; ++i) {
        screen.draw();
        ASSERT_EQ(1u, screen.canvas().calls.size());
        drawn.push_back(screen.canvas().calls[0].kind + " " + screen.canvas().calls[0].text);
        fractions.push_back(screen.canvas().calls[0].value);
    }
    EXPECT_EQ(std::vector<std::string>({"blend b<-a", "blend b<-a", "blend b<-a", "frame b", "frame b"}), drawn);
    EXPECT_DOUBLE_EQ(0.0, fractions[0]);
    EXPECT_DOUBLE_EQ(1.0 / 3, fractions[1]);
    EXPECT_DOUBLE_EQ(2.0 / 3, fractions[2]);

    // Activation finishes a blend still pending.
    root->setStyle(&c);
    root->activate(nullptr);
    screen.draw();
    // The change to c skips the blend entirely and shows c at once.
    EXPECT_EQ(std::vector<std::string>({"frame c 0,0 50x50"}), summary(screen.canvas().calls));
}

TEST_F(WidgetDrawTest, TheFocusedWidgetGetsTheNearestFocusFrameAfterItsStyle)
{
    RecordingFrame style("style"), outer("outer"), inner("inner");
    auto root = makeRoot(100, 100);
    // The root's focus frame is the only one at first, so the focused field gets "outer", drawn
    // after its style frame and before its content.
    root->setFocusFrame(&outer);
    Widget* box = addChild(root.get(), 60, 60);
    auto* field = new ContentWidget(box);
    field->resizeTo(20, 20);
    field->placeAt(40, 40);
    field->setStyle(&style);
    screen.show(root.get());

    G2::Node::setFocus(field);
    screen.draw();
    EXPECT_EQ(std::vector<std::string>({"frame style 40,40 20x20", "frame outer 40,40 20x20", "fillRect 40,40 20x20"}),
              summary(screen.canvas().calls));

    // A focus frame on the field's parent is nearer than the root's, so it replaces "outer" as the
    // second call.
    box->setFocusFrame(&inner);
    screen.draw();
    EXPECT_EQ("frame inner 40,40 20x20", summary(screen.canvas().calls)[1]);

    // With no widget focused, no focus frame is drawn at all.
    G2::Node::clearFocus();
    screen.draw();
    EXPECT_EQ(std::vector<std::string>({"frame style 40,40 20x20", "fillRect 40,40 20x20"}),
              summary(screen.canvas().calls));
}

TEST_F(WidgetDrawTest, InvisibleWidgetsDrawNothingBelowThem)
{
    UiFakes::MapValues values;
    RecordingFrame frame;
    auto root = makeRoot(100, 100);
    Widget* shown = addChild(root.get(), 10, 10);
    shown->setStyle(&frame);
    Widget* hidden = addChild(root.get(), 10, 10);
    hidden->setVisible(false);
    // This child is styled, but it is never drawn while its parent is invisible.
    addChild(hidden, 5, 5)->setStyle(&frame);
    Widget* bound = addChild(root.get(), 10, 10);
    // Visibility is bound to value id 12; with no value set, the widget stays hidden on the first
    // draw.
    bound->setVisibleId(12);
    addChild(bound, 5, 5)->setStyle(&frame);
    screen.show(root.get());
    screen.draw();
    // frame.draws counts across draws, and the first draw adds only the shown child's frame.
    EXPECT_EQ(1, frame.draws);
    values.ints[{12, 0}] = 1;
    screen.draw();
    // Setting value {12, 0} to 1 shows the bound widget, so the second draw adds two frames, the
    // shown child's and the bound widget's child's: 1 + 2 = 3.
    EXPECT_EQ(3, frame.draws);
}

TEST_F(WidgetDrawTest, DirtyAreasComeFromPendingLayoutsAndRedrawMarks)
{
    RedrawGrid grid;
    grid.init(640, 480, 1, 1);
    auto root = makeRoot(100, 100);
    root->placeAt(10, 10);
    root->setBorder(5);
    Widget* child = addChild(root.get(), 20, 20);
    child->placeAt(30, 40);
    // Settling the tree and clearing both redraw marks leaves nothing pending, so the first
    // collection finds no dirty area.
    settle(root.get());
    root->clearFlags(G2::WIDGET_NEEDS_REDRAW);
    child->clearFlags(G2::WIDGET_NEEDS_REDRAW);

    const auto marked = [&grid]() {
        std::vector<std::string> out;
        TKAL::Rect r;
        while (grid.nextRect(&r))
            out.push_back(rectText(r));
        // Clearing after each read keeps every check independent of the one before it.
        grid.clearAll();
        return out;
    };
    root->collectDirty(&grid, 0, 0);
    EXPECT_TRUE(marked().empty());

    child->setFlags(G2::WIDGET_NEEDS_REDRAW);
    root->collectDirty(&grid, 0, 0);
    // The child at 30,40 inside a root at 10,10 with border 5 is marked at 10 + 5 + 30 = 45 and 10
    // + 5 + 40 = 55.
    EXPECT_EQ(std::vector<std::string>({"45,55 20x20"}), marked()) << "from the parent's inner origin";

    child->clearFlags(G2::WIDGET_NEEDS_REDRAW);
    child->setSize(30, 30); // marks the root for layout
    root->collectDirty(&grid, 0, 0);
    // A pending layout marks the whole root rectangle instead of the child's, and collectDirty
    // runs that layout itself.
    EXPECT_EQ(std::vector<std::string>({"10,10 100x100"}), marked());
    EXPECT_FALSE(root->needsLayout()) << "the pending layout ran";

    root->setVisible(false);
    root->setFlags(G2::WIDGET_NEEDS_REDRAW);
    root->collectDirty(&grid, 0, 0);
    // An invisible root contributes nothing, even when it is marked for redraw.
    EXPECT_TRUE(marked().empty());
}
