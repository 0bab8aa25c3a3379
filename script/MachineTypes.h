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
// the running program derives from ScopeBound<S> (below): its row's factory
// binds every object to the scope S the registration lends
// (engine/WorldScope.h lends the world, game/GameBound.h the game).
// A family's register function, where one is kept for tests or tools, is
// registerMachineTypes(theFamilyRows()).
// A new family is one entry in game/TypeRegistration.cpp's family table;
// tests/game/gl/RegistrationSnapshotTest pins the order it registers in.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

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

// The scope a scope-bound factory holds for its objects, which read it each
// time they act: binding another scope, or none, reaches every object of
// the factory, those made before included. Owned by its factory, which the
// registry keeps for the run.
class ScopeBinding {
public:
    virtual ~ScopeBinding() = default;
    // Holds `scope` when it is of the kind the objects read, else none.
    // `scope` is not owned and must outlive its binding, or be replaced
    // first.
    virtual void bind(MachineTypeScope* scope) = 0;
};

// The binding of a factory whose objects read a scope of kind S.
template <class S> class ScopeBindingOf final : public ScopeBinding {
public:
    void bind(MachineTypeScope* scope) override { m_scope = dynamic_cast<S*>(scope); }
    // Null while none is bound.
    S* scope() const { return m_scope; }

private:
    S* m_scope = nullptr;
};

// A second base of a state or condition class that reads a scope S of the
// running program when it acts. Its row's factory binds every object it
// makes, copies of machines included; an object made otherwise reads none
// until it is bound.
template <class S> class ScopeBound {
public:
    using BoundScope = S;

    // `binding` (its factory's, or a test's) must outlive the object.
    void bindScope(const ScopeBindingOf<S>* binding) { m_binding = binding; }
    // The scope bound now; null without a binding or while it holds none.
    S* boundScope() const { return m_binding ? m_binding->scope() : nullptr; }

private:
    const ScopeBindingOf<S>* m_binding = nullptr;
};

// One data name of a state or condition class. Constant data: texts are
// static and kept.
struct MachineTypeRow {
    const char* name;
    MachineTypeKind kind;
    uint8_t admittedBy; // MachineAdmission bits
    const TypeTag* (*tag)();
    // Enters the class's factory under the row's name; answers the factory's
    // binding when its objects read a scope, else null.
    ScopeBinding* (*registerFactory)(const MachineTypeRow& row);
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

// Registers a family once per table: every row's type tag in row order,
// then for each row in order its factory and its prototype (a name
// registered before keeps its first prototype, see
// Prototype::registerPrototype), then the row's class flags on the
// prototype registered under its name. The factories whose objects read a
// scope are bound to `scope`. A later call with the same table enters
// nothing: it binds those same factories to its `scope` (a new run of the
// game in the process). `scope` must outlive its binding, or be replaced
// first. Main thread only.
void registerMachineTypes(MachineTypeRows rows, MachineTypeScope* scope = nullptr);

// --- row makers ------------------------------------------------------------------

// Made (StateFactoryX<X> or ConditionFactoryX<X>, building Product for
// Owner) whose objects, of a ScopeBound class X, read this factory's
// binding.
template <class X, class Made, class Product, class Owner> class ScopeBoundFactory final : public Made {
public:
    using Made::Made;

    std::unique_ptr<Product> create(Owner* owner) const override
    {
        std::unique_ptr<Product> made = Made::create(owner);
        static_cast<X&>(*made).bindScope(&m_binding);
        return made;
    }

    ScopeBinding& binding() { return m_binding; }

private:
    ScopeBindingOf<typename X::BoundScope> m_binding;
};

// Whether X reads a scope when it acts (derives from ScopeBound).
template <class X, class = void> constexpr bool kReadsScope = false;
template <class X> constexpr bool kReadsScope<X, std::void_t<typename X::BoundScope>> = true;

// Enters Made for the row, scope-bound when X reads a scope; its binding or
// null.
template <class X, class Made, class Product, class Owner>
ScopeBinding* enterFactoryOf(const MachineTypeRow& row, void (*enter)(std::unique_ptr<MFactory<Product, Owner>>))
{
    if constexpr (kReadsScope<X>) {
        auto factory = std::make_unique<ScopeBoundFactory<X, Made, Product, Owner>>(row.name, row.factoryFlags);
        ScopeBinding* binding = &factory->binding();
        enter(std::move(factory));
        return binding;
    } else {
        enter(std::make_unique<Made>(row.name, row.factoryFlags));
        return nullptr;
    }
}

// X(name, owner), bound to the registration's scope when X is ScopeBound.
template <class X> ScopeBinding* registerStateFactoryOf(const MachineTypeRow& row)
{
    return enterFactoryOf<X, StateFactoryX<X>, State, Machine>(row, &registerStateFactory);
}

template <class X> ScopeBinding* registerConditionFactoryOf(const MachineTypeRow& row)
{
    return enterFactoryOf<X, ConditionFactoryX<X>, Condition, Conditions>(row, &registerConditionFactory);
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
// Base (StateProto unless the class's family has its own). A ScopeBound X
// is bound to the registration's scope.
template <class X, class Base = StateProto>
constexpr MachineTypeRow stateRow(const char* name, uint8_t admittedBy, AttributeRows attributes = {})
{
    return MachineTypeRow{name,          MachineTypeKind::State,     admittedBy,
                          &X::staticTypeTag, &registerStateFactoryOf<X>, &rowPrototype<Base>,
                          attributes};
}

// The row of a condition class X under `name`; its prototype is a RowProto
// over Base (ConditionProto, parent "MachineCondition", unless said
// otherwise). A ScopeBound X is bound to the registration's scope.
template <class X, class Base = ConditionProto>
constexpr MachineTypeRow conditionRow(const char* name, uint8_t admittedBy, AttributeRows attributes = {})
{
    return MachineTypeRow{name,          MachineTypeKind::Condition,     admittedBy,
                          &X::staticTypeTag, &registerConditionFactoryOf<X>, &rowPrototype<Base>,
                          attributes};
}

} // namespace TollbeckScript
