#pragma once
// The one world that the running program lends: the actor states and
// conditions acting beyond their own actor ("SetActorOwner" looks owners up
// in it, "CountActors" counts in it, also on the game machine, whose states
// have no actor) read it from the registration's scope when they act, and
// the stage widgets show it.

#include "script/MachineTypes.h"

namespace G2 {

class World;

// What the program lends to the registration of machine types
// (script/MachineTypes.h) and to the stage prototype: a world, not owned,
// which must outlive its lending; null while there is none. The game's
// context is one.
class WorldScope : public TollbeckScript::MachineTypeScope {
public:
    explicit WorldScope(World* world = nullptr) : m_world(world) {}

    // The world lent now; null for none.
    World* lentWorld() const { return m_world; }
    // Everything bound to this scope reads `world` from now on.
    void lendWorld(World* world) { m_world = world; }

private:
    World* m_world;
};

// Base of a state or condition class that acts in the lent world; its row
// binds it to the registration's scope.
class WorldBound : public TollbeckScript::ScopeBound<WorldScope> {
public:
    // The world the bound scope lends now; null without a scope or while it
    // lends none.
    World* boundWorld() const
    {
        const WorldScope* scope = boundScope();
        return scope ? scope->lentWorld() : nullptr;
    }
};

} // namespace G2
