#pragma once
// Recording states and conditions for the machine tests. Every call is
// appended to one shared log as "<label>.<call>(<args>)".

#include <string>
#include <vector>

#include "script/Condition.h"
#include "script/Machine.h"

namespace MachineFakes {

using TollbeckScript::Condition;
using TollbeckScript::Conditions;
using TollbeckScript::Machine;
using TollbeckScript::MachineDescriptor;
using TollbeckScript::State;

std::vector<std::string>& callLog();
// Label of a recording object, or "null".
std::string labelOf(const TollbeckScript::Scriptable* object);

// The descriptor of the test machines: states "Rec", "Keyed", "Single",
// "TestMachine" (nested); conditions "Flag", "FlagAlias", "Group",
// "SingleFlag". The factories are registered once per process.
const MachineDescriptor* testDescriptor();
// A descriptor that allows "Rec" and "Flag" only.
const MachineDescriptor* narrowDescriptor();
void registerFakeFactories();

class RecState : public State {
public:
    RecState(const char* name, Machine* owner) : State(name, owner) {}
    bool copyFrom(const State& other) override;
    bool canEnter(State* from, Condition* condition) override;
    void enter(State* from, Condition* condition) override;
    void leave(State* to, Condition* condition) override;
    void step() override;
    void* query(int32_t key, int32_t depth) override;

    std::string label = "?";
    bool accept = true;
    // Answers query(key) with &value; 0 answers nothing of its own.
    int32_t key = 0;
    int32_t value = 0;
    // Called from the given callback, once, when set.
    void (*onEnter)(RecState&) = nullptr;
    void (*onStep)(RecState&) = nullptr;
    void (*onCanEnter)(RecState&) = nullptr;
};

class FlagCondition : public Condition {
public:
    FlagCondition(const char* name, Conditions* parent) : Condition(name, parent) {}
    bool copyFrom(const Condition& other) override;
    void activate(bool on) override;
    bool test() override;

    std::string label = "?";
    bool holds = false;
    bool active = false;
    // A setting that copyFrom carries over.
    int32_t setting = 0;
};

// A group that holds when any child holds (for nesting tests).
class AnyGroup : public Conditions {
public:
    AnyGroup(const char* name, Conditions* parent) : Conditions(name, parent) {}
    bool test() override;
};

class TestMachine : public Machine {
public:
    TestMachine(const char* name, Machine* owner);
};

// Test helpers: a state of the machine by type name with a label; a flag
// condition on a transition or group.
RecState* addState(Machine& machine, const char* label, const char* type = "Rec");
FlagCondition* addFlag(Conditions& group, const char* label, bool holds, const char* type = "Flag");

} // namespace MachineFakes
