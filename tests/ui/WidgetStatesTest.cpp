// The widget states and conditions: the click and scroll tests, the scroll,
// control, pop-up and reset actions, the sliding "WidgetGoTo", the widget a
// live instance adopts, and several actions firing in one machine step in
// transition order, loaded from data.

#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "engine/Game.h"
#include "engine/World.h"
#include "foundation/Properties.h"
#include "platform/LFrame.h"
#include "script/FSContext.h"
#include "script/Item.h"
#include "script/AttributeController.h"
#include "script/Machine.h"
#include "script/MachineFactory.h"
#include "script/Prototype.h"
#include "script/State.h"
#include "ui/WidgetMachine.h"
#include "ui/StackWidget.h"
#include "ui/StageWidget.h"
#include "ui/WidgetMessages.h"
#include "ui/WidgetStates.h"

using namespace WidgetFixture;
using G2::Widget;

namespace {

// A widget that records the scroll and reset calls reaching it.
class ScrollProbe : public Widget {
public:
    explicit ScrollProbe(G2::Node* parent) : Widget(parent) {}

    void setScrollPosition(int position) override { calls.push_back("position " + std::to_string(position)); }
    void setScrollSpeed(int speed) override { calls.push_back("speed " + std::to_string(speed)); }
    bool isScrolledTo(int limit) const override
    {
        lastLimit = limit;
        return scrolled;
    }
    void reset(bool recursive) override
    {
        calls.push_back(std::string("reset ") + (recursive ? "deep" : "flat"));
        Widget::reset(recursive);
    }

    std::vector<std::string> calls;
    bool scrolled = false;
    mutable int lastLimit = 0;
};

class WidgetStatesTest : public WidgetTest {
protected:
    WidgetStatesTest()
    {
        registerTestTypes();
        G2::registerWidgetStates();
    }
    ~WidgetStatesTest() override
    {
        if (m_root)
            m_root->release();
    }

    // The machine template "machine" of `text`, loaded under a widget
    // machine descriptor that takes the names here and "UiCount"; null when
    // it does not load. Kept until the test ends.
    Widget::Machine* loadMachine(const char* text)
    {
        // Null-terminated lists of the state and condition type names that the descriptor accepts.
        // Only names listed here can appear as types in the loaded text.
        static const char* const kStates[] = {"UiCount",     "WidgetSetScroll", "WidgetReset", "WidgetControl",
                                              "WidgetPopUp", "WidgetGoTo",      nullptr};
        static const char* const kConditions[] = {"WidgetTestScroll", "WidgetClick", nullptr};
        // The descriptor has static storage, so the address handed to setDescriptor stays valid
        // for the whole run, across every test that loads a machine.
        static const TollbeckScript::MachineDescriptor descriptor{"WidgetMachine", kStates, kConditions};
        Widget::Machine::setDescriptor(&descriptor);
        // The loaded tree hangs under this ROOT item, which the fixture's destructor releases; the
        // returned template is only usable until then.
        m_root = TollbeckScript::Item::defaultPrototype().newItem(nullptr, "ROOT", nullptr);
        Properties tree;
        tree.readText(text);
        // On a failed load the call returns null, but m_root stays set and is still released at
        // the end of the test.
        if (!m_context.loadItem(m_root, tree))
            return nullptr;
        TollbeckScript::Item* item = m_root->findPath("machine");
        // Null when no item named "machine" exists under the root; otherwise the item's object,
        // cast to a widget machine by tagCast.
        return item ? TollbeckScript::tagCast<Widget::Machine>(item->object()) : nullptr;
    }

private:
    TollbeckScript::FSContext m_context;
    TollbeckScript::Item* m_root = nullptr;
};

// Each attribute as "name type editor{options}=default", the default read
// from a product of the factory registered under the data name.
std::string declarationsOf(const char* dataName)
{
    // A prototype alone gives names, types and editors. The default values come from a real
    // product, made by the state factory under the name if there is one, else by the condition
    // factory.
    const TollbeckScript::Prototype* prototype = TollbeckScript::Prototype::find(dataName);
    if (!prototype)
        return "<no prototype>";
    std::unique_ptr<TollbeckScript::Scriptable> product;
    if (auto* factory = TollbeckScript::findStateFactory(dataName))
        product = factory->create(nullptr);
    else if (auto* factory = TollbeckScript::findConditionFactory(dataName))
        product = factory->create(nullptr);
    if (!product)
        return "<no factory>";
    std::string out;
    // Each attribute becomes its name, the type text from describe, the editor from render's
    // value, and the editor's options as key=value joined by ';' in braces. Then comes '=' and the
    // product's value as text. For example, WidgetClick's last attribute reads "negate char
    // Bool=0", and entries are joined by ", ".
    for (int32_t i = 0; i < prototype->attributeCount(); ++i) {
        TollbeckScript::AttributeController* controller = prototype->attributeController(i);
        Property type;
        controller->describe(type);
        std::string options;
        for (const Property& option : controller->render().children())
            options += (options.empty() ? "" : ";") + option.name() + "=" + option.value();
        std::string value;
        controller->toText(nullptr, product.get(), value);
        out += (i ? ", " : "") + std::string(prototype->attributeName(i)) + " " + type.value() + " " +
               controller->render().value() + (options.empty() ? "" : "{" + options + "}") + "=" + value;
        // Any flags or context on an attribute are only marked in the text, so a row's expected
        // string stops matching if one appears.
        if (prototype->attributeFlags(i) != 0 || prototype->attributeContext(i) != nullptr)
            out += " (flags or context)";
    }
    return out;
}

TEST_F(WidgetStatesTest, PrototypesDeclareTheDataNamesAttributesAndDefaults)
{
    // Most rows start with the same widget reference and its ", " separator. WidgetReset's only
    // attribute is that reference without the separator, and SetCameraMode has none.
    const std::string widget = "widget ref(Widget) Reference=, ";
    const std::string align = "Enum{center=0;start=1;end=2;none=3}=center";
    const struct {
        const char* name;
        const char* parent;
        std::string attributes;
    } rows[] = {
        {"WidgetClick", "MachineCondition",
         widget + "buttons int Flags{B1=1;B2=2;B3=4;B4=8;B5=16}=0, negate char Bool=0"},
        {"WidgetTestScroll", "MachineCondition", widget + "limit int Number=1, negate bool Bool=0"},
        {"WidgetSetScroll", "State",
         widget + "options int Flags{Position=1;Velocity=2}=0, position int Number=0, velocity int Number=0"},
        {"WidgetGoTo", "State",
         widget + "step short[2] Vector=1,1, position short[2] Vector=0,0, align_x short " + align +
             ", align_y short " + align},
        {"WidgetControl", "State",
         widget + "show char Bool=1, frame ref(Frame) Reference=, reset_frame bool Bool=0, top_stack int Number=0"},
        {"StageWidgetPause", "State", widget + "pause bool Bool=1"},
        {"WidgetPopUp", "State",
         widget + "h_align int " + align + ", v_align int " + align +
             ", margin int Range{units=pixels;min=0;max=1000}=0"},
        {"WidgetReset", "State", "widget ref(Widget) Reference="},
        {"SetCameraMode", "State", "mode int Enum{DISABLED=0;PROTA=1;HARD=2;SOFT=3}=DISABLED"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.attributes, declarationsOf(row.name)) << row.name;
        const TollbeckScript::Prototype* prototype = TollbeckScript::Prototype::find(row.name);
        ASSERT_NE(nullptr, prototype) << row.name;
        ASSERT_NE(nullptr, prototype->parent()) << row.name;
        EXPECT_STREQ(row.parent, prototype->parent()->name()) << row.name;
        EXPECT_EQ(0u, prototype->classFlags()) << row.name << ": the game's registration marks none of these";
    }
}

TEST_F(WidgetStatesTest, ClickHoldsWhileAChosenButtonIsHeldOnTheWidget)
{
    // The held value goes straight into the widget flags, after the pressed-button bits are
    // cleared, so the held bits line up with B1..B5 (1, 2, 4, 8, 16). For example, buttons 6
    // (B2|B3) with 0x4 held holds.
    const struct {
        int32_t buttons;
        bool negate;
        uint32_t held;
        bool expected;
    } cases[] = {
        {0, false, 0x1, false}, // no buttons chosen: never
        {0, true, 0x0, true},   // ... and negated: always
        {1, false, 0x1, true},  // B1 held
        {1, false, 0x2, false}, // another button held
        {6, false, 0x4, true},  // B2|B3, B3 held
        {1, true, 0x1, false},
        {16, false, 0x10, true},
    };
    auto widget = makeRoot(10, 10);
    G2::WidgetClickCondition click("WidgetClick", nullptr);
    for (const auto& c : cases) {
        // Clearing first keeps one case's held bits from piling onto the next.
        widget->clearFlags(G2::WIDGET_PRESSED_BUTTONS);
        widget->setFlags(c.held);
        click.set(widget.get(), c.buttons, c.negate);
        EXPECT_EQ(c.expected, click.test()) << "buttons " << c.buttons << " held " << c.held;
        EXPECT_EQ(c.expected, click.test()) << "holds at every test, not once";
    }
    // With no widget the result is false even with negate set. This differs from the no-button
    // case, where negate turns false into true.
    click.set(nullptr, 1, true);
    EXPECT_FALSE(click.test()) << "no widget: false, whatever negate says";
}

TEST_F(WidgetStatesTest, ScrollTestAsksTheWidgetAndAPlainWidgetIsAlwaysScrolled)
{
    auto plain = makeRoot(10, 10);
    G2::WidgetScrollCondition test("WidgetTestScroll", nullptr);
    // A plain widget answers scrolled for any limit, so here only negate changes the outcome.
    test.set(plain.get(), 1, false);
    EXPECT_TRUE(test.test());
    test.set(plain.get(), 1, true);
    EXPECT_FALSE(test.test());

    ScrollProbe probe(nullptr);
    // The limit reaches the widget unchanged, negative too. The probe sees -40, and its scrolled
    // flag alone decides the result.
    test.set(&probe, -40, false);
    EXPECT_FALSE(test.test());
    EXPECT_EQ(-40, probe.lastLimit);
    probe.scrolled = true;
    EXPECT_TRUE(test.test());

    test.set(nullptr, 1, true);
    EXPECT_FALSE(test.test());
}

TEST_F(WidgetStatesTest, SetScrollAppliesOnlyTheChosenOptionsAndRefuses)
{
    ScrollProbe probe(nullptr);
    G2::WidgetSetScroll state("WidgetSetScroll", nullptr);
    const struct {
        int32_t options;
        std::vector<std::string> calls;
    } cases[] = {
        {0, {}},
        {G2::WidgetSetScroll::SET_POSITION, {"position 30"}},
        {G2::WidgetSetScroll::SET_VELOCITY, {"speed -2"}},
        {3, {"position 30", "speed -2"}},
    };
    for (const auto& c : cases) {
        probe.calls.clear();
        // Every case passes the same position 30 and velocity -2, so only the option bits decide
        // what reaches the probe; options 3 sets both. canEnter acts and returns false, so the
        // machine never stays in this state.
        state.set(&probe, c.options, 30, -2);
        EXPECT_FALSE(state.canEnter(nullptr, nullptr));
        EXPECT_EQ(c.calls, probe.calls) << "options " << c.options;
    }
}

TEST_F(WidgetStatesTest, ResetReloadsTheWholeSubtree)
{
    ScrollProbe parent(nullptr);
    // The child hangs under parent, so a deep reset must reach it and record its own call.
    auto* child = new ScrollProbe(&parent);
    G2::WidgetResetState state("WidgetReset", nullptr);
    state.set(&parent);
    EXPECT_FALSE(state.canEnter(nullptr, nullptr));
    EXPECT_EQ(std::vector<std::string>{"reset deep"}, parent.calls);
    EXPECT_EQ(std::vector<std::string>{"reset deep"}, child->calls);
}

TEST_F(WidgetStatesTest, ControlShowsAndSwapsFramesWithOrWithoutTheBlend)
{
    auto widget = makeRoot(10, 10);
    // The two frames take equal arguments, so only their addresses tell them apart. A blend length
    // of 8 is set before any action, for the checks that follow.
    G2::LFrame old(0, 0, 1), fresh(0, 0, 1);
    widget->setVisible(false);
    widget->setStyleSteps(8);
    widget->setStyle(&old);
    G2::WidgetControlState state("WidgetControl", nullptr);

    // The arguments follow the attribute order: widget, show, frame, reset_frame, top_stack.
    state.set(widget.get(), true, nullptr, false, 0);
    EXPECT_FALSE(state.canEnter(nullptr, nullptr));
    EXPECT_TRUE(widget->getVisible()) << "defaults show the widget";
    EXPECT_EQ(&old, widget->style()) << "no frame and no reset: the style stays";

    // A new frame without reset_frame swaps the style in, and the blend length stays at 8.
    state.set(widget.get(), false, &fresh, false, 0);
    state.canEnter(nullptr, nullptr);
    EXPECT_FALSE(widget->getVisible());
    EXPECT_EQ(&fresh, widget->style());
    EXPECT_EQ(8u, widget->styleSteps());

    state.set(widget.get(), true, nullptr, true, 0);
    state.canEnter(nullptr, nullptr);
    EXPECT_EQ(nullptr, widget->style()) << "reset_frame without a frame removes it at once";
    EXPECT_EQ(8u, widget->styleSteps()) << "the blend length is given back";
}

TEST_F(WidgetStatesTest, ControlSelectsTheStackPageEveryTime)
{
    G2::StackWidget stack(nullptr);
    Widget* pages[] = {addChild(&stack, 10, 10), addChild(&stack, 10, 10), addChild(&stack, 10, 10)};
    // Starting hidden on page 1 means the default top_stack of 0 must change the page as well as
    // show the stack.
    stack.setCurrent(1);
    stack.setVisible(false);
    G2::WidgetControlState state("WidgetControl", nullptr);

    state.set(&stack, true, nullptr, false, 0);
    EXPECT_FALSE(state.canEnter(nullptr, nullptr));
    EXPECT_TRUE(stack.getVisible());
    EXPECT_EQ(0, stack.current()) << "defaults select the first page";
    EXPECT_TRUE(pages[0]->getVisible());
    EXPECT_FALSE(pages[1]->getVisible());

    // A second entry with 2 switches the page again, so the page is applied on every entry.
    state.set(&stack, true, nullptr, false, 2);
    state.canEnter(nullptr, nullptr);
    EXPECT_EQ(2, stack.current());
    EXPECT_TRUE(pages[2]->getVisible());
}

TEST_F(WidgetStatesTest, PopUpPlacesTheWidgetInTheBottomLayerOrClosesIt)
{
    UiFakes::TestLayer layer(200, 100);
    auto screen = makeRoot(200, 100);
    layer.show(screen.get());
    // On the 200 x 100 layer, centring gives x = (200 - 50) / 2 = 75 and y = (100 - 20) / 2 = 40.
    // A 211-wide pop-up gives (200 - 211) / 2 = -5.5, expected as -6. End with margin 10 gives 200
    // - 50 - 10 = 140, and start gives y = 10.
    const struct {
        int32_t hAlign, vAlign, margin, w, h;
        int x, y;
    } cases[] = {
        {G2::STATE_ALIGN_CENTER, G2::STATE_ALIGN_CENTER, 0, 50, 20, 75, 40},
        {G2::STATE_ALIGN_CENTER, G2::STATE_ALIGN_CENTER, 0, 211, 20, -6, 40}, // floor of -11 / 2
        {G2::STATE_ALIGN_END, G2::STATE_ALIGN_START, 10, 50, 20, 140, 10},    // right edge 10 from the layer's
        {G2::STATE_ALIGN_NONE, 7, 10, 50, 20, 0, 0},                           // none and out of range: 0
    };
    for (const auto& c : cases) {
        auto popup = makeRoot(c.w, c.h);
        // The pop-up is settled and hidden beforehand, so the action must both show it and place
        // it.
        settle(popup.get());
        popup->setVisible(false);
        G2::WidgetPopUp state("WidgetPopUp", nullptr);
        state.set(popup.get(), c.hAlign, c.vAlign, c.margin);
        EXPECT_FALSE(state.canEnter(nullptr, nullptr));
        EXPECT_EQ(popup.get(), layer.layer().modal());
        EXPECT_TRUE(popup->getVisible());
        int pos[2];
        popup->getHintPos(pos);
        EXPECT_EQ(c.x, pos[0]) << c.hAlign << "/" << c.vAlign;
        EXPECT_EQ(c.y, pos[1]) << c.hAlign << "/" << c.vAlign;

        // A WidgetPopUp with no widget set closes whatever is modal instead of opening anything.
        G2::WidgetPopUp close("WidgetPopUp", nullptr);
        close.canEnter(nullptr, nullptr);
        EXPECT_EQ(nullptr, layer.layer().modal());
    }
}

TEST_F(WidgetStatesTest, PopUpWithoutWidgetClosesEvenItsOwnMachinesWidget)
{
    UiFakes::TestLayer layer(200, 100);
    auto screen = makeRoot(200, 100);
    layer.show(screen.get());
    auto popup = makeRoot(40, 20);
    // The pop-up is made modal directly, and the closing state's machine holds that same widget. A
    // state without its own widget still only closes and does not fall back to the machine's
    // widget.
    layer.layer().setModal(popup.get(), false);
    Widget::Machine machine(popup.get());
    G2::WidgetPopUp close("WidgetPopUp", &machine);
    close.canEnter(nullptr, nullptr);
    EXPECT_EQ(nullptr, layer.layer().modal()) << "no fallback on the context widget";
}

// The pop-up's own running machine closes it: the machine goes on with its
// scan while its widget is already deactivated, and is freed after the step.
TEST_F(WidgetStatesTest, APopUpsRunningMachineClosesItAndActsOnAfterwards)
{
    // Both transitions out of idle always hold, since a plain widget is always scrolled. One step
    // therefore takes close first and then hide.
    Widget::Machine* templ = loadMachine(R"(
machine = WidgetMachine: {
  idle = UiCount: {
    close = MachineTransition: {
      GE_TARGET = "machine:close"
      always = WidgetTestScroll:
    }
    hide = MachineTransition: {
      GE_TARGET = "machine:hide"
      always = WidgetTestScroll:
    }
  }
  close = WidgetPopUp:
  hide = WidgetControl: {
    show = 0
  }
}
)");
    ASSERT_NE(nullptr, templ);
    UiFakes::TestLayer layer(200, 100);
    auto screen = makeRoot(200, 100);
    layer.show(screen.get());
    auto popup = makeRoot(40, 20);
    popup->setMachineTemplate(templ);
    // Opening through the action with the template set is what creates the live machine checked
    // below.
    G2::WidgetPopUp open("WidgetPopUp", nullptr);
    open.set(popup.get(), G2::STATE_ALIGN_CENTER, G2::STATE_ALIGN_CENTER, 0);
    open.canEnter(nullptr, nullptr);
    ASSERT_NE(nullptr, popup->liveMachine()) << "opening activates the pop-up";
    popup->update(); // enters the initial state
    ASSERT_EQ(popup.get(), layer.layer().modal());

    // The second update runs idle's transitions. close clears the modal widget and the live
    // machine, yet hide still acts in that same step.
    popup->update();
    EXPECT_EQ(nullptr, layer.layer().modal());
    EXPECT_EQ(nullptr, popup->liveMachine());
    EXPECT_FALSE(popup->getVisible()) << "the next transition still acted, on its adopted widget";
    popup->update(); // nothing left to step
}

TEST_F(WidgetStatesTest, GoToSlidesByStepAndLandsExactlyOnTheTarget)
{
    auto parent = makeRoot(300, 200);
    Widget* child = addChild(parent.get(), 40, 20);
    settle(parent.get());
    child->placeRect({0, 0, 40, 20});
    G2::WidgetGoToState state("WidgetGoTo", nullptr);

    // "none" on both axes: straight to "position", 12 away by steps of 5.
    state.set(child, 12, -12, 5, 5, G2::STATE_ALIGN_NONE, G2::STATE_ALIGN_NONE);
    std::vector<std::string> path;
    // Each step moves at most step per axis towards the target and stops on it. x goes 0, 5, 10,
    // 12 and y goes 0, -5, -10, -12, and the fourth step leaves the widget where it is.
    for (int i = 0; i < 4; ++i) {
        state.step();
        path.push_back(rectOf(child));
    }
    EXPECT_EQ((std::vector<std::string>{"5,-5 40x20", "10,-10 40x20", "12,-12 40x20", "12,-12 40x20"}), path);
    int hint[2];
    child->getHintPos(hint);
    EXPECT_EQ(0, hint[0]) << "the hint position is left alone";

    // Aligned in the parent: end on x, centre on y (truncated).
    child->placeRect({0, 0, 40, 20});
    // With large steps a single step lands. x at the end is 300 - 40 = 260, and y centred is (200
    // - 20) / 2 = 90.
    state.set(child, 0, 0, 1000, 1000, G2::STATE_ALIGN_END, G2::STATE_ALIGN_CENTER);
    state.step();
    EXPECT_EQ("260,90 40x20", rectOf(child));

    // A step of 0 never moves a widget that is off its target.
    child->placeRect({3, 3, 40, 20});
    // With a step of 0 the widget at 3,3 stays put instead of reaching 0,0.
    state.set(child, 0, 0, 0, 0, G2::STATE_ALIGN_NONE, G2::STATE_ALIGN_NONE);
    state.step();
    EXPECT_EQ("3,3 40x20", rectOf(child));
}

TEST_F(WidgetStatesTest, GoToNeedsAReferenceOnlyForAlignedAxes)
{
    auto loose = makeRoot(40, 20); // no parent, in no layer
    loose->placeRect({0, 0, 40, 20});
    G2::WidgetGoToState state("WidgetGoTo", nullptr);
    // x is centred with no parent or layer to centre in, so nothing moves on either axis, not even
    // the unaligned y.
    state.set(loose.get(), 7, 9, 100, 100, G2::STATE_ALIGN_CENTER, G2::STATE_ALIGN_NONE);
    state.step();
    EXPECT_EQ("0,0 40x20", rectOf(loose.get())) << "nothing to align in";
    // With both axes set to none no reference is needed, and one step of 100 reaches 7,9.
    state.set(loose.get(), 7, 9, 100, 100, G2::STATE_ALIGN_NONE, G2::STATE_ALIGN_NONE);
    state.step();
    EXPECT_EQ("7,9 40x20", rectOf(loose.get()));
}

TEST_F(WidgetStatesTest, ALiveInstanceAdoptsItsMachinesWidgetAndKeepsIt)
{
    auto first = makeRoot(10, 10);
    Widget::Machine machine(first.get());
    // No widget is set, so on entry the state adopts its machine's widget and shows it.
    G2::WidgetControlState state("WidgetControl", &machine);
    first->setVisible(false);
    state.canEnter(nullptr, nullptr);
    EXPECT_TRUE(first->getVisible());

    // A copy made afterwards carries the adopted widget along.
    Widget::Machine other(nullptr);
    // other holds no widget, so only the adopted widget copied from state can make first visible
    // again.
    G2::WidgetControlState copy("WidgetControl", &other);
    copy.copyFrom(state);
    first->setVisible(false);
    copy.canEnter(nullptr, nullptr);
    EXPECT_TRUE(first->getVisible());
}

TEST_F(WidgetStatesTest, StagePauseActsOnTheNearestStageFromTheWidgetUp)
{
    G2::World world(nullptr, nullptr);
    G2::StageWidget stage(nullptr, &world);
    // hud and button hang under the stage, so the search from button climbs two parents to find
    // it.
    auto* hud = new Widget(&stage);
    auto* button = new Widget(hud);
    G2::StageWidgetPause pause("StageWidgetPause", nullptr);
    pause.set(button, true);
    EXPECT_FALSE(pause.canEnter(nullptr, nullptr));
    EXPECT_TRUE(stage.pause()) << "found two parents up";
    // With the stage itself as target, the stage is found before any parent.
    pause.set(&stage, false);
    pause.canEnter(nullptr, nullptr);
    EXPECT_FALSE(stage.pause()) << "the stage itself first";

    // A widget outside any stage, or none at all: nothing happens.
    auto loose = makeRoot(10, 10);
    // A widget outside any stage and a null widget both refuse the transition and leave the stage
    // unpaused.
    for (Widget* target : {loose.get(), static_cast<Widget*>(nullptr)}) {
        G2::StageWidgetPause other("StageWidgetPause", nullptr);
        other.set(target, true);
        EXPECT_FALSE(other.canEnter(nullptr, nullptr));
    }
    EXPECT_FALSE(stage.pause());
}

TEST_F(WidgetStatesTest, CameraModeReachesTheWorldOfAStageContextOnly)
{
    G2::World world(nullptr, nullptr);
    G2::StageWidget stage(nullptr, &world);
    Widget::Machine stageMachine(&stage);
    // The world is reached only through the stage widget of the state's machine; set takes just
    // the mode.
    G2::SetCameraMode onStage("SetCameraMode", &stageMachine);
    onStage.set(G2::CAMERA_SOFT);
    EXPECT_FALSE(onStage.canEnter(nullptr, nullptr));
    EXPECT_EQ(G2::CAMERA_SOFT, world.cameraMode());

    // A plain widget's machine, and no machine, reach no world.
    auto plain = makeRoot(10, 10);
    Widget::Machine plainMachine(plain.get());
    G2::SetCameraMode onPlain("SetCameraMode", &plainMachine);
    G2::SetCameraMode alone("SetCameraMode", nullptr);
    // A non-stage widget's machine and no machine both refuse without touching the world, which
    // keeps CAMERA_SOFT.
    for (G2::SetCameraMode* state : {&onPlain, &alone}) {
        state->set(G2::CAMERA_HARD);
        EXPECT_FALSE(state->canEnter(nullptr, nullptr));
    }
    EXPECT_EQ(G2::CAMERA_SOFT, world.cameraMode());
}

// Several action states reached from one state, each by a condition that
// holds, all act in one machine step, in transition order.
TEST_F(WidgetStatesTest, ActionsFromDataFireInTransitionOrderWithinOneStep)
{
    // first and second hold on a scrolled probe. third holds because no button is pressed on the
    // probe, and negate turns the false click into true.
    const char* const text = R"(
machine = WidgetMachine: {
  idle = UiCount: {
    first = MachineTransition: {
      GE_TARGET = "machine:scroll"
      always = WidgetTestScroll:
    }
    second = MachineTransition: {
      GE_TARGET = "machine:reset"
      always = WidgetTestScroll:
    }
    third = MachineTransition: {
      GE_TARGET = "machine:show"
      clicked = WidgetClick: {
        buttons = 1
        negate = 1
      }
    }
  }
  scroll = WidgetSetScroll: {
    options = 3
    position = 4
    velocity = 2
  }
  reset = WidgetReset:
  show = WidgetControl: {
    show = 0
  }
}
)";
    Widget::Machine* templ = loadMachine(text);
    ASSERT_NE(nullptr, templ);
    // The four states are idle, scroll, reset and show.
    ASSERT_EQ(4, templ->stateCount()) << "every state type was created";

    ScrollProbe widget(nullptr);
    // scrolled makes both WidgetTestScroll conditions hold. The first update only enters idle, so
    // its records are cleared before the step under test.
    widget.scrolled = true;
    widget.setMachineTemplate(templ);
    widget.activate(nullptr);
    widget.update(); // enters the initial state
    widget.calls.clear();
    // The widget is made visible so that the third action's hiding can be seen.
    widget.setVisible(true);
    widget.update();
    // The order follows the transitions: scroll's options 3 give position then speed, and the deep
    // reset comes after.
    EXPECT_EQ((std::vector<std::string>{"position 4", "speed 2", "reset deep"}), widget.calls);
    EXPECT_FALSE(widget.getVisible()) << "the third action ran in the same step";
    // state(0) is idle, the first state in the text; still being in it shows that every action
    // refused the transition.
    auto* idle = static_cast<CountState*>(widget.liveMachine()->state(0));
    EXPECT_EQ(idle, widget.liveMachine()->currentState()) << "every action refused the transition";
    // The live machine is deactivated explicitly while the probe is still in scope.
    widget.deactivate();
}

} // namespace
