#pragma once
// Factories that create states and conditions by type name, and the two
// global registries that hold them.

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace TollbeckScript {

class Condition;
class Conditions;
class Machine;
class State;

template <class Product, class Owner>
class MFactory {
public:
    enum Flags : uint32_t {
        // A machine may hold one state of this name, a group one child.
        SingleInstance = 0x1,
    };

    // typeName is a static text, kept (not copied); it names every product.
    explicit MFactory(const char* typeName, uint32_t flags = 0)
        : m_type_name(typeName), m_flags(flags)
    {
    }
    MFactory(const MFactory&) = delete;
    MFactory& operator=(const MFactory&) = delete;
    virtual ~MFactory() = default;

    // A new product for `owner`, only constructed: the owner appends it.
    virtual std::unique_ptr<Product> create(Owner* owner) const = 0;

    const char* typeName() const { return m_type_name; }
    uint32_t flags() const { return m_flags; }
    bool isSingleInstance() const { return (m_flags & SingleInstance) != 0; }

private:
    const char* m_type_name;
    uint32_t m_flags;
};

using StateFactory = MFactory<State, Machine>;
using ConditionFactory = MFactory<Condition, Conditions>;

// Builds X(typeName, owning machine).
template <class X>
class StateFactoryX : public StateFactory {
public:
    using StateFactory::StateFactory;
    std::unique_ptr<State> create(Machine* owner) const override
    {
        return std::make_unique<X>(typeName(), owner);
    }
};

// Builds X(typeName, parent group), marked as arming nothing when X keeps
// Condition's own arm and activate, and tested through X's own test.
template <class X>
class ConditionFactoryX : public ConditionFactory {
public:
    using ConditionFactory::ConditionFactory;
    std::unique_ptr<Condition> create(Conditions* owner) const override
    {
        auto condition = std::make_unique<X>(typeName(), owner);
        condition->m_arms_nothing = kArmsNothing;
        condition->m_test_function = &testExactly;
        return condition;
    }

private:
    // The object is exactly an X: the qualified call is its final test, made
    // without reading the object's vtable pointer.
    static bool testExactly(Condition* condition) { return static_cast<X*>(condition)->X::test(); }

    // A class that overrides either names it as its own member, or as that
    // of a base between it and Condition.
    static constexpr bool kArmsNothing =
        std::is_same_v<decltype(&X::activate), void (Condition::*)(bool)> &&
        std::is_same_v<decltype(&X::arm), void (Condition::*)(State*, State*)>;
};

// Enters the factory under its type name, looked up case-exactly. A name
// already present silently gets the new factory; the replaced one stays
// alive, unreachable, until exit. Null is ignored.
void registerStateFactory(std::unique_ptr<StateFactory> factory);
void registerConditionFactory(std::unique_ptr<ConditionFactory> factory);

// The factory registered under exactly `typeName`, or null. Machines apply
// the single-instance rule on top (Machine::stateFactory).
StateFactory* findStateFactory(const char* typeName);
ConditionFactory* findConditionFactory(const char* typeName);

// Appends the registered type names, in byte order; each stays valid until
// exit. For checks that the registries hold what the registration meant.
void listStateFactoryNames(std::vector<const char*>& out);
void listConditionFactoryNames(std::vector<const char*>& out);

} // namespace TollbeckScript
