#include "script/MachineTypes.h"

#include <algorithm>
#include <vector>

#include "foundation/TypeTag.h"

namespace TollbeckScript {

namespace {

// The tables registered so far, and the prototypes their rows made, kept for
// the run: items and machines point at them until exit.
struct Registered {
    std::vector<const MachineTypeRow*> tables;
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
    Registered& done = registered();
    if (!rows.rows || std::find(done.tables.begin(), done.tables.end(), rows.rows) != done.tables.end())
        return;
    done.tables.push_back(rows.rows);
    for (const MachineTypeRow& row : rows)
        row.tag();
    for (const MachineTypeRow& row : rows) {
        row.registerFactory(row, scope);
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
