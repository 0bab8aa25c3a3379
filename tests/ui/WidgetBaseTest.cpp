// The widget base: bound visibility per group, copies, the tree links, the
// widget's own emitter and focus messages.

#include "WidgetFixture.h"
#include "bindings/GameValues.h"
#include "engine/Emitter.h"
#include "support/MapValues.h"
#include "support/RecordingCanvas.h"
#include "ui/WidgetMachine.h"

using namespace WidgetFixture;
using G2::Widget;

namespace {

class WidgetBaseTest : public WidgetTest {};

// Game value id that binds widget visibility. Its value is looked up at the widget's group.
constexpr int32_t kShowId = 5;

} // namespace

TEST_F(WidgetBaseTest, ABoundVisibilityReadsTheGameValueAtTheWidgetsGroup)
{
    UiFakes::MapValues values;
    // Only group 1 holds a nonzero value, so only the group-1 widget is shown.
    values.ints[{kShowId, 1}] = 1;
    auto root = makeRoot(100, 100);
    std::vector<Widget*> rows;
    for (int32_t g = 0; g < 3; ++g) {
        auto* member = new ProbeWidget(root.get());
        member->fixedGroup = g;
        // `shown` is a new 5 x 5 child of the probe that carries the group. Its visibility follows
        // the value at that ancestor's group.
        Widget* shown = addChild(member, 5, 5);
        shown->setVisibleId(kShowId);
        shown->setVisible(g != 1); // the flag is ignored while the id is set
        rows.push_back(shown);
    }
    EXPECT_FALSE(rows[0]->isVisible());
    EXPECT_TRUE(rows[1]->isVisible());
    EXPECT_FALSE(rows[2]->isVisible());
    EXPECT_TRUE(rows[0]->getVisible()) << "the getter answers the flag";

    // With the id cleared, isVisible returns the stored flag and makes no read from the values
    // table.
    rows[0]->setVisibleId(0);
    const int reads = values.intReads;
    EXPECT_TRUE(rows[0]->isVisible());
    EXPECT_EQ(reads, values.intReads) << "an unbound id asks no table";
}

// No MapValues exists here, so the default table gives 0 for every read. A widget bound to an id
// is then hidden.
TEST_F(WidgetBaseTest, BeforeTheGameInstallsItsValuesABoundWidgetIsHidden)
{
    auto root = makeRoot(10, 10);
    root->setVisibleId(kShowId);
    EXPECT_EQ(0, currentValues().getInt(kShowId, 0));
    EXPECT_EQ(nullptr, currentValues().intNames()[0].name) << "the default name table is empty";
    EXPECT_FALSE(root->isVisible());
}

// Layout and style settings, the visibility id and child widgets are copied. The focus frame,
// initial focus, machine template and name are not; the name comes out as "?".
TEST_F(WidgetBaseTest, ACloneCopiesSettingsAndChildWidgetsButNotFocusMachineOrName)
{
    UiFakes::MapValues values;
    // Value 0 at group 0 makes the model hidden. The clone stores that hidden state as its flag.
    values.ints[{kShowId, 0}] = 0;
    UiFakes::RecordingFrame style("style"), focus("focus");
    G2::Widget::Machine machine(nullptr);

    auto model = std::make_unique<ProbeWidget>(nullptr);
    model->setName("model");
    int pos[2] = {3, -4};
    model->setHintPos(pos);
    model->resizeTo(70, 80);
    model->setExpand(G2::EXPAND_VERTICAL);
    model->setAlign(G2::ALIGN_END);
    model->setGravity(G2::GRAVITY_START);
    model->setFlow(G2::FLOW_VERTICAL);
    model->setBorder(6);
    model->setSpacing(7);
    model->setStyleSteps(4);
    model->setStyle(&style);
    model->setVisibleId(kShowId); // evaluates to hidden
    model->setFocusFrame(&focus);
    model->setIniFocus(true);
    model->setMachineTemplate(&machine);
    auto* probe = new ProbeWidget(model.get());
    probe->resizeTo(11, 12);
    addChild(probe, 1, 2);
    // The model owns this plain node, but the clone skips it because it is not a widget.
    new G2::Node(model.get()); // not a widget: not copied
    addChild(model.get(), 13, 14);

    std::unique_ptr<Widget> copy = model->clone();
    ASSERT_NE(nullptr, TollbeckScript::tagCast<ProbeWidget>(copy.get())) << "the class's own clone";
    EXPECT_EQ(nullptr, copy->parent());
    int got[2];
    copy->getHintPos(got);
    EXPECT_EQ(3, got[0]);
    EXPECT_EQ(-4, got[1]);
    // The hint position (3, -4) becomes the copy's own position.
    EXPECT_EQ("3,-4 70x80", rectOf(copy.get()));
    EXPECT_EQ(G2::EXPAND_VERTICAL, copy->expand());
    EXPECT_EQ(G2::ALIGN_END, copy->align());
    EXPECT_EQ(G2::GRAVITY_START, copy->gravity());
    EXPECT_EQ(G2::FLOW_VERTICAL, copy->flow());
    EXPECT_EQ(6, copy->border());
    EXPECT_EQ(7, copy->spacing());
    EXPECT_EQ(4u, copy->styleSteps());
    EXPECT_EQ(&style, copy->style());
    EXPECT_EQ(kShowId, copy->visibleId());
    EXPECT_FALSE(copy->getVisible()) << "the evaluated visibility is copied as the flag";
    EXPECT_EQ(nullptr, copy->focusFrame());
    EXPECT_FALSE(copy->iniFocus());
    EXPECT_EQ(nullptr, copy->machineTemplate());
    EXPECT_STREQ("?", copy->name());

    ASSERT_EQ(2, copy->childCount());
    auto* first = TollbeckScript::tagCast<ProbeWidget>(copy->childAt(0));
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(copy.get(), first->parentWidget());
    // The probe had no hint position, so its copy sits at 0,0. It still brings along its own
    // child.
    EXPECT_EQ("0,0 11x12", rectOf(first));
    EXPECT_EQ(1, first->childCount());
    EXPECT_EQ("0,0 13x14", rectOf(TollbeckScript::tagCast<Widget>(copy->childAt(1))));
    EXPECT_EQ(3, model->childCount()) << "the model is untouched";
}

TEST_F(WidgetBaseTest, ParentWidgetsFollowTheNodeTree)
{
    auto root = makeRoot(100, 100);
    G2::Node holder;
    auto* loose = new Widget(&holder);
    EXPECT_EQ(nullptr, loose->parentWidget()) << "a node parent that is no widget";
    // Settling first ensures the layout flag checked below comes from reparenting alone.
    settle(root.get());

    loose->setParent(root.get());
    EXPECT_EQ(root.get(), loose->parentWidget());
    EXPECT_TRUE(root->needsLayout());
    Widget* first = addChild(root.get(), 10, 10);
    // insertAfter returns the anchor and puts `loose` after it, which here is the last place. With
    // an anchor that is not a child of that parent, it returns null and leaves the parent
    // unchanged.
    EXPECT_EQ(first, loose->insertAfter(root.get(), first));
    EXPECT_EQ(loose, root->lastChild());
    EXPECT_EQ(nullptr, loose->insertAfter(root.get(), &holder)) << "not a child of that parent";
    EXPECT_EQ(root.get(), loose->parentWidget());
    loose->setParent(&holder);
    EXPECT_EQ(nullptr, loose->parentWidget());
}

// rootPosition adds each ancestor's position and border to the widget's own: x = 10 + 3 + 5 + 2 +
// 1 = 21, y = 20 + 3 + 6 + 2 + 1 = 32. borderExtent gives twice the border on each axis.
TEST_F(WidgetBaseTest, PositionsAddUpThroughTheAncestorsAndTheirBorders)
{
    auto root = makeRoot(100, 100);
    root->placeAt(10, 20);
    root->setBorder(3);
    Widget* box = addChild(root.get(), 50, 50);
    box->placeAt(5, 6);
    box->setBorder(2);
    Widget* leaf = addChild(box, 10, 10);
    leaf->placeAt(1, 1);
    settle(root.get());
    int x = 0, y = 0;
    leaf->rootPosition(&x, &y);
    EXPECT_EQ(10 + 3 + 5 + 2 + 1, x);
    EXPECT_EQ(20 + 3 + 6 + 2 + 1, y);
    box->borderExtent(&x, &y);
    EXPECT_EQ(4, x);
    EXPECT_EQ(4, y);
}

// Focus is gained, then lost, and both messages come from the widget itself. Once the gained
// subscription is removed, focusing again adds nothing.
TEST_F(WidgetBaseTest, FocusChangesAreEmittedWithTheWidgetAsSender)
{
    auto root = makeRoot(100, 100);
    auto* field = new ProbeWidget(root.get(), true);
    ProbeReceiver listener;
    field->subscribe(G2::MSG_FOCUS_GAINED, &listener, 0);
    field->subscribe(G2::MSG_FOCUS_LOST, &listener, 0);
    G2::Node::setFocus(field);
    G2::Node::clearFocus();
    EXPECT_EQ(std::vector<std::string>({"1023:0", "1024:0"}), listener.messages);
    EXPECT_EQ(field, listener.lastSender);

    field->unsubscribe(G2::MSG_FOCUS_GAINED, &listener);
    G2::Node::setFocus(field);
    EXPECT_EQ(2u, listener.messages.size());
}

// Deleting a receiver removes its entry from the sender's emitter, so the count falls from 2 to 1
// and the emit reaches only `other`. Deleting the sender before `other` must leave nothing in
// `other` that points back to it.
TEST_F(WidgetBaseTest, SubscriptionsBetweenWidgetsNeverDangle)
{
    auto root = makeRoot(100, 100);
    auto* sender = new ProbeWidget(root.get());
    auto* hearer = new ProbeWidget(root.get());
    auto* other = new ProbeWidget(root.get());
    sender->subscribe(G2::MSG_CLICKED, hearer, 0);
    sender->subscribe(G2::MSG_CLICKED, other, 0);
    hearer->subscribe(G2::MSG_CLICKED, other, 0);

    delete hearer; // a receiver first
    EXPECT_EQ(1, sender->emitter().count());
    sender->emit(G2::MSG_CLICKED, Widget::messageData(9));
    ASSERT_EQ(1u, other->senders.size());
    EXPECT_EQ(sender, other->senders[0]);
    EXPECT_EQ(std::vector<std::string>({"1040:9"}), other->take());

    delete sender; // then an emitter
    delete other;  // its receiver left no trace of the emitter behind
    EXPECT_EQ(0, root->childCount());
}

// Activating the root focuses the widget marked for initial focus, even though another focusable
// child comes first.
TEST_F(WidgetBaseTest, ARootActivationGivesTheInitialFocusInside)
{
    auto root = makeRoot(100, 100);
    auto* first = new ProbeWidget(root.get(), true);
    auto* chosen = new ProbeWidget(root.get(), true);
    chosen->setIniFocus(true);
    EXPECT_TRUE(chosen->hasFlags(G2::WIDGET_INITIAL_FOCUS));
    root->activate(nullptr);
    EXPECT_EQ(chosen, G2::Node::focused());
    EXPECT_NE(first, G2::Node::focused());
    chosen->setIniFocus(false);
    EXPECT_FALSE(chosen->iniFocus());
}

// The base widget reports itself scrolled to any position and takes scroll settings without error.
// Its group is 0; it cannot take focus and has no live machine.
TEST_F(WidgetBaseTest, DefaultsOfTheWidgetOperations)
{
    auto root = makeRoot(10, 10);
    EXPECT_TRUE(root->isScrolledTo(100));
    root->setScrollPosition(5);
    root->setScrollSpeed(5);
    EXPECT_EQ(0, root->group());
    EXPECT_FALSE(root->canFocus());
    EXPECT_EQ(nullptr, root->liveMachine());
    // setSize changes the rectangle but leaves the hint size at the 10 set by makeRoot.
    root->setSize(30, 40);
    EXPECT_EQ("0,0 30x40", rectOf(root.get()));
    int hint[2];
    root->getHintSize(hint);
    EXPECT_EQ(10, hint[0]) << "setSize leaves the hint";
}
