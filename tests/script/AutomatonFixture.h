#pragma once
// Machine classes, prototypes and a log capture for the tests of machine
// items, their prototypes and the built-in conditions. Built on the recording
// states and conditions of MachineFakes.

#include <string>
#include <vector>

#include "LogCapture.h"
#include "MachineFakes.h"
#include "script/AutomatonProto.h"
#include "script/Item.h"

namespace AutomatonFixture {

using TollbeckScript::Item;
using TollbeckScript::Machine;
using TollbeckScript::MachineDescriptor;

// States "Rec", "Done", "AutoMachine" (nested); conditions "Flag",
// "FlagAlias", "And", "Or", "Not", "StateEnter", "StateFinished",
// "SingleFlag" (one per group) and "Missing" (no factory).
const MachineDescriptor* automatonDescriptor();
// States "Rec"; conditions "Flag".
const MachineDescriptor* strictDescriptor();

// A recording state whose isFinished answers `finished`.
class DoneState : public MachineFakes::RecState {
public:
    using RecState::RecState;
    bool isFinished() override { return finished; }
    bool finished = false;
};

// A machine of the automaton descriptor, nested in `owner` when given.
class AutoMachine : public Machine {
public:
    AutoMachine(const char* name, Machine* owner);
};

// Machine item classes: a nested item creates its machine by type name in
// the parent's machine, a top-level one a new machine of `descriptor`.
class TestMachineProto : public TollbeckScript::MachineProto {
public:
    TestMachineProto(const char* name, const MachineDescriptor* descriptor);
    bool create(Item& item) override;

private:
    const MachineDescriptor* m_descriptor;
};

// A machine item class bound to a machine it does not own.
class BoundMachineProto : public TollbeckScript::MachineProto {
public:
    explicit BoundMachineProto(Machine& machine);
    bool create(Item& item) override;

protected:
    void disposeMachine(Machine* machine) override;

private:
    Machine& m_machine;
};

// Registers, once, the factories and prototypes above, the built-in
// conditions and "MachineTransition"; the prototypes are "AutoMachine",
// "StrictMachine", "Rec", "Done", "Flag" and "SingleFlag".
void registerAutomatonTypes();

// Collects the TRACE lines logged while it lives.
class TraceCapture : public LogCapture {
public:
    TraceCapture();
};

// The labels of a machine's recording states, in order.
std::vector<std::string> stateLabels(const Machine& machine);

} // namespace AutomatonFixture
