// Layout of children by flow, gravity, expansion, alignment, spacing and
// border; natural sizes; root placement; which setters mark what.

#include <functional>

#include "WidgetFixture.h"
#include "support/RecordingCanvas.h"

using namespace WidgetFixture;
using G2::Widget;

namespace {

// One child of a layout case: its hint size, the expansion and alignment passed to its setters,
// and its visibility.
struct ChildSpec {
    int w, h;
    int expand = G2::EXPAND_NONE;
    int align = G2::ALIGN_CENTER;
    bool visible = true;
    // Where the child stands before the layout (as an earlier layout or a
    // scroll widget left it).
    TKAL::Rect before{0, 0, 0, 0};
};

struct LayoutCase {
    const char* name;
    int flow;
    int gravity;
    int spacing;
    int innerW, innerH;
    std::vector<ChildSpec> children;
    std::vector<std::string> expected; // each child's rectangle after the layout
};

ChildSpec child(int w, int h, int expand = G2::EXPAND_NONE, int align = G2::ALIGN_CENTER)
{
    // The before rectangle defaults to the origin with the hint size, so only placed() gives a
    // child a prior position that differs from it.
    return ChildSpec{w, h, expand, align, true, TKAL::Rect{0, 0, int16_t(w), int16_t(h)}};
}

ChildSpec hidden(int w, int h)
{
    ChildSpec c = child(w, h);
    c.visible = false;
    return c;
}

ChildSpec placed(int w, int h, int expand, int align, TKAL::Rect before)
{
    ChildSpec c = child(w, h, expand, align);
    c.before = before;
    return c;
}

class WidgetLayoutTest : public WidgetTest {};

} // namespace

TEST_F(WidgetLayoutTest, ChildrenFollowTheFlowGravityExpansionAndAlignment)
{
    using namespace G2;
    // Vertical worked example: children 20, 30 and 10 high plus two spacings of 4 take 68 of 100.
    // The 32 left go to the one expander, making it 62 high, with children at y 0, 24 and 90, and
    // x (50 - 10) / 2 = 20. Without an expander, centre gravity ignores the spacing and splits the
    // 40 free pixels into four gaps of 10, giving y 10, 40 and 80. Start gravity stacks them at 0,
    // 24 and 58, and end gravity shifts the 68-high run down to 32.
    const LayoutCase cases[] = {
        {"worked example, one vertical expander", FLOW_VERTICAL, GRAVITY_CENTER, 4, 50, 100,
         {child(10, 20), child(10, 30, EXPAND_VERTICAL), child(10, 10)},
         {"20,0 10x20", "20,24 10x62", "20,90 10x10"}},
        {"worked example, centre gravity: equal gaps, no spacing", FLOW_VERTICAL, GRAVITY_CENTER, 4, 50, 100,
         {child(10, 20), child(10, 30), child(10, 10)},
         {"20,10 10x20", "20,40 10x30", "20,80 10x10"}},
        {"start gravity", FLOW_VERTICAL, GRAVITY_START, 4, 50, 100,
         {child(10, 20), child(10, 30), child(10, 10)},
         {"20,0 10x20", "20,24 10x30", "20,58 10x10"}},
        {"end gravity", FLOW_VERTICAL, GRAVITY_END, 4, 50, 100,
         {child(10, 20), child(10, 30), child(10, 10)},
         {"20,32 10x20", "20,56 10x30", "20,90 10x10"}},
        {"an unknown gravity centres", FLOW_VERTICAL, 7, 0, 50, 100, {child(10, 40)}, {"20,30 10x40"}},
        {"33 free pixels over two expanders: 16 each, one short of the edge", FLOW_HORIZONTAL, GRAVITY_CENTER, 0,
         53, 20, {child(10, 8, EXPAND_HORIZONTAL), child(10, 8, EXPAND_HORIZONTAL)},
         {"0,6 26x8", "26,6 26x8"}},
        {"one child centred: g = (inner - natural) / 2", FLOW_HORIZONTAL, GRAVITY_CENTER, 9, 100, 20,
         {child(30, 20)}, {"35,0 30x20"}},
        {"across a vertical flow: fill, start, end, centre, none", FLOW_VERTICAL, GRAVITY_START, 0, 50, 100,
         {child(10, 10, EXPAND_HORIZONTAL), child(10, 10, EXPAND_NONE, ALIGN_START),
          child(10, 10, EXPAND_NONE, ALIGN_END), child(11, 10, EXPAND_NONE, ALIGN_CENTER),
          placed(10, 10, EXPAND_NONE, ALIGN_NONE, TKAL::Rect{7, 3, 33, 5})},
         {"0,0 50x10", "0,10 10x10", "40,20 10x10", "19,30 11x10", "7,40 33x10"}},
        {"across a horizontal flow: fill and end", FLOW_HORIZONTAL, GRAVITY_START, 2, 100, 40,
         {child(10, 10, EXPAND_VERTICAL), child(10, 10, EXPAND_NONE, ALIGN_END)},
         {"0,0 10x40", "12,30 10x10"}},
        {"invisible children take no room and no spacing", FLOW_VERTICAL, GRAVITY_START, 5, 50, 100,
         {child(10, 20), hidden(10, 40), child(10, 10)}, {"20,0 10x20", "0,0 10x40", "20,25 10x10"}},
        {"flow none: every child at its hint position, visible or not", FLOW_NONE, GRAVITY_CENTER, 5, 50, 100,
         {placed(10, 10, EXPAND_BOTH, ALIGN_END, TKAL::Rect{30, 30, 10, 10}), hidden(12, 12)},
         {"0,0 10x10", "0,0 12x12"}},
        {"negative free space: the expander shrinks", FLOW_VERTICAL, GRAVITY_CENTER, 0, 20, 40,
         {child(20, 20), child(20, 30, EXPAND_VERTICAL)}, {"0,0 20x20", "0,20 20x20"}},
        {"negative free space: a centred run starts before the edge", FLOW_VERTICAL, GRAVITY_CENTER, 0, 20, 40,
         {child(20, 20), child(20, 30)}, {"0,-3 20x20", "0,14 20x30"}},
        {"stack: expanders fill their axes", FLOW_STACK, GRAVITY_CENTER, 3, 100, 60,
         {child(10, 10, EXPAND_BOTH), child(10, 10, EXPAND_HORIZONTAL, ALIGN_END),
          child(10, 10, EXPAND_VERTICAL, ALIGN_CENTER)},
         {"0,0 100x60", "0,50 100x10", "45,0 10x60"}},
        {"stack: no expansion, align end keeps its old position", FLOW_STACK, GRAVITY_CENTER, 0, 100, 60,
         {placed(10, 10, EXPAND_NONE, ALIGN_END, TKAL::Rect{5, 6, 1, 1}), child(10, 10, EXPAND_NONE, ALIGN_END)},
         {"5,6 10x10", "0,0 10x10"}},
        {"stack: no expansion, centred on both axes", FLOW_STACK, GRAVITY_CENTER, 0, 100, 60,
         {child(20, 10), placed(20, 10, EXPAND_NONE, ALIGN_START, TKAL::Rect{4, 4, 1, 1})},
         {"40,25 20x10", "4,4 20x10"}},
    };
    // Each case builds a fresh root sized to the inner rectangle it is then laid out in.
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto parent = makeRoot(c.innerW, c.innerH);
        parent->setFlow(c.flow);
        parent->setGravity(c.gravity);
        parent->setSpacing(c.spacing);
        std::vector<Widget*> kids;
        for (const ChildSpec& spec : c.children) {
            Widget* kid = addChild(parent.get(), spec.w, spec.h);
            kid->setExpand(spec.expand);
            kid->setAlign(spec.align);
            kid->setVisible(spec.visible);
            // The before rectangle matters only where the layout keeps a position. ALIGN_NONE
            // keeps x 7 and width 33 from {7,3,33,5}, a stack child with ALIGN_END and no
            // expansion stays at 5,6, and a hidden child keeps 0,0 10x40.
            kid->placeRect(spec.before);
            kids.push_back(kid);
        }
        // Gaps are integer-divided. In a 53-wide row, 33 free pixels over two expanders give 16
        // each, so each is 26 wide. In 40 of height with 50 of centred children, the gaps are -10
        // / 3 = -3, so the children start at -3 and at -3 + 20 - 3 = 14.
        parent->layout(TKAL::Rect{0, 0, int16_t(c.innerW), int16_t(c.innerH)});
        // Laying out clears the parent's own layout mark.
        EXPECT_FALSE(parent->needsLayout());
        ASSERT_EQ(kids.size(), c.expected.size());
        for (size_t i = 0; i < kids.size(); ++i)
            EXPECT_EQ(c.expected[i], rectOf(kids[i])) << "child " << i;
    }
}

TEST_F(WidgetLayoutTest, NaturalSizesComeFromTheVisibleChildren)
{
    struct Case {
        const char* name;
        int flow, border, spacing;
        std::vector<ChildSpec> children;
        int hintW, hintH;
        int naturalW, naturalH;
    };
    using namespace G2;
    // Border counts twice on each axis and spacing once between visible children. Vertical with
    // border 2 and spacing 5 gives a width of 40 + 4 = 44 and a height of 20 + 10 + 5 + 4 = 39;
    // horizontal gives 30 + 40 + 1 = 71. A stack takes the largest size on each axis plus the
    // border, 32x27, with no spacing. Flow none and no children fall back to the hint, and with
    // only invisible children the border still lifts it: 2 x 8 = 16 over a hint width of 10.
    const Case cases[] = {
        {"no children: the hint, border or not", FLOW_VERTICAL, 30, 0, {}, 10, 10, 10, 10},
        {"children all invisible: max(hint, 2 x border)", FLOW_VERTICAL, 8, 4, {hidden(50, 50)}, 10, 20, 16, 20},
        {"flow none with children", FLOW_NONE, 3, 0, {child(80, 80)}, 10, 10, 10, 10},
        {"vertical: heights and spacing add up, the widest counts", FLOW_VERTICAL, 2, 5,
         {child(30, 20), hidden(99, 99), child(40, 10)}, 10, 10, 44, 39},
        {"horizontal", FLOW_HORIZONTAL, 0, 1, {child(30, 20), child(40, 10)}, 10, 10, 71, 20},
        {"stack: the largest on each axis", FLOW_STACK, 1, 9, {child(30, 5), child(4, 25)}, 10, 10, 32, 27},
        {"a hint larger than the children wins", FLOW_VERTICAL, 0, 0, {child(5, 5)}, 100, 100, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto parent = makeRoot(c.hintW, c.hintH);
        parent->setFlow(c.flow);
        parent->setBorder(c.border);
        parent->setSpacing(c.spacing);
        for (const ChildSpec& spec : c.children)
            addChild(parent.get(), spec.w, spec.h)->setVisible(spec.visible);
        parent->measure();
        EXPECT_EQ(c.naturalW, parent->naturalWidth());
        EXPECT_EQ(c.naturalH, parent->naturalHeight());
    }
}

TEST_F(WidgetLayoutTest, NestedNaturalSizesFeedTheParentsLayout)
{
    auto root = makeRoot(100, 100);
    root->setFlow(G2::FLOW_VERTICAL);
    root->setGravity(G2::GRAVITY_START);
    Widget* row = addChild(root.get(), 1, 1);
    row->setFlow(G2::FLOW_HORIZONTAL);
    row->setBorder(2);
    addChild(row, 20, 7);
    addChild(row, 30, 9);
    Widget* last = addChild(root.get(), 10, 10);
    // The row's natural size, 20 + 30 + 2 x 2 = 54 by 9 + 4 = 13, is what the root lays out: it is
    // centred across the flow at (100 - 54) / 2 = 23, and the last child sits below it at y 13 and
    // x 45.
    root->layout(root->innerRect());
    EXPECT_EQ("23,0 54x13", rectOf(row));
    EXPECT_EQ("45,13 10x10", rectOf(last));
}

TEST_F(WidgetLayoutTest, RootsTakeTheirHintOrCoverTheirLayerOnTheirExpandAxes)
{
    UiFakes::TestLayer screen(300, 200);
    auto root = makeRoot(40, 30);
    int pos[2] = {7, 9};
    root->setHintPos(pos);
    EXPECT_EQ("7,9 40x30", rectOf(root.get())); // a root moves at once
    screen.show(root.get());
    screen.draw();
    EXPECT_EQ("7,9 40x30", rectOf(root.get()));

    // EXPAND_BOTH makes the root cover the 300x200 layer on the next draw, replacing the hint
    // position and size.
    root->setExpand(G2::EXPAND_BOTH);
    screen.draw();
    EXPECT_EQ("0,0 300x200", rectOf(root.get()));
    root->resizeTo(5, 5);
    screen.draw();
    EXPECT_EQ("0,0 300x200", rectOf(root.get())) << "expand 3 covers the layer whatever the size";

    // Expanding only vertically keeps the hint x of 7 and the width of 5 from resizeTo, and takes
    // the layer's full height.
    root->setExpand(G2::EXPAND_VERTICAL);
    screen.draw();
    EXPECT_EQ("7,0 5x200", rectOf(root.get()));
}

TEST_F(WidgetLayoutTest, ModalPopUpsAndWidgetsOutsideEveryLayerKeepTheirRectangle)
{
    auto loose = makeRoot(40, 30);
    loose->setExpand(G2::EXPAND_BOTH);
    loose->placeRect(TKAL::Rect{1, 2, 3, 4});
    // A root outside every layer keeps the rectangle it was given, despite EXPAND_BOTH.
    loose->placeRoot();
    EXPECT_EQ("1,2 3x4", rectOf(loose.get()));

    UiFakes::TestLayer screen(300, 200);
    auto root = makeRoot(300, 200);
    screen.show(root.get());
    auto popup = makeRoot(50, 40);
    popup->setExpand(G2::EXPAND_BOTH);
    ASSERT_TRUE(Widget::openPopUp(popup.get(), root.get(), 20, 30, false));
    EXPECT_EQ(popup.get(), screen.layer().modal());
    EXPECT_TRUE(popup->hasFlags(G2::WIDGET_MODAL));
    screen.draw();
    // The pop-up opens at the anchor point with its hint size; its EXPAND_BOTH does not make it
    // cover the layer.
    EXPECT_EQ("20,30 50x40", rectOf(popup.get()));
    EXPECT_TRUE(Widget::openPopUp(popup.get(), popup.get(), 25, 30, false)) << "an anchor inside the pop-up";
    Widget::closePopUp(root.get());
    EXPECT_EQ(nullptr, screen.layer().modal());
    // Anchoring on a widget that is in no layer fails.
    EXPECT_FALSE(Widget::openPopUp(popup.get(), loose.get(), 0, 0, false));
}

TEST_F(WidgetLayoutTest, EachSetterMarksWhatItsChangeMoves)
{
    // root > a > b > c > d
    struct Case {
        const char* name;
        std::function<void(Widget&)> change;
        const char* marked; // which of root, a, b, c, d need a layout after it
    };
    TKAL::Frame* const someFrame = reinterpret_cast<TKAL::Frame*>(0x10);
    const Case cases[] = {
        {"setFlow", [](Widget& w) { w.setFlow(G2::FLOW_STACK); }, "b"},
        {"setGravity", [](Widget& w) { w.setGravity(G2::GRAVITY_END); }, "b"},
        {"setAlign", [](Widget& w) { w.setAlign(G2::ALIGN_END); }, "a b c"},
        {"placeAt", [](Widget& w) { w.placeAt(4, 5); }, "a b c"},
        {"setSize", [](Widget& w) { w.setSize(4, 5); }, "root a b c d"},
        {"resizeTo", [](Widget& w) { w.resizeTo(4, 5); }, "root a b c d"},
        {"setBorder", [](Widget& w) { w.setBorder(2); }, "root a b c d"},
        {"setSpacing", [](Widget& w) { w.setSpacing(2); }, "root a b c d"},
        {"setExpand", [](Widget& w) { w.setExpand(G2::EXPAND_BOTH); }, "root a b c d"},
        {"setStyle", [someFrame](Widget& w) { w.setStyle(someFrame); }, "root a b c d"},
        {"setVisible", [](Widget& w) { w.setVisible(false); }, "root a b c"},
        {"an unchanged value", [](Widget& w) { w.setBorder(0); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = makeRoot(100, 100);
        Widget* a = addChild(root.get(), 50, 50);
        Widget* b = addChild(a, 40, 40);
        Widget* cc = addChild(b, 30, 30);
        Widget* d = addChild(cc, 20, 20);
        settle(root.get());
        // Every change is made to b, the middle of the chain, on a fully settled tree, so the
        // marks show how far each setter reaches. Flow and gravity mark only b, align and position
        // also mark its parent and its child, the size-like setters mark the whole chain, and an
        // unchanged value marks nothing.
        c.change(*b);
        std::string marked;
        const std::pair<const char*, Widget*> all[] = {{"root", root.get()}, {"a", a}, {"b", b}, {"c", cc}, {"d", d}};
        for (const auto& [label, w] : all)
            if (w->needsLayout())
                marked += marked.empty() ? label : std::string(" ") + label;
        EXPECT_EQ(c.marked, marked);
    }
}

TEST_F(WidgetLayoutTest, ARootPlacedAtEachDrawLaysOutItsWholeSubtree)
{
    UiFakes::TestLayer screen(200, 100);
    auto root = makeRoot(200, 100);
    root->setFlow(G2::FLOW_VERTICAL);
    Widget* box = addChild(root.get(), 50, 40);
    box->setFlow(G2::FLOW_HORIZONTAL);
    Widget* leaf = addChild(box, 10, 10);
    screen.show(root.get());
    screen.draw();
    // Rectangles are relative to the parent: the 50x40 box is centred in 200x100 at 75,30, and the
    // leaf is centred in the box at (50 - 10) / 2 = 20 and (40 - 10) / 2 = 15.
    EXPECT_EQ("75,30 50x40", rectOf(box));
    EXPECT_EQ("20,15 10x10", rectOf(leaf));

    // Placed children are left alone until the next draw lays them out again.
    leaf->placeRect(TKAL::Rect{0, 0, 1, 1});
    // placeRect sets the rectangle without marking a layout, yet the next draw still lays out the
    // whole subtree and puts the leaf back at 20,15.
    EXPECT_FALSE(leaf->needsLayout());
    screen.draw();
    EXPECT_EQ("20,15 10x10", rectOf(leaf));
}
