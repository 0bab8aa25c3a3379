/*
 * Sets up the machine types that the automaton tests share: name lists for two machine
 * descriptors, a machine class for nested machines, two machine item prototypes, and a helper that
 * lists a machine's state labels. registerAutomatonTypes has to run before any item is built by
 * these type names. On its first call it registers the built-in prototypes, the item bindings, the
 * fake factories and the built-in conditions, and then the factories and prototypes of this file;
 * later calls do nothing.
 */
#include "AutomatonFixture.h"

#include "bindings/ScriptItemBindings.h"
#include "foundation/XLog2.h"
#include "script/BuiltinConditions.h"
#include "script/MachineFactory.h"
#include "script/Scriptable.h"

namespace AutomatonFixture {

using namespace TollbeckScript;

namespace {

// Each name list ends in nullptr as its terminator.
const char* const kStates[] = {"Rec", "Done", "AutoMachine", nullptr};
// "FlagAlias" has a factory but no prototype, "Missing" neither.
const char* const kConditions[] = {"Flag",       "FlagAlias",     "And",        "Or",      "Not",
                                   "StateEnter", "StateFinished", "SingleFlag", "Missing", nullptr};
const char* const kStrictStates[] = {"Rec", nullptr};
const char* const kStrictConditions[] = {"Flag", nullptr};

} // namespace

// The descriptor is a function-local static, so every call returns the same pointer and tests can
// compare against it.
const MachineDescriptor* automatonDescriptor()
{
    static const MachineDescriptor descriptor{"AutoMachine", kStates, kConditions};
    return &descriptor;
}

const MachineDescriptor* strictDescriptor()
{
    static const MachineDescriptor descriptor{"StrictMachine", kStrictStates, kStrictConditions};
    return &descriptor;
}

// The name is not used. A nested machine shares its owner's context, and a top-level one gets
// none.
AutoMachine::AutoMachine(const char*, Machine* owner)
    : Machine(automatonDescriptor(), owner ? owner->context() : nullptr, owner)
{
}

TestMachineProto::TestMachineProto(const char* name, const MachineDescriptor* descriptor)
    : MachineProto(name), m_descriptor(descriptor)
{
}

// When the parent item holds a Machine, the state is created inside that machine from this
// prototype's name, and creation fails if the machine refuses it. Otherwise the item gets a new
// top-level machine of the stored descriptor.
bool TestMachineProto::create(Item& item)
{
    Item* parent = item.parent();
    if (auto* outer = parent ? tagCast<Machine>(parent->object()) : nullptr) {
        State* nested = outer->createState(name());
        if (nested)
            item.attachObject(nested);
        return nested != nullptr;
    }
    item.attachObject(new Machine(m_descriptor, nullptr, nullptr));
    return true;
}

BoundMachineProto::BoundMachineProto(Machine& machine) : MachineProto("BoundMachine"), m_machine(machine) {}

bool BoundMachineProto::create(Item& item)
{
    item.attachObject(&m_machine);
    return true;
}

// This is empty, so releasing the item leaves the bound machine alive for whoever created it.
void BoundMachineProto::disposeMachine(Machine*) {}

void registerAutomatonTypes()
{
    // SetUp calls this for every test, and the flag keeps the factories and prototypes from being
    // registered twice.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerBuiltinPrototypes();
    bindScriptItems();
    MachineFakes::registerFakeFactories();
    registerBuiltinConditions();
    registerStateFactory(std::make_unique<StateFactoryX<DoneState>>("Done"));
    registerStateFactory(std::make_unique<StateFactoryX<AutoMachine>>("AutoMachine"));

    // These are static so that the prototypes outlive this call and stay valid for every later
    // test.
    static TestMachineProto autoMachine("AutoMachine", automatonDescriptor());
    static TestMachineProto strictMachine("StrictMachine", strictDescriptor());
    static StateProto rec("Rec");
    static StateProto done("Done");
    static ConditionProto flag("Flag", &ConditionProto::machineCondition());
    static ConditionProto singleFlag("SingleFlag", &ConditionProto::machineCondition());
    Prototype::registerPrototype(TransitionProto::machineTransition());
    for (Prototype* p : std::initializer_list<Prototype*>{&autoMachine, &strictMachine, &rec, &done, &flag, &singleFlag})
        Prototype::registerPrototype(*p);
}

TraceCapture::TraceCapture() : LogCapture(LogLevel::Trace) {}

// The labels come from MachineFakes::labelOf for each state, in index order.
std::vector<std::string> stateLabels(const Machine& machine)
{
    std::vector<std::string> labels;
    for (int32_t i = 0; i < machine.stateCount(); ++i)
        labels.push_back(MachineFakes::labelOf(machine.state(i)));
    return labels;
}

} // namespace AutomatonFixture
