// Buttons: the frame of each state, clicks by pointer and by Enter with the
// order of what they send, game keys held with the pointer, push buttons and
// their bound checked state, copies, group membership and the data rows.

#include "ItemTree.h"
#include "WidgetFixture.h"
#include "engine/Game.h"
#include "engine/GlobalSignal.h"
#include "engine/KeyBindings.h"
#include "foundation/Properties.h"
#include "platform/Input.h"
#include "script/AttributeController.h"
#include "support/MapValues.h"
#include "support/RecordingCanvas.h"
#include "ui/ButtonGroupWidget.h"
#include "ui/ButtonProto.h"
#include "ui/LabelWidget.h"

using namespace WidgetFixture;
using G2::ButtonGroupWidget;
using G2::ButtonWidget;
using G2::PushButtonWidget;
using UiFakes::RecordingFrame;

namespace {

// Writes what reaches it into a log shared with other receivers, so that
// the order across emitters shows: "1040", "1041:1", "signal on".
class LogReceiver : public G2::Receiver {
public:
    // The log is held by reference, so every receiver built on the same vector appends to one
    // shared sequence. An empty name makes this receiver log message ids; a non-empty name makes
    // it log as a signal.
    LogReceiver(std::vector<std::string>& log, std::string name = "") : log(log), name(std::move(name)) {}
    // The name is tested first, so a named receiver logs every message it gets as "signal <name>",
    // whatever the id. For MSG_CHECKED_CHANGED the data points to a bool, so a true value logs as
    // "1041:1". Any other id logs as its bare number.
    int onMessage(int32_t id, void*, void* data) override
    {
        if (!name.empty())
            log.push_back("signal " + name + (data == expectedData ? "" : " (other data)"));
        else if (id == G2::MSG_CHECKED_CHANGED)
            log.push_back("1041:" + std::to_string(*static_cast<bool*>(data)));
        else
            log.push_back(std::to_string(id));
        return 0;
    }
    std::vector<std::string>& log;
    std::string name;
    // Null until a test sets it. The fixture sets it to the emitting button, so a plain "signal
    // go" shows that the signal carried that button as its data.
    void* expectedData = nullptr;
};

// A values table that refuses to store one id.
class StubbornValues : public UiFakes::MapValues {
public:
    // Writes for id 7 are dropped and all other ids are stored. A value bound to status id 7
    // therefore reads back only what the map already held, and clicks never add a row for it.
    void setInt(int32_t id, int32_t index, int32_t value) override
    {
        if (id != 7)
            MapValues::setInt(id, index, value);
    }
};

// Six distinctly named recording frames. frameName reports which of them a widget currently shows.
struct Frames {
    RecordingFrame normal{"normal"}, pressed{"pressed"}, hover{"hover"}, disabled{"disabled"}, focus{"focus"},
        hoverFocus{"hover_focus"};
    // Every frame, border 3.
    void fill(ButtonWidget::Style& s) const
    {
        s.m_border = 3;
        s.m_normal = frame(normal);
        s.m_pressed = frame(pressed);
        s.m_hover = frame(hover);
        s.m_disabled = frame(disabled);
        s.m_focus = frame(focus);
        s.m_hover_focus = frame(hoverFocus);
    }
    // fill is const but Style stores non-const Frame pointers, hence the cast. The frames belong
    // to this struct, so a style filled from it must not outlive it.
    static TKAL::Frame* frame(const RecordingFrame& f) { return const_cast<RecordingFrame*>(&f); }
};

// Assumes that every style pointer a test puts on a widget comes from Frames. A null style reads
// as "none", which the disabled case without a disabled frame and the push button without an on
// style both expect.
std::string frameName(const G2::Widget& widget)
{
    const auto* frame = static_cast<const RecordingFrame*>(widget.style());
    return frame ? frame->name : "none";
}

class ButtonTest : public WidgetTest {
protected:
    // Types are registered before any widget is made. The root is 200 x 100, so a 40 x 20 button
    // at (10, 10) covers (10..50, 10..30): the point (20, 15) used for clicks lies inside it, and
    // (150, 80) lies outside it but still on the root.
    ButtonTest()
    {
        registerTestTypes();
        G2::registerButtonTypes();
        frames.fill(style);
        clearInjectedKeys();
        root->resizeTo(200, 100);
        screen.show(root.get());
    }
    // The Game key fields are static and shared across tests, so they are cleared both before and
    // after each test.
    ~ButtonTest() override { clearInjectedKeys(); }

    static void clearInjectedKeys() { G2::Game::m_keys_queued = G2::Game::m_keys_up_acc = 0; }

    // A 40 x 20 button at (10, 10) of its parent (the root by default),
    // with every frame, joined to a group above it; the tree laid out.
    template <class B> B* addButton(G2::Node* parent = nullptr)
    {
        // The true argument asks for group membership. Buttons made without it, such as the loose
        // one in the group test, join no group.
        auto* button = new B(parent ? parent : root.get(), 0, true);
        const int pos[2] = {10, 10};
        button->setHintPos(pos);
        button->resizeTo(40, 20);
        button->setBStyle(&style);
        // The tree is laid out only after the position and size are set, so pointer hit tests see
        // the final rectangle.
        settle(root.get());
        return button;
    }
    void listen(G2::Widget* widget)
    {
        // Only these four ids are logged. The hover test subscribes to pointer entered and left on
        // its own.
        for (int32_t id : {G2::MSG_PRESSED, G2::MSG_CLICKED, G2::MSG_CHECKED_CHANGED, G2::MSG_RELEASED})
            widget->subscribe(id, &logger, 0);
    }
    // A logged button sending `signal` (logged as "signal go") and holding
    // FIRE_LEFT with the pointer.
    ButtonWidget* signallingButton()
    {
        auto* button = addButton<ButtonWidget>();
        // The button's signal is subscribed to here, and expectedData ties it to this button, so
        // "signal go" without "(other data)" proves the signal carried the button as its data.
        button->setSignal(&signal);
        button->setKeyMask(FIRE_LEFT);
        signal.subscribe(&signalLog);
        signalLog.expectedData = button;
        listen(button);
        return button;
    }
    std::vector<std::string> takeLog()
    {
        // Swapping empties the shared log, so each call returns only what arrived since the
        // previous call.
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    // Defaults to a key-down of 13, the key the tests use as Enter; 32 stands for a key that is
    // not Enter. The key event goes straight to the widget, with no focus routing.
    void enter(G2::Widget* widget, int32_t type = TKAL::EVENT_KEY_DOWN, int32_t key = 13)
    {
        TKAL::InputEvent event{type, key, 0, 0, 0, 0};
        widget->onMessage(G2::MSG_KEY_EVENT, nullptr, &event);
    }

    Frames frames;
    ButtonWidget::Style style;
    std::unique_ptr<G2::Widget> root = std::make_unique<G2::Widget>(nullptr);
    UiFakes::TestLayer screen{640, 480};
    // Declared before logger and signalLog, which bind to it. Members are initialised in
    // declaration order, so moving this line below them would bind those receivers to an
    // unconstructed vector.
    std::vector<std::string> log;
    LogReceiver logger{log};
    G2::GlobalSignal signal;
    LogReceiver signalLog{log, "go"};
};

} // namespace

TEST_F(ButtonTest, ChoosesTheFrameOfItsStateByPriority)
{
    struct Case {
        bool disabled, hover, focus;
        bool noHover, noFocus, noHoverFocus, noDisabled;
        const char* frame;
    };
    // The field order is disabled, hover, focus, noHover, noFocus, noHoverFocus, noDisabled. When
    // a frame is missing, the next rank shows: hover and focus without hover_focus falls to focus,
    // and without focus as well it falls to hover. A disabled button without a disabled frame
    // shows "none", not normal.
    const Case cases[] = {
        {false, false, false, false, false, false, false, "normal"},
        {false, true, false, false, false, false, false, "hover"},
        {false, true, false, true, false, false, false, "normal"},
        {false, false, true, false, false, false, false, "focus"},
        {false, false, true, false, true, false, false, "normal"},
        {false, true, true, false, false, false, false, "hover_focus"},
        {false, true, true, false, false, true, false, "focus"},
        {false, true, true, false, true, true, false, "hover"},
        {true, true, true, false, false, false, false, "disabled"},
        {true, false, false, false, false, false, true, "none"},
    };
    for (const Case& c : cases) {
        ButtonWidget::Style s;
        frames.fill(s);
        if (c.noHover)
            s.m_hover = nullptr;
        if (c.noFocus)
            s.m_focus = nullptr;
        if (c.noHoverFocus)
            s.m_hover_focus = nullptr;
        if (c.noDisabled)
            s.m_disabled = nullptr;
        // A parentless button is never laid out or drawn, so updateStyle is called directly to
        // choose the frame.
        ButtonWidget button(nullptr);
        button.setBStyle(&s);
        button.setEnabled(!c.disabled);
        if (c.hover)
            button.setFlags(G2::WIDGET_HOVER);
        if (c.focus)
            G2::Node::setFocus(&button);
        button.updateStyle();
        // The case index is the pointer difference, so a failure names the row of the table.
        EXPECT_EQ(c.frame, frameName(button)) << "case " << (&c - cases);
        // Focus is static and shared, so it is cleared before the next case's button is made.
        G2::Node::clearFocus();
    }

    // Pressed outranks hover and focus, disabled outranks pressed.
    auto* button = addButton<ButtonWidget>();
    button->setFlags(G2::WIDGET_HOVER);
    // A left press inside the button both presses it and focuses it, so the frame choice faces
    // pressed, hover and focus at once.
    screen.pointer(20, 15, MB_LEFT);
    ASSERT_TRUE(button->isPressed());
    EXPECT_EQ(button, G2::Node::focused());
    button->updateStyle();
    EXPECT_EQ("pressed", frameName(*button));
    // The button is still held when it is disabled, and disabled wins anyway.
    button->setEnabled(false);
    button->updateStyle();
    EXPECT_EQ("disabled", frameName(*button));
}

TEST_F(ButtonTest, APointerPressSendsPressedClickedThenTheSignalAndHoldsItsKeysUntilTheRelease)
{
    ButtonWidget* button = signallingButton();
    screen.draw();
    EXPECT_EQ("normal", frameName(*button));

    // The press logs two ids, then the signal, all within this one pointer event.
    screen.pointer(20, 15, MB_LEFT);
    EXPECT_EQ(std::vector<std::string>({"1042", "1040", "signal go"}), takeLog());
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(button, G2::Node::focused());
    // The key is only queued here; m_keys_up_acc stays clear until the release.
    EXPECT_EQ(uint32_t(FIRE_LEFT), G2::Game::m_keys_queued) << "pressed at the next input pump";
    screen.draw();
    EXPECT_EQ("pressed", frameName(*button));

    // The pointer moves off while the button is held: no longer pressed,
    // the game keys stay down.
    screen.pointer(150, 80);
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(0u, G2::Game::m_keys_up_acc);
    EXPECT_TRUE(takeLog().empty());

    // Released away from the button: released there all the same.
    screen.pointer(150, 80, 0, MB_LEFT);
    EXPECT_EQ(std::vector<std::string>({"1043"}), takeLog());
    EXPECT_EQ(uint32_t(FIRE_LEFT), G2::Game::m_keys_up_acc);
    EXPECT_EQ("normal", frameName(*button));
}

TEST_F(ButtonTest, EnterClicksTheButtonWithoutPressingItOrItsKeys)
{
    ButtonWidget* button = signallingButton();

    // A key click emits the same click and signal as the pointer, but without the press id and
    // without queuing any game key.
    enter(button);
    EXPECT_EQ(std::vector<std::string>({"1040", "signal go"}), takeLog());
    EXPECT_EQ("pressed", frameName(*button)) << "shown until the next draw chooses again";
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(0u, G2::Game::m_keys_queued);
    screen.draw();
    EXPECT_EQ("normal", frameName(*button));

    // Only a key-down of Enter clicks; the focused button gets SELECT as Enter.
    enter(button, TKAL::EVENT_KEY_UP);
    enter(button, TKAL::EVENT_KEY_DOWN, 32);
    // A key message with null data is ignored, like the key-up and the non-Enter key before it.
    button->onMessage(G2::MSG_KEY_EVENT, nullptr, nullptr);
    EXPECT_TRUE(takeLog().empty());
    G2::Node::setFocus(button);
    // Routed through the focus, the key-down of 13 reaches the button just as the direct call did.
    G2::Node::sendKeyToFocus(TKAL::InputEvent{TKAL::EVENT_KEY_DOWN, 13, 0, 0, 0, 0});
    EXPECT_EQ(std::vector<std::string>({"1040", "signal go"}), takeLog());
}

TEST_F(ButtonTest, ADisabledButtonIgnoresPointerAndKeysAndOtherButtonsOnlyRecordTheirBits)
{
    auto* button = addButton<ButtonWidget>();
    listen(button);
    button->setEnabled(false);
    EXPECT_FALSE(button->enabled());
    screen.pointer(20, 15, MB_LEFT);
    enter(button);
    // A disabled button answers 1 to pointer entered. The log stays empty, so it sends nothing on.
    EXPECT_EQ(1, button->onMessage(G2::MSG_POINTER_ENTERED, button, nullptr));
    EXPECT_TRUE(takeLog().empty());
    EXPECT_FALSE(button->isPressed());
    // Pointer button bits are kept among the widget flags. While disabled, even the left bit is
    // not recorded.
    EXPECT_FALSE(button->hasFlags(MB_LEFT));
    screen.draw();
    EXPECT_EQ("disabled", frameName(*button));

    button->setEnabled(true);
    // Releases left, which was never recorded, so nothing is logged.
    screen.pointer(20, 15, 0, MB_LEFT);
    // Right and middle are recorded as flags but neither presses nor clicks the button.
    screen.pointer(20, 15, MB_RIGHT | MB_MIDDLE);
    EXPECT_TRUE(takeLog().empty()) << "no click but the left button's";
    EXPECT_TRUE(button->hasFlags(MB_RIGHT | MB_MIDDLE));
    EXPECT_FALSE(button->isPressed());
    screen.pointer(20, 15, 0, MB_RIGHT | MB_MIDDLE);
    EXPECT_TRUE(takeLog().empty()) << "1043 follows the left release only";
}

TEST_F(ButtonTest, HoverAndActivationAndBorders)
{
    auto* button = addButton<ButtonWidget>();
    listen(button);
    button->subscribe(G2::MSG_POINTER_ENTERED, &logger, 0);
    button->subscribe(G2::MSG_POINTER_LEFT, &logger, 0);
    // Entering and then leaving the button logs the two pointer ids in that order.
    screen.pointer(20, 15);
    screen.pointer(150, 80);
    EXPECT_EQ(std::vector<std::string>({"1020", "1021"}), takeLog());
    screen.pointer(20, 15);
    screen.draw();
    EXPECT_EQ("hover", frameName(*button));
    G2::Node::setFocus(button);
    screen.draw();
    EXPECT_EQ("hover_focus", frameName(*button));
    G2::Node::clearFocus();

    // Activating the root drops the hover flag, so the next draw falls back to normal.
    root->activate(nullptr);
    EXPECT_FALSE(button->hasFlags(G2::WIDGET_HOVER));
    screen.draw();
    EXPECT_EQ("normal", frameName(*button));

    EXPECT_EQ(3, button->border());
    button->setBStyle(nullptr);
    // With the style removed, border() answers 1 while bStyle() stays null. A fresh button does
    // the same.
    EXPECT_EQ(1, button->border()) << "the built-in style";
    EXPECT_EQ(nullptr, button->bStyle());
    EXPECT_EQ(1, ButtonWidget(nullptr).border());
    button->setFlags(G2::WIDGET_NOT_FOCUSABLE);
    EXPECT_FALSE(button->canFocus());
}

TEST_F(ButtonTest, APushButtonTogglesInsideItsClickAndSendsItsSignalTwiceWhenChecked)
{
    G2::GlobalSignal on, off;
    LogReceiver onLog(log, "on"), offLog(log, "off");
    on.subscribe(&onLog);
    off.subscribe(&offLog);
    auto* button = addButton<PushButtonWidget>();
    onLog.expectedData = offLog.expectedData = button;
    button->setSignal(&on);
    button->setSignalOff(&off);
    listen(button);

    screen.pointer(20, 15, MB_LEFT);
    // Checking happens inside the click: the checked change and the on signal come before the
    // click id, and the click then sends the on signal again.
    EXPECT_EQ(std::vector<std::string>({"1042", "1041:1", "signal on", "1040", "signal on"}), takeLog());
    EXPECT_TRUE(button->isChecked());
    screen.pointer(20, 15, 0, MB_LEFT);
    // Drops the release id, so the next check sees only the second press.
    takeLog();

    screen.pointer(20, 15, MB_LEFT);
    // Unchecking sends the off signal from the toggle, yet the click that follows still sends the
    // on signal.
    EXPECT_EQ(std::vector<std::string>({"1042", "1041:0", "signal off", "1040", "signal on"}), takeLog());
    EXPECT_FALSE(button->isChecked());

    enter(button);
    EXPECT_EQ(std::vector<std::string>({"1041:1", "signal on", "1040", "signal on"}), takeLog());
    button->setEnabled(false);
    enter(button);
    // While disabled, neither Enter nor a direct click message changes the checked state, and the
    // direct click answers 1.
    EXPECT_EQ(1, button->onMessage(G2::MSG_CLICKED, button, nullptr));
    EXPECT_TRUE(takeLog().empty());
    EXPECT_TRUE(button->isChecked());
}

TEST_F(ButtonTest, APushButtonShowsTheButtonStyleOfItsState)
{
    ButtonWidget::Style onStyle;
    frames.fill(onStyle);
    onStyle.m_normal = &frames.focus;
    onStyle.m_border = 5;
    PushButtonWidget::Style pushStyle;
    pushStyle.m_on = &onStyle;
    pushStyle.m_off = &style;
    auto* button = addButton<PushButtonWidget>();
    screen.draw();
    // With no push-button style, the built-in button style gives border 1.
    EXPECT_EQ(1, button->border()) << "without a push-button style, the built-in button style";
    button->setPBStyle(&pushStyle);
    EXPECT_EQ(3, button->border());
    EXPECT_EQ("normal", frameName(*button));
    button->setChecked(true);
    // Checked, the button takes the on style: border 5 and that style's normal frame, which is the
    // focus recording frame.
    EXPECT_EQ(5, button->border());
    EXPECT_EQ("focus", frameName(*button));
    // With m_on cleared, the checked state falls back to the built-in style: border 1 and no
    // frame.
    pushStyle.m_on = nullptr;
    screen.draw();
    EXPECT_EQ(1, button->border()) << "a state without style shows the built-in one";
    EXPECT_EQ("none", frameName(*button));
}

TEST_F(ButtonTest, ABoundPushButtonWritesTheOppositeValueAtItsGroupIndexAndReadsItBack)
{
    StubbornValues values;
    auto* group = new ButtonGroupWidget(root.get());
    group->resizeTo(200, 100);
    auto* first = new PushButtonWidget(group, 0, true);
    const int away[2] = {100, 50};
    first->setHintPos(away);
    // The first button was added to the group first, so it is member 0 and this button is member
    // 1.
    auto* second = addButton<PushButtonWidget>(group);
    ASSERT_EQ(2, group->memberCount());
    EXPECT_EQ(first, group->member(0));
    second->setStatusId(6);
    // A bound value is keyed by status id and group index, so {6, 1} is this button's checked
    // state.
    values.ints[{6, 1}] = 1;
    EXPECT_TRUE(second->isChecked()) << "the game value of its index in the group";
    EXPECT_EQ(1, second->group());
    values.ints[{6, 1}] = 0;
    EXPECT_FALSE(second->isChecked());

    // The group keeps the clicked exclusive member checked.
    screen.pointer(20, 15, MB_LEFT);
    // The click writes 1 at this button's own index. The other member's key {6, 0} is never
    // written.
    EXPECT_EQ(1, values.ints[std::make_pair(6, 1)]);
    EXPECT_EQ(0u, values.ints.count({6, 0}));
    EXPECT_TRUE(second->isChecked());

    // A value the table does not store: the button shows what it answers.
    second->setStatusId(7);
    EXPECT_FALSE(second->isChecked());
    screen.pointer(20, 15, 0, MB_LEFT);
    screen.pointer(20, 15, MB_LEFT);
    EXPECT_FALSE(second->isChecked());
    EXPECT_EQ(0u, values.ints.count({7, 1}));
}

TEST_F(ButtonTest, CopiesTakeTheCheckedStateWithoutWritingTheBoundValue)
{
    UiFakes::MapValues values;
    G2::GlobalSignal on, off;
    ButtonWidget::Style other;
    frames.fill(other);
    PushButtonWidget::Style pushStyle;
    auto* group = new ButtonGroupWidget(root.get());
    auto* first = new PushButtonWidget(group, 0, true);
    auto* model = new PushButtonWidget(group, 42, true);
    model->setSignal(&on);
    model->setSignalOff(&off);
    model->setKeyMask(FIRE_RIGHT);
    model->setPBStyle(&pushStyle);
    model->setStatusId(6);
    model->setEnabled(false);
    values.ints[{6, 1}] = 1;
    // Snapshot of the write counter, so the clone can be shown to write no bound value.
    const int writes = values.writes;

    std::unique_ptr<G2::Widget> copy = model->clone();
    auto* twin = TollbeckScript::tagCast<PushButtonWidget>(copy.get());
    ASSERT_NE(nullptr, twin);
    EXPECT_EQ(writes, values.writes) << "the copy writes no game value";
    EXPECT_EQ(0u, values.ints.count({6, 0}));
    EXPECT_EQ(42, twin->identifier());
    // The copy keeps the signal, the push style, the status id and the disabled state, but not the
    // off signal or the key mask, and it is outside every group.
    EXPECT_EQ(&on, twin->signal());
    EXPECT_EQ(nullptr, twin->signalOff());
    EXPECT_EQ(0u, twin->keyMask());
    EXPECT_EQ(&pushStyle, twin->pBStyle());
    EXPECT_EQ(6, twin->statusId());
    EXPECT_FALSE(twin->enabled());
    EXPECT_FALSE(twin->hasFlags(G2::WIDGET_GROUP_MEMBER)) << "copies join no group";

    // An unbound button's checked state comes as it is.
    ButtonWidget plain(nullptr, 9);
    plain.setBStyle(&other);
    plain.setChecked(true);
    std::unique_ptr<G2::Widget> plainCopy = plain.clone();
    auto* plainTwin = TollbeckScript::tagCast<ButtonWidget>(plainCopy.get());
    ASSERT_NE(nullptr, plainTwin);
    EXPECT_TRUE(plainTwin->isChecked());
    EXPECT_EQ(&other, plainTwin->bStyle());
    EXPECT_EQ(nullptr, TollbeckScript::tagCast<PushButtonWidget>(plainCopy.get()));
    // copyFrom refuses a source of another type and returns false; a plain widget is refused by a
    // plain button too.
    EXPECT_FALSE(twin->copyFrom(plain)) << "a push button copies push buttons only";
    EXPECT_FALSE(plainTwin->copyFrom(G2::Widget(nullptr)));
    // Cloning left the original group's membership untouched.
    EXPECT_EQ(first, group->member(0));
}

TEST_F(ButtonTest, ButtonsJoinTheNearestGroupAboveThemAndLeaveItWhenDeleted)
{
    auto* outer = new ButtonGroupWidget(root.get());
    auto* panel = new G2::Widget(outer);
    auto* inner = new ButtonGroupWidget(panel);
    auto* radioA = new PushButtonWidget(panel, 0, true);
    auto* radioB = new PushButtonWidget(panel, 0, true);
    auto* plain = new ButtonWidget(panel, 0, true);
    auto* nested = new ButtonWidget(inner, 0, true);
    auto* loose = new ButtonWidget(panel);
    auto* caption = new G2::LabelPushButtonWidget(panel, 3, "x");

    // radioA, radioB and plain sit in the panel under outer, so all three join outer. nested joins
    // only inner, the nearest group above it. loose was made without the join flag, and the
    // captioned button joins no group either.
    EXPECT_EQ(3, outer->memberCount());
    EXPECT_EQ(1, inner->memberCount());
    EXPECT_EQ(inner->member(0), nested);
    EXPECT_TRUE(radioA->isChecked()) << "the first exclusive member is checked";
    EXPECT_FALSE(radioB->isChecked());
    EXPECT_TRUE(radioA->hasFlags(G2::WIDGET_GROUP_MEMBER | G2::WIDGET_EXCLUSIVE_MEMBER));
    EXPECT_TRUE(plain->hasFlags(G2::WIDGET_GROUP_MEMBER));
    EXPECT_FALSE(plain->hasFlags(G2::WIDGET_EXCLUSIVE_MEMBER));
    EXPECT_FALSE(loose->hasFlags(G2::WIDGET_GROUP_MEMBER));
    EXPECT_FALSE(caption->hasFlags(G2::WIDGET_GROUP_MEMBER));
    // group() is a zero-based member index: plain was the third to join outer, so it is 2.
    EXPECT_EQ(2, plain->group());
    EXPECT_EQ(0, nested->group());
    EXPECT_EQ(0, loose->group()) << "not a member: the parent's group";

    delete radioA;
    EXPECT_EQ(2, outer->memberCount());
    // Deleting a member shifts the later ones down: plain goes from 2 to 1.
    EXPECT_EQ(1, plain->group());

    // A member moved out of its group and deleted there still leaves it.
    plain->setParent(root.get());
    // Away from the group, group() reads 0, yet outer still counts plain until it is deleted.
    EXPECT_EQ(0, plain->group()) << "no group above it any more";
    delete plain;
    EXPECT_EQ(1, outer->memberCount());

    // A group deleted before its members lets them go; the members go with
    // its subtree or, moved away, live on.
    radioB->setParent(root.get());
    // Deleting outer deletes its subtree, panel with inner, nested, loose and the caption, while
    // radioB, moved to the root, survives with its membership flag cleared.
    delete outer;
    EXPECT_FALSE(radioB->hasFlags(G2::WIDGET_GROUP_MEMBER));
    delete radioB;
}

TEST_F(ButtonTest, ACaptionedPushButtonCentresItsLabel)
{
    G2::LabelPushButtonWidget button(nullptr, 5, "Aceptar");
    G2::LabelWidget* label = button.label();
    ASSERT_NE(nullptr, label);
    EXPECT_EQ(&button, label->parent());
    EXPECT_STREQ("Aceptar", label->text());
    EXPECT_EQ(G2::EXPAND_BOTH, label->expand());
    EXPECT_EQ(G2::TEXT_CENTER, label->hAlign());
    EXPECT_EQ(G2::TEXT_CENTER, label->vAlign());
    EXPECT_EQ(5, button.identifier());
    EXPECT_EQ("0,0 18x18", rectOf(&button));
    EXPECT_EQ(G2::FLOW_HORIZONTAL, button.flow());
    EXPECT_NE(nullptr, TollbeckScript::tagCast<PushButtonWidget>(&button));
}

TEST_F(ButtonTest, ScreensNameButtonsStylesAndSignals)
{
    // Static, so the prototype passed to the registry outlives this test.
    static G2::GlobalSignal::Proto signalProto(G2::predefinedSignals());
    TollbeckScript::Prototype::registerPrototype(signalProto);
    ItemTree tree;
    tree.load(R"TXT(
Styles = Item : {
  plain = ButtonStyle : {
    border = 4
    normal = "Styles:up"
    pressed = "Styles:down"
  }
  toggle = PushButtonStyle : {
    on = "Styles:plain"
  }
  up = LFrame : {
  }
  down = LFrame : {
  }
}
Signals = Item : {
  go = Signal : {
  }
}
Screen = Widget : {
  ok = ButtonWidget : {
    bstyle = "Styles:plain"
    "signal(SEND)" = "Signals:go"
    key_mask = 0x40000
    identifier = 7
    checkenable = 0
  }
  sound = PushButtonWidget : {
    "signal_off(SEND)" = "Signals:go"
    status_id = 3
    pbstyle = "Styles:toggle"
  }
}
)TXT");
    auto* ok = tree.object<ButtonWidget>("Screen:ok");
    auto* sound = tree.object<PushButtonWidget>("Screen:sound");
    auto* plain = tree.object<ButtonWidget::Style>("Styles:plain");
    auto* toggle = tree.object<PushButtonWidget::Style>("Styles:toggle");
    auto* go = tree.object<G2::GlobalSignal>("Signals:go");
    ASSERT_TRUE(ok && sound && plain && toggle && go);
    EXPECT_EQ(4, plain->m_border);
    EXPECT_EQ(tree.object<TKAL::Frame>("Styles:up"), plain->m_normal);
    EXPECT_EQ(nullptr, plain->m_hover);
    EXPECT_EQ(plain, toggle->m_on);
    EXPECT_EQ(0x15u, tree.item("Styles:plain")->flags() & 0x15);
    EXPECT_EQ(plain, ok->bStyle());
    EXPECT_EQ(4, ok->border());
    EXPECT_EQ(go, ok->signal());
    EXPECT_EQ(uint32_t(FIRE_LEFT), ok->keyMask());
    EXPECT_EQ(7, ok->identifier());
    // checkenable = 0 in the text leaves the button disabled.
    EXPECT_FALSE(ok->enabled());
    EXPECT_EQ(go, sound->signalOff());
    EXPECT_EQ(3, sound->statusId());
    EXPECT_EQ(toggle, sound->pBStyle());
    // saved returns a reference attribute as the path of its target.
    EXPECT_EQ("Styles:plain", tree.saved("Screen:ok", "bstyle"));
    EXPECT_EQ("Signals:go", tree.saved("Screen:ok", "signal(SEND)"));
    EXPECT_EQ("Styles:toggle", tree.saved("Screen:sound", "pbstyle"));
    EXPECT_TRUE(tree.set("Screen:ok", "bstyle", ""));
    EXPECT_EQ(1, ok->border()) << "a style of none is the built-in one";
    EXPECT_EQ("<none>", tree.saved("Screen:ok", "bstyle"));

    TollbeckScript::Prototype& button = *TollbeckScript::Prototype::find("ButtonWidget");
    // ButtonWidget rows follow every widget row except "style", which it drops, as the next check
    // shows.
    const int32_t shared = widgetRowCount() - 1; // without "style"
    EXPECT_EQ(-1, button.findAttribute("style"));
    expectRows(button, shared,
               {{"bstyle", "Reference", 0, VALUE_REF},
                {"signal(SEND)", "Reference", 0, VALUE_REF},
                {"key_mask", "Flags", 0, VALUE_UINT},
                {"identifier", "Number", 0, VALUE_INT},
                {"checkenable", "Bool", 0x30, VALUE_BOOL}});
    // The flags controller renders the key mask with its binding names, FIRE_LEFT among them.
    EXPECT_NE(nullptr, button.attributeController(button.findAttribute("key_mask"))->render().find("FIRE_LEFT"));
    // The push button's own rows start at the same shared count. It has no bstyle row and ends
    // with signal_off, status_id and pbstyle.
    expectRows(*TollbeckScript::Prototype::find("PushButtonWidget"), shared,
               {{"signal(SEND)", "Reference", 0, VALUE_REF},
                {"key_mask", "Flags", 0, VALUE_UINT},
                {"identifier", "Number", 0, VALUE_INT},
                {"checkenable", "Bool", 0x30, VALUE_BOOL},
                {"signal_off(SEND)", "Reference", 0, VALUE_REF},
                {"status_id", "EnumV", 0, VALUE_INT},
                {"pbstyle", "Reference", 0, VALUE_REF}});
    expectRows(*TollbeckScript::Prototype::find("ButtonStyle"), 0,
               {{"border", "Range", 0, VALUE_INT},
                {"normal", "Reference", 0, VALUE_REF},
                {"hover", "Reference", 0, VALUE_REF},
                {"focus", "Reference", 0, VALUE_REF},
                {"hover_focus", "Reference", 0, VALUE_REF},
                {"pressed", "Reference", 0, VALUE_REF},
                {"disabled", "Reference", 0, VALUE_REF}});
    expectRows(*TollbeckScript::Prototype::find("PushButtonStyle"), 0,
               {{"on", "Reference", 0, VALUE_REF}, {"off", "Reference", 0, VALUE_REF}});
    // Lookups by name also check the inheritance recorded for each prototype.
    EXPECT_TRUE(TollbeckScript::Prototype::find("PushButtonStyle")->isA("Style"));
    EXPECT_TRUE(TollbeckScript::Prototype::find("PushButtonWidget")->isA("ButtonWidget"));
}
