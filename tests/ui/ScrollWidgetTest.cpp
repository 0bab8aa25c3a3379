// Scroll bars: the marker's geometry and the clamp of the position (also
// with maxima whose products pass 32 bits), drags, track presses, buttons
// and the wheel with their messages, the parts shown by auto_marker and
// the buttons flags, the bound game value, horizontal bars and the data rows.

#include "ItemTree.h"
#include "WidgetFixture.h"
#include "engine/Game.h"
#include "engine/KeyBindings.h"
#include "support/MapValues.h"
#include "support/RecordingCanvas.h"
#include "ui/ScrollProto.h"

using namespace WidgetFixture;
using G2::ScrollWidget;

namespace {

constexpr int32_t kScrollMessages[] = {1050, 1051, 1052, 1053, 1054, 1055, 1056, 1057, 1058, 1059};

// A bar alone in a root that flows along it: the bar takes the root's
// length (110 pixels with the buttons hidden) and its style's thickness.
class ScrollTest : public WidgetTest {
protected:
    ScrollTest()
    {
        registerTestTypes();
        G2::registerScrollTypes();
        bar = new ScrollWidget(root.get());
        for (int32_t id : kScrollMessages)
            bar->subscribe(id, &log, 0);
        screen.show(root.get());
        arrange(false);
    }

    // Lays the root out along the bar's axis, `length` long, and draws.
    void arrange(bool horizontal, int length = 110)
    {
        style.m_type = horizontal ? 1 : 0;
        bar->setSStyle(&style);
        root->setFlow(horizontal ? G2::FLOW_HORIZONTAL : G2::FLOW_VERTICAL);
        root->resizeTo(horizontal ? length : 32, horizontal ? 32 : length);
        screen.draw();
    }
    std::string marker() const { return rectOf(bar->marker()); }
    std::vector<std::string> messages() { return std::exchange(log.messages, {}); }
    // One pointer frame at (x, y) of the layer.
    void pointer(int x, int y, uint32_t pressed = 0, uint32_t released = 0)
    {
        screen.pointer(x, y, pressed, released, true);
    }

    std::unique_ptr<G2::Widget> root = makeRoot(32, 110);
    ScrollWidget* bar;
    ScrollWidget::Style style;
    ProbeReceiver log;
    UiFakes::TestLayer screen{640, 480};
};

} // namespace

TEST_F(ScrollTest, ABarFromDataWithNoSettingsIsAVerticalThirtyTwoPixelBarWithAHalfMarker)
{
    ItemTree tree;
    tree.load(R"TXT(
Screen = Widget : {
  size = "100,200"
  flow = 2
  bar = ScrollWidget : {
  }
}
)TXT");
    auto* screenRoot = tree.object<G2::Widget>("Screen");
    auto* loaded = tree.object<ScrollWidget>("Screen:bar");
    ASSERT_TRUE(screenRoot && loaded);
    screen.show(screenRoot);
    screen.draw();
    EXPECT_EQ(5, loaded->viewStep());
    EXPECT_EQ(10, loaded->viewMax());
    EXPECT_EQ(0, loaded->markerPos());
    EXPECT_EQ(nullptr, loaded->sStyle());
    EXPECT_EQ("34,0 32x200", rectOf(loaded)) << "centred across, the whole length along";
    EXPECT_FALSE(loaded->upButton()->getVisible()) << "the built-in style hides the buttons";
    EXPECT_FALSE(loaded->downButton()->getVisible());
    EXPECT_EQ("0,0 32x200", rectOf(loaded->track()));
    EXPECT_EQ("0,0 32x100", rectOf(loaded->marker()));

    loaded->setBorder(3);
    screen.draw();
    EXPECT_EQ(38, loaded->rect().w) << "the thickness plus twice the border";
    screen.show(nullptr);
}

TEST_F(ScrollTest, ClampsThePositionZeroFirstAndPlacesTheMarkerWithoutOverflow)
{
    struct Case {
        int step, max, position;
        int marker_size;
        int stored;
        // After the next layout, which places the marker at the position
        // again (clamped again, so a negative one becomes 0).
        const char* marker;
    };
    const Case cases[] = {
        {5, 10, 20, 0, 5, "0,55 32x55"},
        {5, 10, -3, 0, 0, "0,0 32x55"},
        // An empty range: zero first, then the end, so the position goes
        // negative.
        {10, 4, 0, 0, -6, "0,0 32x275"},
        // No content at all: a proportional marker over the whole track.
        {5, 0, 3, 0, -5, "0,0 32x110"},
        // A fixed-size marker moves over the track less its length.
        {1, 8, 7, 10, 7, "0,100 32x10"},
        {1, 8, 3, 10, 3, "0,42 32x10"},
        {8, 8, 0, 10, 0, "0,0 32x10"},
        // Products of the track with these pass 32 bits.
        {1, 2000000000, 1900000000, 0, 1900000000, "0,104 32x0"},
        {1, 2000000001, 1000000000, 10, 1000000000, "0,50 32x10"},
    };
    for (const Case& c : cases) {
        bar->setMarkerSize(c.marker_size);
        bar->setView(c.step, c.max);
        bar->setMarkerPos(c.position);
        EXPECT_EQ(c.stored, bar->markerPos()) << "case " << (&c - cases);
        screen.draw();
        EXPECT_EQ(c.marker, marker()) << "case " << (&c - cases);
    }
}

TEST_F(ScrollTest, DraggingTheMarkerMapsItsStartOnTheFreeTrackToAPosition)
{
    // Spacers around the bar let the pointer leave the track and still be
    // offered to the bar (the one after it, offered first, takes no
    // pointer). 110 pixels of track and a 10-pixel marker leave 100 free;
    // max - step = 7.
    G2::Widget* above = addChild(root.get(), 32, 190);
    above->insertAfter(root.get(), nullptr);
    addChild(root.get(), 32, 100)->setFlags(G2::WIDGET_DISABLED);
    arrange(false, 400);
    ASSERT_EQ("0,190 32x110", rectOf(bar));
    bar->setMarkerSize(10);
    bar->setView(1, 8);
    screen.draw();
    const int top = 190;
    pointer(5, top + 5, MB_LEFT);
    EXPECT_TRUE(bar->isDragging());
    EXPECT_TRUE(messages().empty()) << "a press on the marker only starts the drag";

    struct Step {
        int dy;
        const char* message;
    };
    const Step steps[] = {{0, "1050:0"}, {14, "1050:0"}, {15, "1050:1"}, {99, "1050:6"}, {150, "1050:7"},
                          {-40, "1050:0"}};
    for (const Step& s : steps) {
        pointer(5, top + 5 + s.dy);
        EXPECT_EQ(std::vector<std::string>({s.message}), messages()) << "moved by " << s.dy;
    }
    EXPECT_EQ(0, bar->markerPos()) << "without auto_position the listener moves the marker";
    screen.draw();
    EXPECT_TRUE(bar->marker()->isPressed()) << "drawn pressed while dragged";

    pointer(5, 450, 0, MB_LEFT);
    EXPECT_FALSE(bar->isDragging()) << "the release ends the drag wherever it happens";
    pointer(5, top + 60);
    EXPECT_TRUE(messages().empty());
    screen.draw();
    EXPECT_FALSE(bar->marker()->isPressed());

    // With auto_position the bar follows its own drag.
    bar->setAutoPos(1);
    pointer(5, top + 5, MB_LEFT);
    pointer(5, top + 5 + 50);
    EXPECT_EQ(3, bar->markerPos());
    EXPECT_EQ(std::vector<std::string>({"1050:3"}), messages());

    // A range whose product with the pointer's offset passes 32 bits.
    pointer(5, 450, 0, MB_LEFT);
    bar->setView(1, 2000000001);
    bar->setMarkerPos(0);
    screen.draw();
    pointer(5, top + 5, MB_LEFT);
    pointer(5, top + 5 + 50);
    EXPECT_EQ(std::vector<std::string>({"1050:1000000000"}), messages());

    // A marker as long as the track leaves nothing to drag.
    pointer(5, 450, 0, MB_LEFT);
    bar->setMarkerSize(110);
    screen.draw();
    pointer(5, top + 5, MB_LEFT);
    pointer(5, top + 80);
    EXPECT_TRUE(messages().empty());
}

TEST_F(ScrollTest, TrackPressesPageButtonsAndTheWheelLineAndEachTakesTheFocusOnlyWhenFocusable)
{
    bar->setView(10, 40);
    bar->setMarkerPos(10);
    screen.draw();
    EXPECT_EQ("0,27 32x27", marker());

    // The first pixel row of the track is no track press; the marker's own
    // first row still pages back.
    pointer(5, 0, MB_LEFT);
    EXPECT_TRUE(messages().empty());
    pointer(5, 27, MB_LEFT);
    EXPECT_EQ(std::vector<std::string>({"1056:0"}), messages());
    EXPECT_TRUE(bar->onFocus());
    pointer(5, 80, MB_LEFT);
    EXPECT_EQ(std::vector<std::string>({"1057:0"}), messages());
    EXPECT_EQ(10, bar->markerPos()) << "the position waits for a listener";

    bar->setAutoPos(1);
    pointer(5, 80, MB_LEFT);
    EXPECT_EQ(20, bar->markerPos()) << "auto_position pages by step";
    EXPECT_EQ(std::vector<std::string>({"1057:0"}), messages());
    pointer(5, 80, MB_LEFT);
    EXPECT_EQ(30, bar->markerPos()) << "kept at max - step";
    messages();

    // Wheel turns anywhere the bar is offered the pointer: down before up.
    bar->setAutoPos(0);
    G2::Node::clearFocus();
    bar->setFlags(G2::WIDGET_NOT_FOCUSABLE);
    pointer(5, 50, MB_WHEELUP | MB_WHEELDOWN);
    EXPECT_EQ(std::vector<std::string>({"1053:0", "1052:0"}), messages());
    pointer(5, 90, MB_LEFT);
    EXPECT_EQ(std::vector<std::string>({"1057:0"}), messages());
    EXPECT_EQ(nullptr, G2::Node::focused()) << "a bar flagged not focusable never takes the focus";

    // The buttons, once the style shows them.
    style.m_show_buttons = 1;
    screen.draw();
    ASSERT_TRUE(bar->upButton()->getVisible());
    EXPECT_EQ("0,0 32x32", rectOf(bar->upButton()));
    EXPECT_EQ("0,78 32x32", rectOf(bar->downButton()));
    EXPECT_EQ("0,32 32x46", rectOf(bar->track()));
    pointer(5, 100, MB_LEFT);
    EXPECT_EQ(std::vector<std::string>({"1053:0"}), messages());
    EXPECT_EQ(30, bar->markerPos()) << "no auto_position: the marker stays";
    bar->setAutoPos(1);
    pointer(5, 10, MB_LEFT);
    EXPECT_EQ(std::vector<std::string>({"1052:0"}), messages());
    EXPECT_EQ(29, bar->markerPos());
    EXPECT_EQ(nullptr, G2::Node::focused()) << "the buttons are not focusable";
}

TEST_F(ScrollTest, HorizontalBarsSendTheirOwnMessagesAlongX)
{
    arrange(true);
    EXPECT_EQ("0,0 110x32", rectOf(bar));
    bar->setAutoPos(1);
    bar->setMarkerSize(10);
    bar->setView(1, 8);
    screen.draw();
    EXPECT_EQ("0,0 10x32", marker());
    pointer(60, 5, MB_LEFT);
    EXPECT_EQ(std::vector<std::string>({"1059:0"}), messages());
    screen.draw();
    EXPECT_EQ("14,0 10x32", marker()) << "the track places the marker when it is laid out";
    pointer(10, 5, MB_LEFT);
    EXPECT_EQ(std::vector<std::string>({"1058:0"}), messages());
    screen.draw();
    pointer(5, 5, MB_LEFT);
    pointer(5 + 50, 5);
    EXPECT_EQ(std::vector<std::string>({"1051:3"}), messages());
    pointer(5 + 50, 5, 0, MB_LEFT);
    messages();
    bar->lineDown();
    bar->lineUp();
    EXPECT_EQ(std::vector<std::string>({"1055:0", "1054:0"}), messages());
}

TEST_F(ScrollTest, ABorderedBarFindsItsTrackInsideTheBorder)
{
    bar->setBorder(5);
    bar->setView(10, 40);
    screen.draw();
    // The track starts 5 pixels into the bar: a press 3 pixels down lies on
    // the border, 8 pixels down on the marker, 60 after it.
    pointer(10, 3, MB_LEFT);
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(bar->isDragging());
    pointer(10, 60, MB_LEFT);
    EXPECT_EQ(std::vector<std::string>({"1057:0"}), messages());
    pointer(10, 8, MB_LEFT);
    EXPECT_TRUE(bar->isDragging());
}

TEST_F(ScrollTest, AutoMarkerHidesTheMarkerAndButtonsWhileEverythingIsInView)
{
    style.m_show_buttons = 1;
    bar->setView(6, 6);
    screen.draw();
    EXPECT_FALSE(bar->marker()->getVisible());
    EXPECT_FALSE(bar->upButton()->getVisible());
    EXPECT_FALSE(bar->downButton()->getVisible());
    bar->setView(6, 7);
    screen.draw();
    EXPECT_TRUE(bar->marker()->getVisible());
    EXPECT_TRUE(bar->upButton()->getVisible());
    bar->setShowButtons(0);
    EXPECT_FALSE(bar->upButton()->getVisible()) << "at once";
    bar->setView(6, 6);
    bar->setAutoMarker(0);
    screen.draw();
    EXPECT_TRUE(bar->marker()->getVisible());
}

TEST_F(ScrollTest, ABoundValueMovesTheMarkerAtTheNextDrawAndEveryMoveWritesIt)
{
    UiFakes::MapValues values;
    bar->setView(10, 40);
    bar->setValueId(4);
    values.ints[{4, 0}] = 12;
    screen.draw();
    EXPECT_EQ(12, bar->markerPos());
    EXPECT_EQ("0,33 32x27", marker());

    values.ints[{4, 0}] = 90;
    screen.draw();
    EXPECT_EQ(30, bar->markerPos());
    EXPECT_EQ(30, (values.ints[{4, 0}])) << "the clamped value is written back";

    bar->setAutoPos(1);
    bar->lineUp();
    EXPECT_EQ(29, (values.ints[{4, 0}]));
    const int before = values.writes;
    bar->setMarkerPos(29);
    EXPECT_EQ(before + 1, values.writes) << "written also when unchanged";
}

TEST_F(ScrollTest, ScreensNameBarsAndStylesInData)
{
    ItemTree tree;
    tree.load(R"TXT(
Styles = Item : {
  arrows = ButtonStyle : {
  }
  thin = ScrollStyle : {
    horizontal = 1
    icosize = 12
    up = "Styles:arrows"
    show_buttons = 1
  }
}
Screen = Widget : {
  bar = ScrollWidget : {
    sstyle = "Styles:thin"
    auto_position = 1
    marker_size = 9
    step = 3
    max = 30
    position = 40
    value_id = 7
  }
}
)TXT");
    auto* loaded = tree.object<ScrollWidget>("Screen:bar");
    auto* thin = tree.object<ScrollWidget::Style>("Styles:thin");
    ASSERT_TRUE(loaded && thin);
    EXPECT_EQ(1, thin->m_type);
    EXPECT_EQ(12, thin->m_icosize);
    EXPECT_EQ(tree.object<G2::ButtonWidget::Style>("Styles:arrows"), thin->m_up);
    EXPECT_EQ(thin, loaded->sStyle());
    EXPECT_EQ(1, loaded->autoPos());
    EXPECT_EQ(9, loaded->markerSize());
    EXPECT_EQ(27, loaded->markerPos());
    EXPECT_EQ(7, loaded->valueId());
    EXPECT_EQ(24, loaded->rect().w) << "a horizontal bar is two icons long";
    EXPECT_EQ(tree.object<G2::ButtonWidget::Style>("Styles:arrows"), loaded->upButton()->bStyle());
    EXPECT_EQ("Styles:thin", tree.saved("Screen:bar", "sstyle"));

    auto* proto = TollbeckScript::Prototype::find("ScrollWidget");
    for (const char* gone : {"style", "expand", "flow", "gravity", "align", "spacing"})
        EXPECT_LT(proto->findAttribute(gone), 0) << gone;
    std::vector<TollbeckScript::Prototype*> children;
    proto->childPrototypes(*tree.item("Screen:bar"), children);
    EXPECT_TRUE(children.empty());
    expectRows(*proto, widgetRowCount() - 6,
               {{"sstyle", "Reference", 0, VALUE_REF},
                {"auto_position", "Bool", 0, VALUE_INT},
                {"auto_marker", "Bool", 0, VALUE_INT},
                {"marker_size", "Range", 0, VALUE_INT},
                {"show_buttons", "Bool", 0, VALUE_INT},
                {"step", "Range", 0, VALUE_INT},
                {"max", "Range", 0, VALUE_INT},
                {"position", "Number", 0x21, VALUE_INT},
                {"value_id", "EnumV", 0, VALUE_INT}});
    expectRows(*TollbeckScript::Prototype::find("ScrollStyle"), 0,
               {{"horizontal", "Bool", 0, VALUE_BYTE},
                {"icosize", "Range", 0, VALUE_BYTE},
                {"frame", "Reference", 0, VALUE_REF},
                {"marker", "Reference", 0, VALUE_REF},
                {"up", "Reference", 0, VALUE_REF},
                {"down", "Reference", 0, VALUE_REF},
                {"show_buttons", "Bool", 0, VALUE_BYTE}});
}
