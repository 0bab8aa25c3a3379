// Stepping many machines copied from one template: the cost of one machine
// step with no transition firing and with one firing, beside a plain virtual
// call on the same objects (the floor).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/Summary.h"

#include "script/Condition.h"
#include "script/Machine.h"
#include "script/MachineFactory.h"

using namespace TollbeckScript;

namespace {

// Machines stepped per timed iteration. reportPerMachine divides by this count, so each figure is
// the cost of one machine's step.
constexpr int kMachines = 10000;

// A state whose step only bumps a counter, so nearly all the measured time is the machine's own
// work around the call.
class PlainState : public State {
public:
    PlainState(const char* name, Machine* owner) : State(name, owner) {}
    void step() override { ++m_frames; }

private:
    int m_frames = 0;
};

// A condition whose test always returns false.
class Never : public Condition {
public:
    Never(const char* name, Conditions* parent) : Condition(name, parent) {}
    bool test() override { return false; }
};

// A condition whose test always returns true. It is used only on ring links of the firing
// template.
class Always : public Condition {
public:
    Always(const char* name, Conditions* parent) : Condition(name, parent) {}
    bool test() override { return true; }
};

// Each list ends in nullptr. The names match the factories that registerFactories registers, which
// createState and createCondition name.
const char* const kStates[] = {"Plain", nullptr};
const char* const kConditions[] = {"Never", "Always", nullptr};
const MachineDescriptor kDescriptor = {"BenchMachine", kStates, kConditions};

void registerFactories()
{
    // Every benchmark calls makeMachines, so this flag limits the three registrations to the first
    // call in the process.
    static bool done = false;
    if (done)
        return;
    done = true;
    registerStateFactory(std::make_unique<StateFactoryX<PlainState>>("Plain"));
    registerConditionFactory(std::make_unique<ConditionFactoryX<Never>>("Never"));
    registerConditionFactory(std::make_unique<ConditionFactoryX<Always>>("Always"));
}

// Five states in a ring, eight transitions. Each state's last transition
// leads round the ring; it holds when `firing`, every other one never does.
std::unique_ptr<Machine> makeTemplate(bool firing)
{
    // The template lives only inside makeMachines, where the copies are taken from it.
    auto machine = std::make_unique<Machine>(&kDescriptor, nullptr, nullptr);
    State* s[5];
    for (State*& state : s)
        state = machine->createState("Plain");
    struct Link {
        int from, to;
        bool ring;
    };
    // The ring links run 0→1→2→3→4→0. States 0 to 2 each have one extra non-ring link listed first
    // (to 2, 3 and 0), and states 3 and 4 have only their ring link.
    const Link links[] = {{0, 2, false}, {0, 1, true},  {1, 3, false}, {1, 2, true},
                          {2, 0, false}, {2, 3, true},  {3, 4, true},  {4, 0, true}};
    for (const Link& link : links) {
        Transition* t = s[link.from]->addTransition(s[link.to]);
        t->createCondition("Never");
        // Every transition holds two conditions in both templates, so the per-step test count is
        // the same. For example, {0, 1, true} gets Never, Always when firing and Never, Never
        // otherwise.
        t->createCondition(link.ring && firing ? "Always" : "Never");
    }
    return machine;
}

std::vector<std::unique_ptr<Machine>> makeMachines(bool firing)
{
    registerFactories();
    std::unique_ptr<Machine> templ = makeTemplate(firing);
    std::vector<std::unique_ptr<Machine>> machines;
    machines.reserve(kMachines);
    for (int i = 0; i < kMachines; ++i) {
        machines.push_back(std::make_unique<Machine>(&kDescriptor, nullptr, nullptr));
        // Each machine starts as a copy of the one template, so all kMachines machines share its
        // states, links and conditions.
        machines.back()->copyFrom(*templ);
        machines.back()->step(); // past the first entry
    }
    return machines;
}

void reportPerMachine(benchmark::State& state)
{
    // The rate flag divides iterations × kMachines by elapsed time, and kInvert turns that into
    // time per machine. For example, 200 µs per iteration gives 20 ns.
    state.counters["per_machine"] = benchmark::Counter(
        kMachines, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void MachineStep_NoTransition(benchmark::State& state)
{
    auto machines = makeMachines(false);
    // The same machines are stepped every iteration with no reset between them.
    for (auto _ : state)
        for (auto& m : machines)
            m->step();
    reportPerMachine(state);
}

void MachineStep_OneTransition(benchmark::State& state)
{
    auto machines = makeMachines(true);
    for (auto _ : state)
        for (auto& m : machines)
            m->step();
    reportPerMachine(state);
}

void MachineStep_VirtualCallFloor(benchmark::State& state)
{
    // The floor reuses the non-firing machines and calls the current state's step directly, with
    // none of the machine's own work around it.
    auto machines = makeMachines(false);
    for (auto _ : state)
        for (auto& m : machines)
            m->currentState()->step();
    reportPerMachine(state);
}

} // namespace

BENCHMARK(MachineStep_NoTransition);
BENCHMARK(MachineStep_OneTransition);
BENCHMARK(MachineStep_VirtualCallFloor);

int main(int argc, char** argv)
{
    using bench::Figure;
    // Each entry pairs a machine-step benchmark with the virtual-call floor, and the two are
    // compared on their per_machine counters.
    return bench::runWithSummary(
        argc, argv,
        {{"machine step, nothing firing (peer: a virtual call)", "MachineStep_NoTransition",
          "MachineStep_VirtualCallFloor", Figure::CounterNanoseconds, 40, "per_machine"},
         {"machine step, one transition firing (peer: a virtual call)", "MachineStep_OneTransition",
          "MachineStep_VirtualCallFloor", Figure::CounterNanoseconds, 100, "per_machine"}});
}
