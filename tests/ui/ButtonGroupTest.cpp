// Button groups (radio groups of push buttons, click reports of plain ones,
// the current index and its game value) and the stacks that follow them.

#include "ItemTree.h"
#include "WidgetFixture.h"
#include "engine/KeyBindings.h"
#include "support/MapValues.h"
#include "ui/ButtonGroupWidget.h"
#include "ui/ButtonProto.h"
#include "ui/ButtonWidget.h"
#include "ui/GroupWidgetTypes.h"
#include "ui/PushButtonWidget.h"
#include "ui/StackWidget.h"

using namespace WidgetFixture;
using G2::ButtonGroupWidget;
using G2::ButtonWidget;
using G2::PushButtonWidget;
using G2::StackWidget;
using G2::Widget;

namespace {

// The group keeps its current index in the game value under the key {kCurrentId, 0}.
constexpr int32_t kCurrentId = 9;

// Records "id:index" for 1070 and "id:member" (the member's identifier) for
// 1071.
class GroupListener : public G2::Receiver {
public:
    // The member-clicked message carries the clicked widget itself, so its identifier is recorded;
    // any other message carries a value that messageValue reads.
    int onMessage(int32_t id, void*, void* data) override
    {
        if (id == G2::MSG_GROUP_MEMBER_CLICKED)
            heard.push_back(std::to_string(id) + ":b" +
                            std::to_string(static_cast<ButtonWidget*>(static_cast<Widget*>(data))->identifier()));
        else
            heard.push_back(std::to_string(id) + ":" + std::to_string(Widget::messageValue(data)));
        return 0;
    }
    // Returns what was heard so far and leaves the record empty for the next check.
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(heard);
        return out;
    }
    std::vector<std::string> heard;
};

// A 300 x 200 screen whose group (300 x 50 at the top) holds three buttons
// 40 x 30 at x = 0, 50 and 100, identifiers 1 to 3: push buttons unless
// `plain`.
class ButtonGroupTest : public WidgetTest {
protected:
    // Registration comes before any widget is made. The group is created before the buttons, which
    // addButtons adds later.
    ButtonGroupTest()
    {
        registerTestTypes();
        G2::registerButtonTypes();
        G2::registerGroupWidgetTypes();
        group = new ButtonGroupWidget(root.get());
        group->resizeTo(300, 50);
        screen.show(root.get());
    }

    void addButtons(bool plain)
    {
        // Identifiers run from 1 to 3 and x from 0 to 100 in steps of 50, so button i covers x
        // from 50i to 50i + 40.
        for (int i = 0; i < 3; ++i) {
            ButtonWidget* button = plain ? new ButtonWidget(group, i + 1, true)
                                         : new PushButtonWidget(group, i + 1, true);
            button->resizeTo(40, 30);
            button->placeAt(50 * i, 0);
            buttons.push_back(button);
        }
        group->subscribe(G2::MSG_GROUP_CURRENT_CHANGED, &listener, 0);
        group->subscribe(G2::MSG_GROUP_MEMBER_CLICKED, &listener, 0);
        screen.draw();
    }

    // A left click on button i.
    void click(int i)
    {
        // A left-button press followed by a release at the button's centre, for example at (120,
        // 15) for button 2.
        screen.pointer(50 * i + 20, 15, MB_LEFT);
        screen.pointer(50 * i + 20, 15, 0, MB_LEFT);
    }

    // Reports the buttons in creation order, so index 0 is the button with identifier 1.
    std::vector<bool> checks() const
    {
        std::vector<bool> out;
        for (ButtonWidget* button : buttons)
            out.push_back(button->isChecked());
        return out;
    }

    UiFakes::MapValues values;
    UiFakes::TestLayer screen{640, 480};
    // The root is 300 x 200 inside a 640 x 480 layer, so every click position lies inside both.
    std::unique_ptr<Widget> root = makeRoot(300, 200);
    ButtonGroupWidget* group;
    std::vector<ButtonWidget*> buttons;
    GroupListener listener;
};

// An empty vector to compare against when no message should have been heard.
const std::vector<std::string> kNothing;

} // namespace

TEST_F(ButtonGroupTest, AClickMovesTheCheckAndReportsTheNewIndexOnce)
{
    addButtons(false);
    EXPECT_EQ(std::vector<bool>({true, false, false}), checks()) << "the first exclusive member is checked";
    EXPECT_EQ(0, group->current());
    group->setCurrentId(kCurrentId);
    // The value is set only after setCurrentId, with the same index 0 the group already holds.
    values.ints[{kCurrentId, 0}] = 0;

    click(1);
    EXPECT_EQ(std::vector<bool>({false, true, false}), checks());
    EXPECT_EQ(1, group->current());
    // A click writes the new index into the game value as well as moving the check.
    EXPECT_EQ(1, values.ints[std::make_pair(kCurrentId, 0)]);
    EXPECT_EQ(std::vector<std::string>({"1070:1"}), listener.take());

    // Clicking the checked member toggles it off; the group checks it again.
    click(1);
    EXPECT_EQ(std::vector<bool>({false, true, false}), checks());
    EXPECT_EQ(kNothing, listener.take());

    click(2);
    EXPECT_EQ(std::vector<bool>({false, false, true}), checks());
    EXPECT_EQ(std::vector<std::string>({"1070:2"}), listener.take());
}

TEST_F(ButtonGroupTest, PlainMembersReportTheirClicksAndMoveNothing)
{
    addButtons(true);
    click(2);
    click(0);
    // Each click reports the clicked member's identifier, in the order of the clicks.
    EXPECT_EQ(std::vector<std::string>({"1071:b3", "1071:b1"}), listener.take());
    EXPECT_EQ(0, group->current());
    EXPECT_EQ(std::vector<bool>({false, false, false}), checks());
}

TEST_F(ButtonGroupTest, TheCurrentIndexComesFromItsGameValueAtActivation)
{
    addButtons(false);
    values.ints[{kCurrentId, 0}] = 2;
    group->setCurrentId(kCurrentId);
    // setCurrentId reads the value at once, so index 2 is checked before any activation.
    EXPECT_EQ(std::vector<bool>({false, false, true}), checks()) << "setting the id reads the value";
    values.ints[{kCurrentId, 0}] = 1;
    // Activation reads the value again and moves the check to index 1.
    root->activate(nullptr);
    EXPECT_EQ(std::vector<bool>({false, true, false}), checks());
    EXPECT_EQ(1, group->current());
    EXPECT_EQ(kNothing, listener.take()) << "the check follows the value without 1070";

    // A value out of range leaves the check as it was.
    values.ints[{kCurrentId, 0}] = 7;
    root->deactivate();
    root->activate(nullptr);
    EXPECT_EQ(std::vector<bool>({false, true, false}), checks());
    values.ints[{kCurrentId, 0}] = -1;
    // reset(false), like activation, leaves the check alone when the value is -1.
    group->reset(false);
    EXPECT_EQ(std::vector<bool>({false, true, false}), checks());

    // setCurrent moves the check and the value, quietly; out of range: nothing.
    EXPECT_EQ(0, group->setCurrent(0));
    EXPECT_EQ(std::vector<bool>({true, false, false}), checks());
    EXPECT_EQ(0, values.ints[std::make_pair(kCurrentId, 0)]);
    EXPECT_EQ(0, group->setCurrent(3));
    EXPECT_EQ(0, group->setCurrent(-1));
    EXPECT_EQ(kNothing, listener.take());
    // Selecting a button that is no exclusive member unchecks them all and
    // makes index 0 current.
    ButtonWidget stranger(nullptr);
    group->setCurrent(2);
    EXPECT_EQ(0, group->select(&stranger));
    EXPECT_EQ(std::vector<bool>({false, false, false}), checks());
    EXPECT_EQ(std::vector<std::string>({"1070:0"}), listener.take());
}

TEST_F(ButtonGroupTest, AStackShowsThePageItsControllerPicks)
{
    addButtons(false);
    auto* stack = new StackWidget(root.get());
    EXPECT_EQ(G2::FLOW_STACK, stack->flow());
    EXPECT_EQ(G2::GRAVITY_START, stack->gravity());
    std::vector<Widget*> pages;
    for (int i = 0; i < 3; ++i) {
        // Each page is 100 x 100. The plain Node placed after page 0 is skipped, so page indices
        // count widgets only.
        pages.push_back(addChild(stack, 100, 100));
        if (i == 0)
            new G2::Node(stack); // not a widget: not counted
    }
    auto* field = new ProbeWidget(pages[2], true);
    pages[2]->setIniFocus(true);
    field->setIniFocus(true);
    stack->setController(group);

    click(2);
    auto shown = [&] {
        std::vector<bool> out;
        for (Widget* page : pages)
            out.push_back(page->getVisible());
        return out;
    };
    EXPECT_EQ(std::vector<bool>({false, false, true}), shown());
    EXPECT_EQ(2, stack->current());
    EXPECT_EQ(2, group->current());
    EXPECT_EQ(std::vector<std::string>({"1070:2"}), listener.take()) << "no second 1070 from the stack";
    EXPECT_EQ(field, G2::Node::focused()) << "the page marked for it takes the initial focus";

    // The stack picks, the group follows quietly.
    stack->setCurrent(1);
    EXPECT_EQ(std::vector<bool>({false, true, false}), shown());
    EXPECT_EQ(std::vector<bool>({false, true, false}), checks());
    EXPECT_EQ(kNothing, listener.take());

    // No page at the index: all hidden, the index kept; activation shows the
    // current page again.
    stack->setCurrent(5);
    EXPECT_EQ(std::vector<bool>({false, false, false}), shown());
    EXPECT_EQ(1, stack->current());
    stack->activate(nullptr);
    EXPECT_EQ(std::vector<bool>({false, true, false}), shown());

    // A disabled stack ignores its controller.
    stack->setFlags(G2::WIDGET_DISABLED);
    // A disabled stack returns 1 for the message and its page stays unchanged.
    EXPECT_EQ(1, stack->onMessage(G2::MSG_GROUP_CURRENT_CHANGED, group, Widget::messageData(0)));
    click(0);
    EXPECT_EQ(std::vector<bool>({false, true, false}), shown());
}

TEST_F(ButtonGroupTest, StacksAndControllersLetEachOtherGo)
{
    addButtons(false);
    auto* stack = new StackWidget(root.get());
    addChild(stack, 10, 10);
    addChild(stack, 10, 10);
    stack->setController(group);
    // setController subscribes the stack once. Moving it to another controller drops all of its
    // subscriptions on the old group; -1 matches any message.
    EXPECT_EQ(1, group->emitter().countOf(stack, G2::MSG_GROUP_CURRENT_CHANGED));
    auto* other = new ButtonGroupWidget(root.get());
    stack->setController(other);
    EXPECT_EQ(0, group->emitter().countOf(stack, -1));

    // A deleted stack leaves its controller.
    stack->setController(group);
    // The stack is deleted while it is still subscribed to the group.
    delete stack;
    EXPECT_EQ(2, group->emitter().count()) << "only the listener's two subscriptions remain";
    click(1);
    EXPECT_EQ(std::vector<std::string>({"1070:1"}), listener.take());

    // A controller deleted first leaves the stack without one.
    auto* orphan = new StackWidget(root.get());
    addChild(orphan, 10, 10);
    orphan->setController(other);
    delete other;
    // Deleting the controller clears the stack's pointer to it. The setCurrent and activate calls
    // after this run with no controller at all.
    EXPECT_EQ(nullptr, orphan->controller());
    orphan->setCurrent(0);
    orphan->activate(nullptr);
    orphan->setController(group);
    EXPECT_EQ(group, orphan->controller());
}

TEST_F(ButtonGroupTest, ScreensWrittenInDataBuildGroupsAndStacks)
{
    // The value is set before loading, so activating the screen selects index 1.
    values.ints[{kCurrentId, 0}] = 1;
    ItemTree tree;
    tree.load(R"TXT(
Screen = Widget : {
  tabs = ButtonGroupWidget : {
    current_id = 9
    a = PushButtonWidget : {
    }
    b = PushButtonWidget : {
    }
    plain = ButtonWidget : {
    }
  }
  pages = StackWidget : {
    controller = "Screen:tabs"
    current = 1
    one = Widget : {
    }
    two = Widget : {
    }
  }
}
)TXT");
    auto* tabs = tree.object<ButtonGroupWidget>("Screen:tabs");
    auto* pages = tree.object<StackWidget>("Screen:pages");
    ASSERT_NE(nullptr, tabs);
    ASSERT_NE(nullptr, pages);
    // The plain ButtonWidget counts as a member too, making three.
    EXPECT_EQ(3, tabs->memberCount());
    EXPECT_EQ(kCurrentId, tabs->currentId());
    EXPECT_EQ(tabs, pages->controller());
    // "current" is read before the pages exist; it is kept for activation.
    EXPECT_EQ(1, pages->current());
    tree.object<Widget>("Screen")->activate(nullptr);
    EXPECT_TRUE(tree.object<PushButtonWidget>("Screen:tabs:b")->isChecked());
    EXPECT_FALSE(tree.object<PushButtonWidget>("Screen:tabs:a")->isChecked());
    EXPECT_FALSE(tree.object<Widget>("Screen:pages:one")->getVisible());
    EXPECT_TRUE(tree.object<Widget>("Screen:pages:two")->getVisible());
    // The controller is saved as the path string of the widget it refers to.
    EXPECT_EQ("9", tree.saved("Screen:tabs", "current_id"));
    EXPECT_EQ("Screen:tabs", tree.saved("Screen:pages", "controller"));

    // expectRows checks the rows a prototype adds after the widget's own: one for the group and
    // two for the stack.
    expectRows(*TollbeckScript::Prototype::find("ButtonGroupWidget"), widgetRowCount(),
               {{"current_id", "EnumV", 0, VALUE_INT}});
    expectRows(*TollbeckScript::Prototype::find("StackWidget"), widgetRowCount(),
               {{"controller", "Reference", 0, VALUE_REF}, {"current", "Number", 0, VALUE_INT}});
}
