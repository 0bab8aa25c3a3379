// Widget machines: a fresh copy of the template at each activation, deleted
// unleft at deactivation (also from inside its own step), nested machines,
// and the descriptor that decides what they may hold.

#include "WidgetFixture.h"
#include "script/Folder.h"
#include "ui/WidgetMachine.h"

using namespace WidgetFixture;
using G2::Widget;
using TollbeckScript::Machine;

namespace {

class WidgetMachineTest : public WidgetTest {
protected:
    WidgetMachineTest()
    {
        registerTestTypes();
        // The leave count is shared by every CountState, so it is zeroed here to keep one test's
        // leaves out of the next.
        CountState::leaves() = 0;
        // The counting descriptor is what lets the template below hold UiCount states; under the
        // built-in one createState returns null, as the first test shows.
        Widget::Machine::setDescriptor(countingDescriptor());
        templ = std::make_unique<Widget::Machine>(nullptr);
        templ->createState("UiCount");
        templ->createState("UiCount");
        // State 1, the second UiCount, is the initial state, so a run shows as entered on state 1
        // while state 0 stays at zero.
        templ->setInitialState(templ->state(1));
        widget->setMachineTemplate(templ.get());
    }

    // Held by the fixture so that it outlives the widget's live machines, each of which is copied
    // from it at activation.
    std::unique_ptr<Widget::Machine> templ;
    std::unique_ptr<Widget> widget = makeRoot(10, 10);
};

} // namespace

TEST_F(WidgetMachineTest, TheBuiltInDescriptorAllowsNothing)
{
    // A null descriptor falls back to the built-in one, which refuses both UiCount and a nested
    // WidgetMachine.
    Widget::Machine::setDescriptor(nullptr);
    EXPECT_STREQ("WidgetMachine", Widget::Machine::descriptor()->name);
    Widget::Machine empty(nullptr);
    EXPECT_EQ(nullptr, empty.createState("UiCount"));
    EXPECT_EQ(nullptr, empty.createState("WidgetMachine"));
    EXPECT_STREQ("WidgetMachine", empty.name());
    EXPECT_EQ(nullptr, empty.context()) << "a template has no widget";
}

TEST_F(WidgetMachineTest, ActivationRunsAFreshCopyOfTheTemplate)
{
    widget->activate(nullptr);
    Widget::Machine* live = widget->liveMachine();
    ASSERT_NE(nullptr, live);
    EXPECT_NE(templ.get(), live);
    EXPECT_EQ(live, widget->machine()) << "the node steps it";
    EXPECT_EQ(widget.get(), live->context());
    EXPECT_EQ(widget.get(), live->widget());
    ASSERT_EQ(2, live->stateCount());

    // The first update enters the initial state of the copy.
    widget->update();
    EXPECT_EQ(1, static_cast<CountState*>(live->state(1))->entered) << "the template's initial state";
    EXPECT_EQ(0, static_cast<CountState*>(live->state(0))->entered);
    EXPECT_EQ(0, static_cast<CountState*>(templ->state(1))->entered) << "the template never runs";

    // Activating again while a machine is live makes no new copy, so the state counts carry on.
    widget->activate(nullptr);
    EXPECT_EQ(live, widget->liveMachine()) << "a second activation keeps the first machine";
}

TEST_F(WidgetMachineTest, DeactivationDeletesTheMachineWithoutLeavingIt)
{
    widget->activate(nullptr);
    widget->update();
    // Deactivation deletes the copy outright without leaving any state, which is why the leave
    // count stays at zero.
    widget->deactivate();
    EXPECT_EQ(nullptr, widget->liveMachine());
    EXPECT_EQ(nullptr, widget->machine());
    EXPECT_EQ(0, CountState::leaves());

    // Reactivation copies the template again, so the entered count starts at zero instead of
    // carrying the earlier 1.
    widget->activate(nullptr);
    ASSERT_NE(nullptr, widget->liveMachine());
    EXPECT_EQ(0, static_cast<CountState*>(widget->liveMachine()->state(1))->entered) << "nothing kept";
    widget->update();
    EXPECT_EQ(1, static_cast<CountState*>(widget->liveMachine()->state(1))->entered);
}

TEST_F(WidgetMachineTest, AStateThatDeactivatesItsWidgetFinishesItsStepFirst)
{
    widget->activate(nullptr);
    widget->update(); // enters state 1, which steps
    auto* state = static_cast<CountState*>(widget->liveMachine()->state(1));
    // The step deletes the machine that is running it; the test expects the step to end and the
    // deletion to take effect without a leave call.
    state->onStep = [this] { widget->deactivate(); };
    widget->update();
    EXPECT_EQ(nullptr, widget->liveMachine());
    EXPECT_EQ(nullptr, widget->machine());
    EXPECT_EQ(0, CountState::leaves());

    // Again, with a reactivation inside the step: the new machine stays.
    widget->activate(nullptr);
    widget->update();
    state = static_cast<CountState*>(widget->liveMachine()->state(1));
    // Deactivation followed by activation inside one step: the machine made here must survive the
    // end of the step that deleted the old one.
    state->onStep = [this] {
        widget->deactivate();
        widget->activate(nullptr);
    };
    widget->update();
    ASSERT_NE(nullptr, widget->liveMachine());
    EXPECT_EQ(widget->liveMachine(), widget->machine());
    // The new copy enters its initial state only on its own first update, which gives entered 1.
    widget->update();
    EXPECT_EQ(1, static_cast<CountState*>(widget->liveMachine()->state(1))->entered);
}

TEST_F(WidgetMachineTest, ANestedWidgetMachineServesTheSameWidget)
{
    widget->activate(nullptr);
    Widget::Machine* live = widget->liveMachine();
    // A WidgetMachine created as a state of the live machine has the live machine as its outer
    // machine and takes the same widget as its context.
    auto* nested = TollbeckScript::tagCast<Widget::Machine>(live->createState("WidgetMachine"));
    ASSERT_NE(nullptr, nested);
    EXPECT_EQ(live, nested->machine());
    EXPECT_EQ(widget.get(), nested->context());
    // The nested machine accepts the same state types as the outer one under the counting
    // descriptor.
    EXPECT_NE(nullptr, nested->createState("UiCount"));
}

TEST_F(WidgetMachineTest, NoTemplateOrNoActivationNoMachine)
{
    widget->setMachineTemplate(nullptr);
    widget->activate(nullptr);
    EXPECT_EQ(nullptr, widget->liveMachine());

    widget->setMachineTemplate(templ.get());
    // With NODE_ACTIVE cleared, activation is ignored even though a template is set; the flag is
    // set again before the child part.
    widget->clearFlags(G2::NODE_ACTIVE);
    widget->activate(nullptr);
    EXPECT_EQ(nullptr, widget->liveMachine());
    widget->setFlags(G2::NODE_ACTIVE);

    // Children activate with their parent, each with its own copy.
    Widget* child = addChild(widget.get(), 5, 5);
    child->setMachineTemplate(templ.get());
    // Activating the parent also activates the child, which gets a copy of its own with itself as
    // context.
    widget->activate(nullptr);
    ASSERT_NE(nullptr, child->liveMachine());
    EXPECT_NE(widget->liveMachine(), child->liveMachine());
    EXPECT_EQ(child, child->liveMachine()->context());
    // Deactivating the parent deletes the child's machine as well.
    widget->deactivate();
    EXPECT_EQ(nullptr, child->liveMachine());
}

TEST_F(WidgetMachineTest, StateWidgetIsTheMachinesContextSeenAsAWidget)
{
    using TollbeckScript::State;
    const TollbeckScript::MachineDescriptor empty = {"Empty", nullptr, nullptr};
    // The constructor takes the descriptor, the context and the outer machine; the empty
    // descriptor is enough for bare machines.
    Machine bare(&empty, nullptr, nullptr);
    State noContext("S", &bare);
    // With no context, State::widget() gives null.
    EXPECT_EQ(noContext.widget(), nullptr);

    TollbeckScript::Folder folder;
    Machine onWidget(&empty, widget.get(), nullptr);
    Machine onFolder(&empty, &folder, nullptr);
    State inWidget("S", &onWidget);
    State inFolder("S", &onFolder);
    EXPECT_EQ(inWidget.context(), widget.get());
    EXPECT_EQ(inWidget.widget(), widget.get());
    // A Folder context is not a widget, so widget() gives null here.
    EXPECT_EQ(inFolder.widget(), nullptr);

    // A nested machine takes the context it is given, also none.
    Machine nested(&empty, nullptr, &onWidget);
    EXPECT_EQ(nested.context(), nullptr);
    EXPECT_EQ(nested.machine(), &onWidget);
}
