#include "script/MachineTypes.h"

#include <algorithm>
#include <vector>

#include "foundation/TypeTag.h"

namespace TollbeckScript {

namespace {

// A table registered, with the bindings of its factories that read a scope.
struct RegisteredTable {
    const MachineTypeRow* rows;
    std::vector<ScopeBinding*> bindings;
};

// The tables registered so far, and the prototypes their rows made, kept for
// the run: items and machines point at them until exit.
struct Registered {
    std::vector<RegisteredTable> tables;
    std::vector<std::unique_ptr<Prototype>> prototypes;
};

Registered& registered()
{
    static Registered state;
    return state;
}

} // namespace

void registerMachineTypes(MachineTypeRows rows, MachineTypeScope* scope)
{
    if (!rows.rows)
        return;
    Registered& done = registered();
    auto found = std::find_if(done.tables.begin(), done.tables.end(),
                              [&rows](const RegisteredTable& table) { return table.rows == rows.rows; });
    if (found != done.tables.end()) {
        for (ScopeBinding* binding : found->bindings)
            binding->bind(scope);
        return;
    }
    // Entered first: a registration that reaches this table again while its
    // rows register binds what is entered so far and enters nothing twice.
    done.tables.push_back(RegisteredTable{rows.rows, {}});
    const size_t entered = done.tables.size() - 1;
    for (const MachineTypeRow& row : rows)
        row.tag();
    for (const MachineTypeRow& row : rows) {
        if (ScopeBinding* binding = row.registerFactory(row)) {
            binding->bind(scope);
            done.tables[entered].bindings.push_back(binding);
        }
        if (row.makePrototype) {
            done.prototypes.push_back(row.makePrototype(row));
            Prototype::registerPrototype(*done.prototypes.back());
        }
        if (row.classFlags)
            if (Prototype* prototype = Prototype::find(row.name))
                prototype->addClassFlags(row.classFlags);
    }
}

} // namespace TollbeckScript
