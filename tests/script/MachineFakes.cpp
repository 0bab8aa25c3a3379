/*
 * Test doubles for the state-machine tests. RecState and FlagCondition each append one line per
 * lifecycle call to a single process-wide log, and labelOf names the peer objects in that line.
 * registerFakeFactories registers factories under the type names that testDescriptor lists, and it
 * does so only on its first call. TestMachine is a nested Machine that always uses testDescriptor
 * and borrows its owner's context. addState and addFlag create objects by type name through a
 * machine or condition group, then set their label and flag.
 */
#include "MachineFakes.h"

#include "script/MachineFactory.h"
#include "script/Scriptable.h"

namespace MachineFakes {

using namespace TollbeckScript;

// The log is a function-local static, so it is built on the first call. Tests clear it themselves,
// so it is not reset between tests.
std::vector<std::string>& callLog()
{
    // Every recording fake in every test appends here.
    static std::vector<std::string> log;
    return log;
}

namespace {

void record(const std::string& line)
{
    callLog().push_back(line);
}

// These are null-terminated name lists for the descriptors. Listing "TestMachine" among the states
// is what lets a machine hold a nested TestMachine as one of its states.
const char* const kStates[] = {"Rec", "Keyed", "Single", "TestMachine", nullptr};
const char* const kConditions[] = {"Flag", "FlagAlias", "Group", "SingleFlag", nullptr};
const char* const kNarrowStates[] = {"Rec", nullptr};
const char* const kNarrowConditions[] = {"Flag", nullptr};

} // namespace

// Checks run in this order: null, then a RecState label, then a FlagCondition label, then the
// object's own name. A nested TestMachine therefore appears in the log as "TestMachine".
std::string labelOf(const Scriptable* object)
{
    if (!object)
        return "null";
    if (auto* s = dynamic_cast<const RecState*>(object))
        return s->label;
    if (auto* c = dynamic_cast<const FlagCondition*>(object))
        return c->label;
    return object->name();
}

const MachineDescriptor* testDescriptor()
{
    static const MachineDescriptor descriptor{"TestMachine", kStates, kConditions};
    return &descriptor;
}

const MachineDescriptor* narrowDescriptor()
{
    static const MachineDescriptor descriptor{"TestMachine", kNarrowStates, kNarrowConditions};
    return &descriptor;
}

// The static flag turns later calls into no-ops, so every fixture's SetUp may call this.
// Registering again would replace the entries.
void registerFakeFactories()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    registerStateFactory(std::make_unique<StateFactoryX<RecState>>("Rec"));
    registerStateFactory(std::make_unique<StateFactoryX<RecState>>("Keyed"));
    // "Single" and "SingleFlag" use the same classes as "Rec" and "Flag" but pass SingleInstance.
    registerStateFactory(std::make_unique<StateFactoryX<RecState>>("Single", StateFactory::SingleInstance));
    registerStateFactory(std::make_unique<StateFactoryX<TestMachine>>("TestMachine"));
    registerConditionFactory(std::make_unique<ConditionFactoryX<FlagCondition>>("Flag"));
    registerConditionFactory(std::make_unique<ConditionFactoryX<FlagCondition>>("FlagAlias"));
    registerConditionFactory(std::make_unique<ConditionFactoryX<AnyGroup>>("Group"));
    registerConditionFactory(
        std::make_unique<ConditionFactoryX<FlagCondition>>("SingleFlag", ConditionFactory::SingleInstance));
}

// Fields are copied only from another RecState. Any other State leaves this one untouched, yet the
// call still returns true.
bool RecState::copyFrom(const State& other)
{
    if (auto* o = dynamic_cast<const RecState*>(&other)) {
        label = o->label;
        accept = o->accept;
        key = o->key;
        value = o->value;
    }
    return true;
}

// The callback is cleared before it runs, so it fires once. A nested canEnter made from inside the
// callback falls through to accept. The call that runs the callback always refuses.
bool RecState::canEnter(State* from, Condition* condition)
{
    record(label + ".canEnter(" + labelOf(from) + "," + labelOf(condition) + ")");
    if (auto callback = onCanEnter) {
        onCanEnter = nullptr;
        callback(*this);
        return false;
    }
    return accept;
}

void RecState::enter(State* from, Condition* condition)
{
    record(label + ".enter(" + labelOf(from) + "," + labelOf(condition) + ")");
    // This is the same one-shot pattern as canEnter, but entry still goes ahead after the
    // callback.
    if (auto callback = onEnter) {
        onEnter = nullptr;
        callback(*this);
    }
}

void RecState::leave(State* to, Condition* condition)
{
    record(label + ".leave(" + labelOf(to) + "," + labelOf(condition) + ")");
}

void RecState::step()
{
    record(label + ".step");
    if (auto callback = onStep) {
        onStep = nullptr;
        callback(*this);
    }
}

// Only a nonzero key that matches k answers with &value. Every other query goes to State::query
// with the same depth.
void* RecState::query(int32_t k, int32_t depth)
{
    if (key != 0 && k == key)
        return &value;
    return State::query(k, depth);
}

bool FlagCondition::copyFrom(const Condition& other)
{
    if (auto* o = dynamic_cast<const FlagCondition*>(&other)) {
        label = o->label;
        holds = o->holds;
        setting = o->setting;
    }
    return true;
}

void FlagCondition::activate(bool on)
{
    // active keeps the last armed state, so tests can check arming without reading the log.
    active = on;
    record(label + (on ? ".arm" : ".disarm"));
}

bool FlagCondition::test()
{
    record(label + ".test");
    return holds;
}

// Children are tested in index order and the loop stops at the first one that holds. An empty
// group never holds.
bool AnyGroup::test()
{
    for (int32_t i = 0; i < conditionCount(); ++i)
        if (condition(i)->test())
            return true;
    return false;
}

// The name argument is ignored. A machine with no owner gets a null context.
TestMachine::TestMachine(const char*, Machine* owner)
    : Machine(testDescriptor(), owner ? owner->context() : nullptr, owner)
{
}

RecState* addState(Machine& machine, const char* label, const char* type)
{
    // The cast assumes the type name maps to a RecState factory. If createState returns null, no
    // label is set and null is returned.
    auto* state = static_cast<RecState*>(machine.createState(type));
    if (state)
        state->label = label;
    return state;
}

FlagCondition* addFlag(Conditions& group, const char* label, bool holds, const char* type)
{
    // As with addState, a null result is returned without setting label or holds.
    auto* condition = static_cast<FlagCondition*>(group.createCondition(type));
    if (condition) {
        condition->label = label;
        condition->holds = holds;
    }
    return condition;
}

} // namespace MachineFakes
