// Progress bars: the filled and empty parts of the track by direction,
// border, minimum size and maximum (also none), clamping, the bound game
// value, copies and the data rows.

#include "ItemTree.h"
#include "WidgetFixture.h"
#include "foundation/TypeTag.h"
#include "support/MapValues.h"
#include "support/RecordingCanvas.h"
#include "ui/ProgressProto.h"

using namespace WidgetFixture;
using G2::ProgressFrameWidget;
using UiFakes::DrawCall;
using UiFakes::RecordingFrame;

namespace {

class ProgressTest : public WidgetTest {
protected:
    ProgressTest()
    {
        // Points the shared style at three recording frames named frame, fg and bg, so each draw
        // records which part went where; the tests change style fields directly.
        registerTestTypes();
        G2::registerProgressTypes();
        style.m_frame = &frame;
        style.m_fg = &fg;
        style.m_bg = &bg;
    }

    // "fg x,y wxh" and "bg x,y wxh" of the bar's last draw.
    std::vector<std::string> parts(ProgressFrameWidget& bar)
    {
        // Shows the bar on the layer and draws it; the style frame's own call is skipped, leaving
        // the filled and empty parts in the order they were drawn, each as its name and rectangle.
        screen.show(&bar);
        screen.draw();
        std::vector<std::string> out;
        for (const DrawCall& c : screen.canvas().callsOf("frame"))
            if (c.text != "frame")
                out.push_back(c.text + " " + UiFakes::rectText(c.rect));
        return out;
    }

    RecordingFrame frame{"frame"}, fg{"fg"}, bg{"bg"};
    ProgressFrameWidget::Style style;
    UiFakes::TestLayer screen{640, 480};
};

} // namespace

TEST_F(ProgressTest, FillsTheTrackFromTheStartOrFromTheBottom)
{
    struct Case {
        bool vertical;
        int w, h;
        int border, minSize, max, current;
        std::vector<std::string> parts;
    };
    // A 104 x 20 bar with border 2 has a 100 x 16 track at 2,2. With minimum 10 the fill is 10
    // plus the value's share of the other 90: at 50 of 100 that is 10 + 45 = 55. A vertical bar
    // fills from the bottom, so 1 of 4 on a 100-high track is 25 high at y 75. In the last case
    // 100 times 1000000000 would not fit in 32 bits, yet the fill still comes out as half.
    const Case cases[] = {
        {false, 104, 20, 2, 0, 100, 50, {"fg 2,2 50x16", "bg 52,2 50x16"}},
        {false, 104, 20, 2, 0, 100, 0, {"bg 2,2 100x16"}},
        {false, 104, 20, 2, 0, 100, 100, {"fg 2,2 100x16"}},
        {false, 104, 20, 2, 10, 100, 0, {"fg 2,2 10x16", "bg 12,2 90x16"}},
        {false, 104, 20, 2, 10, 100, 50, {"fg 2,2 55x16", "bg 57,2 45x16"}},
        {true, 20, 100, 0, 0, 4, 1, {"fg 0,75 20x25", "bg 0,0 20x75"}},
        // No maximum: only the background, over the whole track.
        {false, 104, 20, 2, 10, 0, 0, {"bg 2,2 100x16"}},
        {true, 20, 100, 0, 0, -5, 3, {"bg 0,0 20x100"}},
        // A minimum longer than the track fills it and no more.
        {false, 104, 20, 2, 150, 100, 0, {"fg 2,2 100x16"}},
        // A border wider than the widget leaves no track.
        {false, 10, 10, 8, 0, 100, 50, {}},
        // A large maximum does not overflow the product.
        {false, 104, 20, 2, 0, 2000000000, 1000000000, {"fg 2,2 50x16", "bg 52,2 50x16"}},
    };
    for (const Case& c : cases) {
        style.m_vert = c.vertical ? 1 : 0;
        style.m_border = c.border;
        style.m_min_size = c.minSize;
        // The second constructor argument is the maximum.
        ProgressFrameWidget bar(nullptr, c.max);
        bar.resizeTo(c.w, c.h);
        bar.setPFStyle(&style);
        bar.setCurrent(c.current);
        // The case index comes from the element's offset in the array.
        EXPECT_EQ(c.parts, parts(bar)) << "case " << (&c - cases);
        ASSERT_FALSE(screen.canvas().callsOf("frame").empty());
        EXPECT_EQ("frame", screen.canvas().callsOf("frame")[0].text) << "the style frame first";
        // Detaches the bar before it is destroyed at the end of the iteration.
        screen.show(nullptr);
    }
}

TEST_F(ProgressTest, KeepsTheValueWithinTheMaximumWhenSet)
{
    ProgressFrameWidget bar(nullptr);
    EXPECT_EQ(100, bar.getMax());
    // With the flag cleared first, each setCurrent shows whether it asks for a redraw: 150 clamps
    // to 100 and changes the value, so it does; 120 clamps to the 100 already held, so it does
    // not.
    bar.clearFlags(G2::WIDGET_NEEDS_REDRAW);
    bar.setCurrent(150);
    EXPECT_EQ(100, bar.current());
    EXPECT_TRUE(bar.hasFlags(G2::WIDGET_NEEDS_REDRAW));
    bar.setCurrent(-5);
    EXPECT_EQ(0, bar.current());
    bar.setCurrent(100);
    bar.clearFlags(G2::WIDGET_NEEDS_REDRAW);
    bar.setCurrent(120);
    EXPECT_FALSE(bar.hasFlags(G2::WIDGET_NEEDS_REDRAW)) << "unchanged";
    bar.setMax(200);
    EXPECT_EQ(100, bar.current()) << "a new maximum clamps nothing";
    EXPECT_TRUE(bar.hasFlags(G2::WIDGET_NEEDS_REDRAW));
    // Lowering the maximum to 50 leaves the current 100 above it; only setCurrent clamps.
    bar.setMax(50);
    EXPECT_EQ(100, bar.current());

    // Drawn above its maximum, the filled part stops at the track's end.
    bar.resizeTo(100, 10);
    bar.setPFStyle(&style);
    // Changed after setPFStyle and still seen at the draw, because the bar reads the style through
    // its pointer when it draws.
    style.m_border = 0;
    EXPECT_EQ(std::vector<std::string>({"fg 0,0 100x10"}), parts(bar));
}

TEST_F(ProgressTest, ABoundBarFollowsTheGameValueAtEveryDrawAndClampsIt)
{
    UiFakes::MapValues values;
    ProgressFrameWidget bar(nullptr, 10);
    bar.resizeTo(100, 10);
    bar.setPFStyle(&style);
    bar.setValueId(5);
    // With maximum 10 on a 100-wide track, the value 3 fills 30. Then 40 clamps to 10, which also
    // becomes the bar's current value, so the whole track fills.
    values.ints[{5, 0}] = 3;
    EXPECT_EQ(std::vector<std::string>({"fg 0,0 30x10", "bg 30,0 70x10"}), parts(bar));
    values.ints[{5, 0}] = 40;
    EXPECT_EQ(std::vector<std::string>({"fg 0,0 100x10"}), parts(bar));
    EXPECT_EQ(10, bar.current());
    bar.setCurrent(2);
    // The value read at the draw replaces the 2 just set: -7 clamps to 0, so only the background
    // shows.
    values.ints[{5, 0}] = -7;
    EXPECT_EQ(std::vector<std::string>({"bg 0,0 100x10"}), parts(bar)) << "position lasts until the next draw";

    // While hidden the bar reads no value, so the 6 is ignored and the 0 from the last draw stays.
    bar.setVisible(false);
    values.ints[{5, 0}] = 6;
    parts(bar);
    EXPECT_EQ(0, bar.current()) << "an invisible bar reads nothing";
}

TEST_F(ProgressTest, CopiesKeepTheValueWithinTheMaximumTheyHadAndTakeTheStyle)
{
    // 300 under a maximum of 500 shows the order inside a clone: the copy clamps the value against
    // its default maximum of 100 before it takes the maximum of 500.
    ProgressFrameWidget model(nullptr, 500);
    model.setCurrent(300);
    model.setValueId(9);
    model.setPFStyle(&style);
    std::unique_ptr<G2::Widget> copy = model.clone();
    auto* twin = TollbeckScript::tagCast<ProgressFrameWidget>(copy.get());
    ASSERT_NE(nullptr, twin);
    EXPECT_EQ(100, twin->current()) << "clamped to the maximum of 100 the copy had";
    EXPECT_EQ(500, twin->getMax());
    EXPECT_EQ(9, twin->valueId());
    EXPECT_EQ(&style, twin->pFStyle());
    // style() returns the Style's frame member, here the recording frame.
    EXPECT_EQ(&frame, twin->style());

    twin->setPFStyle(nullptr);
    EXPECT_EQ(nullptr, twin->style()) << "the built-in style has no frame";
    EXPECT_EQ(nullptr, twin->pFStyle());
    G2::Widget plain(nullptr);
    // copyFrom returns false for a source of another type: a plain widget or a plain
    // ProgressWidget.
    EXPECT_FALSE(twin->copyFrom(plain));
    // Maximum 7. Copying the frame bar into it succeeds because ProgressFrameWidget derives from
    // ProgressWidget, as the type-tag check at the end shows. The model's 300 clamps to 7.
    G2::ProgressWidget value(nullptr, 7);
    EXPECT_FALSE(twin->copyFrom(value)) << "a frame bar copies frame bars only";
    EXPECT_TRUE(value.copyFrom(model));
    EXPECT_EQ(7, value.current());
}

TEST_F(ProgressTest, ScreensNameBarsAndTheirStyles)
{
    // The tree builds objects from text and resolves "Styles:..." paths to the objects they name.
    // The position of 50 comes out as 40, clamped to the maximum given before it.
    ItemTree tree;
    tree.load(R"TXT(
Styles = Item : {
  charge = ProgressFrameStyle : {
    vertical = 1
    border = 3
    min_size = 4
    fg = "Styles:full"
  }
  full = LFrame : {
  }
}
Screen = Widget : {
  power = ProgressFrameWidget : {
    pfstyle = "Styles:charge"
    max = 40
    position = 50
    value_id = 12
  }
}
)TXT");
    auto* power = tree.object<ProgressFrameWidget>("Screen:power");
    auto* charge = tree.object<ProgressFrameWidget::Style>("Styles:charge");
    ASSERT_TRUE(power && charge);
    EXPECT_EQ(1, charge->m_vert);
    EXPECT_EQ(3, charge->m_border);
    EXPECT_EQ(4, charge->m_min_size);
    EXPECT_EQ(tree.object<TKAL::Frame>("Styles:full"), charge->m_fg);
    EXPECT_EQ(charge, power->pFStyle());
    EXPECT_EQ(40, power->getMax());
    EXPECT_EQ(40, power->current());
    EXPECT_EQ(12, power->valueId());
    // The reference is written back as the same path string it was loaded from.
    EXPECT_EQ("Styles:charge", tree.saved("Screen:power", "pfstyle"));

    // The bar's own rows are checked after the rows it shares with the base widget; the style's
    // rows are checked from 0.
    expectRows(*TollbeckScript::Prototype::find("ProgressFrameWidget"), widgetRowCount() - 1,
               {{"pfstyle", "Reference", 0, VALUE_REF},
                {"max", "Number", 0, VALUE_INT},
                {"position", "Number", 0x230, VALUE_INT},
                {"value_id", "EnumV", 0, VALUE_INT}});
    expectRows(*TollbeckScript::Prototype::find("ProgressFrameStyle"), 0,
               {{"vertical", "Bool", 0, VALUE_BYTE},
                {"border", "Range", 0, VALUE_INT},
                {"min_size", "Range", 0, VALUE_INT},
                {"frame", "Reference", 0, VALUE_REF},
                {"fg", "Reference", 0, VALUE_REF},
                {"bg", "Reference", 0, VALUE_REF}});
    EXPECT_TRUE(G2::ProgressFrameWidget::staticTypeTag()->derivesFrom(G2::ProgressWidget::staticTypeTag()));
}
