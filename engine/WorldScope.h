#pragma once
// The one world that the actor states and conditions acting beyond their
// own actor ("SetActorOwner" looks owners up in it, "CountActors" counts in
// it, also on the game machine, whose states have no actor) act in: lent by
// the program when it registers their rows, kept by their factories.

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

#include "script/MachineTypes.h"

namespace G2 {

class World;

// What the program lends to the registration of machine types
// (script/MachineTypes.h) for those classes: a world, not owned, which must
// outlive every machine made while it is lent; null while there is none.
// The game's context is one.
class WorldScope : public TollbeckScript::MachineTypeScope {
public:
    explicit WorldScope(World* world = nullptr) : m_world(world) {}

    World* actorWorld() const { return m_world; }
    void lendWorld(World* world) { m_world = world; }

private:
    World* m_world;
};

// The world of one registered class: its factory holds it, and every
// product reads it when it acts, so binding another world reaches the
// products made before.
struct WorldBinding {
    World* world = nullptr;
};

// Base of a class bound to a world: what its factory gave it, null for an
// object made without one (it then acts as with no world).
class WorldBound {
public:
    // `binding` is the factory's, kept for the run.
    void bindWorld(const WorldBinding* binding) { m_binding = binding; }
    World* boundWorld() const { return m_binding ? m_binding->world : nullptr; }

private:
    const WorldBinding* m_binding = nullptr;
};

// Factory (StateFactoryX<X> or ConditionFactoryX<X>) whose products, of the
// WorldBound class X, read the world this factory holds.
template <class X, class Factory, class Product, class Owner>
class WorldBoundFactory : public Factory {
public:
    WorldBoundFactory(const char* typeName, uint32_t flags, World* world) : Factory(typeName, flags)
    {
        m_binding.world = world;
    }

    std::unique_ptr<Product> create(Owner* owner) const override
    {
        std::unique_ptr<Product> product = Factory::create(owner);
        static_cast<X&>(*product).bindWorld(&m_binding);
        return product;
    }

    WorldBinding& binding() { return m_binding; }

private:
    WorldBinding m_binding;
};

// X's world-bound factory: a state factory when X is a state, else a
// condition factory.
template <class X, bool IsState = std::is_base_of_v<TollbeckScript::State, X>>
struct WorldBoundFactoryOf {
    using Type =
        WorldBoundFactory<X, TollbeckScript::StateFactoryX<X>, TollbeckScript::State, TollbeckScript::Machine>;
    static TollbeckScript::StateFactory* find(const char* name) { return TollbeckScript::findStateFactory(name); }
    static void enter(std::unique_ptr<Type> factory) { TollbeckScript::registerStateFactory(std::move(factory)); }
};

template <class X> struct WorldBoundFactoryOf<X, false> {
    using Type = WorldBoundFactory<X, TollbeckScript::ConditionFactoryX<X>, TollbeckScript::Condition,
                                   TollbeckScript::Conditions>;
    static TollbeckScript::ConditionFactory* find(const char* name)
    {
        return TollbeckScript::findConditionFactory(name);
    }
    static void enter(std::unique_ptr<Type> factory)
    {
        TollbeckScript::registerConditionFactory(std::move(factory));
    }
};

// The world `scope` lends, when it is a WorldScope; null otherwise.
inline World* lentWorld(TollbeckScript::MachineTypeScope* scope)
{
    const auto* worlds = dynamic_cast<const WorldScope*>(scope);
    return worlds ? worlds->actorWorld() : nullptr;
}

// The row factory (MachineTypeRow::registerFactory) of a WorldBound state
// or condition class X, bound to the world the registration's scope lends.
template <class X>
void registerWorldBound(const TollbeckScript::MachineTypeRow& row, TollbeckScript::MachineTypeScope* scope)
{
    using Of = WorldBoundFactoryOf<X>;
    Of::enter(std::make_unique<typename Of::Type>(row.name, row.factoryFlags, lentWorld(scope)));
}

// The binding of the factory registered under `name`, when it is X's
// world-bound factory; null otherwise (not registered, or replaced).
template <class X> WorldBinding* registeredBinding(const char* name)
{
    using Of = WorldBoundFactoryOf<X>;
    auto* factory = dynamic_cast<typename Of::Type*>(Of::find(name));
    return factory ? &factory->binding() : nullptr;
}

// The world of X's factory registered under `Name`, for X's prototype class
// to derive from (X::Proto::world(), X::Proto::setWorld(...)).
template <class X, const char* Name> struct RegisteredWorld {
    // Null before a world is given, or without that factory.
    static World* world()
    {
        const WorldBinding* binding = registeredBinding<X>(Name);
        return binding ? binding->world : nullptr;
    }
    // Not owned; it must outlive its installation. Every product of the
    // factory, made or to come, acts in it. Nothing without that factory.
    static void setWorld(World* world)
    {
        if (WorldBinding* binding = registeredBinding<X>(Name))
            binding->world = world;
    }
};

} // namespace G2
