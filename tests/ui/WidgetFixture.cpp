/*
 * Implements the shared helpers of the widget tests: a fixture that resets the UI state on both
 * sides of each test and clears the widget machine descriptor afterwards, recording doubles for
 * messages and state steps, one-time type registration, and small builders for widget trees and
 * their rectangles. Tests build a root with makeRoot, hang children under it with addChild, and
 * call settle when every layout mark must be clear before a check.
 */
#include "WidgetFixture.h"

#include "platform/LFrameProto.h"
#include "platform/StylePrototype.h"
#include "script/AutomatonProto.h"
#include "script/MachineFactory.h"
#include "ui/WidgetMachine.h"
#include "ui/WidgetTypes.h"

namespace WidgetFixture {

WidgetTest::WidgetTest()
{
    UiFakes::resetUiState();
}

WidgetTest::~WidgetTest()
{
    UiFakes::resetUiState();
    // Clearing the descriptor after the reset keeps one test's machine setup, such as
    // countingDescriptor, from reaching the next test.
    G2::Widget::Machine::setDescriptor(nullptr);
}

int ProbeWidget::onMessage(int32_t id, void* sender, void* data)
{
    messages.push_back(std::to_string(id) + ":" + std::to_string(messageValue(data)));
    senders.push_back(sender);
    return 0;
}

std::vector<std::string> ProbeWidget::take()
{
    std::vector<std::string> out;
    // The swap hands back the recorded messages and leaves the list empty; senders is cleared with
    // it so the two lists stay in step.
    out.swap(messages);
    senders.clear();
    return out;
}

int ProbeReceiver::onMessage(int32_t id, void* sender, void* data)
{
    messages.push_back(std::to_string(id) + ":" + std::to_string(G2::Widget::messageValue(data)));
    lastSender = sender;
    return 0;
}

void CountState::step()
{
    // onStep runs before the count, so code inside it still reads the number of earlier steps.
    if (onStep)
        onStep();
    ++steps;
}

int& CountState::leaves()
{
    // A function-local static shared by every CountState, so the count outlives the states and the
    // machines that own them.
    static int count = 0;
    return count;
}

const TollbeckScript::MachineDescriptor* countingDescriptor()
{
    // Both lists end with nullptr.
    static const char* const states[] = {"UiCount", "WidgetMachine", nullptr};
    static const char* const conditions[] = {nullptr};
    static const TollbeckScript::MachineDescriptor descriptor{"WidgetMachine", states, conditions};
    return &descriptor;
}

void registerTestTypes()
{
    using namespace TollbeckScript;
    // Registration is process-wide, so the static flag makes every later call return at once.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerBuiltinPrototypes();
    Prototype::registerPrototype(TKAL::stylePrototype());
    Prototype::registerPrototype(TKAL::framePrototype());
    // Static, like count below, so the registered object lives for the whole run.
    static G2::LFrame::Proto lineFrame;
    Prototype::registerPrototype(lineFrame);
    Prototype::registerPrototype(TransitionProto::machineTransition());
    G2::registerWidgetTypes();
    registerStateFactory(std::make_unique<StateFactoryX<CountState>>("UiCount"));
    static StateProto count("UiCount");
    Prototype::registerPrototype(count);
}

const NameValueTable* testLanguages()
{
    // The row with a null name ends the table.
    static const NameValueTable languages[] = {
        {"Español", static_cast<int32_t>(kEs)},
        {"English", static_cast<int32_t>(kEn)},
        {nullptr, 0},
    };
    return languages;
}

std::vector<std::string> textsAt(const UiFakes::RecordingCanvas& canvas)
{
    std::vector<std::string> out;
    for (const UiFakes::DrawCall& c : canvas.callsOf("text"))
        out.push_back(c.text + "@" + std::to_string(c.rect.x) + "," + std::to_string(c.rect.y));
    return out;
}

G2::Widget* addChild(G2::Widget* parent, int w, int h)
{
    auto* child = new G2::Widget(parent);
    child->resizeTo(w, h);
    return child;
}

std::unique_ptr<G2::Widget> makeRoot(int w, int h)
{
    auto root = std::make_unique<G2::Widget>(nullptr);
    root->resizeTo(w, h);
    return root;
}

void settle(G2::Widget* widget)
{
    if (widget->needsLayout())
        widget->layout(widget->innerRect());
    // Depth-first: a widget lays itself out before its children are visited, and a node that
    // tagCast does not turn into a Widget is skipped along with its subtree.
    for (G2::Node* node = widget->firstChild(); node; node = node->nextSibling())
        if (auto* child = TollbeckScript::tagCast<G2::Widget>(node))
            settle(child);
}

std::string rectOf(const G2::Widget* widget)
{
    return UiFakes::rectText(widget->rect());
}

} // namespace WidgetFixture
