#pragma once
// Common ground of the widget tests: a clean engine state around each test,
// widget doubles that record what reaches them, and tree builders.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <functional>

#include "foundation/ValueType.h"
#include "script/Machine.h"
#include "support/TestLayer.h"
#include "ui/Widget.h"

namespace WidgetFixture {

// Resets the shared state before and after each test, and the widget
// machine descriptor after it.
class WidgetTest : public ::testing::Test {
protected:
    WidgetTest();
    ~WidgetTest() override;
};

// A widget that records the messages reaching its onMessage as "id:data",
// and whose focusability and group are settings.
class ProbeWidget : public G2::Widget {
public:
    explicit ProbeWidget(G2::Node* parent, bool focusable = false) : Widget(parent), focusable(focusable) {}

    int onMessage(int32_t id, void* sender, void* data) override;
    bool canFocus() const override { return focusable; }
    int32_t group() const override { return fixedGroup >= 0 ? fixedGroup : Widget::group(); }
    std::unique_ptr<G2::Widget> clone() const override { return cloneAs<ProbeWidget>(); }

    // Messages received, in order, and cleared by take().
    std::vector<std::string> take();

    bool focusable;
    int32_t fixedGroup = -1;
    std::vector<std::string> messages;
    std::vector<void*> senders;
};

// A receiver that records "id:data" of what an emitter sends it.
class ProbeReceiver : public G2::Receiver {
public:
    int onMessage(int32_t id, void* sender, void* data) override;
    std::vector<std::string> messages;
    void* lastSender = nullptr;
};

// A state type ("UiCount") that counts its calls; `onStep` runs inside step,
// before the count. Leaves are counted for all instances, so that a machine
// deleted unleft can be told from one that was left.
class CountState : public TollbeckScript::State {
public:
    CountState(const char* name, TollbeckScript::Machine* owner) : State(name, owner) {}
    void enter(State*, TollbeckScript::Condition*) override { ++entered; }
    void leave(State*, TollbeckScript::Condition*) override { ++leaves(); }
    void step() override;

    static int& leaves();

    int entered = 0;
    int steps = 0;
    std::function<void()> onStep;
};

// A descriptor allowing "UiCount" and nested "WidgetMachine" states.
const TollbeckScript::MachineDescriptor* countingDescriptor();

// Registers, once, the widget types, the built-in prototypes, "Style",
// "Frame", "LFrame", "MachineTransition", and the "UiCount" state factory
// and prototype.
void registerTestTypes();

// The packed codes of the two languages of testLanguages().
constexpr uint32_t kEs = 0x65730000;
constexpr uint32_t kEn = 0x656E0000;
// A language table of Spanish (row 0) and English, for setLanguageTable.
const NameValueTable* testLanguages();

// "text@x,y" of every text the canvas recorded, in order.
std::vector<std::string> textsAt(const UiFakes::RecordingCanvas& canvas);

// A child widget under `parent` with hint size w x h.
G2::Widget* addChild(G2::Widget* parent, int w, int h);
// A root widget of hint size w x h, owned by the caller.
std::unique_ptr<G2::Widget> makeRoot(int w, int h);
// Runs every pending layout of the subtree, so that the layout marks are
// clear.
void settle(G2::Widget* widget);
// The rectangle as "x,y wxh".
std::string rectOf(const G2::Widget* widget);

} // namespace WidgetFixture
