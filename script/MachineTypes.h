#pragma once
// The registration of state and condition classes as tables of rows: one row
// per data name, one table per family, walked by registerMachineTypes.
//
// Adding a state or condition class:
//  1. Declare it once, in its family's header: a settings struct (what data
//     sets and a machine copy takes) and the class, deriving from
//     WithSettings<Self, Base, Settings> (script/WithSettings.h), with
//     DECLARE_TYPE_TAG() in the class and DEFINE_TYPE_TAG in the .cpp. A
//     class without settings derives from its base as before.
//  2. In the family's .cpp, list its attributes as a table of AttributeRow
//     (script/AttributeRows.h; controllers from bindings/AttributeRows.h).
//  3. Add one row to the family's table: stateRow<X>(...) or
//     conditionRow<X>(...), with the data name, the machines that admit it
//     and the attribute table. Two names of one class are two rows.
//  4. Where a machine admits the name, add it to that machine's list in
//     game/MachineDescriptors.cpp. tests/game/MachineTypesTest fails when a
//     row's admissions and the lists disagree.
// A class whose prototype must do more than declare rows (its own create,
// extra class data) keeps its hand-written Proto and names it in the row
// (.withPrototype(&ownPrototype<X::Proto>)). A class that needs a piece of
// the running program gets it from the registration's scope through its
// row's factory (.withFactory(...); engine/WorldScope.h lends the world).
// A family's register function, where one is kept for tests or tools, is
// registerMachineTypes(theFamilyRows()).
// A new family is one entry in game/TypeRegistration.cpp's family table;
// tests/game/gl/RegistrationSnapshotTest pins the order it registers in.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "script/AttributeRows.h"
#include "script/MachineFactory.h"
#include "script/Prototype.h"

class TypeTag;

namespace TollbeckScript {

// The machines whose descriptors list a name (bits of a row's admittedBy).
enum MachineAdmission : uint8_t {
    ADMITTED_BY_NONE = 0,
    ADMITTED_BY_WIDGET_MACHINES = 0x1,
    ADMITTED_BY_ACTOR_MACHINES = 0x2,
    ADMITTED_BY_GAME_MACHINE = 0x4,
};

enum class MachineTypeKind : uint8_t { State, Condition };

// What the running program lends to the factories of rows whose classes need
// something of it (its world, its player); the program derives its own.
// Rows that need nothing ignore it; it may be null for them.
class MachineTypeScope {
public:
    virtual ~MachineTypeScope() = default;
};

// One data name of a state or condition class. Constant data: texts are
// static and kept.
struct MachineTypeRow {
    const char* name;
    MachineTypeKind kind;
    uint8_t admittedBy; // MachineAdmission bits
    const TypeTag* (*tag)();
    // Enters the class's factory under the row's name.
    void (*registerFactory)(const MachineTypeRow& row, MachineTypeScope* scope);
    // The row's prototype, kept for the run by the registration.
    std::unique_ptr<Prototype> (*makePrototype)(const MachineTypeRow& row);
    AttributeRows attributes;
    uint32_t classFlags = 0;   // added to the prototype registered under the name
    uint32_t itemFlags = 0;    // added to a row prototype's item flags
    uint32_t factoryFlags = 0; // MFactory flags

    // The same row with one thing changed, for the few rows that need it:
    //   conditionRow<X>("VelocityTest", ADMITTED_BY_ACTOR_MACHINES, kVelocity).withItemFlags(0x15)
    constexpr MachineTypeRow withClassFlags(uint32_t flags) const
    {
        MachineTypeRow row = *this;
        row.classFlags = flags;
        return row;
    }
    constexpr MachineTypeRow withItemFlags(uint32_t flags) const
    {
        MachineTypeRow row = *this;
        row.itemFlags = flags;
        return row;
    }
    constexpr MachineTypeRow withFactoryFlags(uint32_t flags) const
    {
        MachineTypeRow row = *this;
        row.factoryFlags = flags;
        return row;
    }
    constexpr MachineTypeRow withFactory(void (*registerFactory)(const MachineTypeRow&, MachineTypeScope*)) const
    {
        MachineTypeRow row = *this;
        row.registerFactory = registerFactory;
        return row;
    }
    constexpr MachineTypeRow withPrototype(std::unique_ptr<Prototype> (*make)(const MachineTypeRow&)) const
    {
        MachineTypeRow row = *this;
        row.makePrototype = make;
        return row;
    }
};

struct MachineTypeRows {
    const MachineTypeRow* rows = nullptr;
    size_t count = 0;

    const MachineTypeRow* begin() const { return rows; }
    const MachineTypeRow* end() const { return rows + count; }
};

template <size_t N> constexpr MachineTypeRows machineTypeRows(const MachineTypeRow (&rows)[N])
{
    return MachineTypeRows{rows, N};
}

// Registers a family, once per table (later calls with the same table do
// nothing): every row's type tag in row order, then for each row in order
// its factory and its prototype (a name registered before keeps its first
// prototype, see Prototype::registerPrototype), then the row's class flags on
// the prototype registered under its name. `scope` is handed to the
// factories; it must outlive every machine. Main thread only.
void registerMachineTypes(MachineTypeRows rows, MachineTypeScope* scope = nullptr);

// --- row makers ------------------------------------------------------------------

// The plain factories: X(name, owner), nothing else.
template <class X> void registerStateFactoryOf(const MachineTypeRow& row, MachineTypeScope*)
{
    registerStateFactory(std::make_unique<StateFactoryX<X>>(row.name, row.factoryFlags));
}

template <class X> void registerConditionFactoryOf(const MachineTypeRow& row, MachineTypeScope*)
{
    registerConditionFactory(std::make_unique<ConditionFactoryX<X>>(row.name, row.factoryFlags));
}

// A RowProto over Base declaring the row's attributes.
template <class Base> std::unique_ptr<Prototype> rowPrototype(const MachineTypeRow& row)
{
    return std::make_unique<RowProto<Base>>(row.name, row.attributes, row.itemFlags);
}

// A hand-written prototype P, made from the row's name when P takes one.
template <class P> std::unique_ptr<Prototype> ownPrototype(const MachineTypeRow& row)
{
    if constexpr (std::is_constructible_v<P, const char*>)
        return std::make_unique<P>(row.name);
    else
        return std::make_unique<P>();
}

// The row of a state class X under `name`; its prototype is a RowProto over
// Base (StateProto unless the class's family has its own).
template <class X, class Base = StateProto>
constexpr MachineTypeRow stateRow(const char* name, uint8_t admittedBy, AttributeRows attributes = {})
{
    return MachineTypeRow{name,          MachineTypeKind::State,     admittedBy,
                          &X::staticTypeTag, &registerStateFactoryOf<X>, &rowPrototype<Base>,
                          attributes};
}

// The row of a condition class X under `name`; its prototype is a RowProto
// over Base (ConditionProto, parent "MachineCondition", unless said otherwise).
template <class X, class Base = ConditionProto>
constexpr MachineTypeRow conditionRow(const char* name, uint8_t admittedBy, AttributeRows attributes = {})
{
    return MachineTypeRow{name,          MachineTypeKind::Condition,     admittedBy,
                          &X::staticTypeTag, &registerConditionFactoryOf<X>, &rowPrototype<Base>,
                          attributes};
}

} // namespace TollbeckScript
